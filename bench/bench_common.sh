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
