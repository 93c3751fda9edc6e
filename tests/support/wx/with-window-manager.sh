#!/usr/bin/env bash
# Runs a window test program on a display of its own that a window manager (openbox) manages,
# for the tests whose behaviour needs one: windows moved by their title bar, focus given by
# the manager. The display is a fresh Xvfb on a free number, whatever display the caller has
# (the window suite itself runs under xvfb-run); the program's exit status is this script's,
# and both servers stop when it ends, also when it fails or the script is interrupted.
#
#     with-window-manager.sh PROGRAM [ARGUMENTS...]
set -u

# Listing the tests needs no display.
for a in "$@"; do
    [ "$a" = --gtest_list_tests ] && exec "$@"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tabrino-wm-XXXXXX") || exit 1
xvfb=
wm=
stop() {
    for pid in $wm $xvfb; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Waits until the file is there and not empty, while the process lives; false otherwise. The
# bound (30 s) is for a server that is stuck, also on a machine busy with other work.
wait_for() {
    local file=$1 pid=$2
    for _ in $(seq 600); do
        [ -s "$file" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

export XAUTHORITY=$work/Xauthority
: >"$XAUTHORITY"
cookie=$(mcookie)
display=
# The first free number the server takes; another server may take one between the look and
# the start, and then this one ends at once and the next number is tried.
for n in $(seq 90 189); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    xauth -q add ":$n" . "$cookie"
    rm -f "$work/ready"
    Xvfb ":$n" -screen 0 1600x1000x24 -dpi 96 -nolisten tcp -auth "$XAUTHORITY" -displayfd 3 \
        3>"$work/ready" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    if wait_for "$work/ready" "$xvfb"; then
        display=:$n
        break
    fi
    kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    xvfb=
done
if [ -z "$display" ]; then
    echo "with-window-manager.sh: no X server could be started" >&2
    cat "$work/xvfb.log" >&2 2>/dev/null
    exit 1
fi
export DISPLAY=$display

# The manager's settings and caches stay in the work folder; it says when it manages the
# screen by running its start-up command.
XDG_CONFIG_HOME=$work XDG_CACHE_HOME=$work XDG_DATA_HOME=$work \
    openbox --sm-disable --startup "sh -c 'echo up >$work/wm-ready'" >"$work/openbox.log" 2>&1 &
wm=$!
if ! wait_for "$work/wm-ready" "$wm"; then
    echo "with-window-manager.sh: openbox did not start on $display" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi

"$@"
