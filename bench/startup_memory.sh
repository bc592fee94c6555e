#!/usr/bin/env bash
# Side-by-side start-up time and peak memory of the two monitors' windows against a bare Qt
# Widgets window (bench/bare_window), in the same run: each program is started RUNS times
# (default 11), the programs taking turns, with --exit-after 0 on the offscreen platform, so
# one run is everything from exec to the first shown window and back out. Wall time and peak
# resident memory (the kernel's maxrss of the finished process) are read per run; the
# medians are printed, and each monitor's ratio to the bare window of the same round (median,
# min and max: a wide spread says the machine was busy).
#
# Runs inside a test host (10.88.0.1), so the monitors capture on a test-host address, as root
# (the capture's right); every run has a fresh working folder without settings files, so the
# defaults hold. "capture failed" is Avmoni with an interface number past the table: the
# window and everything else, without the capture's ring. "--version" loads Avmoni and the
# libraries it links and ends before Qt starts: the share of the start-up that is loading.
# "one text line" is the bare window showing a line of Latin and Japanese text, as the
# monitors' windows do: what any window with such text pays for its fonts.
#
#   sudo bench/startup_memory.sh [BUILD_DIR]          (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${RUNS:-11}
bare=$build/bench/bare_window
avmoni=$build/server_monitor/program/Avmoni
avclnt=$build/client_monitor/program/Avclnt
# shellcheck source=bench/bench_common.sh
source "$root/bench/bench_common.sh"
require_programs "bare_window Avmoni Avclnt" "$bare" "$avmoni" "$avclnt"
require_root "test host, capture"

offscreen_test_host avt$$-start-server

RUNS=$runs HOST=$host OUT=$out BARE=$bare AVMONI=$avmoni AVCLNT=$avclnt python3 - <<'PY'
import os, statistics, subprocess, sys, time

runs = int(os.environ["RUNS"])
host, out = os.environ["HOST"], os.environ["OUT"]
programs = [
    ("bare Qt Widgets window", [os.environ["BARE"]], None),
    ("bare window, one text line", [os.environ["BARE"], "--text"], None),
    ("Avmoni, capturing", [os.environ["AVMONI"], "--exit-after", "0"], None),
    ("Avmoni, capture failed", [os.environ["AVMONI"], "--exit-after", "0"],
     "[ProgramData]\nInterfaceNumber=9\n"),
    ("Avclnt, capturing", [os.environ["AVCLNT"], "--exit-after", "0"], None),
    ("Avmoni --version", [os.environ["AVMONI"], "--version"], None),
]

def run_once(k, argv, ini, serial):
    work = os.path.join(out, f"work{k}-{serial}")
    os.makedirs(work)
    if ini is not None:
        with open(os.path.join(work, "Avmoni.ini"), "w") as f:
            f.write(ini)
    with open(os.path.join(work, "stderr"), "w") as err:
        start = time.monotonic()
        child = subprocess.Popen(["ip", "netns", "exec", host] + argv, cwd=work,
                                 stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.monotonic() - start
    if status != 0:
        sys.exit(f"{argv[0]} failed ({status}); see {work}/stderr")
    errlog = os.path.join(work, "MoniErrLog.txt")
    capture_error = open(errlog, errors="replace").read().strip() if os.path.exists(errlog) else ""
    return wall * 1000, usage.ru_maxrss / 1024, capture_error

walls = {k: [] for k in range(len(programs))}
peaks = {k: [] for k in range(len(programs))}
errors = {k: set() for k in range(len(programs))}
for serial in range(runs + 1):  # round 0 warms the page cache and is not counted
    order = list(range(len(programs)))
    order = order[serial % len(order):] + order[:serial % len(order)]
    for k in order:
        wall, peak, error = run_once(k, programs[k][1], programs[k][2], serial)
        if serial > 0:
            walls[k].append(wall)
            peaks[k].append(peak)
        if error:
            errors[k].add(error.split(" ", 2)[-1])

def spread(values):
    return f"{statistics.median(values):.2f}x ({min(values):.2f}-{max(values):.2f})"

print(f"start to first shown window and exit (--exit-after 0, offscreen), {runs} rounds, "
      f"medians; ratios to the bare window of the same round (median, min-max)")
print(f"{'program':<26} {'wall ms':>8} {'wall ratio':>20} {'peak MiB':>9} {'peak ratio':>20}")
for k, (name, _, _) in enumerate(programs):
    wall_ratio = [a / b for a, b in zip(walls[k], walls[0])]
    peak_ratio = [a / b for a, b in zip(peaks[k], peaks[0])]
    print(f"{name:<26} {statistics.median(walls[k]):8.1f} {spread(wall_ratio):>20} "
          f"{statistics.median(peaks[k]):9.1f} {spread(peak_ratio):>20}")
for k, (name, _, _) in enumerate(programs):
    for e in sorted(errors[k]):
        print(f"{name}: MoniErrLog: {e}")
PY
