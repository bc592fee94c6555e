#!/usr/bin/env bash
# What serving the status costs the capture: the same 24-bot game (BOTS) flown twice beside
# Avmoni --headless --status on the server host, the second time with RATE (200) requests a
# second to /metrics and /status.json for LOAD (10) seconds while the bots fly. Compares the
# two rounds: the kernel's capture drops (avmoni_capture_kernel_drops_total, and any HEALTH
# line), and the event log with the times of day taken out (the same lines, in any order).
# Prints the load's own figures (answers that were not 200, latency) and Avmoni's CPU time per
# round. Needs root; not part of the tests.
#
#   sudo bench/status_load.sh [BUILD_DIR]          (default: build)
#
# Environment (all bounded): BOTS (24, 5-24), RATE (200, 1-2000), LOAD (10, 1-60).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bots=${BOTS:-24}
rate=${RATE:-200}
load=${LOAD:-10}
((bots >= 5 && bots <= 24 && rate >= 1 && rate <= 2000 && load >= 1 && load <= 60)) || {
    echo "BOTS 5-24, RATE 1-2000, LOAD 1-60" >&2
    exit 1
}
avsim=$build/avsim/avsim
avmoni=$build/server_monitor/program/Avmoni
loader=$build/bench/status_load
# shellcheck source=bench/bench_common.sh
source "$root/bench/bench_common.sh"
require_programs "avsim Avmoni status_load" "$avsim" "$avmoni" "$loader"
require_root "test hosts, capture"

port=7915
status_port=9100
game_test_hosts status
# The bots fly this long; the load runs in the middle of it.
flight=$((load + 16))

# One round: the game server, Avmoni with its status server, the bots; with "load", the
# requests while they fly. Leaves ROUND/avmoni.out, ROUND/Log, ROUND/load.txt and the drops.
round() {
    local name=$1 with_load=$2 dir=$out/$1
    mkdir -p "$dir/avmoni"
    start_game_server "$port" "$((flight + 30))" "$dir"
    (cd "$dir/avmoni" && exec ip netns exec "$server" "$avmoni" --headless \
        --local-address "$server_ip" --status "$status_port" --exit-after "$((flight + 30))") \
        >"$dir/avmoni.out" 2>"$dir/avmoni.err" &
    local avmoni_pid=$!
    pids+=("$avmoni_pid")
    wait_for_line "$dir/avmoni.out" '^STATUS' || true
    local cpu0
    cpu0=$(awk '{print $14 + $15}' "/proc/$avmoni_pid/stat")
    ip netns exec "$pilots" "$avsim" --bot \
        "user=pilot count=$bots aircraft=F-16C start=RW01 host=$server_ip port=$port chat=\"3:hello\" leave=$flight" \
        --exit-after "$((flight + 20))" --log "$dir/pilots.log" >/dev/null 2>"$dir/pilots.err" &
    local bots_pid=$!
    pids+=("$bots_pid")
    if [[ $with_load == load ]]; then
        sleep 3
        ip netns exec "$server" "$loader" 127.0.0.1 "$status_port" "$rate" "$load" >"$dir/load.txt" || true
    fi
    wait "$bots_pid" || true
    sleep 3
    drops[$name]=$(ip netns exec "$server" python3 -c '
import sys, urllib.request
text = urllib.request.urlopen("http://127.0.0.1:%s/metrics" % sys.argv[1], timeout=3).read().decode()
print(next(l.split()[1] for l in text.splitlines() if l.startswith("avmoni_capture_kernel_drops_total ")))
' "$status_port")
    cpu[$name]=$(awk -v a="$(awk '{print $14 + $15}' "/proc/$avmoni_pid/stat")" -v b="$cpu0" \
        'BEGIN {printf "%.2f", (a - b) / 100}')
    kill -TERM "$avmoni_pid" "$server_pid" 2>/dev/null || true
    wait "$avmoni_pid" "$server_pid" 2>/dev/null || true
    health[$name]=$(grep -c '^HEALTH' "$dir/avmoni.out" || true)
    # The event log without the time of day: what happened, in any order.
    cut -f2- "$dir"/avmoni/Log/avlog*.txt | tr -d '\r' | sort >"$dir/events.txt"
}

declare -A drops cpu health
round quiet none
round loaded load

echo "bots $bots, $rate requests/s to /metrics and /status.json for $load s in the loaded round"
echo "load: $(cat "$out/loaded/load.txt")"
printf '%-8s %12s %13s %14s %12s\n' round "kernel drops" "HEALTH lines" "event lines" "Avmoni CPU s"
for name in quiet loaded; do
    printf '%-8s %12s %13s %14s %12s\n' "$name" "${drops[$name]}" "${health[$name]}" \
        "$(wc -l <"$out/$name/events.txt")" "${cpu[$name]}"
done
if cmp -s "$out/quiet/events.txt" "$out/loaded/events.txt"; then
    echo "event logs: identical (times of day aside)"
else
    echo "event logs: DIFFERENT"
    diff "$out/quiet/events.txt" "$out/loaded/events.txt" | head -20
fi
