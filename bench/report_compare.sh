#!/usr/bin/env bash
# The cost of the report beside the run without it, for this build and another one, side by
# side in one run:
#
#   bash bench/report_compare.sh [BASELINE_PROGRAM]
#
# Three models: 100 zones x 1,000 time steps and 25 zones x 200 (bench/make_report_files.cpp,
# with the zone names), and 1,000,000 cells x 10 time steps (bench/make_throughput_files.cpp).
# For each program and model it prints the medians over ROUNDS (default 5) of the run's time
# without options and with --report, their ratio, the peak resident memory of the run with the
# report, the size of the page, and, over headless Chromium's openings of the page, the time
# from the start of its loading until its script has read the data block and drawn the
# exchange table (data-ready-ms). Chromium is $VARNOSTELK_CHROMIUM or chromium on PATH. Other
# work on the machine slows every command alike: the load average is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=${1:-}
rounds=${ROUNDS:-5}
build=${BUILD_DIR:-build/release}
chromium=${VARNOSTELK_CHROMIUM:-$(command -v chromium || true)}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 6 --target varnostelk make_report_files make_throughput_files \
  peak_rss >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/z100" "$scratch/z25" "$scratch/cells"
"$build/bench/make_report_files" "$scratch/z100" 10 1000
"$build/bench/make_report_files" "$scratch/z25" 5 200
"$build/bench/make_throughput_files" "$scratch/cells" 200 250 20 10
programs=("$(realpath "$build/varnostelk")")
[ -n "$baseline" ] && programs+=("$(realpath "$baseline")")

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/python3 - "$rounds" "$(realpath "$build/bench/peak_rss")" "$chromium" "$scratch" \
  "${programs[@]}" <<'PYTHON'
import os, re, shutil, statistics, subprocess, sys, tempfile, time
rounds, peak_rss, chromium, scratch = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
programs = sys.argv[5:]
models = [("100 zones x 1000 steps", "z100", ["--max-zones", "999"], ["--zone-names", "names.txt"]),
          ("25 zones x 200 steps", "z25", ["--max-zones", "999"], ["--zone-names", "names.txt"]),
          ("1M cells x 10 steps", "cells", [], [])]

def timed(command, directory):
    start = time.perf_counter()
    subprocess.run(command, cwd=directory, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start

def ready_seconds(page):
    profile = tempfile.mkdtemp()
    command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile, "--virtual-time-budget=120000", "--dump-dom",
               "file://" + page] + (["--no-sandbox"] if os.getuid() == 0 else [])
    browser = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    head = browser.stdout.read(2000).decode(errors="replace")
    browser.kill(); browser.wait()
    shutil.rmtree(profile, ignore_errors=True)
    found = re.search(r'data-ready-ms="(\d+)"', head)
    return int(found.group(1)) / 1000 if found else float("nan")

print("%-24s %-9s %8s %8s %6s %8s %8s %8s" % ("model", "program", "plain s", "report s",
                                             "ratio", "peak MB", "page MB", "ready s"))
for title, folder, options, extra in models:
    directory = os.path.join(scratch, folder)
    for number, program in enumerate(programs):
        name = "this" if number == 0 else "baseline"
        plain, report, ratios = [], [], []
        for _ in range(rounds):
            a = timed([program] + options, directory)
            b = timed([program] + options + ["--report", "r.html"] + extra, directory)
            plain.append(a); report.append(b); ratios.append(b / a)
        peak = subprocess.run([peak_rss, program] + options + ["--report", "r.html"] + extra,
                              cwd=directory, capture_output=True, text=True)
        peak_kb = int(re.search(r"(\d+)", peak.stderr.strip().splitlines()[-1]).group(1))
        page = os.path.join(directory, "r.html")
        ready = [ready_seconds(page) for _ in range(3)] if chromium else [float("nan")]
        print("%-24s %-9s %8.3f %8.3f %6.2f %8.1f %8.1f %8.2f" % (
            title, name, statistics.median(plain), statistics.median(report),
            statistics.median(ratios), peak_kb / 1024, os.path.getsize(page) / 1e6,
            statistics.median(ready)))
PYTHON
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
