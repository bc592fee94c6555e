#!/usr/bin/env bash
# Where the start-up goes, in instructions: the bare Qt Widgets window (alone, and showing one
# line of text: "text"), Avmoni and Avclnt, each started once with --exit-after 0 on the
# offscreen platform under valgrind's callgrind, inside a test host (10.88.0.1) as root, so the
# monitors capture as in bench/startup_memory.sh.
# Instruction counts do not depend on what else the machine is doing, so this explains the
# wall-time ratios of startup_memory.sh even on a busy machine (they leave out waiting for the
# disk and the kernel's work of mapping libraries, which the wall times include).
#
# Each row is inclusive: it counts the instructions of the named step and of everything it
# calls, so the rows overlap (the font database, for example, includes fontconfig's set-up when
# the window's first text needs it).
#
#   sudo bench/startup_instructions.sh [BUILD_DIR]     (default: build; a Release build with
#                                                       symbols names our own functions)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bare=$build/bench/bare_window
avmoni=$build/server_monitor/program/Avmoni
avclnt=$build/client_monitor/program/Avclnt
# shellcheck source=bench/bench_common.sh
source "$root/bench/bench_common.sh"
require_programs "bare_window Avmoni Avclnt" "$bare" "$avmoni" "$avclnt"
require_command valgrind
require_root "test host, capture"

offscreen_test_host avt$$-insn-server

names=(bare text Avmoni Avclnt)
programs=("$bare" "$bare --text" "$avmoni --exit-after 0" "$avclnt --exit-after 0")
for k in "${!names[@]}"; do
    work=$out/${names[$k]}
    mkdir -p "$work"
    # shellcheck disable=SC2086 # a program's words are separate arguments
    (cd "$work" && ip netns exec "$host" valgrind --tool=callgrind \
        --callgrind-out-file="$out/${names[$k]}.cg" ${programs[$k]} >/dev/null 2>"$work/stderr") || {
        echo "${names[$k]} failed under callgrind; see its stderr:" >&2
        cat "$work/stderr" >&2
        exit 1
    }
    callgrind_annotate --inclusive=yes --threshold=100 "$out/${names[$k]}.cg" \
        >"$out/${names[$k]}.txt" 2>/dev/null
done

OUT=$out python3 - <<'PY'
import os, re

out = os.environ["OUT"]
# (row, pattern of the function's name in callgrind_annotate's listing)
steps = [
    ("whole run", r"PROGRAM TOTALS"),
    ("dynamic loading before main", r":_dl_start \["),
    ("fontconfig set-up", r":FcInitLoadConfigAndFonts \["),
    ("Qt font database", r":QFontconfigDatabase::populateFontDatabase\(\) \["),
    ("font engines loaded", r":QFontDatabasePrivate::loadEngine\("),
    ("text shaping", r":hb_shape_full \["),
    ("Avmoni's window built", r":av::CAvmoniDlg::CAvmoniDlg\("),
    ("Avclnt's window built", r":av::CMainFrame::CMainFrame\("),
    ("application ended", r":QApplication::~QApplication\(\)"),
]
counts = {}
for name in ("bare", "text", "Avmoni", "Avclnt"):
    text = open(os.path.join(out, name + ".txt")).read().splitlines()
    row = {}
    for step, pattern in steps:
        for line in text:
            if re.search(pattern, line):
                row[step] = int(line.split()[0].replace(",", ""))
                break
    counts[name] = row

print("instructions (millions) at start-up with --exit-after 0, inclusive rows")
print(f"{'step':<30} {'bare':>8} {'text':>8} {'Avmoni':>8} {'Avclnt':>8}")
for step, _ in steps:
    cells = [f"{counts[n][step] / 1e6:8.1f}" if step in counts[n] else f"{'-':>8}"
             for n in ("bare", "text", "Avmoni", "Avclnt")]
    print(f"{step:<30} {' '.join(cells)}")
PY
