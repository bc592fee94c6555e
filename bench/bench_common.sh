# What the benchmark scripts share; sourced after `root` and `build` are set.

# require_programs TARGETS PROGRAM...: each program is built, or the run ends naming the
# targets to build.
require_programs() {
    local targets=$1 program
    shift
    for program in "$@"; do
        [[ -x $program ]] || {
            echo "build $build first (targets $targets): $program is missing" >&2
            exit 1
        }
    done
}

# require_command NAME: a tool that scripts/setup installs.
require_command() {
    command -v "$1" >/dev/null || {
        echo "$1 is missing (scripts/setup installs it)" >&2
        exit 1
    }
}

# require_root WHY: the run needs root, for the reason given.
require_root() {
    [[ $(id -u) -eq 0 ]] || {
        echo "needs root ($1)" >&2
        exit 1
    }
}

# offscreen_test_host NAME: brings up the test host NAME and a scratch folder `out`, both
# removed at exit, and points Qt at the offscreen platform with a private runtime folder.
offscreen_test_host() {
    host=$1
    out=$(mktemp -d)
    trap '"$root/scripts/testhosts" down "$host" >/dev/null 2>&1 || true; rm -rf "$out"' EXIT
    "$root/scripts/testhosts" up "$host" >/dev/null
    export QT_QPA_PLATFORM=offscreen
    export XDG_RUNTIME_DIR=$out/runtime
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
}

# game_test_hosts TAG: the three test hosts of a game run, `server` (10.88.0.1), `pilots`
# (10.88.0.2) and `player` (10.88.0.3), with the scratch folder `out` (and its folders avmoni/
# and avclnt/ for the monitors' working folders) and the list `pids` of the processes the run
# starts; at exit the processes are ended and waited for and the hosts and the folder removed.
game_test_hosts() {
    server=avt$$-$1-server
    pilots=avt$$-$1-pilots
    player=avt$$-$1-player
    server_ip=10.88.0.1
    pilots_ip=10.88.0.2
    player_ip=10.88.0.3
    out=$(mktemp -d)
    pids=()
    trap end_game_test_hosts EXIT
    "$root/scripts/testhosts" up "$server" "$pilots" "$player" >/dev/null
    unset DISPLAY
    export XDG_RUNTIME_DIR=$out/runtime
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR" "$out/avmoni" "$out/avclnt"
}

# stop_pids_and_hosts DIR HOST...: ends the processes listed in pids (TERM, then waits for
# each), takes the test hosts down and removes DIR.
stop_pids_and_hosts() {
    local dir=$1 pid
    shift
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    "$root/scripts/testhosts" down "$@" >/dev/null 2>&1 || true
    rm -rf "$dir"
}

end_game_test_hosts() {
    stop_pids_and_hosts "$out" "$server" "$pilots" "$player"
}

# game_programs: avsim, Avmoni and Avclnt of $build, which must be built.
game_programs() {
    avsim=$build/avsim/avsim
    avmoni=$build/server_monitor/program/Avmoni
    avclnt=$build/client_monitor/program/Avclnt
    require_programs "avsim Avmoni Avclnt" "$avsim" "$avmoni" "$avclnt"
}

# wait_for_line FILE PATTERN: waits up to ten seconds for a line of FILE to match PATTERN (grep's
# basic expression); fails if none does.
wait_for_line() {
    local _
    for _ in $(seq 50); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}

# start_game_server PORT LIFETIME [DIR]: avsim's game server on the server host for LIFETIME
# seconds, logging to DIR (default out), listening when this returns (or the run ends); its
# process id in server_pid.
start_game_server() {
    local dir=${3:-$out}
    ip netns exec "$server" "$avsim" -server AVBENCH -netport "$1" --exit-after "$2" \
        --log "$dir/server.log" >"$dir/server.out" 2>&1 &
    server_pid=$!
    pids+=("$server_pid")
    wait_for_line "$dir/server.log" ' LISTEN ' || {
        echo "the game server did not start" >&2
        cat "$dir/server.out" >&2
        exit 1
    }
}

# start_bots PORT COUNT SECONDS: COUNT bots flying on the server, 4 of them from the player
# host and the others from the pilots host, each for SECONDS.
start_bots() {
    local script="aircraft=F-16C_FIGHTING_FALCON start=RWY01_NORTH host=$server_ip port=$1"
    ip netns exec "$pilots" "$avsim" --bot "user=pilot count=$(($2 - 4)) $script" \
        --exit-after "$3" --log "$out/pilots.log" >/dev/null 2>"$out/pilots.err" &
    pids+=($!)
    ip netns exec "$player" "$avsim" --bot "user=player count=4 $script" \
        --exit-after "$3" --log "$out/player.log" >/dev/null 2>"$out/player.err" &
    pids+=($!)
}
