#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the headless tests,
# the window tests under Xvfb, and the headless tests again under ASan+UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/deps.sh" --tests

# Tests never touch the user's own settings, logs or ports.
export TABRINO_HOME
TABRINO_HOME=$(mktemp -d)
trap 'rm -rf "$TABRINO_HOME"' EXIT

status=0

echo "== build"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j "$jobs"

# The system-printer route prints to a PDF queue of a local CUPS server.
if [ -x "$root/tests/app_print/start-cups.sh" ]; then
    "$root/tests/app_print/start-cups.sh" || echo "CUPS could not be started; the PDF print test skips."
fi

echo "== headless tests"
ctest --test-dir "$root/build" -LE gui --output-on-failure -j "$jobs" || status=1

echo "== window tests (Xvfb)"
xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" \
    ctest --test-dir "$root/build" -L gui --output-on-failure --timeout 120 -j 1 || status=1

echo "== headless tests under ASan+UBSan"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTABRINO_SANITIZE=ON -DTABRINO_WITH_GUI=OFF -DTABRINO_BENCH=OFF
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
    ctest --test-dir "$root/build-asan" -LE gui --output-on-failure -j "$jobs" || status=1

exit $status
