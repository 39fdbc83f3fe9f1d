#!/usr/bin/env bash
# The report of a large run: its size, and how long headless Chromium takes to show it.
#
#   bash bench/report_open.sh [ZONES_PER_SIDE [TIME_STEPS]]    (default 10 and 1000: 100 zones)
#
# Builds the program and make_report_files, writes the benchmark's files into a scratch
# directory (one layer of ZONES_PER_SIDE^2 zones, a composite zone per row of zones, seven
# records a time step, total times in the compact headers), runs the program with --csv,
# --report and --zone-names, and prints the sizes of the page, of its data block and of the
# rest, then, over ROUNDS (default 3) openings in headless Chromium, the medians of the times
# the page records from the start of its loading: its first paint, its load event and the
# moment its script has read the data block. Chromium is $VARNOSTELK_CHROMIUM or chromium on
# PATH. Other work on the machine slows the browser: the load average is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
side=${1:-10}
steps=${2:-1000}
rounds=${ROUNDS:-3}
build=${BUILD_DIR:-build/release}
chromium=${VARNOSTELK_CHROMIUM:-$(command -v chromium)}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target varnostelk make_report_files >/dev/null
program=$(realpath "$build/varnostelk")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/bench/make_report_files" "$scratch" "$side" "$steps"
(cd "$scratch" && "$program" --max-zones 999 --csv budgets.csv --report report.html \
  --zone-names names.txt)

/usr/bin/python3 - "$scratch/report.html" "$scratch/budgets.csv" <<'PYTHON'
import sys
page = open(sys.argv[1], encoding="utf-8").read()
start = page.index('id="varnostelk-data">')
end = page.index("</script>", start)
rows = sum(1 for _ in open(sys.argv[2])) - 1
mb = lambda size: "%.1f MB" % (size / 1e6)
print("budget table: %d rows, %s" % (rows, mb(len(open(sys.argv[2]).read()))))
print("report: %s = data block %s + the rest %s" % (mb(len(page.encode())), mb(end - start),
                                                       mb(len(page.encode()) - (end - start))))
PYTHON

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/python3 - "$chromium" "$scratch/report.html" "$rounds" <<'PYTHON'
import os, re, shutil, statistics, subprocess, sys, tempfile
chromium, page, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
times = {"data-paint-ms": [], "data-load-ms": [], "data-ready-ms": []}
for _ in range(rounds):
    profile = tempfile.mkdtemp()
    command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=" + profile, "--virtual-time-budget=120000", "--dump-dom",
               "file://" + page] + (["--no-sandbox"] if os.getuid() == 0 else [])
    browser = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    head = browser.stdout.read(1000).decode()
    browser.kill()
    browser.wait()
    shutil.rmtree(profile, ignore_errors=True)
    for name in times:
        found = re.search(name + r'="(\d+)"', head)
        if found:
            times[name].append(int(found.group(1)) / 1000)
for name, label in (("data-paint-ms", "first paint"), ("data-load-ms", "load event"),
                    ("data-ready-ms", "data read")):
    if times[name]:
        print("%-11s %6.2f s (median of %d; %s)" % (label, statistics.median(times[name]),
              len(times[name]), ", ".join("%.2f" % t for t in times[name])))
PYTHON
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
