#!/bin/bash
# Runs a Windows program of this build under Wine on a desktop of its own: a private X server
# (Xvfb on a display it picks itself) with a window manager, and a fresh Wine prefix made by
# the program's first Wine process, so the windows it drives are real ones. Everything is
# removed afterwards; the program's exit status is this script's. Without Xvfb, openbox or
# Wine the test is skipped (exit 77).
#   with_desktop.sh program.exe [arguments...]
set -u
for tool in Xvfb openbox wineserver; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
wine64=/usr/lib/wine/wine64 # Debian keeps the 64-bit loader off the PATH
[ -x "$wine64" ] || { echo "$wine64 is missing: skipped"; exit 77; }

work=$(mktemp -d)
xvfb_pid=
openbox_pid=
finish() {
    WINEPREFIX=$work/prefix timeout 30 wineserver -k >/dev/null 2>&1
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

# Xvfb writes the number of the free display it took to the pipe.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 20 number <"$work/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$number
openbox >/dev/null 2>&1 &
openbox_pid=$!

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine64" "$@"
