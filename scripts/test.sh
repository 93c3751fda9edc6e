#!/usr/bin/env bash
# Installs what is missing, checks the code style, builds everything and runs every test:
# the headless tests, the window tests under Xvfb, every benchmark briefly, and the headless
# tests again under ASan+UBSan. The builds go to folders of their own (build-ci,
# build-ci-asan) with every option given, so nothing a hand build left in its cache changes
# what runs; a run that finds no tests or benchmarks fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/deps.sh" --tests

# Tests never touch the user's own settings, logs or ports.
export TABRINO_HOME
TABRINO_HOME=$(mktemp -d)
trap 'rm -rf "$TABRINO_HOME"' EXIT

# ccache, when there is one, keeps rebuilds short; without it the cached launcher is cleared.
launcher=
if command -v ccache >/dev/null; then
    launcher=ccache
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
fi
configure() {
    local dir=$1
    shift
    cmake -S "$root" -B "$root/$dir" -G Ninja \
        -DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" "$@"
}

status=0

# Runs a suite with TMPDIR at a fresh folder of its own. Tests leave nothing behind: what the
# suite left there fails the run and is named, then the folder goes.
suite() {
    local name=$1
    shift
    local tmp result=0
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/tabrino-suite-XXXXXX")
    TMPDIR=$tmp "$@" || result=1
    if [ -n "$(ls -A "$tmp")" ]; then
        echo "The $name left in TMPDIR:"
        (cd "$tmp" && find . -mindepth 1 | sed 's|^\./|    |' | head -n 100)
        result=1
    fi
    chmod -R u+rwx "$tmp" 2>/dev/null || true
    rm -rf "$tmp"
    return $result
}

# The tree keeps the committed code style (.clang-format); a file that differs fails the run.
echo "== code style"
sources() {
    if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
        git -C "$root" ls-files -z '*.cpp' '*.h' '*.c'
    else # an unpacked copy: every source outside the build folders
        (cd "$root" && find . -name 'build*' -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0)
    fi
}
(cd "$root" && sources | xargs -0 clang-format --dry-run --Werror) || status=1

echo "== build"
configure build-ci -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTABRINO_WITH_GUI=ON -DTABRINO_SANITIZE=OFF -DTABRINO_BENCH=ON -DTABRINO_TESTS=ON
cmake --build "$root/build-ci" -j "$jobs"

# The system-printer route prints to a PDF queue of a local CUPS server.
"$root/tests/app_print/start-cups.sh" || echo "CUPS could not be started; the PDF print test skips."

echo "== headless tests"
suite "headless tests" ctest --test-dir "$root/build-ci" -LE gui --no-tests=error --output-on-failure -j "$jobs" ||
    status=1

echo "== window tests (Xvfb)"
suite "window tests" xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" \
    ctest --test-dir "$root/build-ci" -L gui --no-tests=error --output-on-failure --timeout 120 -j 1 || status=1

# Every benchmark program runs every case briefly: one iteration of each case that does not
# fix its own count (--benchmark_min_time=0; the library takes seconds), under Xvfb as some of
# them draw or drive the program, each in a TMPDIR of its own, and the run prints how long
# each program took. A program that fails, reports an error in a case (the benchmark library
# says so only in its output) or leaves anything behind fails the run, so a changed bound
# cannot break a benchmark unseen. The programs are found by their names, so a new one is run
# without a word here.
bench() {
    local out result=0 start elapsed
    start=${EPOCHREALTIME//[!0-9]/} # microseconds
    out=$(xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" timeout 600 "$@" --benchmark_min_time=0 2>&1) ||
        result=1
    printf '%s\n' "$out"
    if [[ $out == *"ERROR OCCURRED"* ]]; then
        echo "A case of $(basename "$1") reported an error."
        result=1
    fi
    elapsed=$((${EPOCHREALTIME//[!0-9]/} - start))
    printf '%s took %d.%d s\n' "$(basename "$1")" $((elapsed / 1000000)) $((elapsed / 100000 % 10))
    return $result
}
echo "== benchmarks (every case briefly, Xvfb)"
benchmarks=("$root"/build-ci/bin/*_bench)
if [ ! -x "${benchmarks[0]}" ]; then
    echo "No benchmark programs in $root/build-ci/bin."
    status=1
else
    for program in "${benchmarks[@]}"; do
        suite "benchmark $(basename "$program")" bench "$program" || status=1
    done
fi

echo "== headless tests under ASan+UBSan"
configure build-ci-asan -DCMAKE_BUILD_TYPE=Debug \
    -DTABRINO_WITH_GUI=OFF -DTABRINO_SANITIZE=ON -DTABRINO_BENCH=OFF -DTABRINO_TESTS=ON
cmake --build "$root/build-ci-asan" -j "$jobs"
suite "headless tests under the sanitizers" env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
    ctest --test-dir "$root/build-ci-asan" -LE gui --no-tests=error --output-on-failure -j "$jobs" || status=1

exit $status
