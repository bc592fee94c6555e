#!/usr/bin/env bash
# Side-by-side timing of the pack list build. One generated game folder of AIRCRAFT aircraft in
# LISTS list files (aircraft/airNN.lst, each naming its aircraft data files as the game writes
# them: "\" separators, every fourth name in other letter case than on disk; each data file
# has its IDENTIFY line second, then 120 property lines, about 3.5 kB), read in the same run by
#   packlist_build_run GAME OUT       the builder core: scan, load OUT, append to OUT; once
#                                     into a new OUT, once into an OUT that lists every
#                                     aircraft already (loads it, writes nothing)
#   grep -r IDENTIFY GAME/aircraft    reading every list and data file once
# each RUNS times (default 5) with the files in the page cache; the median wall time and the
# CPU time of that run are printed, with the core's ratios to grep.
# Then packlist_page_watch runs the page's build over the same folder (offscreen) and prints
# the longest gap of a 5 ms watchdog timer on the interface thread. Not part of the tests.
#
#   bench/packlist_build.sh [BUILD_DIR] [AIRCRAFT] [LISTS]     (defaults: build, 5000, 40)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
aircraft=${2:-5000}
lists=${3:-40}
runs=${RUNS:-5}

run=$build/bench/packlist_build_run
watch=$build/bench/packlist_page_watch
[[ -x $run && -x $watch ]] || {
    echo "build $build first (targets packlist_build_run packlist_page_watch)" >&2
    exit 1
}

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
game=$out/game
mkdir -p "$game/aircraft"
for ((l = 0; l < lists; l++)); do
    mkdir -p "$game/aircraft/pack$(printf %02d "$l")"
done
awk -v game="$game" -v n="$aircraft" -v lists="$lists" 'BEGIN {
    per = int((n + lists - 1) / lists)
    for (i = 0; i < n; i++) {
        l = int(i / per)
        pack = sprintf("pack%02d", l)
        name = sprintf("ac%05d", i)
        data = game "/aircraft/" pack "/" name ".dat"
        printf "REM generated aircraft %d\r\nIDENTIFY \"AC-%05d TEST\"\r\n", i, i > data
        for (k = 0; k < 120; k++)
            printf "PROPERTY%03d %8d.%03d # value\r\n", k, i, k > data
        close(data)
        listFile = game "/aircraft/" sprintf("air%02d.lst", l)
        line = "aircraft\\" pack "\\" name ".dat aircraft\\" pack "\\" name ".srf"
        if (i % 4 == 3)
            line = toupper(line)
        printf "%s\r\n", line >> listFile
    }
}'
cat "$game"/aircraft/*.lst "$game"/aircraft/*/*.dat >/dev/null # into the page cache
bytes=$(du -sb "$game/aircraft" | cut -f1)

source "$root/bench/timed_runs.sh"

core_run() {
    rm -f "$out/Packlist.txt"
    "$run" "$game" "$out/Packlist.txt"
}

core_again() {
    "$run" "$game" "$out/Complete.txt"
}

c=$(median core_run)
summary=$(cat "$out/stdout")
packs=$(grep -c '^Pack=' "$out/Packlist.txt" || true)
cp "$out/Packlist.txt" "$out/Complete.txt"
a=$(median core_again)
again=$(cat "$out/stdout")
g=$(median grep -r IDENTIFY "$game/aircraft")
found=$(wc -l <"$out/stdout")

echo "game folder: $aircraft aircraft in $lists list files, $bytes bytes; median of $runs runs"
echo "core, new output: $summary; $packs packs in the output"
echo "core, complete output: $again"
echo "grep: $found lines"
printf '%-40s %8s %8s %8s\n' "" "wall s" "user s" "sys s"
read -r gw gu gs <<<"$g"
for row in "core build, new output:$c" "core build, complete output:$a"; do
    read -r w u s <<<"${row#*:}"
    printf '%-40s %8s %8s %8s\n' "${row%%:*}" "$w" "$u" "$s"
done
printf '%-40s %8s %8s %8s\n' "grep -r IDENTIFY" "$gw" "$gu" "$gs"
for row in "new output:$c" "complete output:$a"; do
    read -r w u s <<<"${row#*:}"
    awk -v name="${row%%:*}" -v cw="$w" -v gw="$gw" -v cc="$(echo "$u $s" | awk '{print $1 + $2}')" \
        -v gc="$(echo "$gu $gs" | awk '{print $1 + $2}')" 'BEGIN {
        printf "core / grep, %s: %.2fx wall, %.2fx CPU (target at most 2x)\n", name, cw / gw,
            cc / (gc > 0 ? gc : 0.001)
    }'
done

echo "the page's build, interface thread watched (5 ms ticks; target: no gap above 100 ms):"
rm -f "$out/Page.txt"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$watch" "$game" "$out/Page.txt"
