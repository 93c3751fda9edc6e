#!/usr/bin/env bash
# Installs what is missing, builds Tabrino and starts it. Arguments go to the program
# (a .LID path opens that label). The build folder is build/, with the options the program
# needs given every time, whatever a hand build left in its cache. Only the program and the
# libraries it loads are built: the tests and benchmarks are the test command's business.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTABRINO_WITH_GUI=ON -DTABRINO_SANITIZE=OFF -DTABRINO_BENCH=OFF -DTABRINO_TESTS=OFF
cmake --build "$root/build" --target Tabrino
exec "$root/build/bin/Tabrino" "$@"
