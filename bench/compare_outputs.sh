#!/usr/bin/env bash
# What two builds let a user see, compared byte for byte: the same inputs given to Avmoni and
# Avclnt of BUILD_A and of BUILD_B, and every output of each run side by side.
#
# The captures are made once, with BUILD_A's write_game_capture and bench/cut_capture (BUILD_A's,
# else BUILD_B's, else built here from its source, which needs no project library):
#   game      the small capture of the fuzz targets (fuzz/data/game.pcap, 300 datagrams)
#   whole     200,000 datagrams of a busy server, 24 clients (write_game_capture)
#   cut       the same game with its frames cut across TCP segments (cut_capture): the byte
#             streams are the same, the segments' limits fall inside frames
#   broken    the cut capture broken off in the middle of a record (exit status 2; Avclnt
#             prints the tables of the connections still open)
#   chat      a short live game recorded for the run: BUILD_A's avsim serving on one test
#             host, two bots of another host that log in (one under a Shift-JIS name), chat in
#             Shift-JIS (a trail byte 0x5C among it) and leave, tcpdump on the server's host
# Each build then runs, each in a fresh working folder that holds only the settings given to
# it (the same for both builds), with a clean environment (TZ=JST-9, LC_ALL=C.UTF-8, HOME
# and XDG_RUNTIME_DIR inside OUT_DIR):
#   Avmoni --headless --replay FILE --local-address 10.88.0.1        for every capture
#   Avclnt --headless --replay FILE --local-address 10.88.1.1 --local-address 10.88.1.2
#                                   for every capture (chat: --local-address 10.88.0.2, the
#                                   bots' host), and with --exit-after 100 for whole and cut
#                                   (the tables while everyone flies)
#   Avmoni and Avclnt with their windows, each started with a settings file that holds values
#     other than the defaults in every section, keys left out, an unknown key and an unknown
#     section: the settings sheet is opened from the menu with the keyboard and closed with
#     OK, the settings file is kept as OK left it, and the program is ended (SIGTERM, its
#     normal exit), which writes what the exit writes. This runs on a private X server (Xvfb)
#     with openbox, driven by xdotool, inside a test host (so the addresses the sheets offer
#     are the same on every machine, and the deny list's filters stay inside it).
# Kept of every run: standard output, standard error, the exit status and every file left in
# the working folder (event and chat logs, MoniErrLog.txt, the settings files, ipfilter.txt).
# The working folder, OUT_DIR and the build folder are written as @WORK@, @OUT@ and @BUILD@ in
# every kept file, so runs in different folders compare. The windowed runs' MoniErrLog.txt is
# stamped with the wall clock: its times are written as YY/MM/DD hh:mm:ss.
#
# Prints `same NAME` or `DIFFERENT NAME` for every file and folder kept (NAME: the run, then
# the file; a difference in carriage returns alone is named so), and exits 0 only when all are
# the same; `diff -r OUT_DIR/A OUT_DIR/B` shows the differences. A sheet that could not be
# driven to its OK fails the run too (a screenshot goes to OUT_DIR/debug). Run it with the same
# build twice to see that the outputs do not change from run to run. Needs root (test hosts),
# tcpdump, Xvfb, openbox, xdotool and xprop (scripts/setup installs them). About 15 s here.
# Not part of the tests.
#
# With --wine, BUILD_B is a Windows build whose Avmoni.exe and Avclnt.exe run under Wine's
# 64-bit loader, in one Wine prefix for the run (OUT_DIR/wine-prefix, made by its first Wine
# process, its server ended with wineserver -k at the end). Only the replays are compared (the
# windowed runs drive the X windows of Linux programs); BUILD_A's programs stay the Linux
# ones. The Windows build's test windows_replay_matches_linux runs it so.
#
#   sudo bench/compare_outputs.sh [--wine] BUILD_A BUILD_B [OUT_DIR]
#                                   (default OUT_DIR: a new folder under /tmp, kept)
# The programs are looked for at BUILD/server_monitor/program/Avmoni and
# BUILD/client_monitor/program/Avclnt (with --wine, BUILD_B/bin/Avmoni.exe and
# BUILD_B/bin/Avclnt.exe), or else by name anywhere under BUILD.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wine=""
if [[ ${1:-} == --wine ]]; then
    wine=/usr/lib/wine/wine64
    shift
fi
[[ $# -ge 2 && $# -le 3 ]] || {
    sed -n '/^#   sudo/,/^# BUILD/p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
build_a=$(cd "$1" && pwd)
build_b=$(cd "$2" && pwd)
if [[ $# -eq 3 ]]; then
    mkdir -p "$3"
    out=$(cd "$3" && pwd)
    [[ -z $(ls -A "$out") ]] || {
        echo "$out is not empty" >&2
        exit 1
    }
else
    out=$(mktemp -d /tmp/compare_outputs.XXXXXX)
fi
build=$build_a
# shellcheck source=bench/bench_common.sh
source "$root/bench/bench_common.sh"
require_root "test hosts for the recorded game and the windowed runs"
require_command tcpdump
if [[ -n $wine ]]; then
    [[ -x $wine ]] || {
        echo "$wine is missing (scripts/setup installs wine64)" >&2
        exit 1
    }
    require_command wineserver
else
    for tool in Xvfb openbox xdotool xprop; do
        require_command "$tool"
    done
fi
started=$SECONDS

# program BUILD NAME USUAL_PATH: the program NAME of BUILD, at its usual path or found by name.
program() {
    local found
    if [[ -x $1/$3 ]]; then
        echo "$1/$3"
        return
    fi
    found=$(find "$1" -path '*/CMakeFiles' -prune -o -type f -name "$2" -perm -u+x -print | sort)
    if [[ -z $found || $(wc -l <<<"$found") -ne 1 ]]; then
        echo "no single program $2 under $1 (build it first):${found:+ }$found" >&2
        exit 1
    fi
    echo "$found"
}

avmoni_a=$(program "$build_a" Avmoni server_monitor/program/Avmoni)
avclnt_a=$(program "$build_a" Avclnt client_monitor/program/Avclnt)
if [[ -n $wine ]]; then
    avmoni_b=$(program "$build_b" Avmoni.exe bin/Avmoni.exe)
    avclnt_b=$(program "$build_b" Avclnt.exe bin/Avclnt.exe)
else
    avmoni_b=$(program "$build_b" Avmoni server_monitor/program/Avmoni)
    avclnt_b=$(program "$build_b" Avclnt client_monitor/program/Avclnt)
fi
writer=$(program "$build_a" write_game_capture bench/write_game_capture)
avsim=$(program "$build_a" avsim avsim/avsim)
echo "A: $avmoni_a, $avclnt_a"
echo "B: $avmoni_b, $avclnt_b${wine:+ (under Wine)}"
echo "outputs in $out"

# ---- the captures ----
mkdir -p "$out/captures" "$out/tools" "$out/home" "$out/debug" "$out/runtime"
chmod 0700 "$out/runtime"
cutter=""
for candidate in "$build_a/bench/cut_capture" "$build_b/bench/cut_capture"; do
    if [[ -x $candidate ]]; then
        cutter=$candidate
        break
    fi
done
if [[ -z $cutter ]]; then # a build from before the tool: it builds alone
    cutter=$out/tools/cut_capture
    c++ -std=c++20 -O2 -I"$root" "$root/bench/pcap/cut_capture.cpp" -lpcap -o "$cutter"
fi
captures=(game whole cut broken chat)
cp "$root/fuzz/data/game.pcap" "$out/captures/game.pcap"
"$writer" "$out/captures/whole.pcap" 200000 24 >/dev/null
"$cutter" "$out/captures/whole.pcap" "$out/captures/cut.pcap" >/dev/null
size=$(stat -c %s "$out/captures/cut.pcap")
head -c $((size / 2 + 7)) "$out/captures/cut.pcap" >"$out/captures/broken.pcap"

# The recorded game. Every process of it ends by itself at the latest after its bound.
chat_server=avt$$-chat-server
chat_pilots=avt$$-chat-pilots
chat_pids=()
end_chat_hosts() {
    local pid
    for pid in "${chat_pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    chat_pids=()
    "$root/scripts/testhosts" down "$chat_server" "$chat_pilots" >/dev/null 2>&1 || true
}
trap end_chat_hosts EXIT
# sjis TEXT: TEXT in Shift-JIS (the game's code page).
sjis() {
    printf '%s' "$1" | iconv -f UTF-8 -t CP932
}
record_chat() {
    local recorded=$out/captures/chat.pcap log=$out/debug _ status=0
    "$root/scripts/testhosts" up "$chat_server" "$chat_pilots" >/dev/null
    ip netns exec "$chat_server" "$avsim" -server COMPARE -netport 7915 --exit-after 40 \
        --log "$log/chat-server.log" >"$log/chat-server.out" 2>&1 &
    chat_pids+=($!)
    ip netns exec "$chat_server" tcpdump -i eth0 -s 0 -U -w "$recorded" "ip and host 10.88.0.1" \
        2>"$log/chat-tcpdump.err" &
    chat_pids+=($!)
    for _ in $(seq 100); do
        grep -q ' LISTEN ' "$log/chat-server.log" 2>/dev/null &&
            grep -q listening "$log/chat-tcpdump.err" 2>/dev/null && break
        sleep 0.1
    done
    grep -q ' LISTEN ' "$log/chat-server.log" && grep -q listening "$log/chat-tcpdump.err" || {
        echo "the recorded game did not start (see $log/chat-server.log, chat-tcpdump.err)" >&2
        exit 1
    }
    local host="host=10.88.0.1 port=7915"
    timeout 30 ip netns exec "$chat_pilots" "$avsim" \
        --bot "user=\"$(sjis アリス)\" $host aircraft=F-15C start=RW01 g=3 chat=\"1:$(sjis こんにちは、表示の確認です)\" chat=\"3:$(sjis ソ連機が接近中)\" leave=5" \
        --bot "user=bravo $host aircraft=F-16C start=RW19 iff=1 g=5 chat=\"2:$(sjis 了解、ボブです)\" leave=6" \
        --log "$log/chat-bots.log" >"$log/chat-bots.out" 2>&1 || status=$?
    sleep 1 # the last segments and the connections' ends
    end_chat_hosts
    [[ $status -eq 0 && -s $recorded ]] || {
        echo "the recorded game failed (see $log/chat-bots.out)" >&2
        exit 1
    }
}
record_chat

# ---- the settings given to the programs ----

# lines FILE LINE...: FILE with the lines, each ended by CR LF as the programs write them.
lines() {
    local file=$1
    shift
    printf '%s\r\n' "$@" >"$file"
}

# layout_record SORT VISIBLE,WIDTH,POSITION...: a list's column layout as the settings file
# keeps it: the record (little-endian: count, sort state, then per column visible, width,
# display position) as letters A-P, the low half of each byte first.
layout_record() {
    local sort=$1 column visible width position text="" letters=ABCDEFGHIJKLMNOP
    shift
    byte() { text+=${letters:$(($1 & 15)):1}${letters:$((($1 >> 4) & 15)):1}; }
    int32() {
        local i
        for i in 0 1 2 3; do byte $((($1 >> (8 * i)) & 255)); done
    }
    int32 $#
    int32 "$sort"
    for column in "$@"; do
        IFS=, read -r visible width position <<<"$column"
        byte "$visible"
        int32 "$width"
        int32 "$position"
    done
    printf '%s' "$text"
}

settings=$out/settings
mkdir -p "$settings/replay-avmoni" "$settings/replay-avclnt" "$settings/sheet-avmoni" \
    "$settings/sheet-avclnt"
packs=$'\r\nPack=jets\r\nF-15C\r\n'
printf '%s' "$packs" >"$settings/replay-avmoni/packs.txt"
printf '%s' "$packs" >"$settings/replay-avclnt/packs.txt"
printf '%s' "$packs" >"$settings/sheet-avmoni/packs.txt"
printf '%s' "$packs" >"$settings/sheet-avclnt/packs.txt"

# Replays: the chat log on, the pack list; Avclnt with its chat window, the login sound, a game
# folder whose field has start positions, and its list sorted by G, largest first.
lines "$settings/replay-avmoni/Avmoni.ini" '[ProgramData]' 'Port=7915' 'ChatLog=1' \
    'PackFile=packs.txt'
lines "$settings/replay-avclnt/Avclnt.ini" '[ProgramData]' 'Port=7915' 'Sound=1' \
    'SoundFile=login.wav' 'PackFile=packs.txt' 'BaseDir=@WORK@/game' '[DialogData]' \
    'StartChat=1' 'ChatLog=1' 'DisplaySelf=1' 'ShowMaxGravity=1' 'RedrawInterval=500' \
    "ListCtrl=$(layout_record -6 1,80,0 1,80,1 1,70,2 1,40,3 1,60,4 1,60,5 1,50,6 1,50,7 1,50,8)" \
    '[Sound]' 'Lockon=lock.wav' 'Missile=missile.wav'
mkdir -p "$settings/replay-avclnt/game/scenery"
lines "$settings/replay-avclnt/game/scenery/sce1.lst" 'AVIORA_FIELD af.fld scenery/af1.stp af.yfs'
lines "$settings/replay-avclnt/game/scenery/af1.stp" 'N RW01_01' 'C POSITION 0 0 0' 'N HANGAR' \
    'C POSITION 2000m 0m 100m' 'N FAR_END' 'C POSITION 20000m 1000m 20000m'

# The sheets: a value other than the default in every section, some keys left out (OK adds
# them), an unknown key in a known section and an unknown section with a comment. Nothing here
# starts a game, a server, the G limiter or the status server.
lines "$settings/sheet-avmoni/Avmoni.ini" '[ProgramData]' 'FolderPath=/nonexistent/aviora' \
    'ExeType=2' 'HandleName=compare' 'Port=7916' 'Schedule=3:30|15:45|' 'ResetSchedule=4:05|' \
    'RebootAtInterval=1' 'RebootIntervalSec=7200' 'ResetIntervalSec=5400' 'Endurance=1' \
    'Airsupport=1' 'EnduranceInterval=600' 'InterceptInterval=900' 'InterfaceNumber=2' \
    'CloseErrorDialog=0' 'ResolveName=0' 'UnknownKey=kept' 'ChatLog=1' 'Checksum=0' \
    'CheatCheck=0' 'CheckRunning=1' 'MinimizeAV=1' 'PackFile=packs.txt' 'DisplayLogin=0' \
    'ListLine=150' '[Position]' 'Left=40' 'Top=30' 'Width=640' 'Height=400' '[AvmoniDlg]' \
    'CloseInterval=1500' 'WindowTextInterval=2000' 'CheckRunningInterval=4000' '[BanGravity]' \
    'Max=9.5' 'Min=-4.5' 'Interval=700' '[Avconnect]' 'AvVersion=20071111' '[ConnectDlg]' \
    "ListCtrl=$(layout_record 3 1,70,1 1,90,0 1,110,2 1,150,3 1,40,4 0,50,8 1,30,5 1,80,6 1,80,7)" \
    '[MonitorDlg]' \
    "ListCtrl=$(layout_record -2 1,60,0 1,90,2 1,130,1 1,70,3 1,30,4 1,100,5 1,100,6 0,90,7)" \
    '[ServerHost]' 'CrashLoopBreaker=0' 'CrashLoopRestarts=7' 'CrashLoopMinutes=30' \
    'RestartCountdown=0' 'CountdownText=再起動まで%t、お急ぎください' '[Status]' \
    'Token=compare-token' '[Wine]' 'Command=/usr/bin/wine-compare' '[Unknown]' \
    '; a line the programs do not know' 'Key=value'
lines "$settings/sheet-avmoni/ipfilter.txt" $'10.88.0.9\t255.255.255.255\tcompare' \
    $'10.99.0.0\t255.255.0.0\tnetwork'
lines "$settings/sheet-avclnt/Avclnt.ini" '[ProgramData]' 'StartUp=0' 'UseIP=3' 'Port=7916' \
    'CloseError=1' 'CommnadStart=/bin/true --compare' 'PackFile=packs.txt' \
    'BaseDir=/nonexistent/aviora' 'PrevServer=Alpha' 'PrevUser=pilot' 'PrevHost=10.88.0.1' \
    'PrevPath=/nonexistent/aviora/simcore.exe' 'PrevPort=7916' 'UnknownKey=kept' 'Sound=1' \
    'SoundFile=login.wav' '[DialogData]' 'StartChat=1' 'ChatLog=1' 'TopMost=1' 'TrayMinimize=1' \
    'DisplaySelf=0' 'ShowMaxGravity=1' 'RedrawInterval=250' 'Left=50' 'Top=60' 'Width=600' \
    'Height=420' 'CloseErrorInterval=700' \
    "ListCtrl=$(layout_record -6 1,90,1 1,80,0 1,70,2 1,40,3 0,60,8 1,60,4 1,50,5 1,50,6 1,50,7)" \
    '[Sound]' 'Missile=missile.wav' 'OverG=overg.wav' '[Server]' 'Name0=Alpha' 'User0=pilot' \
    'Addr0=10.88.0.1' 'Path0=/nonexistent/aviora/simcore.exe' 'Port0=7916' '[ChatDialog]' \
    'Left=200' 'Top=150' 'Width=400' 'Height=300' '[Wine]' 'Prefix=wineprefix' '[Unknown]' \
    '; a line the programs do not know' 'Key=value'

# ---- running ----

# pattern TEXT, replacement TEXT: TEXT as a literal in sed's pattern or replacement.
pattern() {
    printf '%s' "$1" | sed 's/[][\\.*^$/]/\\&/g'
}
replacement() {
    printf '%s' "$1" | sed 's/[\\/&]/\\&/g'
}

# normalise ITEM_DIR: the working folder, OUT_DIR and the build folder in every file kept,
# written as names.
normalise() {
    local expression
    expression="s/$(pattern "$1/work")/@WORK@/g; s/$(pattern "$out")/@OUT@/g"
    expression+="; s/$(pattern "$side_build")/@BUILD@/g"
    find "$1" -type f -exec env LC_ALL=C sed -i "$expression" {} +
}

# prepare ITEM_DIR SETTINGS: a fresh working folder holding the settings, @WORK@ filled in.
prepare() {
    rm -rf "$1"
    mkdir -p "$1/work"
    cp -r "$2/." "$1/work/"
    find "$1/work" -type f -exec env LC_ALL=C sed -i "s/@WORK@/$(replacement "$1/work")/g" {} +
}

clean_env=(env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "HOME=$out/home" TZ=JST-9 LC_ALL=C.UTF-8
    "XDG_RUNTIME_DIR=$out/runtime")
# What starts a program of the side: nothing, or Wine in the run's prefix (no .NET or HTML
# engine, no menu entries on this host).
launcher_a=()
launcher_b=()
if [[ -n $wine ]]; then
    launcher_b=("WINEPREFIX=$out/wine-prefix" WINEDEBUG=-all
        "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d" "$wine")
    # The prefix's first Wine process makes it before any run, so that what Wine says then
    # goes to a log of its own and not into a program's output.
    "${clean_env[@]}" "${launcher_b[@]}" wineboot --init >"$out/debug/wine-prefix.log" 2>&1 || {
        echo "Wine could not make its prefix (see $out/debug/wine-prefix.log)" >&2
        exit 1
    }
    WINEPREFIX=$out/wine-prefix timeout 60 wineserver -w
fi

# replay SIDE PROGRAM NAME SETTINGS CAPTURE ARG...: one headless replay.
replay() {
    local program=$2 folder=$out/$1/$3 status=0 launcher=("${launcher_a[@]}")
    [[ $1 == A ]] || launcher=("${launcher_b[@]}")
    prepare "$folder" "$4"
    (cd "$folder/work" &&
        exec timeout 120 "${clean_env[@]}" "${launcher[@]}" "$program" --headless \
            --replay "$out/captures/$5.pcap" "${@:6}") >"$folder/stdout" 2>"$folder/stderr" ||
        status=$?
    echo "$status" >"$folder/exit-status"
    normalise "$folder"
}

# ---- the windowed runs ----
host=avt$$-compare
undriven=()
xvfb_pid=""
wm_pid=""
finish() {
    local pid
    for pid in $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    "$root/scripts/testhosts" down "$host" >/dev/null 2>&1 || true
    end_chat_hosts
    if [[ -n $wine && -d $out/wine-prefix ]]; then
        WINEPREFIX=$out/wine-prefix timeout 30 wineserver -k >/dev/null 2>&1 || true
    fi
}
trap finish EXIT

start_display() {
    local fifo=$out/debug/displayfd number="" _
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >"$out/debug/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 30 number <"$fifo" || true
    rm -f "$fifo"
    [[ -n $number ]] || {
        echo "Xvfb did not start" >&2
        exit 1
    }
    display=:$number
    DISPLAY=$display openbox >"$out/debug/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
            return 0
        sleep 0.1
    done
    echo "openbox did not start" >&2
    exit 1
}

# window PID NAME_PATTERN SECONDS: the visible window of PID whose name matches, waited for.
window() {
    local id _
    for _ in $(seq $(($3 * 10))); do
        id=$(DISPLAY=$display xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null |
            head -n 1) || true
        if [[ -n $id ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# gone PID NAME_PATTERN SECONDS: waits until no visible window of PID matches.
gone() {
    local _
    for _ in $(seq $(($3 * 10))); do
        DISPLAY=$display xdotool search --all --onlyvisible --pid "$1" --name "$2" >/dev/null 2>&1 ||
            return 0
        sleep 0.1
    done
    return 1
}

# sheet SIDE PROGRAM NAME INI CAPTION MENU_KEY: the program with its window, its settings sheet
# opened from the menu (Alt+MENU_KEY, then M) and closed with OK, then its normal exit.
sheet() {
    local side=$1 program=$2 name=$3 ini=$4 caption=$5 key=$6 folder=$out/$1/$3 pid main id
    local status=0 _ steps
    prepare "$folder" "$settings/$name"
    steps=$folder/driver
    : >"$steps"
    (cd "$folder/work" &&
        exec ip netns exec "$host" "${clean_env[@]}" "DISPLAY=$display" "$program" \
            --exit-after 60) >"$folder/stdout" 2>"$folder/stderr" &
    pid=$!
    if main=$(window "$pid" "$caption" 20); then
        echo "main window shown" >>"$steps"
        for _ in 1 2 3; do
            DISPLAY=$display timeout 10 xdotool windowactivate --sync "$main" \
                key --clearmodifiers "alt+$key" sleep 0.3 key m >/dev/null 2>&1 || true
            if id=$(window "$pid" '^設定$' 5); then
                echo "sheet opened" >>"$steps"
                break
            fi
            DISPLAY=$display xdotool key Escape >/dev/null 2>&1 || true
            id=""
        done
        if [[ -n $id ]]; then
            DISPLAY=$display timeout 10 xdotool windowactivate --sync "$id" key Return \
                >/dev/null 2>&1 || true
            if gone "$pid" '^設定$' 10; then
                echo "sheet closed" >>"$steps"
            fi
            # OK has written the file once it has changed and stays as it is.
            for _ in $(seq 100); do
                cmp -s "$folder/work/$ini" "$settings/$name/$ini" || break
                sleep 0.1
            done
            mkdir -p "$folder/after-ok"
            cp "$folder/work/$ini" "$folder/after-ok/$ini"
            if ! cmp -s "$folder/work/$ini" "$settings/$name/$ini"; then
                echo "settings written" >>"$steps"
                for _ in $(seq 10); do
                    sleep 0.5
                    cmp -s "$folder/work/$ini" "$folder/after-ok/$ini" && break
                    cp "$folder/work/$ini" "$folder/after-ok/$ini"
                done
            fi
        fi
    fi
    grep -q 'settings written' "$steps" || {
        undriven+=("$side $name")
        echo "$side $name: the sheet was not driven to the end ($(tr '\n' ',' <"$steps"))" >&2
        DISPLAY=$display import -window root "$out/debug/$side-$name.png" 2>/dev/null || true
    }
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 150); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "$side $name: did not end within 15 s of SIGTERM" >>"$steps"
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" || status=$?
    echo "$status" >"$folder/exit-status"
    # The wall clock's stamps.
    [[ ! -f $folder/work/MoniErrLog.txt ]] ||
        sed -i -E 's#^[0-9]{2}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}( |$)#YY/MM/DD hh:mm:ss\1#' \
            "$folder/work/MoniErrLog.txt"
    normalise "$folder"
}

if [[ -z $wine ]]; then
    "$root/scripts/testhosts" up "$host" >/dev/null
    start_display
fi

for side in A B; do
    if [[ $side == A ]]; then
        side_build=$build_a avmoni=$avmoni_a avclnt=$avclnt_a
    else
        side_build=$build_b avmoni=$avmoni_b avclnt=$avclnt_b
    fi
    for capture in "${captures[@]}"; do
        replay "$side" "$avmoni" "avmoni-replay-$capture" "$settings/replay-avmoni" "$capture" \
            --local-address 10.88.0.1
        if [[ $capture == chat ]]; then
            clients=(--local-address 10.88.0.2)
        else
            clients=(--local-address 10.88.1.1 --local-address 10.88.1.2)
        fi
        replay "$side" "$avclnt" "avclnt-replay-$capture" "$settings/replay-avclnt" "$capture" \
            "${clients[@]}"
    done
    # Avclnt's tables in the middle of the game, where everyone is flying.
    for capture in whole cut; do
        replay "$side" "$avclnt" "avclnt-replay-$capture-100s" "$settings/replay-avclnt" \
            "$capture" --exit-after 100 --local-address 10.88.1.1 --local-address 10.88.1.2
    done
    if [[ -z $wine ]]; then
        sheet "$side" "$avmoni" sheet-avmoni Avmoni.ini '^AVIORA Server Monitor' c
        sheet "$side" "$avclnt" sheet-avclnt Avclnt.ini '^Avclnt' t
    fi
done

# ---- comparing ----
different=0
count=0
while IFS= read -r name; do
    count=$((count + 1))
    a=$out/A/$name
    b=$out/B/$name
    if [[ -d $a && -d $b ]] || { [[ -f $a && -f $b ]] && cmp -s "$a" "$b"; }; then
        echo "same $name"
    elif [[ -f $a && -f $b ]] && cmp -s <(tr -d '\r' <"$a") <(tr -d '\r' <"$b"); then
        echo "DIFFERENT $name (only in carriage returns: line ends CR LF against LF)"
        different=$((different + 1))
    else
        echo "DIFFERENT $name"
        different=$((different + 1))
    fi
done < <({ (cd "$out/A" && find . -mindepth 2) && (cd "$out/B" && find . -mindepth 2); } |
    sed 's#^\./##' | LC_ALL=C sort -u)
diff -r "$out/A" "$out/B" >"$out/diff.txt" || true
echo "$count compared, $different different, $((SECONDS - started)) s; outputs in $out"
if [[ $different -ne 0 || -s $out/diff.txt ]]; then
    echo "differences: diff -r $out/A $out/B (written to $out/diff.txt)"
    exit 1
fi
if [[ ${#undriven[@]} -ne 0 ]]; then
    echo "not driven to the sheet's OK: ${undriven[*]} (see $out/debug)"
    exit 1
fi
