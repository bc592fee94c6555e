#!/usr/bin/env bash
# The live capture's CPU time under Wine against the Linux program's, on the same traffic:
# Avmoni --headless of a Linux build and Avmoni.exe of a Windows build under Wine (capturing
# through Wine's wpcap.dll) side by side on the server host of two test hosts, while TCP load
# of game-sized writes crosses its interface (bench/capture_load). Prints the datagrams that
# crossed the interface and each program's CPU seconds (user + system) per million of them,
# Avmoni.exe alone and with the Wine server of its prefix, which carries its cross-thread
# wake-ups. Needs root; not part of the tests.
#
#   sudo bench/wine_capture_cpu.sh LINUX_BUILD WINDOWS_BUILD
#
# Load (environment, all bounded): COUNT writes (default 500000) of SIZE bytes (default 80)
# over CONNECTIONS connections (default 4), in bursts of BURST writes (default 50) with
# PAUSE_US microseconds between bursts (default 1000), stopping after DURATION seconds
# (default 30) at the latest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux=$(cd "${1:?LINUX_BUILD}" && pwd)
windows=$(cd "${2:?WINDOWS_BUILD}" && pwd)
load=$linux/bench/capture_load
avmoni=$linux/server_monitor/program/Avmoni
avmoni_exe=$windows/bin/Avmoni.exe
wine=/usr/lib/wine/wine64
for needed in "$load" "$avmoni" "$avmoni_exe" "$wine"; do
    [[ -e $needed ]] || { echo "missing: $needed" >&2; exit 1; }
done
[[ $(id -u) -eq 0 ]] || { echo "needs root (test hosts, capture)" >&2; exit 1; }

count=${COUNT:-500000}
size=${SIZE:-80}
connections=${CONNECTIONS:-4}
burst=${BURST:-50}
pause_us=${PAUSE_US:-1000}
seconds=${DURATION:-30}
port=7915
server=avt$$-wcpu-server
client=avt$$-wcpu-client
out=$(mktemp -d)
prefix=$out/prefix
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    [[ ! -d $prefix ]] || WINEPREFIX=$prefix timeout 30 wineserver -k 2>/dev/null || true
    "$root/scripts/testhosts" down "$server" "$client"
    rm -rf "$out"
}
trap cleanup EXIT

"$root/scripts/testhosts" up "$server" "$client" >/dev/null
server_ip=10.88.0.1
ip netns exec "$client" sysctl -qw net.ipv4.tcp_autocorking=0
wine_env=(env WINEPREFIX="$prefix" WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d")
# The prefix's first process inside the server host, so that Wine's adapters are the host's.
ip netns exec "$server" "${wine_env[@]}" "$wine" wineboot --init >"$out/wineboot.log" 2>&1
WINEPREFIX=$prefix timeout 60 wineserver -w

cpu_of() {
    awk -v hz="$(getconf CLK_TCK)" '{printf "%.3f", ($14 + $15) / hz}' "/proc/$1/stat"
}
packets() {
    ip -n "$server" -s -j link show eth0 |
        python3 -c 'import json,sys; s=json.load(sys.stdin)[0]["stats64"]; print(s["rx"]["packets"] + s["tx"]["packets"])'
}

ip netns exec "$server" "$load" sink --listen "$server_ip" --port "$port" \
    --connections "$connections" --seconds $((seconds + 60)) >"$out/sink" &
pids+=($!)
mkdir -p "$out/linux" "$out/windows"
(cd "$out/linux" && exec ip netns exec "$server" "$avmoni" --headless \
    --local-address "$server_ip" --exit-after $((seconds + 60))) >"$out/linux.out" 2>&1 &
linux_pid=$!
pids+=($linux_pid)
(cd "$out/windows" && exec ip netns exec "$server" "${wine_env[@]}" "$wine" "$avmoni_exe" \
    --headless --local-address "$server_ip" --exit-after $((seconds + 60))) \
    >"$out/windows.out" 2>&1 &
wine_pid=$!
pids+=($wine_pid)
for _ in $(seq 300); do
    grep -q '^STATUS' "$out/linux.out" 2>/dev/null && grep -q '^STATUS' "$out/windows.out" 2>/dev/null &&
        break
    sleep 0.1
done
grep -q 'through wpcap.dll' "$out/windows/MoniErrLog.txt" || {
    echo "Avmoni.exe does not capture: $(cat "$out/windows/MoniErrLog.txt" 2>/dev/null)" >&2
    exit 1
}
# Avmoni.exe is the process that wine64 became; the Wine server is its prefix's.
server_pid=$(pgrep -n --ns "$wine_pid" --nslist net wineserver)
sleep 2 # past the start-up's own work
# What each costs idle over as long as the load will take (its own timers, Wine's).
idle_linux0=$(cpu_of "$linux_pid")
idle_wine0=$(cpu_of "$wine_pid")
idle_server0=$(cpu_of "$server_pid")
idle_started=$(date +%s.%N)
sleep "${IDLE_SECONDS:-10}"
idle_seconds=$(awk -v a="$(date +%s.%N)" -v b="$idle_started" 'BEGIN {printf "%.3f", a - b}')
idle_linux=$(awk -v a="$(cpu_of "$linux_pid")" -v b="$idle_linux0" 'BEGIN {printf "%.3f", a - b}')
idle_wine=$(awk -v a="$(cpu_of "$wine_pid")" -v b="$idle_wine0" 'BEGIN {printf "%.3f", a - b}')
idle_server=$(awk -v a="$(cpu_of "$server_pid")" -v b="$idle_server0" 'BEGIN {printf "%.3f", a - b}')
before=$(packets)
linux0=$(cpu_of "$linux_pid")
wine0=$(cpu_of "$wine_pid")
server0=$(cpu_of "$server_pid")
ip netns exec "$client" "$load" send --to "$server_ip" --port "$port" \
    --connections "$connections" --count "$count" --size "$size" --burst "$burst" \
    --pause-us "$pause_us" --seconds "$seconds" >"$out/send"
sleep 1 # the last datagrams wait at most the delivery delay
after=$(packets)
linux_cpu=$(awk -v a="$(cpu_of "$linux_pid")" -v b="$linux0" 'BEGIN {printf "%.3f", a - b}')
wine_cpu=$(awk -v a="$(cpu_of "$wine_pid")" -v b="$wine0" 'BEGIN {printf "%.3f", a - b}')
server_cpu=$(awk -v a="$(cpu_of "$server_pid")" -v b="$server0" 'BEGIN {printf "%.3f", a - b}')
sent=$((after - before))
read -r _ writes _ send_seconds _ _ <"$out/send"

per_million() { awk -v c="$1" -v n="$sent" 'BEGIN {printf "%.2f", c / n * 1e6}'; }
# Both saw the load: the highest download rate each showed while it ran.
top_rate() { awk -F 'DOWN ' '/^STATUS/ {sub(/kB.*/, "", $2); if ($2 + 0 > m) m = $2 + 0} END {print m "kB/s"}' "$1"; }
echo "load: $writes writes of $size bytes over $connections connections in $send_seconds s"
echo "datagrams through the server interface: $sent ($(awk -v n="$sent" -v s="$send_seconds" 'BEGIN {printf "%.0f", n / s}')/s)"
echo "idle for $idle_seconds s before the load (CPU s): Avmoni $idle_linux, Avmoni.exe $idle_wine, wineserver $idle_server"
printf '%-30s %8s %18s %14s\n' program cpu_s cpu_s_per_million top_download
printf '%-30s %8s %18s %14s\n' "Avmoni (Linux, libpcap)" "$linux_cpu" \
    "$(per_million "$linux_cpu")" "$(top_rate "$out/linux.out")"
printf '%-30s %8s %18s %14s\n' "Avmoni.exe (Wine, wpcap.dll)" "$wine_cpu" \
    "$(per_million "$wine_cpu")" "$(top_rate "$out/windows.out")"
total=$(awk -v a="$wine_cpu" -v b="$server_cpu" 'BEGIN {printf "%.3f", a + b}')
printf '%-30s %8s %18s\n' "Avmoni.exe + wineserver" "$total" "$(per_million "$total")"
