#!/usr/bin/env bash
# Side-by-side cost of the whole monitors beside a live game, each with its window and without
# one: the stand-in game server (avsim) on a test host with BOTS bots flying on it, watched at
# the same time by
#   Avmoni (its window, offscreen platform)    on the server host (10.88.0.1), capturing
#   Avmoni --headless                          on the server host: the same traffic
#   tcpdump -w /dev/null "ip and host 10.88.0.1"   on the server host: the same kernel filter
#   Avclnt (its window, offscreen platform)    on a player host (10.88.0.3) whose 4 bots are
#                                              4 watched connections
#   Avclnt --headless                          on the player host
#   tcpdump -w /dev/null "ip and host 10.88.0.3"   on the player host
# The other BOTS-4 bots fly from a third host (10.88.0.2). CPU time (user + system, all
# threads) is read from /proc/PID/stat (in clock ticks of 10 ms) and, finer, as the sum of
# the threads' /proc/PID/task/TID/schedstat (nanoseconds; each thread sampled once a second,
# so one that ends inside the window loses at most its last second) over a fixed window of
# WINDOW seconds once the bots fly; before they start, an idle window of IDLE seconds counts
# each process's wake-ups (context switches of all its threads, sampled the same way). Prints CPU seconds, CPU per million datagrams (from schedstat) of the
# host's interface, wake-ups per second, resident and peak resident memory, each monitor's
# ratio to tcpdump, and each window against its headless program on the same traffic (CPU
# from schedstat, wake-ups under load, resident memory) with the targets the window is held to:
# CPU at most 1.5 times the headless program's, wake-ups at most twice. Needs root; not part
# of the tests.
#
#   sudo bench/game_load.sh [BUILD_DIR]          (default: build)
#
# Environment (all bounded): BOTS (default 24, at most 24: Avmoni's table), WINDOW (60),
# IDLE (10), WARMUP seconds after the bots start before the window opens (8).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bots=${BOTS:-24}
window=${WINDOW:-60}
idle=${IDLE:-10}
warmup=${WARMUP:-8}
((bots >= 5 && bots <= 24 && window >= 1 && window <= 600 && idle >= 1 && idle <= 120 && warmup <= 60)) || {
    echo "BOTS 5-24, WINDOW 1-600, IDLE 1-120, WARMUP 0-60" >&2
    exit 1
}
# shellcheck source=bench/bench_common.sh
source "$root/bench/bench_common.sh"
game_programs
require_command tcpdump
require_root "test hosts, capture"

port=7915
game_test_hosts load

# Every process ends by itself at the latest here.
lifetime=$((idle + warmup + window + 60))
start_game_server "$port" "$lifetime"

# Each monitor twice on the same host: with its window in avmoni-window/ (avclnt-window/),
# headless in avmoni/ (avclnt/).
mkdir -p "$out/avmoni-window" "$out/avclnt-window"
(cd "$out/avmoni-window" && QT_QPA_PLATFORM=offscreen exec ip netns exec "$server" "$avmoni" \
    --local-address "$server_ip" --exit-after "$lifetime") >"$out/avmoni-window.out" \
    2>"$out/avmoni-window.err" &
avmoni_window_pid=$!
pids+=("$avmoni_window_pid")
(cd "$out/avmoni" && exec ip netns exec "$server" "$avmoni" --headless \
    --local-address "$server_ip" --exit-after "$lifetime") >"$out/avmoni.out" 2>"$out/avmoni.err" &
avmoni_pid=$!
pids+=("$avmoni_pid")
(cd "$out/avclnt-window" && QT_QPA_PLATFORM=offscreen exec ip netns exec "$player" "$avclnt" \
    --exit-after "$lifetime") >"$out/avclnt-window.out" 2>"$out/avclnt-window.err" &
avclnt_window_pid=$!
pids+=("$avclnt_window_pid")
(cd "$out/avclnt" && exec ip netns exec "$player" "$avclnt" --headless \
    --exit-after "$lifetime") >"$out/avclnt.out" 2>"$out/avclnt.err" &
avclnt_pid=$!
pids+=("$avclnt_pid")
ip netns exec "$server" tcpdump -i eth0 -w /dev/null "ip and host $server_ip" 2>"$out/tcpdump1" &
tcpdump1_pid=$!
pids+=("$tcpdump1_pid")
ip netns exec "$player" tcpdump -i eth0 -w /dev/null "ip and host $player_ip" 2>"$out/tcpdump3" &
tcpdump3_pid=$!
pids+=("$tcpdump3_pid")
for _ in $(seq 50); do
    grep -q listening "$out/tcpdump1" 2>/dev/null && grep -q listening "$out/tcpdump3" 2>/dev/null &&
        [[ -d $out/avmoni/Log && -d $out/avmoni-window/Log ]] && break
    sleep 0.2
done
sleep 1
for f in avmoni avmoni-window avclnt avclnt-window; do
    if [[ -s $out/$f/MoniErrLog.txt ]]; then
        echo "$f did not capture:" >&2
        cat "$out/$f/MoniErrLog.txt" >&2
        exit 1
    fi
done

watched=("$avmoni_window_pid" "$avmoni_pid" "$tcpdump1_pid"
    "$avclnt_window_pid" "$avclnt_pid" "$tcpdump3_pid")
names=("Avmoni window" "Avmoni --headless" "tcpdump, server host"
    "Avclnt window" "Avclnt --headless" "tcpdump, player host")
# The first three watch the server host, the others the player host.
server_side=3

# CPU ticks (user + system) of a process so far, ended threads included.
ticks_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# A thread's context switches and processor nanoseconds leave /proc with it, and threads come
# and go (Qt's painting helpers end after half a minute without work). So every thread is
# sampled once a second and counts up to its last sample: an ending thread loses at most its
# last second, and its earlier work still counts.
# sample PHASE ROUND: one line "PHASE ROUND PID TID switches nanoseconds" per thread of every
# watched process, appended to $out/samples.
sample() {
    local pid
    for pid in "${watched[@]}"; do
        {
            grep -H ctxt_switches /proc/"$pid"/task/*/status
            grep -H . /proc/"$pid"/task/*/schedstat
        } 2>/dev/null | awk -v phase="$1" -v round="$2" -v pid="$pid" '
            { split($0, path, "/"); tid = path[5] }
            /ctxt_switches/ { switches[tid] += $2; next }
            { split($0, cell, ":"); split(cell[2], ns, " "); cpu[tid] = ns[1] }
            END { for (t in switches) if (t in cpu) print phase, round, pid, t, switches[t], cpu[t] }'
    done >>"$out/samples"
}
# sample_for PHASE SECONDS: a sample now and one after each of SECONDS seconds.
sample_for() {
    local k
    sample "$1" 0
    for ((k = 1; k <= $2; k++)); do
        sleep 1
        sample "$1" "$k"
    done
}
# phase_total PHASE PID FIELD (5: context switches, 6: nanoseconds): what the process's threads
# did in the phase, each thread's last sample less its first (0 for a thread that began in it).
phase_total() {
    awk -v phase="$1" -v pid="$2" -v f="$3" '$1 == phase && $3 == pid {
        if ($2 == 0) base[$4] = $f
        last[$4] = $f
    } END {n = 0; for (t in last) n += last[t] - base[t]; printf "%.0f", n}' "$out/samples"
}
# Packets through a host's interface, both directions.
packets_of() {
    ip -n "$1" -s -j link show eth0 |
        python3 -c 'import json,sys; s=json.load(sys.stdin)[0]["stats64"]; print(s["rx"]["packets"] + s["tx"]["packets"])'
}
kib_of() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status"; }

started=$EPOCHREALTIME
sample_for idle "$idle"
idle_seconds=$(awk -v a="$EPOCHREALTIME" -v b="$started" 'BEGIN {print a - b}')
declare -A idle_rate
for pid in "${watched[@]}"; do
    idle_rate[$pid]=$(awk -v n="$(phase_total idle "$pid" 5)" -v s="$idle_seconds" 'BEGIN {printf "%.1f", n / s}')
done

start_bots "$port" "$bots" "$((warmup + window + 30))"
sleep "$warmup"

declare -A cpu0
for pid in "${watched[@]}"; do cpu0[$pid]=$(ticks_of "$pid"); done
server_packets0=$(packets_of "$server")
player_packets0=$(packets_of "$player")
started=$EPOCHREALTIME
sample_for load "$window"
load_seconds=$(awk -v a="$EPOCHREALTIME" -v b="$started" 'BEGIN {print a - b}')
server_packets=$(($(packets_of "$server") - server_packets0))
player_packets=$(($(packets_of "$player") - player_packets0))
hz=$(getconf CLK_TCK)
declare -A cpu ms wake rss hwm
for pid in "${watched[@]}"; do
    cpu[$pid]=$(awk -v a="$(ticks_of "$pid")" -v b="${cpu0[$pid]}" -v hz="$hz" 'BEGIN {printf "%.2f", (a - b) / hz}')
    ms[$pid]=$(awk -v n="$(phase_total load "$pid" 6)" 'BEGIN {printf "%.1f", n / 1e6}')
    wake[$pid]=$(awk -v n="$(phase_total load "$pid" 5)" -v s="$load_seconds" 'BEGIN {printf "%.1f", n / s}')
    rss[$pid]=$(awk -v k="$(kib_of "$pid" VmRSS)" 'BEGIN {printf "%.1f", k / 1024}')
    hwm[$pid]=$(awk -v k="$(kib_of "$pid" VmHWM)" 'BEGIN {printf "%.1f", k / 1024}')
done
online=$({ grep '^STATUS' "$out/avmoni.out" || true; } | tail -n 1 | cut -f 2)
windows=$(grep -c '^WINDOW' "$out/avclnt.out" || true)
joins=$(grep -c $'\tJOIN\t' "$out"/avmoni/Log/avlog*.txt || true)
window_joins=$(grep -c $'\tJOIN\t' "$out"/avmoni-window/Log/avlog*.txt || true)

printf '%s bots (%s from %s, 4 from %s); window %.1f s after %s s; idle %.1f s before\n' "$bots" \
    "$((bots - 4))" "$pilots_ip" "$player_ip" "$load_seconds" "$warmup" "$idle_seconds"
echo "server host: $server_packets datagrams ($((server_packets / window))/s); player host: $player_packets datagrams ($((player_packets / window))/s)"
echo "Avmoni's JOIN lines in its event log: $joins headless, $window_joins window; headless only: last status: ${online:--}; Avclnt's WINDOW lines: $windows"
printf '%-22s %8s %8s %16s %14s %14s %8s %9s\n' process cpu_s cpu_ms cpu_s_per_million idle_wakeups/s load_wakeups/s rss_MiB peak_MiB
for i in "${!watched[@]}"; do
    pid=${watched[$i]}
    n=$server_packets
    ((i < server_side)) || n=$player_packets
    printf '%-22s %8s %8s %16s %14s %14s %8s %9s\n' "${names[$i]}" "${cpu[$pid]}" "${ms[$pid]}" \
        "$(awk -v c="${ms[$pid]}" -v n="$n" 'BEGIN {if (n > 0) printf "%.2f", c / 1000 / n * 1e6; else print "-"}')" \
        "${idle_rate[$pid]}" "${wake[$pid]}" "${rss[$pid]}" "${hwm[$pid]}"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2fx", a / b; else print "-"}'; }
echo "Avmoni / tcpdump: CPU $(ratio "${cpu[$avmoni_pid]}" "${cpu[$tcpdump1_pid]}") (ticks), $(ratio "${ms[$avmoni_pid]}" "${ms[$tcpdump1_pid]}") (schedstat), resident $(ratio "${rss[$avmoni_pid]}" "${rss[$tcpdump1_pid]}")"
echo "Avclnt / tcpdump: CPU $(ratio "${cpu[$avclnt_pid]}" "${cpu[$tcpdump3_pid]}") (ticks), $(ratio "${ms[$avclnt_pid]}" "${ms[$tcpdump3_pid]}") (schedstat), resident $(ratio "${rss[$avclnt_pid]}" "${rss[$tcpdump3_pid]}")"
echo
echo "window against --headless on the same traffic (targets: CPU at most 1.50x, wake-ups at most 2.00x)"
printf '%-8s %12s %12s %8s %16s %16s %8s %10s %12s\n' program cpu_s_window cpu_s_headless cpu \
    wakeups/s_window wakeups/s_headless wakeups rss_window rss_headless
# within A B LIMIT: "ok" when A / B is at most LIMIT, else "over".
within() { awk -v a="$1" -v b="$2" -v l="$3" 'BEGIN {print (b > 0 && a / b <= l) ? "ok" : "over"}'; }
side_by_side() {
    local name=$1 w=$2 h=$3
    printf '%-8s %12.3f %12.3f %8s %16s %16s %8s %10s %12s\n' "$name" \
        "$(awk -v m="${ms[$w]}" 'BEGIN {print m / 1000}')" \
        "$(awk -v m="${ms[$h]}" 'BEGIN {print m / 1000}')" "$(ratio "${ms[$w]}" "${ms[$h]}")" \
        "${wake[$w]}" "${wake[$h]}" "$(ratio "${wake[$w]}" "${wake[$h]}")" \
        "${rss[$w]}" "${rss[$h]}"
    echo "         CPU $(within "${ms[$w]}" "${ms[$h]}" 1.5), wake-ups $(within "${wake[$w]}" "${wake[$h]}" 2)"
}
side_by_side Avmoni "$avmoni_window_pid" "$avmoni_pid"
side_by_side Avclnt "$avclnt_window_pid" "$avclnt_pid"
