#!/usr/bin/env bash
# The status server against hostile clients, on test hosts: Avmoni --headless --status with a
# token on the server host; every attack of status_limits_attack.py from a hostile host (the
# flood from ten addresses of its own, so that the limit in all is reached too); meanwhile a
# well-behaved reader on a third host (healthz and metrics twice a second, a live page) and a
# real Prometheus there scraping every second. Holds: Avmoni's resident memory at most 8 MiB
# over its idle figure (taken once every route has been served once) at any time, every hostile
# connection closed within the timeouts (5 s for a head or a live page's token, 10 s idle, with
# 3 s to spare for the test host's own delays), the reader and Prometheus miss nothing, and the
# error log has the refusals' line, once a minute at most.
#
#   status_limits_e2e.sh BUILD_DIR [--memory-unbounded]   (root; exits 77 when it cannot run)
#
# --memory-unbounded (a sanitizer's build): the memory figures are shown, not held to 8 MiB.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$(cd "${1:?BUILD_DIR}" && pwd)
memory_bound=8192
[[ ${2:-} == --memory-unbounded ]] && memory_bound=
avmoni=$build/server_monitor/program/Avmoni
attack=$here/status_limits_attack.py
skip() {
    echo "SKIPPED: $*"
    exit 77
}
[[ $(id -u) -eq 0 ]] || skip "needs root (test hosts)"
command -v ip >/dev/null || skip "no ip (iproute2)"
command -v python3 >/dev/null || skip "no python3"
[[ -x /usr/bin/prometheus ]] || skip "no /usr/bin/prometheus (Debian's prometheus package)"
[[ -x $avmoni ]] || {
    echo "no $avmoni" >&2
    exit 1
}

net=36
server=avt$$-lim-server
hostile=avt$$-lim-hostile
reader=avt$$-lim-reader
server_ip=10.88.$net.1
hostile_ip=10.88.$net.2
reader_ip=10.88.$net.3
port=9100
token=limits-token-0123456789
work=$(mktemp -d)
pids=()
finish() {
    local pid
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    "$root/scripts/testhosts" down "$server" "$hostile" "$reader" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap finish EXIT
"$root/scripts/testhosts" gc >/dev/null 2>&1 || true
"$root/scripts/testhosts" up --net "$net" "$server" "$hostile" "$reader" >/dev/null ||
    skip "test hosts could not be made"
# The hostile host's own further addresses, for the flood.
sources=()
for i in $(seq 10 19); do
    ip -n "$hostile" addr add "10.88.$net.$i/24" dev eth0
    sources+=("10.88.$net.$i")
done
sources_list=$(
    IFS=,
    echo "${sources[*]}"
)

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

mkdir -p "$work/avmoni"
echo "$token" >"$work/token.txt"
(cd "$work/avmoni" && exec ip netns exec "$server" "$avmoni" --headless \
    --local-address "$server_ip" --status "$server_ip:$port" \
    --status-token-file "$work/token.txt" --exit-after 400) \
    >"$work/avmoni.out" 2>"$work/avmoni.err" &
avmoni_pid=$!
pids+=("$avmoni_pid")

in_reader() { ip netns exec "$reader" "$@"; }
healthz() {
    in_reader python3 -c '
import sys, urllib.request
r = urllib.request.Request("http://%s:%s/healthz" % (sys.argv[1], sys.argv[2]),
                           headers={"Authorization": "Bearer " + sys.argv[3]})
try:
    print(urllib.request.urlopen(r, timeout=2).status)
except Exception as e:
    print(getattr(e, "code", 0))
' "$server_ip" "$port" "$token"
}
for _ in $(seq 1 60); do
    [[ $(healthz) == 200 ]] && break
    sleep 0.25
done
[[ $(healthz) == 200 ]] || {
    cat "$work/avmoni.err" "$work/avmoni/MoniErrLog.txt" 2>/dev/null
    fail "Avmoni's /healthz never answered 200"
    exit 1
}

cat >"$work/prometheus.yml" <<EOF
global:
  scrape_interval: 1s
  scrape_timeout: 1s
scrape_configs:
  - job_name: avmoni
    authorization:
      credentials: '$token'
    static_configs:
      - targets: ['$server_ip:$port']
EOF
in_reader /usr/bin/prometheus --config.file="$work/prometheus.yml" \
    --storage.tsdb.path="$work/tsdb" --web.listen-address=127.0.0.1:9190 \
    >"$work/prometheus.out" 2>&1 &
pids+=("$!")

# Every route once, a live page included, before the idle figure: the first use of each loads
# code and tables that stay (mapped library pages, most of them).
in_reader python3 "$attack" watch "$server_ip" "$port" "$token" 3 >"$work/warmup.txt"
sleep 1
idle_rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$avmoni_pid/status")
idle_fds=$(ls "/proc/$avmoni_pid/fd" | wc -l)
echo "idle: VmRSS ${idle_rss} KiB, $idle_fds descriptors"

attacks=(slow_headers big_header big_post idle mixed slowloris flood ws_unfinished ws_huge_frame
    ws_no_token)
# How long each attack's connections may stay open: the longest timeout that applies to it.
declare -A bound=(
    [slow_headers]=5 [big_header]=5 [big_post]=5 [idle]=10 [mixed]=10 [slowloris]=5
    [flood]=10 [ws_unfinished]=5 [ws_huge_frame]=5 [ws_no_token]=5
)
started=$(date +%s)
in_reader python3 "$attack" watch "$server_ip" "$port" "$token" 300 "$work/stop" >"$work/watch.txt" &
watch_pid=$!
pids+=("$watch_pid")
for name in "${attacks[@]}"; do
    options=(--seconds 25)
    [[ $name == flood ]] && options+=(--sources "$sources_list")
    line=$(ip netns exec "$hostile" python3 "$attack" attack "$name" "$server_ip" "$port" \
        "$avmoni_pid" "${options[@]}")
    echo "$line"
    value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$line"; }
    [[ $(value still_open) == 0 ]] || fail "$name: $(value still_open) connections still open"
    awk -v l="$(value longest_open_s)" -v b="${bound[$name]}" 'BEGIN {exit !(l <= b + 3)}' ||
        fail "$name: a connection stayed open $(value longest_open_s) s (timeout ${bound[$name]} s)"
    growth=$(($(value peak_rss_kib) - idle_rss))
    [[ -z $memory_bound ]] || ((growth <= memory_bound)) ||
        fail "$name: resident memory grew by $growth KiB over the idle figure"
done
touch "$work/stop"
wait "$watch_pid"
ended=$(date +%s)
watch=$(cat "$work/watch.txt")
echo "reader: $watch"
watched() { sed -n "s/.*\b$1=\([0-9]*\).*/\1/p" <<<"$watch"; }
[[ $(watched healthz_failed) == 0 && $(watched metrics_failed) == 0 ]] ||
    fail "the well-behaved reader was refused: $watch"
[[ $(watched live_closed) == 0 && $(watched live_pushes) -gt 0 ]] ||
    fail "the live page did not keep working: $watch"

# Prometheus: every scrape of the attacks' time succeeded (up is 0 for a failed one).
span=$((ended - started))
query() {
    in_reader python3 -c '
import json, sys, urllib.parse, urllib.request
url = "http://127.0.0.1:9190/api/v1/query?query=" + urllib.parse.quote(sys.argv[1])
result = json.load(urllib.request.urlopen(url, timeout=5))["data"]["result"]
print(result[0]["value"][1] if result else "none")
' "$1"
}
scrapes=$(query "count_over_time(up{job=\"avmoni\"}[${span}s])")
lowest=$(query "min_over_time(up{job=\"avmoni\"}[${span}s])")
echo "prometheus: $scrapes scrapes in ${span} s, lowest up $lowest"
[[ $lowest == 1 ]] || fail "Prometheus missed a scrape (up was $lowest)"
awk -v n="$scrapes" -v s="$span" 'BEGIN {exit !(n + 0 >= 0.9 * s)}' ||
    fail "Prometheus scraped $scrapes times in $span s"

# The refusals' line: at least once, at most once a minute.
refusals=$(grep -c 'status server refused a connection from ' "$work/avmoni/MoniErrLog.txt" ||
    true)
echo "error log: $refusals refusal lines"
((refusals >= 1 && refusals <= span / 60 + 1)) ||
    fail "$refusals refusal lines in the error log over $span s"
# It ends in order on a stop request, with nothing to report (a sanitizer's build reports
# leaks and undefined behaviour here).
if kill -TERM "$avmoni_pid" 2>/dev/null; then
    wait "$avmoni_pid"
    code=$?
    ((code == 0)) || fail "Avmoni ended with $code: $(tail -20 "$work/avmoni.err")"
    ! grep -q -e 'runtime error:' -e 'Sanitizer' "$work/avmoni.err" ||
        fail "Avmoni's standard error: $(grep -m5 -e 'runtime error:' -e 'Sanitizer' "$work/avmoni.err")"
else
    fail "Avmoni is gone"
fi

if ((failures > 0)); then
    echo "$failures failed"
    exit 1
fi
echo "all held"
