#!/usr/bin/env bash
# Side-by-side measure of the live capture: game-like TCP load between two test hosts, seen at
# the same time by the capture's minimal owner (bench/capture_owner) and by
# `tcpdump -w /dev/null` with the same kernel filter. Prints the datagrams that crossed the
# server host's interface, what each capture delivered, the kernel's drop counts and the CPU
# time of each capture process per million datagrams. Needs root; not part of the tests.
#
#   bench/capture_rate.sh [BUILD_DIR]          (default: build)
#
# Load (environment, all bounded): COUNT writes in total (default 2000000) of SIZE bytes
# (default 80) over CONNECTIONS connections (default 4), in bursts of BURST writes (default
# 1000) with PAUSE_US microseconds between bursts (default 0: as fast as the hosts carry),
# stopping after DURATION seconds (default 20) at the latest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
owner=$build/bench/capture_owner
load=$build/bench/capture_load
[[ -x $owner && -x $load ]] || {
    echo "build $build first (targets capture_owner capture_load)" >&2
    exit 1
}
[[ $(id -u) -eq 0 ]] || {
    echo "needs root (test hosts, capture)" >&2
    exit 1
}

count=${COUNT:-2000000}
size=${SIZE:-80}
connections=${CONNECTIONS:-4}
burst=${BURST:-1000}
pause_us=${PAUSE_US:-0}
seconds=${DURATION:-20}
port=7915
server=avt$$-rate-server
client=avt$$-rate-client
out=$(mktemp -d)
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    "$root/scripts/testhosts" down "$server" "$client"
    rm -rf "$out"
}
trap cleanup EXIT

"$root/scripts/testhosts" up "$server" "$client"
server_ip=10.88.0.1
# One segment per write, as a game's small frames go out, instead of corked bursts.
ip netns exec "$client" sysctl -qw net.ipv4.tcp_autocorking=0

# CPU seconds (user + system) of a process so far.
cpu_of() {
    local ticks
    ticks=$(awk '{print $14 + $15}' "/proc/$1/stat")
    awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.3f", t / hz}'
}

# IPv4 and other packets through the server host's interface, both directions.
packets() {
    ip -n "$server" -s -j link show eth0 |
        python3 -c 'import json,sys; s=json.load(sys.stdin)[0]["stats64"]; print(s["rx"]["packets"] + s["tx"]["packets"])'
}

ip netns exec "$server" "$load" sink --listen "$server_ip" --port "$port" \
    --connections "$connections" --seconds $((seconds + 15)) >"$out/sink" &
pids+=($!)
ip netns exec "$server" "$owner" --index 0 --seconds $((seconds + 30)) >"$out/owner" 2>"$out/owner.err" &
owner_pid=$!
pids+=($owner_pid)
ip netns exec "$server" tcpdump -i eth0 -w /dev/null "ip and host $server_ip" 2>"$out/tcpdump" &
tcpdump_pid=$!
pids+=($tcpdump_pid)

for _ in $(seq 50); do
    grep -q capturing "$out/owner.err" 2>/dev/null && grep -q listening "$out/tcpdump" 2>/dev/null && break
    sleep 0.1
done
grep -q capturing "$out/owner.err" || {
    cat "$out/owner.err" >&2
    exit 1
}

before=$(packets)
owner_cpu0=$(cpu_of "$owner_pid")
tcpdump_cpu0=$(cpu_of "$tcpdump_pid")
ip netns exec "$client" "$load" send --to "$server_ip" --port "$port" \
    --connections "$connections" --count "$count" --size "$size" --burst "$burst" \
    --pause-us "$pause_us" --seconds "$seconds" >"$out/send"
# The last ring block is handed over within the capture's timeout; leave it ample time.
sleep 1
after=$(packets)
owner_cpu=$(awk -v a="$(cpu_of "$owner_pid")" -v b="$owner_cpu0" 'BEGIN {printf "%.3f", a - b}')
tcpdump_cpu=$(awk -v a="$(cpu_of "$tcpdump_pid")" -v b="$tcpdump_cpu0" 'BEGIN {printf "%.3f", a - b}')
kill -INT "$owner_pid" "$tcpdump_pid"
wait "$owner_pid" || true
wait "$tcpdump_pid" || true

sent=$((after - before))
read -r _ writes _ send_seconds _ _ <"$out/send"
read -r _ delivered _ _ _ _ _ owner_drops _ _ <"$out/owner"
tcpdump_captured=$(awk '/packets captured/ {print $1}' "$out/tcpdump")
tcpdump_drops=$(awk '/dropped by kernel/ {print $1}' "$out/tcpdump")

per_million() { awk -v c="$1" -v n="$2" 'BEGIN {if (n > 0) printf "%.2f", c / n * 1e6; else print "-"}'; }
echo "load: $writes writes of $size bytes over $connections connections in $send_seconds s"
echo "datagrams through the server interface: $sent ($(awk -v n="$sent" -v s="$send_seconds" 'BEGIN {printf "%.0f", n / s}')/s)"
printf '%-10s %12s %12s %12s %18s\n' capture delivered kernel_drops cpu_s cpu_s_per_million
printf '%-10s %12s %12s %12s %18s\n' owner "$delivered" "$owner_drops" "$owner_cpu" \
    "$(per_million "$owner_cpu" "$delivered")"
printf '%-10s %12s %12s %12s %18s\n' tcpdump "$tcpdump_captured" "$tcpdump_drops" "$tcpdump_cpu" \
    "$(per_million "$tcpdump_cpu" "$tcpdump_captured")"
