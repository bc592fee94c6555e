#!/usr/bin/env bash
# A live session of the Linux stand-in game on three test hosts (server, client, others),
# captured by the Windows programs under Wine and by the Linux programs beside them:
#
# - on the server host, Avmoni.exe and Avmoni --headless: the same LOGIN, JOIN and LOGOUT
#   lines in the event log and the same chat log (each line without its time of day), the same
#   EVENT and CHAT lines printed (without the time), and Avmoni.exe's error log saying that it
#   captures through wpcap.dll because Wine has no raw socket of the kind it asks for;
# - on the client host, beside the player's own client, Avclnt.exe and Avclnt --headless: the
#   same final table, which lists every aircraft by its user's name.
#
# Each host's Wine programs run in a prefix of their own whose first process starts inside that
# host, so that Wine's sockets and adapter table are the host's; each prefix's server is ended
# with wineserver -k. Every process ends by itself after its bound.
#
#   live_capture_under_wine.sh SOURCE LINUX_BUILD WINDOWS_BUILD OUT_DIR
# Exits 77 (skipped) with the reason when something it needs is missing.
set -u
source=$1
linux=$2
windows=$3
out=$4
skip() {
    echo "skipped: $*"
    exit 77
}
[[ $(id -u) -eq 0 ]] || skip "needs root (test hosts, and the right to capture on them)"
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || skip "no Wine ($wine)"
command -v wineserver >/dev/null || skip "no wineserver"
for program in server_monitor/program/Avmoni client_monitor/program/Avclnt avsim/avsim; do
    [[ -x $linux/$program ]] ||
        skip "no Linux build at $linux with $program (build one, or set AV_LINUX_BUILD)"
done
avsim=$linux/avsim/avsim
avmoni_linux=$linux/server_monitor/program/Avmoni
avclnt_linux=$linux/client_monitor/program/Avclnt
avmoni_windows=$windows/bin/Avmoni.exe
avclnt_windows=$windows/bin/Avclnt.exe

rm -rf "$out"
mkdir -p "$out"
server=avt$$-wl-server
client=avt$$-wl-client
others=avt$$-wl-others
pids=()
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
finish() {
    local pid prefix
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    for prefix in "$out"/prefix-*; do
        [[ -d $prefix ]] && WINEPREFIX=$prefix timeout 30 wineserver -k >/dev/null 2>&1
    done
    "$source/scripts/testhosts" down "$server" "$client" "$others" >/dev/null 2>&1 || true
}
trap finish EXIT

# wait_for FILE PATTERN SECONDS: until FILE has a line matching PATTERN (grep -E).
wait_for() {
    local _
    for _ in $(seq $(($3 * 10))); do
        grep -qE "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# wine_in HOST PREFIX_NAME COMMAND...: a Wine program inside HOST in the host's own prefix.
wine_in() {
    local host=$1 prefix=$out/prefix-$2
    shift 2
    ip netns exec "$host" env WINEPREFIX="$prefix" WINEDEBUG=-all \
        "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d" "$wine" "$@"
}

# The prefix's first process inside its host, alone, so that its start says nothing into a
# program's output.
make_prefix() {
    mkdir -p "$out/prefix-$2"
    wine_in "$1" "$2" wineboot --init >"$out/prefix-$2.log" 2>&1 &&
        WINEPREFIX=$out/prefix-$2 timeout 60 wineserver -w
}

"$source/scripts/testhosts" up "$server" "$client" "$others" >/dev/null ||
    { echo "the test hosts could not be made"; exit 1; }
server_address=10.88.0.1
make_prefix "$server" server || { echo "Wine could not make its prefix in $server"; exit 1; }
make_prefix "$client" client || { echo "Wine could not make its prefix in $client"; exit 1; }

for side in linux windows; do
    mkdir -p "$out/avmoni-$side" "$out/avclnt-$side"
    printf '[ProgramData]\r\nChatLog=1\r\n' >"$out/avmoni-$side/Avmoni.ini"
    printf '\r\nPack=jets\r\nF-15C\r\nF-16C\r\n' >"$out/avmoni-$side/Packlist.txt"
    printf '%s\r\n' '[ProgramData]' 'UseIP=0' 'Port=7915' 'Checksum=1' 'PackFile=packs.txt' \
        '[DialogData]' 'DisplaySelf=1' 'RedrawInterval=200' >"$out/avclnt-$side/Avclnt.ini"
    printf '\r\nPack=fighters\r\nF-16C\r\nF-15C\r\n' >"$out/avclnt-$side/packs.txt"
done

ip netns exec "$server" "$avsim" -server LIVE -netport 7915 --exit-after 150 \
    --log "$out/server.log" >"$out/server.out" 2>&1 &
pids+=($!)
wait_for "$out/server.log" ' LISTEN ' 10 || { echo "the game server did not start"; exit 1; }

# The monitors, each until its bound; the bots come once all of them capture.
monitors=()
(cd "$out/avmoni-linux" && exec ip netns exec "$server" "$avmoni_linux" --headless \
    --local-address "$server_address" --exit-after 75) >"$out/avmoni-linux.out" \
    2>"$out/avmoni-linux.err" &
monitors+=($!)
(cd "$out/avmoni-windows" && wine_in "$server" server "$avmoni_windows" --headless \
    --local-address "$server_address" --exit-after 75) >"$out/avmoni-windows.out" \
    2>"$out/avmoni-windows.err" &
monitors+=($!)
(cd "$out/avclnt-linux" && exec ip netns exec "$client" "$avclnt_linux" --headless \
    --exit-after 35) >"$out/avclnt-linux.out" 2>"$out/avclnt-linux.err" &
monitors+=($!)
(cd "$out/avclnt-windows" && wine_in "$client" client "$avclnt_windows" --headless \
    --exit-after 35) >"$out/avclnt-windows.out" 2>"$out/avclnt-windows.err" &
monitors+=($!)
pids+=("${monitors[@]}")
# The first status line comes after the capture's start; Avclnt's start-up window too.
for side in linux windows; do
    wait_for "$out/avmoni-$side.out" '^STATUS' 30 || { echo "Avmoni ($side) did not start"; exit 1; }
    wait_for "$out/avclnt-$side.out" '^WINDOW' 30 || { echo "Avclnt ($side) did not start"; exit 1; }
done

host="host=$server_address"
# The player's own client beside the Avclnts, then the others: two that stay until after the
# Avclnts' end, chatting, and one that leaves early. Each bot ends by its bound, well before
# the Avmonis do.
ip netns exec "$client" "$avsim" --bot "user=pilot $host aircraft=F-16C g=2 quiet=1" \
    --exit-after 45 >"$out/own.out" 2>&1 &
pids+=($!)
for side in linux windows; do
    wait_for "$out/avclnt-$side.out" '^WINDOW.Server1' 15 ||
        fail "Avclnt ($side) did not see the own client"
done
ip netns exec "$others" "$avsim" \
    --bot "user=alice $host aircraft=F-15C start=RW01 iff=1 g=6.5 chat=\"2:hello all\" quiet=1" \
    --bot "user=bob $host aircraft=Su-27 start=RW19 iff=0 g=4 chat=\"3:bob here\" quiet=1" \
    --bot "user=charlie $host aircraft=MIG-29 start=RW01 iff=2 g=3 leave=6 quiet=1" \
    --exit-after 40 >"$out/others.out" 2>&1 &
pids+=($!)
for pid in "${monitors[@]}"; do
    wait "$pid" 2>/dev/null || fail "a monitor ended with status $? (see $out/*.out, *.err)"
done

# ---- what they showed ----
# events FOLDER: the event log's lines without their time of day (the first field).
events() {
    cat "$1"/Log/avlog*.txt 2>/dev/null | tr -d '\r' | cut -f 2-
}
# chat FOLDER: the chat log's lines without their "[hh:mm:ss] ".
chat() {
    cat "$1"/Log/chat*.txt 2>/dev/null | tr -d '\r' | sed -E 's/^\[[0-9:]{8}\] //'
}
# printed FILE: the EVENT lines without their time (the third field) and the CHAT lines.
printed() {
    tr -d '\r' <"$1" | awk -F '\t' -v OFS='\t' \
        '$1 == "EVENT" { $3 = ""; print } $1 == "CHAT" { print }'
}
# table FILE: Avclnt's final table: its caption, and of each row user, aircraft, pack and IFF
# (G, fuel, flaps and trim change while the two tables are taken at different moments).
table() {
    tr -d '\r' <"$1" | grep -E '^(TABLE|ROW)' | cut -f 1-5
}
compare() {
    if cmp -s "$2" "$3"; then
        echo "same $1"
    else
        fail "$1 differs (Linux, Windows):"
        diff "$2" "$3" | sed 's/^/    /'
    fi
}
mkdir -p "$out/compared"
for side in linux windows; do
    events "$out/avmoni-$side" >"$out/compared/events-$side"
    chat "$out/avmoni-$side" >"$out/compared/chat-$side"
    printed "$out/avmoni-$side.out" >"$out/compared/printed-$side"
    table "$out/avclnt-$side.out" >"$out/compared/table-$side"
done
for what in events chat printed table; do
    compare "$what" "$out/compared/$what-linux" "$out/compared/$what-windows"
done

# The session itself, in the Windows program's record: four players in and out, two chats,
# and Avclnt's three aircraft at its end, each by name.
expected_events=$(for user in alice bob charlie pilot; do
    printf '%s\t%s\n' "$user" LOGIN "$user" JOIN "$user" LOGOUT
done | LC_ALL=C sort)
[[ $(cut -f 2,3 "$out/compared/events-windows" | LC_ALL=C sort) == "$expected_events" ]] ||
    fail "Avmoni.exe's event log is not the session's: $(cat "$out/compared/events-windows")"
[[ $(LC_ALL=C sort "$out/compared/chat-windows") == $'(alice)hello all\n(bob)bob here' ]] ||
    fail "Avmoni.exe's chat log is not the session's: $(cat "$out/compared/chat-windows")"
rows=$(grep '^ROW' "$out/compared/table-windows" | cut -f 2 | LC_ALL=C sort | tr '\n' ' ')
[[ $rows == "alice bob pilot " ]] ||
    fail "Avclnt.exe's table does not list the three aircraft by name: $rows"

# Wine's raw sockets do not take protocol 0: the capture falls back to wpcap.dll and says so.
errlog=$(tr -d '\r' <"$out/avmoni-windows/MoniErrLog.txt" 2>/dev/null | cut -c 19-)
expected_line='Capturing 10.88.0.1 through wpcap.dll (Npcap) on \Device\NPF_{'
[[ $(wc -l <<<"$errlog") -eq 1 && $errlog == "$expected_line"*'}, because the raw socket cannot be made (Winsock error 10043).' ]] ||
    fail "Avmoni.exe's error log does not say it captures through wpcap.dll: $errlog"
avclnt_errlog=$(tr -d '\r' <"$out/avclnt-windows/MoniErrLog.txt" 2>/dev/null | cut -c 19-)
[[ $avclnt_errlog == 'Capturing 10.88.0.2 through wpcap.dll (Npcap) on '* ]] ||
    fail "Avclnt.exe's error log does not say it captures through wpcap.dll: $avclnt_errlog"
for side in linux windows; do
    [[ ! -s $out/avmoni-$side.err && ! -s $out/avclnt-$side.err ]] ||
        fail "standard error of the $side programs: $(cat "$out/avmoni-$side.err" "$out/avclnt-$side.err")"
done
[[ $failed -eq 0 ]] && echo "the Windows programs under Wine showed what the Linux programs showed"
exit $failed
