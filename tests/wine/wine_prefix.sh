#!/bin/sh
# The Wine prefix that the Wine tests of one run share: "make" creates it afresh (its first
# start takes tens of seconds, paid once), "remove" ends its programs and deletes it. Without
# Wine both do nothing, and the tests skip.
set -u
action=$1
prefix=$2
command -v wine >/dev/null 2>&1 || exit 0
export WINEPREFIX="$prefix" WINEDEBUG=-all
if [ -d "$prefix" ]; then
    timeout 20 wineserver -k >/dev/null 2>&1
    rm -rf "$prefix"
fi
[ "$action" = remove ] && exit 0
mkdir -p "$prefix"
# Wine's .NET and HTML engines are not needed, and their installers would ask with a dialog.
WINEDLLOVERRIDES="mscoree,mshtml=" timeout 150 wine wineboot --init >/dev/null 2>&1
# wineboot leaves its server behind for a moment; the prefix is ready when it has gone.
timeout 30 wineserver -w
test -f "$prefix/system.reg"
