#!/usr/bin/env bash
# Installs what is missing, builds Tabrino and starts it. Arguments go to the program
# (a .LID path opens that label). The build folder is build/, with the options the program
# needs, whatever a hand build left in its cache. Only the program and the libraries it loads
# are built: the tests and benchmarks are the test command's business.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
"$root/scripts/deps.sh"

options=(CMAKE_BUILD_TYPE=RelWithDebInfo TABRINO_WITH_GUI=ON TABRINO_SANITIZE=OFF TABRINO_BENCH=OFF
    TABRINO_TESTS=OFF)
# A configure costs seconds, so it runs only when the build folder lacks one of the options
# (or was made for another tree or generator); a change to the CMake files is the build's to see.
configured() {
    local cache=$build/CMakeCache.txt pair
    [ -f "$cache" ] && [ -f "$build/build.ninja" ] || return 1
    grep -qxF "CMAKE_GENERATOR:INTERNAL=Ninja" "$cache" || return 1
    grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$cache" || return 1
    for pair in "${options[@]}"; do
        grep -Eqx "${pair%%=*}:[A-Z]+=${pair#*=}" "$cache" || return 1
    done
}
configured || cmake -S "$root" -B "$build" -G Ninja "${options[@]/#/-D}"
cmake --build "$build" --target Tabrino
exec "$root/build/bin/Tabrino" "$@"
