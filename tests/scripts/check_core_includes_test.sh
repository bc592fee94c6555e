#!/usr/bin/env bash
# scripts/check-core-includes over small trees: it passes a clean core and refuses a core file
# that includes a Qt or OS header or a header of an adapter or widget folder.
set -u
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

# expect PASS|FAIL FILE TEXT: a tree with one more file, checked.
expect() {
    local want=$1 file=$2 text=$3
    rm -rf "$tree"/*
    mkdir -p "$tree/common" "$tree/a/core" "$tree/a/qt"
    printf '#include "common/clock.h"\n#include <vector>\n' > "$tree/a/core/fine.cpp"
    mkdir -p "$(dirname "$tree/$file")"
    printf '%s\n' "$text" > "$tree/$file"
    local got=PASS
    "$check" "$tree" 2>/dev/null || got=FAIL
    if [[ $got != "$want" ]]; then
        echo "expected $want, got $got: $file: $text" >&2
        failures=$((failures + 1))
    fi
}

expect PASS a/core/b.h '#include "a/core/fine.h"'
expect PASS a/qt/w.cpp '#include <QWidget>'
expect PASS a/qt/w.cpp '#include "capture/pcap/cpacketcap.h"'
expect FAIL a/core/b.h '#include <QString>'
expect FAIL a/core/b.cpp '#include <sys/socket.h>'
expect FAIL common/c.cpp '#  include <unistd.h>'
expect PASS common/linux/t.cpp '#include <iconv.h>'
expect PASS common/windows/t.cpp '#include <windows.h>'
expect FAIL common/windows/t.cpp '#include <QString>'
expect FAIL common/w.cpp '#include <windows.h>'
for folder in qt net app pcap linux; do
    expect FAIL a/core/b.cpp "#include \"x/$folder/y.h\""
done
exit $((failures > 0))
