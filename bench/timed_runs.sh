# Timing helpers for the scripted side-by-side runs; sourced by bench/*.sh. The sourcing script
# sets $out (a scratch folder) and $runs (how many runs a median takes).

# Runs "$@" once; prints "wall user system" in seconds.
timed() {
    local TIMEFORMAT='%R %U %S' status=0
    { time "$@" >"$out/stdout" 2>"$out/stderr" || status=$?; } 2>"$out/time"
    if [[ $status -ne 0 ]]; then
        echo "failed ($status): $*" >&2
        cat "$out/stderr" >&2
        exit 1
    fi
    cat "$out/time"
}

# The run with the median wall time of $runs: "wall user system".
median() {
    local i
    for ((i = 0; i < runs; i++)); do
        timed "$@"
    done | sort -n | sed -n "$(((runs + 1) / 2))p"
}
