#!/usr/bin/env bash
# Avmoni's per-datagram path before frames cut across segments were carried, against the path
# through the connection's stream memory (bench/segment_path_bench's two whole-path loops), in
# a way a shared machine does not spoil: the two run in turns, pinned to one core, for ROUNDS
# rounds of 10 repetitions each; then each once under valgrind's callgrind, which counts the
# instructions per datagram whatever else the machine is doing.
#
#   bench/segment_path_compare.sh [BUILD_DIR]    (default: build)
#   CPU=14 ROUNDS=5 MIN_TIME=0.2                 the core, the rounds, seconds per repetition
#
# Prints, per path, the median of the rounds' medians with the lowest and highest round, the
# instructions per datagram, and the stream's ratio to the old path for both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bench=$build/bench/segment_path_bench
cpu=${CPU:-$(($(nproc) - 1))}
rounds=${ROUNDS:-5}
min_time=${MIN_TIME:-0.2}
[[ -x $bench ]] || {
    echo "segment_path_compare: $bench is missing; build it first (scripts/test --build-only)" >&2
    exit 1
}
command -v valgrind >/dev/null || {
    echo "segment_path_compare: valgrind is missing (scripts/setup installs it)" >&2
    exit 1
}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

paths=(BM_ServerDatagramPath BM_ServerDatagramPathThroughStream)
for ((r = 1; r <= rounds; r++)); do
    for p in "${paths[@]}"; do
        taskset -c "$cpu" "$bench" --benchmark_filter="^$p\$" --benchmark_repetitions=10 \
            --benchmark_min_time="$min_time" --benchmark_report_aggregates_only=true \
            --benchmark_format=csv 2>/dev/null | awk -F, -v p="$p" '$1 == "\"" p "_median\"" {print $4}' \
            >>"$out/$p.ns"
    done
done
for p in "${paths[@]}"; do
    # Only the loop's function is counted, with everything it calls; parseSegment runs once
    # per datagram and is out of line, so its calls count the datagrams.
    valgrind --tool=callgrind --compress-strings=no --compress-pos=no \
        --callgrind-out-file="$out/$p.cg" "--toggle-collect=*::$p(*" \
        "$bench" --benchmark_filter="^$p\$" --benchmark_min_time=0.05 >/dev/null 2>&1
done

OUT=$out CPU=$cpu ROUNDS=$rounds python3 - "${paths[@]}" <<'PY'
import os, statistics, sys

out = os.environ["OUT"]

def instructions_per_datagram(path):
    total = calls = 0
    callee = ""
    with open(path) as f:
        for line in f:
            if line.startswith("cfn="):
                callee = line
            elif line.startswith("calls=") and "av::parseSegment(" in callee:
                calls += int(line.split("=")[1].split()[0])
            elif line.startswith("summary:"):
                total = int(line.split()[1])
    return total / calls

rows = []
for name in sys.argv[1:]:
    times = [float(t) for t in open(f"{out}/{name}.ns").read().split()]
    rows.append((name, statistics.median(times), min(times), max(times),
                 instructions_per_datagram(f"{out}/{name}.cg")))
print(f"core {os.environ['CPU']}, {os.environ['ROUNDS']} rounds of 10 repetitions, in turns")
print(f"{'path':36} {'median ns':>9} {'min':>6} {'max':>6} {'instr/datagram':>15}")
for name, med, lo, hi, ir in rows:
    print(f"{name:36} {med:9.2f} {lo:6.2f} {hi:6.2f} {ir:15.1f}")
(_, old_t, _, _, old_ir), (_, new_t, _, _, new_ir) = rows
print(f"{'stream / old':36} {new_t / old_t:9.3f} {'':6} {'':6} {new_ir / old_ir:15.3f}")
PY
