#!/usr/bin/env bash
# Soak run of Avmoni beside a busy game server, checked against the server's own log.
#
#   sudo bench/soak.sh BUILD [--duration SECONDS] [--keep DIR]
#
# On two test hosts: avsim's game server (at most 25 connections) on the server host with
# `Avmoni --headless` capturing there and its G limiter on (limits +7/-3, which takes one of
# the connections); on the client host 24 bot slots that log in, join, chat, fly (some beyond
# the limits), then leave (or drop the connection) after a random time and come back a few
# seconds later, for the whole run. Once the 24 are in, a 25th bot asks for a slot and is
# refused. After DURATION seconds (default 600) the bots are gone, Avmoni and the server end.
#
# The server's log is the ground truth. Reported, and checked:
#   - events lost and doubled: the server's LOGIN, JOIN and closed logged-in connections
#     against Avmoni's EVENT lines (LOGIN, JOIN, LOGOUT) and against its event log (must be 0)
#   - chat lines lost: the server's CHAT against Avmoni's CHAT lines and chat log (must be 0)
#   - kernel capture drops (Avmoni's HEALTH lines; must be 0)
#   - Avmoni's resident memory at minute 1 (or half-way in a run shorter than two minutes) and
#     at the end; runs of at least five minutes fail when it grew by 1 MiB or more
#   - Avmoni's CPU time per minute
# Exit status 0 when every check holds, 1 when one fails, 2 for a bad command line or a run
# that could not be set up, 77 when not root (test hosts need it).
set -Eeuo pipefail

usage() {
    sed -n '2,/^set -Eeuo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
}

[[ $# -ge 1 && $1 != -* ]] || usage
build=$(realpath "$1")
shift
duration=600
keep=
while [[ $# -gt 0 ]]; do
    case $1 in
    --duration)
        duration=${2:?--duration needs seconds}
        shift 2
        ;;
    --keep)
        keep=${2:?--keep needs a folder}
        shift 2
        ;;
    *) usage ;;
    esac
done
[[ $duration =~ ^[0-9]+$ && $duration -ge 30 ]] || {
    echo "soak: --duration takes whole seconds, at least 30" >&2
    exit 2
}
if [[ $(id -u) -ne 0 ]]; then
    echo "soak: needs root for the test hosts" >&2
    exit 77
fi

here=$(cd "$(dirname "$0")/.." && pwd)
avmoni=$build/server_monitor/program/Avmoni
avsim=$build/avsim/avsim
for program in "$avmoni" "$avsim"; do
    [[ -x $program ]] || {
        echo "soak: $program is not built" >&2
        exit 2
    }
done

readonly kSlots=24
readonly kPort=7915
run_dir=${keep:-$(mktemp -d /tmp/avsoak.XXXXXX)}
mkdir -p "$run_dir/work"
server_host=avt$$-1-server
client_host=avt$$-1-client
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    "$here/scripts/testhosts" down "$server_host" "$client_host" >/dev/null 2>&1 || true
    [[ -n $keep ]] || rm -rf "$run_dir"
}
trap cleanup EXIT

"$here/scripts/testhosts" up "$server_host" "$client_host" >/dev/null
server_addr=10.88.0.1

in_host() {
    local host=$1
    shift
    ip netns exec "$host" "$@"
}

# Waits up to $2 seconds until the file $1 holds $3 lines matching the pattern $4.
wait_lines() {
    local file=$1 limit=$2 want=$3 pattern=$4 waited=0
    while [[ $(grep -c -E -- "$pattern" "$file" 2>/dev/null || true) -lt $want ]]; do
        ((waited++ < limit * 10)) || return 1
        sleep 0.1
    done
}

server_log=$run_dir/server.log
ip netns exec "$server_host" "$avsim" -server SOAK -netport "$kPort" --log "$server_log" \
    --max-connections $((kSlots + 1)) --strength 100000000 \
    >"$run_dir/server.out" 2>&1 &
pids+=($!)
wait_lines "$server_log" 10 1 ' LISTEN ' || {
    echo "soak: the game server did not start" >&2
    exit 2
}

work=$run_dir/work
printf '[ProgramData]\r\nPort=%d\r\nChatLog=1\r\n[AvmoniDlg]\r\nGlimit=1\r\n[BanGravity]\r\nMax=7\r\nMin=-3\r\nInterval=1000\r\n' \
    "$kPort" >"$work/Avmoni.ini"
printf '\r\nPack=jets\r\nF-15C\r\nF-16C\r\n' >"$work/Packlist.txt"
(cd "$work" && HOME=$work exec ip netns exec "$server_host" "$avmoni" --headless \
    --local-address "$server_addr" >"$run_dir/avmoni.out" 2>"$run_dir/avmoni.err") &
avmoni_pid=$!
pids+=("$avmoni_pid")
wait_lines "$server_log" 15 1 ' LOGIN .*user=Glim' || {
    echo "soak: Avmoni's G limiter did not log in" >&2
    exit 2
}
wait_lines "$run_dir/avmoni.out" 10 1 '^STATUS' || {
    echo "soak: Avmoni printed no status" >&2
    exit 2
}

start=$(date +%s)
churn_end=$((start + duration))
aircraft=(F-15C F-16C MIG-29 SU-27)

# One bot slot: sessions of random length until the end of the churn, each a new bot process
# that logs in, joins, chats once, and leaves (or, one time in five, drops its connection).
slot() {
    local n=$1 session=0 now left length chat g
    local user
    user=$(printf 'bot%02d' "$n")
    # The first session lasts until the 25th bot has been refused.
    local first_length=30
    while :; do
        now=$(date +%s)
        left=$((churn_end - now - 3))
        ((left >= 8)) || break
        length=$((session == 0 ? first_length : 8 + RANDOM % 30))
        ((length <= left)) || length=$left
        chat=$((1 + RANDOM % (length - 2)))
        g=$((RANDOM % 4 == 0 ? 8 : 2 + RANDOM % 4))
        local end_word="leave=$length"
        ((session == 0 || RANDOM % 5 != 0)) || end_word="drop=$length"
        in_host "$client_host" "$avsim" -netport "$kPort" --exit-after $((length + 10)) \
            --log "$run_dir/bots-$user.log" \
            --bot "user=$user host=$server_addr rate=5 g=$g iff=$((n % 4)) aircraft=${aircraft[n % 4]} start=RWY01 keepalive=10 chat=\"$chat:$user says $session\" $end_word" \
            >>"$run_dir/bots.out" 2>&1 || true
        session=$((session + 1))
        sleep $((1 + RANDOM % 4))
    done
}

slot_pids=()
for ((n = 1; n <= kSlots; n++)); do
    slot "$n" &
    slot_pids+=($!)
    pids+=($!)
done

# All 24 in (with the limiter, every connection the server takes): the 25th is refused.
refused=0
if wait_lines "$server_log" 30 $((kSlots + 1)) ' LOGIN '; then
    in_host "$client_host" "$avsim" -netport "$kPort" --exit-after 5 \
        --log "$run_dir/bots-extra.log" --bot "user=extra host=$server_addr leave=3" \
        >>"$run_dir/bots.out" 2>&1 || true
    refused=$(grep -c ' REJECTED ' "$server_log" || true)
fi

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$avmoni_pid/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$avmoni_pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)

first_at=$((duration >= 120 ? 60 : duration / 2))
rss_first=
cpu_lines=()
last_ticks=$(cpu_ticks)
last_at=$(date +%s)
minute=0
while (($(date +%s) < churn_end)); do
    sleep 1
    now=$(date +%s)
    kill -0 "$avmoni_pid" 2>/dev/null || {
        echo "soak: Avmoni ended during the run" >&2
        exit 1
    }
    if [[ -z $rss_first ]] && ((now - start >= first_at)); then
        rss_first=$(rss_kib)
    fi
    if ((now - last_at >= 60)); then
        ticks=$(cpu_ticks)
        minute=$((minute + 1))
        cpu_lines+=("$(awk -v t=$((ticks - last_ticks)) -v hz="$ticks_per_second" \
            -v s=$((now - last_at)) -v m=$minute \
            'BEGIN { printf "  minute %d: %.2f s CPU (%.1f%%)", m, t / hz, 100 * t / hz / s }')")
        last_ticks=$ticks
        last_at=$now
    fi
done

for pid in "${slot_pids[@]}"; do
    wait "$pid" || true
done
# Every bot has gone; Avmoni sees the last closes, then prints nobody online.
wait_lines "$run_dir/avmoni.out" 20 1 '^STATUS	FLYING 0 ONLINE 0 ' || true
sleep 2
rss_end=$(rss_kib)
[[ -n $rss_first ]] || rss_first=$rss_end
now=$(date +%s)
if ((now > last_at)); then
    ticks=$(cpu_ticks)
    cpu_lines+=("$(awk -v t=$((ticks - last_ticks)) -v hz="$ticks_per_second" \
        -v s=$((now - last_at)) \
        'BEGIN { printf "  last %d s: %.2f s CPU (%.1f%%)", s, t / hz, 100 * t / hz / s }')")
fi
kill -TERM "$avmoni_pid"
wait "$avmoni_pid" || true
kill -TERM "${pids[0]}" 2>/dev/null || true

# The server's log, field by field: "<time> server EVENT name=value ...". The limiter's own
# connection comes over loopback, which the capture on eth0 does not see.
truth_events() {
    awk '$2 == "server" && ($3 == "LOGIN" || $3 == "JOIN" || $3 == "DISCONNECTED") {
            user = ""; peer = ""
            for (i = 4; i <= NF; i++) {
                if ($i ~ /^user=/) user = substr($i, 6)
                if ($i ~ /^peer=/) peer = substr($i, 6)
                if ($i ~ /^conn=/) conn = substr($i, 6)
            }
            if ($3 == "LOGIN") { logged[conn] = user; local[conn] = (peer ~ /^127\./) }
            if (!(conn in logged) || local[conn]) next
            word = $3 == "DISCONNECTED" ? "LOGOUT" : $3
            print word, logged[conn]
            if ($3 == "DISCONNECTED") delete logged[conn]
        }' "$server_log" | sort
}
truth_chat() {
    awk '$2 == "server" && $3 == "CHAT" {
            text = ""
            for (i = 4; i <= NF; i++)
                if ($i ~ /^text=/) text = substr($i, 6)
            gsub(/%20/, " ", text)
            print text
        }' "$server_log" | sort
}
# Avmoni's EVENT lines and event log rows: "WORD user".
printed_events() {
    awk -F'\t' '$1 == "EVENT" { print $2, $4 }' "$run_dir/avmoni.out" | sort
}
logged_events() {
    cat "$work"/Log/avlog*.txt 2>/dev/null | tr -d '\r' |
        awk -F'\t' 'NF >= 4 { print $4, $3 }' | sort
}
printed_chat() {
    awk -F'\t' '$1 == "CHAT" { print $2 }' "$run_dir/avmoni.out" | sort
}
logged_chat() {
    cat "$work"/Log/chat*.txt 2>/dev/null | tr -d '\r' | sed -n 's/^\[[^]]*\] //p' | sort
}
# "lost doubled" of the second list against the first (both sorted, duplicates kept).
compare() {
    awk 'FNR == NR { want[$0]++; next } { got[$0]++ }
         END {
             for (k in want) if (want[k] > got[k]) lost += want[k] - got[k]
             for (k in got) if (got[k] > want[k]) doubled += got[k] - want[k]
             printf "%d %d\n", lost, doubled
         }' "$1" "$2"
}

truth_events >"$run_dir/truth-events"
printed_events >"$run_dir/printed-events"
logged_events >"$run_dir/logged-events"
truth_chat >"$run_dir/truth-chat"
printed_chat >"$run_dir/printed-chat"
logged_chat >"$run_dir/logged-chat"
read -r printed_lost printed_doubled < <(compare "$run_dir/truth-events" "$run_dir/printed-events")
read -r logged_lost logged_doubled < <(compare "$run_dir/truth-events" "$run_dir/logged-events")
read -r chat_printed_lost _ < <(compare "$run_dir/truth-chat" "$run_dir/printed-chat")
read -r chat_logged_lost _ < <(compare "$run_dir/truth-chat" "$run_dir/logged-chat")
drops=$(awk -F'\t' '$1 == "HEALTH" { split($2, d, /[= ]/); last = d[2] } END { print last + 0 }' \
    "$run_dir/avmoni.out")
growth=$((rss_end - rss_first))

count() { wc -l <"$1"; }
echo "soak: $duration s, $kSlots bot slots, $(grep -c ' LOGIN ' "$server_log") logins on the server, refused $refused"
echo "events (server): $(count "$run_dir/truth-events") ($(grep -c '^LOGIN' "$run_dir/truth-events" || true) LOGIN, $(grep -c '^JOIN' "$run_dir/truth-events" || true) JOIN, $(grep -c '^LOGOUT' "$run_dir/truth-events" || true) LOGOUT)"
echo "events printed: $(count "$run_dir/printed-events"), lost $printed_lost, doubled $printed_doubled"
echo "events logged:  $(count "$run_dir/logged-events"), lost $logged_lost, doubled $logged_doubled"
echo "chat (server): $(count "$run_dir/truth-chat"), printed lost $chat_printed_lost, logged lost $chat_logged_lost"
echo "kernel capture drops: $drops"
echo "resident memory: $rss_first KiB at $first_at s, $rss_end KiB at the end, growth $growth KiB"
echo "CPU:"
printf '%s\n' "${cpu_lines[@]}"
[[ -z $keep ]] || echo "files kept in $run_dir"

failed=0
((printed_lost == 0 && printed_doubled == 0 && logged_lost == 0 && logged_doubled == 0)) || failed=1
((chat_printed_lost == 0 && chat_logged_lost == 0)) || failed=1
((drops == 0)) || failed=1
((refused >= 1)) || failed=1
((duration < 300 || growth < 1024)) || failed=1
[[ -s $run_dir/truth-events && -s $run_dir/truth-chat ]] || failed=1
((failed == 0)) && echo "soak: PASS" || echo "soak: FAIL"
exit $failed
