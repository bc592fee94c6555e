#!/usr/bin/env bash
# The window's cost against its headless program beside a live game, in instructions: the
# stand-in game server (avsim) on a test host with 24 bots (20 from 10.88.0.2, 4 from the
# player host 10.88.0.3), watched by Avmoni with its window (offscreen platform) and
# --headless on the server host (10.88.0.1), and by Avclnt with its window and --headless on
# the player host, all four under valgrind's callgrind. Each count is zeroed SETTLE seconds
# after the bots start and dumped WINDOW seconds later, so it covers the settled game only.
# Instruction counts do not depend on what else the machine does, so this shows what
# bench/game_load.sh's CPU times vary around. Needs root; not part of the tests.
#
#   sudo bench/game_load_instructions.sh [BUILD_DIR]     (default: build)
#
# Environment (bounded): WINDOW (40, 5-300), SETTLE (20, 0-120).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
window=${WINDOW:-40}
settle=${SETTLE:-20}
((window >= 5 && window <= 300 && settle >= 0 && settle <= 120)) || {
    echo "WINDOW 5-300, SETTLE 0-120" >&2
    exit 1
}
# shellcheck source=bench/bench_common.sh
source "$root/bench/bench_common.sh"
game_programs
require_command valgrind
require_command callgrind_control
require_root "test hosts, capture"

port=7915
game_test_hosts insn
# Valgrind starts the programs some fifty times slower; every process ends by itself by then.
lifetime=$((settle + window + 120))
start_game_server "$port" "$lifetime"

names=(avmoni-window avmoni avclnt-window avclnt)
hosts=("$server" "$server" "$player" "$player")
commands=("$avmoni --local-address $server_ip" "$avmoni --headless --local-address $server_ip"
    "$avclnt" "$avclnt --headless")
watched=()
for k in "${!names[@]}"; do
    mkdir -p "$out/${names[$k]}"
    platform=
    [[ ${names[$k]} == *-window ]] && platform=QT_QPA_PLATFORM=offscreen
    # The subshell becomes valgrind, whose process id callgrind_control takes.
    # shellcheck disable=SC2086 # a program's words are separate arguments
    (cd "$out/${names[$k]}" && exec env $platform ip netns exec "${hosts[$k]}" \
        valgrind --tool=callgrind --callgrind-out-file="$out/${names[$k]}.cg" \
        ${commands[$k]} --exit-after "$lifetime") >"$out/${names[$k]}.out" 2>&1 &
    pids+=($!)
    watched+=($!)
done
# Until each has its event log folder, it has not reached its event loop.
for _ in $(seq 300); do
    [[ -d $out/avmoni/Log && -d $out/avmoni-window/Log ]] && break
    sleep 0.2
done
sleep 5

start_bots "$port" 24 "$((settle + window + 60))"
sleep "$settle"
for pid in "${watched[@]}"; do callgrind_control -z "$pid" >/dev/null 2>&1; done
sleep "$window"
for pid in "${watched[@]}"; do callgrind_control -d "$pid" >/dev/null 2>&1; done
sleep 2

total() {
    local dump=$out/$1.cg.1
    [[ -s $dump ]] || {
        echo "no callgrind dump of $1" >&2
        exit 1
    }
    callgrind_annotate "$dump" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'
}
echo "24 bots; instructions over ${window} s, ${settle} s after the bots started"
printf '%-8s %16s %16s %8s\n' program window headless ratio
for p in avmoni avclnt; do
    w=$(total "$p-window")
    h=$(total "$p")
    printf '%-8s %16s %16s %7.2fx\n' "${p^}" "$w" "$h" "$(awk -v a="$w" -v b="$h" 'BEGIN {print a / b}')"
done
