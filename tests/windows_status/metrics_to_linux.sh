#!/usr/bin/env bash
# Usage: metrics_to_linux.sh AVMONI_EXE OUT_DIR
# Starts Avmoni.exe --headless under Wine with its status server on a free loopback port and a
# token, then asks it from Linux (python3's HTTP client) for /metrics: with the token the
# answer is 200 and a metrics text that promtool checks, without it 401. Runs in the prefix of
# WINEPREFIX when one is set (the Windows leg's own, whose wineserver it leaves alone), else in
# a fresh prefix under OUT_DIR, ended with wineserver -k. Exit 77: skipped.
set -euo pipefail
exe=${1:?Avmoni.exe}
out=${2:?output folder}
wine64=/usr/lib/wine/wine64
for tool in "$wine64" python3 promtool; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: needs $tool"
        exit 77
    fi
done

rm -rf "$out"
mkdir -p "$out/work"
export WINEDEBUG=-all
own_prefix=
if [[ -z ${WINEPREFIX:-} ]]; then
    export WINEPREFIX=$out/prefix
    own_prefix=1
fi
avmoni=
finish() {
    if [[ -n $avmoni ]]; then
        kill "$avmoni" 2>/dev/null || true
        wait "$avmoni" 2>/dev/null || true
    fi
    if [[ -n $own_prefix ]]; then
        wineserver -k 2>/dev/null || true
    fi
}
trap finish EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
token=wine-status-token
printf '[Status]\r\nListen=127.0.0.1:%s\r\nToken=%s\r\n' "$port" "$token" >"$out/work/Avmoni.ini"
# --exit-after bounds the run even when this script is cut off; a fresh prefix takes ~15 s.
(cd "$out/work" && exec "$wine64" "$exe" --headless --exit-after 120 \
    >"$out/stdout.txt" 2>"$out/stderr.txt") &
avmoni=$!

python3 - "$port" "$token" "$out" <<'PY'
import sys, time, urllib.request, urllib.error
port, token, out = sys.argv[1], sys.argv[2], sys.argv[3]
url = f"http://127.0.0.1:{port}/metrics"

def get(headers):
    request = urllib.request.Request(url, headers=headers)
    try:
        with urllib.request.urlopen(request, timeout=5) as answer:
            return answer.status, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()

deadline = time.monotonic() + 90
while True:
    try:
        status, body = get({"Authorization": "Bearer " + token})
        break
    except (ConnectionError, urllib.error.URLError, TimeoutError):
        if time.monotonic() > deadline:
            sys.exit("no answer on port " + port + " within 90 s")
        time.sleep(0.5)
if status != 200:
    sys.exit(f"/metrics with the token: HTTP {status}")
if b"avmoni_build_info" not in body:
    sys.exit("/metrics without avmoni_build_info:\n" + body.decode(errors="replace"))
open(out + "/metrics.txt", "wb").write(body)
status, _ = get({})
if status != 401:
    sys.exit(f"/metrics without the token: HTTP {status}, not 401")
print("status server under Wine: /metrics 200 with the token, 401 without")
PY
promtool check metrics <"$out/metrics.txt"
echo "promtool accepts the metrics"
