#!/usr/bin/env bash
# Side-by-side timing of a capture replay: one capture of a busy game server (24 clients, both
# directions, DATAGRAMS datagrams, written by write_game_capture), read in the same run by
#   Avmoni --headless --replay FILE          the server monitor's whole per-datagram path
#   tcpdump -r FILE -w /dev/null             the cost of reading the file
#   tshark -r FILE -Y 'tcp.port==7915'       a general dissector
# Each is run RUNS times (default 5) with the file in the page cache; the median wall time and
# the CPU time of that run are printed, with Avmoni's ratios to the other two. Installs tshark
# when it is missing (root). Not part of the tests.
#
#   bench/avmoni_replay.sh [BUILD_DIR] [DATAGRAMS]          (defaults: build, 1000000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
datagrams=${2:-1000000}
runs=${RUNS:-5}

avmoni=$build/server_monitor/program/Avmoni
writer=$build/bench/write_game_capture
[[ -x $avmoni && -x $writer ]] || {
    echo "build $build first (targets Avmoni write_game_capture)" >&2
    exit 1
}
command -v tcpdump >/dev/null || {
    echo "tcpdump is missing (scripts/setup installs it)" >&2
    exit 1
}
if ! command -v tshark >/dev/null; then
    [[ $(id -u) -eq 0 ]] || {
        echo "tshark is missing; run as root to install it" >&2
        exit 1
    }
    echo "installing tshark" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends tshark >/dev/null
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
capture=$out/game.pcap
"$writer" "$capture" "$datagrams" 24 >&2
cat "$capture" >/dev/null # into the page cache
mkdir -p "$out/work"

source "$root/bench/timed_runs.sh"

avmoni_run() {
    rm -rf "$out/work/Log"
    cd "$out/work" && "$avmoni" --headless --replay "$capture" --local-address 10.88.0.1
}

a=$(median avmoni_run)
# What the replay saw, as a check that the capture was understood.
logins=$(grep -c $'\tLOGIN\r' "$out"/work/Log/avlog*.txt || true)
joins=$(grep -c $'\tJOIN\t' "$out"/work/Log/avlog*.txt || true)
logouts=$(grep -c $'\tLOGOUT\r' "$out"/work/Log/avlog*.txt || true)
final=$(tail -n 1 "$out/stdout")
d=$(median tcpdump -r "$capture" -w /dev/null)
s=$(median tshark -r "$capture" -Y 'tcp.port==7915')
frames=$(wc -l <"$out/stdout")

read -r aw au as <<<"$a"
read -r dw du ds <<<"$d"
read -r sw su ss <<<"$s"
echo "capture: $datagrams datagrams, $(stat -c %s "$capture") bytes; median of $runs runs"
echo "Avmoni replay: LOGIN $logins, JOIN $joins, LOGOUT $logouts; last line: $final"
echo "tshark printed $frames frames"
printf '%-44s %8s %8s %8s\n' "" "wall s" "user s" "sys s"
printf '%-44s %8s %8s %8s\n' "Avmoni --headless --replay" "$aw" "$au" "$as"
printf '%-44s %8s %8s %8s\n' "tcpdump -r FILE -w /dev/null" "$dw" "$du" "$ds"
printf '%-44s %8s %8s %8s\n' "tshark -r FILE -Y 'tcp.port==7915'" "$sw" "$su" "$ss"
awk -v aw="$aw" -v dw="$dw" -v sw="$sw" -v ac="$(echo "$au $as" | awk '{print $1 + $2}')" \
    -v dc="$(echo "$du $ds" | awk '{print $1 + $2}')" -v sc="$(echo "$su $ss" | awk '{print $1 + $2}')" 'BEGIN {
    printf "Avmoni / tcpdump: %.2fx wall, %.2fx CPU (target at most 2x)\n", aw / dw, ac / dc
    printf "tshark / Avmoni: %.1fx wall, %.1fx CPU (target at least 10x)\n", sw / aw, sc / ac
}'
