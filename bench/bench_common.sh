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

end_game_test_hosts() {
    local pid
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    "$root/scripts/testhosts" down "$server" "$pilots" "$player" >/dev/null 2>&1 || true
    rm -rf "$out"
}
