#!/usr/bin/env bash
# The live page in a browser: Avmoni --headless --status on a test host beside the game server
# it starts, chromium (headless, driven by playwright-core from npm) on the same host's
# loopback, and a bot named "<script>" that joins and chats in Japanese from the client host
# once the page has loaded (see status_page_check.cjs).
#
#   tests/e2e/status_page.sh BUILD_FOLDER [SCREENSHOT_FILE [CHART_SCREENSHOT_FILE]]
#
# The second screenshot is of the chart of players over the day, drawn from a fixture.
#
# playwright-core is installed into BUILD_FOLDER/npm-status on first use (node_modules stays
# out of the sources). Exits 77 (skipped) without root, chromium, node or a reachable npm.
set -Eeuo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: status_page.sh BUILD_FOLDER [SCREENSHOT_FILE]}" && pwd)
shot=${2:-$build/status_page.png}
chart_shot=${3:-$build/status_chart.png}
playwright_version=1.66.1

skip() {
    echo "SKIPPED: $*"
    exit 77
}
[[ $(id -u) -eq 0 ]] || skip "needs root (test hosts)"
[[ -x /usr/bin/chromium ]] || skip "no /usr/bin/chromium (scripts/setup installs it)"
command -v node >/dev/null && command -v npm >/dev/null || skip "no node and npm"

modules=$build/npm-status
if [[ ! -f $modules/node_modules/playwright-core/package.json ]]; then
    mkdir -p "$modules"
    timeout 180 npm install --prefix "$modules" --no-audit --no-fund --silent \
        "playwright-core@$playwright_version" >/dev/null 2>&1 ||
        skip "npm is not reachable: cannot install playwright-core"
fi
export PLAYWRIGHT_CORE=$modules/node_modules/playwright-core

avmoni=$build/server_monitor/program/Avmoni
avsim=$build/avsim/avsim
[[ -x $avmoni && -x $avsim ]] || { echo "build Avmoni and avsim first" >&2; exit 1; }

server=avt$$-page-server
client=avt$$-page-client
server_ip=10.88.36.1
out=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    # The game server that Avmoni started outlives it, as a game does, and so does its
    # terminal's keeper: whatever still runs on the server host is this test's own.
    if [[ -e /run/netns/$server ]]; then
        ip netns pids "$server" | xargs -r kill -KILL 2>/dev/null || true
    fi
    "$root/scripts/testhosts" down "$server" "$client" >/dev/null 2>&1 || true
    rm -rf "$out"
}
trap cleanup EXIT
"$root/scripts/testhosts" up --net 36 "$server" "$client" >/dev/null

work=$out/avmoni
mkdir -p "$work"
"$avsim" --make-game-folder "$work/AVIORA" --exe "$avsim" >/dev/null
printf '[ProgramData]\r\nFolderPath=%s\r\nExeType=3\r\nHandleName=page%s\r\nPort=7915\r\nStartUp=1\r\nChatLog=1\r\n' \
    "$work/AVIORA" "$$" >"$work/Avmoni.ini"
(cd "$work" && HOME=$work exec "$root/scripts/testhosts" exec "$server" "$avmoni" --headless \
    --local-address "$server_ip" --status 9100 --exit-after 180 >"$out/avmoni.out" 2>"$out/avmoni.err") &
pids+=($!)

export XDG_RUNTIME_DIR=$out/runtime HOME=$out
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
"$root/scripts/testhosts" exec "$server" timeout 150 node "$root/tests/e2e/status_page_check.cjs" \
    "http://127.0.0.1:9100/" "$out/ready" "$shot" "$chart_shot" >"$out/check.out" 2>"$out/check.err" &
check=$!

for _ in $(seq 1 300); do
    [[ -f $out/ready ]] && break
    kill -0 "$check" 2>/dev/null || break
    sleep 0.1
done
[[ -f $out/ready ]] || {
    echo "FAIL: the page did not load" >&2
    cat "$out/check.err" "$out/avmoni.err" >&2
    exit 1
}
# "こんにちは" in Shift-JIS, as the game sends it.
hello=$'\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd'
"$root/scripts/testhosts" exec "$client" timeout 60 "$avsim" --bot \
    "user=<script> host=$server_ip aircraft=F-15C start=RW01 chat=\"1:$hello\" leave=20" \
    --exit-after 30 >"$out/bot.out" 2>"$out/bot.err" &
pids+=($!)

status=0
wait "$check" || status=$?
cat "$out/check.out"
if [[ $status -ne 0 ]]; then
    echo "FAIL: the page check failed ($status)" >&2
    cat "$out/check.err" >&2
    exit 1
fi
echo "screenshot: $shot"
echo "chart: $chart_shot"
