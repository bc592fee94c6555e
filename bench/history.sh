#!/usr/bin/env bash
# The player history at scale. history_db_gen writes a file of SESSIONS sessions (default
# 1,000,000) of 50,000 users over a year, with the monitor's own schema; then
#   history_store_run   the file's size per million sessions; searches by part of a user name
#                       (a narrow one, 65 sessions, and a wide one, a seventh of the file), by
#                       a /16 and a /24 network, the players of each minute of the last day;
#                       and the recorder's write per user event for 24 clients, on the same disk
#                       (mean and longest)
#   history_page_watch  the history tab over the same file (offscreen): for each search the
#                       time to its results shown and the longest gap of a 5 ms watchdog timer
#                       on the interface thread
# pinned to one core (CPU, default the last) for the searches. Not part of the tests.
#
#   bench/history.sh [BUILD_DIR] [SESSIONS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
sessions=${2:-1000000}
cpu=${CPU:-$(($(nproc) - 1))}

for tool in history_db_gen history_store_run history_page_watch; do
    [[ -x $build/bench/$tool ]] || {
        echo "build $build first (target $tool)" >&2
        exit 1
    }
done
out=$(mktemp -d "${TMPDIR:-/var/tmp}/avmoni-history-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
file=$out/history.sqlite3

start=$(date +%s.%N)
"$build/bench/history_db_gen" "$file" "$sessions"
awk -v n="$sessions" -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "generated %d sessions in %.1f s\n", n, e - s }'
HISTORY_DB=$file taskset -c "$cpu" "$build/bench/history_store_run" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>&1 |
    grep -v -e '^\*\*\*WARNING' -e '^  L[123]' -e '^CPU Caches' -e '^Load Average' -e '^Run on'
taskset -c "$cpu" "$build/bench/history_page_watch" "$file" 2>&1 | grep '^search'
