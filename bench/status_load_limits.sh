#!/usr/bin/env bash
# What hostile clients cost Avmoni's status server: Avmoni --headless --status with a token on
# a test host, each attack of tests/e2e/linux/status_limits_attack.py from a second host (the
# flood from ten of its addresses) while a third reads /healthz and /metrics and keeps a live
# page. Prints, per attack, Avmoni's resident memory (VmRSS) and open descriptors before and at
# their peak, how many of the attack's connections the server closed, how many were still open
# when the attack's window (WINDOW seconds, default 20, 5-60) ended, and the longest one stayed
# open; then what the reader saw. The idle figure is taken once every route has been served
# once. Run it on two builds to compare them (a build before the limits keeps connections open
# until the window ends). Needs root; not part of the tests.
#
#   sudo bench/status_load_limits.sh [BUILD_DIR]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
window=${WINDOW:-20}
((window >= 5 && window <= 60)) || {
    echo "WINDOW 5-60" >&2
    exit 1
}
avmoni=$build/server_monitor/program/Avmoni
attack=$root/tests/e2e/linux/status_limits_attack.py
# shellcheck source=bench/bench_common.sh
source "$root/bench/bench_common.sh"
require_programs "Avmoni" "$avmoni"
require_command python3
require_root "test hosts"

net=37
server=avt$$-limb-server
hostile=avt$$-limb-hostile
reader=avt$$-limb-reader
server_ip=10.88.$net.1
port=9100
token=bench-token-0123456789
out=$(mktemp -d)
pids=()
finish() {
    stop_pids_and_hosts "$out" "$server" "$hostile" "$reader"
}
trap finish EXIT
"$root/scripts/testhosts" up --net "$net" "$server" "$hostile" "$reader" >/dev/null
sources=()
for i in $(seq 10 19); do
    ip -n "$hostile" addr add "10.88.$net.$i/24" dev eth0
    sources+=("10.88.$net.$i")
done
sources_list=$(
    IFS=,
    echo "${sources[*]}"
)

mkdir -p "$out/avmoni"
echo "$token" >"$out/token.txt"
(cd "$out/avmoni" && exec ip netns exec "$server" "$avmoni" --headless \
    --local-address "$server_ip" --status "$server_ip:$port" \
    --status-token-file "$out/token.txt" --exit-after 900) >"$out/avmoni.out" 2>"$out/avmoni.err" &
avmoni_pid=$!
pids+=("$avmoni_pid")
sleep 3
ip netns exec "$reader" python3 "$attack" watch "$server_ip" "$port" "$token" 3 >/dev/null
sleep 1
idle_rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$avmoni_pid/status")
idle_fds=$(ls "/proc/$avmoni_pid/fd" | wc -l)
ip netns exec "$reader" python3 "$attack" watch "$server_ip" "$port" "$token" 900 "$out/stop" \
    >"$out/watch.txt" &
watch_pid=$!
pids+=("$watch_pid")

echo "$build: Avmoni idle (every route served once): VmRSS $((idle_rss / 1024)) MiB, $idle_fds descriptors; window $window s"
printf '%-14s %6s %11s %11s %10s %9s %9s %7s %6s %8s\n' attack conns "RSS before" "RSS peak" \
    "peak-idle" "fds peak" "closed" "open" "max s" answers
for name in slow_headers big_header big_post idle mixed slowloris flood ws_unfinished \
    ws_huge_frame ws_no_token; do
    options=(--seconds "$window")
    [[ $name == flood ]] && options+=(--sources "$sources_list")
    line=$(ip netns exec "$hostile" python3 "$attack" attack "$name" "$server_ip" "$port" \
        "$avmoni_pid" "${options[@]}")
    value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$line"; }
    printf '%-14s %6s %7.1f MiB %7.1f MiB %6.1f MiB %9s %9s %7s %6s %s\n' "$name" \
        "$(value connections)" "$(awk -v k="$(value idle_rss_kib)" 'BEGIN {print k / 1024}')" \
        "$(awk -v k="$(value peak_rss_kib)" 'BEGIN {print k / 1024}')" \
        "$(awk -v k="$(value peak_rss_kib)" -v i="$idle_rss" 'BEGIN {print (k - i) / 1024}')" \
        "$(value peak_fds)" "$(value closed_by_server)" "$(value still_open)" \
        "$(value longest_open_s)" "$(value answers)"
done
touch "$out/stop"
wait "$watch_pid" || true
echo "reader meanwhile: $(cat "$out/watch.txt")"
echo "Avmoni at the end: VmRSS $(($(awk '/^VmRSS:/ {print $2}' "/proc/$avmoni_pid/status") / 1024)) MiB, $(ls "/proc/$avmoni_pid/fd" | wc -l) descriptors; error log lines about refusals: $(grep -c 'refused a connection' "$out/avmoni/MoniErrLog.txt" 2>/dev/null || true)"
