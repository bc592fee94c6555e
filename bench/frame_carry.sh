#!/usr/bin/env bash
# What the monitors read of a live game, frame by frame: the stand-in game server (avsim) on
# a test host with BOTS bots flying on it (BOTS-4 from one host, 4 from a player host), Avmoni
# --headless on the server host and Avclnt --headless on the player host, and tcpdump writing
# what each host's monitor captures. Afterwards frame_count prints, per watched connection and
# direction, the frames of the reassembled byte stream against the frames the monitors'
# segment path hands on, with Avmoni's JOIN lines and Avclnt's windows as a cross-check.
# Needs root; not part of the tests.
#
#   sudo bench/frame_carry.sh [BUILD_DIR]          (default: build)
#
# Environment (all bounded): BOTS (default 24, 5-24), WINDOW seconds of flying (30, 5-600).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bots=${BOTS:-24}
window=${WINDOW:-30}
((bots >= 5 && bots <= 24 && window >= 5 && window <= 600)) || {
    echo "BOTS 5-24, WINDOW 5-600" >&2
    exit 1
}
avsim=$build/avsim/avsim
avmoni=$build/server_monitor/program/Avmoni
avclnt=$build/client_monitor/program/Avclnt
count=$build/bench/frame_count
# shellcheck source=bench/bench_common.sh
source "$root/bench/bench_common.sh"
require_programs "avsim Avmoni Avclnt frame_count" "$avsim" "$avmoni" "$avclnt" "$count"
require_command tcpdump
require_root "test hosts, capture"

port=7915
game_test_hosts carry

# Every process ends by itself at the latest here.
lifetime=$((window + 60))
ip netns exec "$server" "$avsim" -server AVBENCH -netport "$port" --exit-after "$lifetime" \
    --log "$out/server.log" >"$out/server.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    grep -q ' LISTEN ' "$out/server.log" 2>/dev/null && break
    sleep 0.2
done
grep -q ' LISTEN ' "$out/server.log" || {
    echo "the game server did not start" >&2
    exit 1
}
(cd "$out/avmoni" && exec ip netns exec "$server" "$avmoni" --headless \
    --local-address "$server_ip" --exit-after "$lifetime") >"$out/avmoni.out" 2>"$out/avmoni.err" &
avmoni_pid=$!
pids+=($avmoni_pid)
(cd "$out/avclnt" && exec ip netns exec "$player" "$avclnt" --headless \
    --exit-after "$lifetime") >"$out/avclnt.out" 2>"$out/avclnt.err" &
avclnt_pid=$!
pids+=($avclnt_pid)
ip netns exec "$server" tcpdump -i eth0 -s 0 -w "$out/server.pcap" "ip and host $server_ip" \
    2>"$out/tcpdump1" &
tcpdump1_pid=$!
pids+=($tcpdump1_pid)
ip netns exec "$player" tcpdump -i eth0 -s 0 -w "$out/player.pcap" "ip and host $player_ip" \
    2>"$out/tcpdump3" &
tcpdump3_pid=$!
pids+=($tcpdump3_pid)
for _ in $(seq 50); do
    grep -q listening "$out/tcpdump1" 2>/dev/null && grep -q listening "$out/tcpdump3" 2>/dev/null &&
        [[ -d $out/avmoni/Log ]] && break
    sleep 0.2
done
sleep 1

bot_script="aircraft=F-16C_FIGHTING_FALCON start=RWY01_NORTH host=$server_ip port=$port"
ip netns exec "$pilots" "$avsim" --bot "user=pilot count=$((bots - 4)) $bot_script" \
    --exit-after "$window" --log "$out/pilots.log" >/dev/null 2>"$out/pilots.err" &
pilots_pid=$!
pids+=($pilots_pid)
ip netns exec "$player" "$avsim" --bot "user=player count=4 $bot_script" \
    --exit-after "$window" --log "$out/player.log" >/dev/null 2>"$out/player.err" &
player_pid=$!
pids+=($player_pid)
wait "$pilots_pid" "$player_pid" || true
sleep 2 # the last segments and the connections' ends
for pid in "$tcpdump1_pid" "$tcpdump3_pid" "$avmoni_pid" "$avclnt_pid"; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
done

echo "$bots bots ($((bots - 4)) from the pilots' host, 4 from $player_ip), $window s"
echo
echo "Avmoni's view on the server host (clients to server):"
"$count" "$out/server.pcap" "$port" "$server_ip" avmoni
echo
echo "Avclnt's view on the player host (both directions):"
"$count" "$out/player.pcap" "$port" "$player_ip" avclnt
echo
echo "Avmoni's JOIN lines: $(cat "$out"/avmoni/Log/avlog*.txt 2>/dev/null | grep -c $'\tJOIN\t' || true)" \
    "LOGIN lines: $(cat "$out"/avmoni/Log/avlog*.txt 2>/dev/null | grep -c $'\tLOGIN' || true)"
echo "Avclnt's windows: $(grep -c '^WINDOW' "$out/avclnt.out" || true);" \
    "aircraft named \"unknown\" in its last tables: $(grep '^ROW' "$out/avclnt.out" | tail -n 200 | grep -c $'^ROW\tunknown\t' || true)"
