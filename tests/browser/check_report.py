#!/usr/bin/python3
"""The report of the bundled example, opened in a real headless browser.

Runs the program on the bundled example with --csv, --report and --zone-names, once on the
whole budget file and once on a copy cut short inside a record, opens each report in headless
Chromium and checks that the page loads without a script error or console message, that its
script ran to the end, that it is not blank (headings, charts, tables), that the stopped run's
page says why it stopped, and that the data block holds exactly the columns and values of the
CSV of the same run. With a folder of a budget file of the newer layout (model.cbc and its grid
file model.dis.grb, 3 layers), the report of a run with a zone a layer is checked the same way.

    check_report.py PROGRAM EXAMPLE_DIRECTORY SCRATCH_DIRECTORY [NEWER_LAYOUT_DIRECTORY]

Chromium is the first of $VARNOSTELK_CHROMIUM, chromium on PATH, /usr/bin/chromium. Without one
the check is skipped (status 77), except under CI, where it fails.
"""
import html.parser
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile

import decode_data_block

SKIPPED = 77


def find_chromium():
    for candidate in (os.environ.get("VARNOSTELK_CHROMIUM"), shutil.which("chromium"),
                      "/usr/bin/chromium"):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    return None


def open_in_browser(chromium, page):
    """The page's DOM once its scripts have run, and the browser's console lines."""
    profile = tempfile.mkdtemp(prefix="varnostelk-chromium-")
    try:
        command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--user-data-dir=" + profile, "--enable-logging=stderr",
                   "--v=0", "--virtual-time-budget=10000", "--dump-dom"]
        # Chromium's sandbox refuses to start as root.
        if os.getuid() == 0:
            command.append("--no-sandbox")
        command.append("file://" + os.path.abspath(page))
        result = subprocess.run(command, capture_output=True, text=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    if result.returncode != 0:
        raise AssertionError("chromium exited with status %d:\n%s" % (result.returncode,
                                                                        result.stderr[-3000:]))
    console = [line for line in result.stderr.splitlines() if ":CONSOLE" in line]
    return result.stdout, console


class PageReader(html.parser.HTMLParser):
    """What the check needs of the DOM: the root's attributes, headings, charts, scripts."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = {}
        self.headings = []
        self.charts = 0
        self.table_cells = 0
        self.scripts = {}
        self.text = []
        self._script = None
        self._heading = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "html":
            self.root = attrs
        elif tag == "svg" and "chart" in (attrs.get("class") or ""):
            self.charts += 1
        elif tag == "td":
            self.table_cells += 1
        elif tag in ("script", "style"):
            self._script = attrs.get("id", "") if tag == "script" else "style"
            self.scripts.setdefault(self._script, "")
        elif tag in ("h1", "h2", "h3"):
            self._heading = ""

    def handle_endtag(self, tag):
        if tag in ("script", "style"):
            self._script = None
        elif tag in ("h1", "h2", "h3") and self._heading is not None:
            self.headings.append(" ".join(self._heading.split()))
            self._heading = None

    def handle_data(self, data):
        if self._script is not None:
            self.scripts[self._script] += data
            return
        self.text.append(data)
        if self._heading is not None:
            self._heading += data


def check_data_block(block, table_text):
    """The data block decoded to CSV (decode_data_block.py, the decoder of docs/report.md) is
    the table byte for byte; the number of its rows."""
    decoded = io.StringIO(newline="")
    decode_data_block.decode(block, decoded)
    if decoded.getvalue() != table_text:
        got, expected = decoded.getvalue().splitlines(), table_text.splitlines()
        for number, (line, wanted) in enumerate(zip(got, expected)):
            if line != wanted:
                raise AssertionError("line %d is %r, the CSV has %r" % (number + 1, line, wanted))
        raise AssertionError("%d lines, the CSV has %d" % (len(got), len(expected)))
    return table_text.count("\n") - 1


EXAMPLE_HEADINGS = ("Zone budgets", "Summary", "Water exchanged between zones",
                    "Budgets over time", "Zone 3 drain corridor", "Composite zone A zones 3 and 4")
NEWER_LAYOUT_HEADINGS = ("Zone budgets", "Summary", "Water exchanged between zones",
                         "Budgets over time", "Zone 1", "Zone 3")


def check_report(chromium, page, table_text, stopped, headings=EXAMPLE_HEADINGS, charts=24):
    dom, console = open_in_browser(chromium, page)
    if console:
        raise AssertionError("console messages:\n" + "\n".join(console))
    reader = PageReader()
    reader.feed(dom)
    if reader.root.get("data-errors"):
        raise AssertionError("script errors: " + reader.root["data-errors"])
    rows = check_data_block(reader.scripts.get("varnostelk-data", ""), table_text)
    if reader.root.get("data-ready") != str(rows):
        raise AssertionError("the page's script did not finish (data-ready %r, %d rows)"
                             % (reader.root.get("data-ready"), rows))
    for heading in headings:
        if heading not in reader.headings:
            raise AssertionError("no heading %r among %r" % (heading, reader.headings))
    # Three charts for each zone and composite zone; the exchange table and the numbers.
    if reader.charts != charts or reader.table_cells < 100:
        raise AssertionError("%d charts and %d table cells" % (reader.charts, reader.table_cells))
    text = " ".join("".join(reader.text).split())
    if stopped and "The run stopped early. the budget file ends inside" not in text:
        raise AssertionError("the stopped run's page does not say why it stopped")
    if not stopped and "stopped" in text:
        raise AssertionError("the complete run's page says it stopped")
    return rows


def run_program(program, directory, expected_status,
                options=("--zone-names", "zone-names.txt")):
    result = subprocess.run([program, "--csv", "budgets.csv", "--report", "report.html",
                             *options], cwd=directory, capture_output=True, text=True, timeout=120)
    if result.returncode != expected_status:
        raise AssertionError("the program exited with %d, not %d: %s"
                             % (result.returncode, expected_status, result.stderr))
    with open(os.path.join(directory, "budgets.csv"), newline="") as table:
        return table.read()


def main():
    program, example, scratch = (os.path.abspath(argument) for argument in sys.argv[1:4])
    chromium = find_chromium()
    if chromium is None:
        print("no chromium: set VARNOSTELK_CHROMIUM or install chromium")
        return 1 if os.environ.get("CI") else SKIPPED
    shutil.rmtree(scratch, ignore_errors=True)
    for case, stopped in (("complete", False), ("stopped", True)):
        directory = os.path.join(scratch, case)
        os.makedirs(directory)
        for name in ("M2.ZON", "layer3.zon", "zone-names.txt"):
            shutil.copy(os.path.join(example, name), directory)
        with open(os.path.join(example, "compact", "M2.BUD"), "rb") as budget:
            data = budget.read()
        with open(os.path.join(directory, "M2.BUD"), "wb") as budget:
            # Cut inside a record of the last time step: three time steps are reported.
            budget.write(data[:len(data) * 7 // 8] if stopped else data)
        table = run_program(program, directory, 1 if stopped else 0)
        rows = check_report(chromium, os.path.join(directory, "report.html"), table, stopped)
        print("%s run: the report opened without errors; its data block equals the CSV's %d rows"
              % (case, rows))
    if len(sys.argv) > 4:
        newer = os.path.abspath(sys.argv[4])
        directory = os.path.join(scratch, "newer-layout")
        os.makedirs(directory)
        with open(os.path.join(directory, "layers.zon"), "w") as zones:
            zones.write("3 20 30\n" + "".join("CONSTANT  %10d\n" % layer for layer in (1, 2, 3)))
        table = run_program(program, directory, 0,
                            ("--budget", os.path.join(newer, "model.cbc"), "--grid",
                             os.path.join(newer, "model.dis.grb"), "--zones", "layers.zon",
                             "--listing", "layers.bal"))
        rows = check_report(chromium, os.path.join(directory, "report.html"), table, False,
                            NEWER_LAYOUT_HEADINGS, 9)
        print("newer-layout run: the report opened without errors; its data block equals the "
              "CSV's %d rows" % rows)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as failure:
        print("FAILED: %s" % failure)
        sys.exit(1)
