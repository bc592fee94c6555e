#!/bin/sh
# Runs bench/compare_outputs.sh --wine with a Linux build and this Windows build; exits 77
# (skipped) with the reason when something it needs is missing.
#
#   compare_with_linux.sh SOURCE LINUX_BUILD WINDOWS_BUILD OUT_DIR
set -u
source=$1
linux=$2
windows=$3
out=$4
skip() {
    echo "skipped: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "needs root (the recorded game runs on test hosts)"
[ -x /usr/lib/wine/wine64 ] || skip "no Wine (/usr/lib/wine/wine64)"
for program in server_monitor/program/Avmoni client_monitor/program/Avclnt \
    bench/write_game_capture avsim/avsim; do
    [ -x "$linux/$program" ] ||
        skip "no Linux build at $linux with $program (build one, or set AV_LINUX_BUILD)"
done
rm -rf "$out"
exec "$source/bench/compare_outputs.sh" --wine "$linux" "$windows" "$out"
