#!/usr/bin/env bash
# Side-by-side cost of the whole monitors beside a live game: the stand-in game server (avsim)
# on a test host with BOTS bots flying on it, watched at the same time by
#   Avmoni --headless                          on the server host (10.88.0.1), capturing
#   tcpdump -w /dev/null "ip and host 10.88.0.1"   on the server host: the same kernel filter
#   Avclnt --headless                          on a player host (10.88.0.3) whose 4 bots are
#                                              4 watched connections
#   tcpdump -w /dev/null "ip and host 10.88.0.3"   on the player host
# The other BOTS-4 bots fly from a third host (10.88.0.2). CPU time (user + system, all
# threads) is read from /proc/PID/stat (in clock ticks of 10 ms) and, finer, as the sum of
# the threads' /proc/PID/task/TID/schedstat (nanoseconds; threads that end inside the window
# drop out of it) over a fixed window of WINDOW seconds once the bots fly; before they start,
# an idle window of IDLE seconds counts each process's wake-ups (context switches of all its
# threads). Prints CPU seconds, CPU per million datagrams (from schedstat) of the
# host's interface, wake-ups per second, resident and peak resident memory, and each monitor's
# ratio to tcpdump. Needs root; not part of the tests.
#
#   sudo bench/game_load.sh [BUILD_DIR]          (default: build)
#
# Environment (all bounded): BOTS (default 24, at most 24: Avmoni's table), WINDOW (60),
# IDLE (10), WARMUP seconds after the bots start before the window opens (8); WINDOWED=1 runs
# both monitors with their windows (offscreen platform) instead of --headless, to see what the
# windows' refreshes add.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bots=${BOTS:-24}
window=${WINDOW:-60}
idle=${IDLE:-10}
warmup=${WARMUP:-8}
mode=(--headless)
label=--headless
if [[ ${WINDOWED:-0} == 1 ]]; then
    mode=()
    label=window
    export QT_QPA_PLATFORM=offscreen
fi
((bots >= 5 && bots <= 24 && window >= 1 && window <= 600 && idle >= 1 && idle <= 120 && warmup <= 60)) || {
    echo "BOTS 5-24, WINDOW 1-600, IDLE 1-120, WARMUP 0-60" >&2
    exit 1
}
avsim=$build/avsim/avsim
avmoni=$build/server_monitor/program/Avmoni
avclnt=$build/client_monitor/program/Avclnt
# shellcheck source=bench/bench_common.sh
source "$root/bench/bench_common.sh"
require_programs "avsim Avmoni Avclnt" "$avsim" "$avmoni" "$avclnt"
require_command tcpdump
require_root "test hosts, capture"

port=7915
game_test_hosts load

# Every process ends by itself at the latest here.
lifetime=$((idle + warmup + window + 60))
ip netns exec "$server" "$avsim" -server AVBENCH -netport "$port" --exit-after "$lifetime" \
    --log "$out/server.log" >"$out/server.out" 2>&1 &
server_pid=$!
pids+=($server_pid)
for _ in $(seq 50); do
    grep -q ' LISTEN ' "$out/server.log" 2>/dev/null && break
    sleep 0.2
done
grep -q ' LISTEN ' "$out/server.log" || {
    echo "the game server did not start" >&2
    cat "$out/server.out" >&2
    exit 1
}

(cd "$out/avmoni" && exec ip netns exec "$server" "$avmoni" "${mode[@]}" \
    --local-address "$server_ip" --exit-after "$lifetime") >"$out/avmoni.out" 2>"$out/avmoni.err" &
avmoni_pid=$!
pids+=($avmoni_pid)
(cd "$out/avclnt" && exec ip netns exec "$player" "$avclnt" "${mode[@]}" \
    --exit-after "$lifetime") >"$out/avclnt.out" 2>"$out/avclnt.err" &
avclnt_pid=$!
pids+=($avclnt_pid)
ip netns exec "$server" tcpdump -i eth0 -w /dev/null "ip and host $server_ip" 2>"$out/tcpdump1" &
tcpdump1_pid=$!
pids+=($tcpdump1_pid)
ip netns exec "$player" tcpdump -i eth0 -w /dev/null "ip and host $player_ip" 2>"$out/tcpdump3" &
tcpdump3_pid=$!
pids+=($tcpdump3_pid)
for _ in $(seq 50); do
    grep -q listening "$out/tcpdump1" 2>/dev/null && grep -q listening "$out/tcpdump3" 2>/dev/null &&
        [[ -d $out/avmoni/Log ]] && break
    sleep 0.2
done
sleep 1
for f in avmoni avclnt; do
    if [[ -s $out/$f/MoniErrLog.txt ]]; then
        echo "$f did not capture:" >&2
        cat "$out/$f/MoniErrLog.txt" >&2
        exit 1
    fi
done

watched=("$avmoni_pid" "$tcpdump1_pid" "$avclnt_pid" "$tcpdump3_pid")
names=("Avmoni $label" "tcpdump, server host" "Avclnt $label" "tcpdump, player host")

# CPU ticks (user + system) of a process so far.
ticks_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Nanoseconds on a processor of all of a process's threads so far.
ns_of() { cat /proc/"$1"/task/*/schedstat | awk '{n += $1} END {printf "%.0f", n}'; }
# Context switches of all of a process's threads so far.
switches_of() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }
# Packets through a host's interface, both directions.
packets_of() {
    ip -n "$1" -s -j link show eth0 |
        python3 -c 'import json,sys; s=json.load(sys.stdin)[0]["stats64"]; print(s["rx"]["packets"] + s["tx"]["packets"])'
}
kib_of() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status"; }

declare -A idle0 load0 cpu0 ns0
for pid in "${watched[@]}"; do idle0[$pid]=$(switches_of "$pid"); done
sleep "$idle"
declare -A idle_rate
for pid in "${watched[@]}"; do
    idle_rate[$pid]=$(awk -v a="$(switches_of "$pid")" -v b="${idle0[$pid]}" -v s="$idle" 'BEGIN {printf "%.1f", (a - b) / s}')
done

bot_script="aircraft=F-16C_FIGHTING_FALCON start=RWY01_NORTH host=$server_ip port=$port"
ip netns exec "$pilots" "$avsim" --bot "user=pilot count=$((bots - 4)) $bot_script" \
    --exit-after "$((warmup + window + 30))" --log "$out/pilots.log" >/dev/null 2>"$out/pilots.err" &
pids+=($!)
ip netns exec "$player" "$avsim" --bot "user=player count=4 $bot_script" \
    --exit-after "$((warmup + window + 30))" --log "$out/player.log" >/dev/null 2>"$out/player.err" &
pids+=($!)
sleep "$warmup"

for pid in "${watched[@]}"; do
    cpu0[$pid]=$(ticks_of "$pid")
    ns0[$pid]=$(ns_of "$pid")
    load0[$pid]=$(switches_of "$pid")
done
server_packets0=$(packets_of "$server")
player_packets0=$(packets_of "$player")
sleep "$window"
server_packets=$(($(packets_of "$server") - server_packets0))
player_packets=$(($(packets_of "$player") - player_packets0))
hz=$(getconf CLK_TCK)
declare -A cpu ms wake rss hwm
for pid in "${watched[@]}"; do
    cpu[$pid]=$(awk -v a="$(ticks_of "$pid")" -v b="${cpu0[$pid]}" -v hz="$hz" 'BEGIN {printf "%.2f", (a - b) / hz}')
    ms[$pid]=$(awk -v a="$(ns_of "$pid")" -v b="${ns0[$pid]}" 'BEGIN {printf "%.1f", (a - b) / 1e6}')
    wake[$pid]=$(awk -v a="$(switches_of "$pid")" -v b="${load0[$pid]}" -v s="$window" 'BEGIN {printf "%.1f", (a - b) / s}')
    rss[$pid]=$(awk -v k="$(kib_of "$pid" VmRSS)" 'BEGIN {printf "%.1f", k / 1024}')
    hwm[$pid]=$(awk -v k="$(kib_of "$pid" VmHWM)" 'BEGIN {printf "%.1f", k / 1024}')
done
online=$({ grep '^STATUS' "$out/avmoni.out" || true; } | tail -n 1 | cut -f 2)
windows=$(grep -c '^WINDOW' "$out/avclnt.out" || true)
joins=$(grep -c $'\tJOIN\t' "$out"/avmoni/Log/avlog*.txt || true)

echo "$bots bots ($((bots - 4)) from $pilots_ip, 4 from $player_ip); window $window s after $warmup s; idle $idle s before"
echo "server host: $server_packets datagrams ($((server_packets / window))/s); player host: $player_packets datagrams ($((player_packets / window))/s)"
echo "Avmoni's JOIN lines in its event log: $joins; headless only: last status: ${online:--}; Avclnt's WINDOW lines: $windows"
printf '%-22s %8s %8s %16s %14s %14s %8s %9s\n' process cpu_s cpu_ms cpu_s_per_million idle_wakeups/s load_wakeups/s rss_MiB peak_MiB
for i in "${!watched[@]}"; do
    pid=${watched[$i]}
    n=$server_packets
    ((i < 2)) || n=$player_packets
    printf '%-22s %8s %8s %16s %14s %14s %8s %9s\n' "${names[$i]}" "${cpu[$pid]}" "${ms[$pid]}" \
        "$(awk -v c="${ms[$pid]}" -v n="$n" 'BEGIN {if (n > 0) printf "%.2f", c / 1000 / n * 1e6; else print "-"}')" \
        "${idle_rate[$pid]}" "${wake[$pid]}" "${rss[$pid]}" "${hwm[$pid]}"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2fx", a / b; else print "-"}'; }
echo "Avmoni / tcpdump: CPU $(ratio "${cpu[$avmoni_pid]}" "${cpu[$tcpdump1_pid]}") (ticks), $(ratio "${ms[$avmoni_pid]}" "${ms[$tcpdump1_pid]}") (schedstat), resident $(ratio "${rss[$avmoni_pid]}" "${rss[$tcpdump1_pid]}")"
echo "Avclnt / tcpdump: CPU $(ratio "${cpu[$avclnt_pid]}" "${cpu[$tcpdump3_pid]}") (ticks), $(ratio "${ms[$avclnt_pid]}" "${ms[$tcpdump3_pid]}") (schedstat), resident $(ratio "${rss[$avclnt_pid]}" "${rss[$tcpdump3_pid]}")"
