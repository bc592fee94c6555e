#!/usr/bin/env bash
# Avmoni as a packaged install runs it for a normal user: a copy of the program with the file
# capabilities the package's post-install step gives (cap_net_raw,cap_net_admin), started by an
# unprivileged user this script makes, on test hosts with a bot host and a listed host. Checks
# that the monitor holds exactly those capabilities, sees the bot's LOGIN, puts the deny list
# in force through the kernel, and that the game server it launches, and every other process
# it leaves running, holds no capabilities.
#
#   check_user_capture.sh AVMONI AVSIM
#
# Needs root (to make the user, set the capabilities and make the test hosts); exits with 77
# (skipped) and the reason otherwise. The user, the copies and the hosts go however it ends.
set -uo pipefail

avmoni_built=${1:?path of the built Avmoni}
avsim_built=${2:?path of the built avsim}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
testhosts=$source_dir/scripts/testhosts

readonly skipped=77
readonly port=7915
readonly server_address=10.88.0.1 client_address=10.88.0.2 listed_address=10.88.0.3
# cap_net_admin is bit 12, cap_net_raw bit 13.
readonly monitor_caps=0000000000003000 no_caps=0000000000000000

skip() {
    echo "SKIP: $*"
    exit "$skipped"
}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# --- What must be there before anything is made -------------------------------------------
[[ $(id -u) -eq 0 ]] || skip "needs root, to make a user, set file capabilities and make test hosts"
for tool in setcap getcap useradd userdel setpriv ip nft findmnt; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[[ -x $avmoni_built && -x $avsim_built ]] || { echo "FAIL: Avmoni or avsim is not built" >&2; exit 1; }

# File capabilities are ignored on a file system mounted nosuid: the copies go to the first
# folder whose mount honours them.
base=
for candidate in "${TMPDIR:-/tmp}" /var/tmp "$(dirname "$avmoni_built")"; do
    [[ -d $candidate && -w $candidate ]] || continue
    if ! findmnt -n -o OPTIONS -T "$candidate" | tr ',' '\n' | grep -qx nosuid; then
        base=$candidate
        break
    fi
done
[[ -n $base ]] || skip "every candidate folder is mounted nosuid, where file capabilities do not work"

# --- What is made, and removed again on every way out --------------------------------------
user=avcap$$
hosts=("avt$$-srv" "avt$$-cli" "avt$$-lst")
top=
avmoni_pid=
made_user=0
made_hosts=0

# Ends the given processes: TERM, a short grace, then KILL.
end_processes() {
    local pid
    (($# > 0)) || return 0
    kill -TERM "$@" 2>/dev/null
    for _ in $(seq 50); do
        local alive=0
        for pid in "$@"; do
            kill -0 "$pid" 2>/dev/null && alive=1
        done
        ((alive)) || return 0
        sleep 0.1
    done
    kill -KILL "$@" 2>/dev/null
}

# The processes of the test's own user (the monitor, its game server and the server's keeper).
user_processes() {
    if ((made_user)); then
        pgrep -u "$user"
    fi
}

cleanup() {
    [[ -n $avmoni_pid ]] && end_processes "$avmoni_pid"
    # shellcheck disable=SC2046 # one id per word
    end_processes $(user_processes)
    ((made_hosts)) && "$testhosts" down "${hosts[@]}"
    ((made_user)) && userdel "$user" 2>/dev/null
    [[ -n $top ]] && rm -rf "$top"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# What a run killed outright (no trap runs on SIGKILL) left behind: its user, processes,
# folders and hosts, all named after its process id.
collect_leftovers() {
    local name pid
    for name in $(getent passwd | cut -d: -f1 | grep -E '^avcap[0-9]+$'); do
        pid=${name#avcap}
        [[ -e /proc/$pid ]] && continue
        # shellcheck disable=SC2046 # one id per word
        end_processes $(pgrep -u "$name")
        userdel "$name" 2>/dev/null
        rm -rf "$base/avcap$pid".*
    done
    "$testhosts" gc
}
collect_leftovers

useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
    --user-group "$user" || { echo "FAIL: could not make the user $user" >&2; exit 1; }
made_user=1
top=$(mktemp -d "$base/avcap$$.XXXXXX")
chmod 0755 "$top"

# Both programs copied where the user can read and run them; only Avmoni gets capabilities.
mkdir "$top/bin"
cp "$avmoni_built" "$top/bin/Avmoni"
cp "$avsim_built" "$top/bin/avsim"
chmod 0755 "$top/bin" "$top/bin/Avmoni" "$top/bin/avsim"
setcap cap_net_raw,cap_net_admin+ep "$top/bin/Avmoni" || skip "setcap failed in $top"
getcap "$top/bin/Avmoni" | grep -q 'cap_net_admin,cap_net_raw[=+]ep' ||
    skip "the file system of $top keeps no file capabilities"

# The user's working folder: the settings start a console server from a game folder of avsim
# links at start-up; the deny list names the third host.
work=$top/work
mkdir "$work"
"$top/bin/avsim" --make-game-folder "$work/AVIORA" --exe "$top/bin/avsim" >/dev/null ||
    { echo "FAIL: could not make the game folder" >&2; exit 1; }
printf '[ProgramData]\r\nFolderPath=%s\r\nExeType=3\r\nHandleName=captest%s\r\nPort=%s\r\nStartUp=1\r\nCheckRunning=1\r\n' \
    "$work/AVIORA" "$$" "$port" >"$work/Avmoni.ini"
printf '%s\t255.255.255.255\tlisted\r\n' "$listed_address" >"$work/ipfilter.txt"
chown -R "$user:$user" "$work"
logs=$top/logs
mkdir "$logs"

"$testhosts" up "${hosts[@]}" || { echo "FAIL: could not make the test hosts" >&2; exit 1; }
made_hosts=1

# --- The run ---------------------------------------------------------------------------------
in_host() {
    local host=$1
    shift
    ip netns exec "$host" "$@"
}

# Waits (at most $1 tenths of a second) until the command succeeds.
wait_for() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# One bot from a host: 0 when it got a connection to the game server within its few seconds.
bot_connects() {
    local host=$1 name=$2
    local log=$logs/$name.log
    rm -f "$log"
    in_host "$host" timeout 20 "$avsim_built" --bot \
        "user=$name host=$server_address port=$port leave=0.5" --log "$log" --exit-after 3 \
        >"$logs/$name.out" 2>&1
    grep -q " client:$name CONNECTED" "$log" 2>/dev/null
}

# A field of /proc/PID/status.
status_field() {
    sed -n "s/^$2:[[:space:]]*//p" "/proc/$1/status" 2>/dev/null
}

avmoni_out=$logs/avmoni.out
# As the user, with nothing inherited: the capabilities come from the file alone.
in_host "${hosts[0]}" setpriv --reuid "$user" --regid "$user" --clear-groups --inh-caps=-all \
    env -i -C "$work" HOME="$work" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    timeout 100 "$top/bin/Avmoni" --headless --local-address "$server_address" --exit-after 90 \
    >"$avmoni_out" 2>"$logs/avmoni.err" &
starter_pid=$!

# The monitor is the user's oldest Avmoni: the keeper of the game server's terminal, a fork of
# the monitor, comes later.
monitor_pid() {
    pgrep -o -u "$user" -x Avmoni
}
wait_for 100 monitor_pid >/dev/null || fail "Avmoni did not start as $user: $(cat "$logs/avmoni.err")"
avmoni_pid=$(monitor_pid)

if [[ -n $avmoni_pid ]]; then
    echo "Avmoni: pid $avmoni_pid, Uid $(status_field "$avmoni_pid" Uid)," \
        "CapPrm $(status_field "$avmoni_pid" CapPrm), CapEff $(status_field "$avmoni_pid" CapEff)"
    [[ $(status_field "$avmoni_pid" Uid | awk '{print $2}') == "$(id -u "$user")" ]] ||
        fail "Avmoni does not run as $user"
    [[ $(status_field "$avmoni_pid" CapPrm) == "$monitor_caps" ]] ||
        fail "Avmoni's permitted set is $(status_field "$avmoni_pid" CapPrm), not cap_net_raw,cap_net_admin"
    [[ $(status_field "$avmoni_pid" CapEff) == "$monitor_caps" ]] ||
        fail "Avmoni's effective set is $(status_field "$avmoni_pid" CapEff), not cap_net_raw,cap_net_admin"

    # The console server started from the game folder, as the same user.
    server_pid() {
        pgrep -o -u "$user" -f "^$work/AVIORA/simcoresvr\.exe -server "
    }
    wait_for 150 server_pid >/dev/null || fail "Avmoni launched no game server"
    game_pid=$(server_pid)
    if [[ -n $game_pid ]]; then
        echo "game server: pid $game_pid, $(tr '\0' ' ' <"/proc/$game_pid/cmdline")," \
            "CapPrm $(status_field "$game_pid" CapPrm), CapEff $(status_field "$game_pid" CapEff)"
        for field in CapEff CapPrm CapAmb; do
            [[ $(status_field "$game_pid" "$field") == "$no_caps" ]] ||
                fail "the game server's $field is $(status_field "$game_pid" "$field"), not empty"
        done
    fi

    # Nor does anything else the monitor leaves running, such as the keeper of the server's
    # terminal, which may outlive the monitor.
    for pid in $(pgrep -u "$user"); do
        [[ $pid == "$avmoni_pid" ]] && continue
        prm=$(status_field "$pid" CapPrm)
        [[ -z $prm || $prm == "$no_caps" ]] ||
            fail "the user's process $pid ($(cat "/proc/$pid/comm" 2>/dev/null)) holds capabilities $prm"
    done

    # The deny list through the kernel: the listed host's rule in Avmoni's table.
    listed_rule() {
        in_host "${hosts[0]}" nft list table ip avmoni 2>/dev/null |
            grep -q "ip saddr $listed_address drop"
    }
    wait_for 100 listed_rule || fail "the deny list is not in force: $(cat "$work/MoniErrLog.txt" 2>/dev/null)"

    # A bot from the client host gets in (the server may still be starting: a few tries)...
    connected=0
    for try in 1 2 3 4 5; do
        if bot_connects "${hosts[1]}" "alpha$try"; then
            connected=$try
            break
        fi
    done
    if ((connected)); then
        # ...and the monitor's capture saw its LOGIN.
        login_seen() {
            grep -q "^EVENT	LOGIN	.*	alpha$connected	$client_address" "$avmoni_out"
        }
        if wait_for 100 login_seen; then
            grep "^EVENT	LOGIN	" "$avmoni_out"
        else
            fail "Avmoni did not see alpha$connected's LOGIN"
        fi
    else
        fail "no bot from the client host could connect to the game server"
    fi

    # The listed host's bot never hears back.
    bot_connects "${hosts[2]}" listed && fail "the listed host's bot got a connection"

    # Nothing about missing privileges: the capabilities were enough.
    if grep -qi "capture\|filter\|permission\|capabilit" "$work/MoniErrLog.txt" 2>/dev/null; then
        fail "Avmoni's error log: $(cat "$work/MoniErrLog.txt")"
    fi
fi

end_processes "$avmoni_pid"
wait "$starter_pid" 2>/dev/null
avmoni_pid=

if ((failures > 0)); then
    echo "--- Avmoni's output" >&2
    cat "$avmoni_out" "$logs/avmoni.err" >&2
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "ok: Avmoni as $user captured and filtered; the game server it launched holds no capabilities"
