#!/usr/bin/env bash
# Installs what is missing, builds Tabrino and starts it. Arguments go to the program
# (a .LID path opens that label).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABRINO_BENCH=OFF
cmake --build "$root/build"
if [ ! -x "$root/build/bin/Tabrino" ]; then
    echo "The editor program is not built yet; the libraries and tests are in $root/build/bin."
    exit 0
fi
exec "$root/build/bin/Tabrino" "$@"
