#!/usr/bin/python3
"""The report's data block decoded to the CSV table of the same run (the decoder of
docs/report.md), and, run as a program, the check that it is the table byte for byte:

    decode_data_block.py PROGRAM EXAMPLE_DIRECTORY SCRATCH_DIRECTORY
"""
import csv
import io
import json
import os
import shutil
import subprocess
import sys


def data_block(page):
    """The data block's text, from the page's text."""
    start = page.index('id="varnostelk-data">') + len('id="varnostelk-data">')
    return page[start:page.index("</script>", start)]


def decode(block, out):
    """Writes the CSV table that the data block holds to the text stream `out`."""
    data = json.loads(block, parse_float=str, parse_int=str)  # numbers keep their texts
    table = csv.writer(out, lineterminator="\n")
    table.writerow(data["columns"])
    for period, step, time, layout, values in data["steps"]:
        for key, value in zip(data["layouts"][int(layout)], values):
            table.writerow([period, step, time or "", *data["keys"][int(key)], value])


def main():
    program, example, scratch = (os.path.abspath(argument) for argument in sys.argv[1:4])
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    for name in ("M2.ZON", "layer3.zon", "zone-names.txt"):
        shutil.copy(os.path.join(example, name), scratch)
    cases = [("compact", "M2.BUD", 0), ("double", "M2.BUD", 0), ("plain", "M2.BUD", 0)]
    for variant, name, status in cases:
        shutil.copy(os.path.join(example, variant, name), os.path.join(scratch, "M2.BUD"))
        result = subprocess.run([program, "--csv", "budgets.csv", "--report", "report.html",
                                 "--zone-names", "zone-names.txt"], cwd=scratch,
                                capture_output=True, text=True, timeout=120)
        if result.returncode != status:
            print("FAILED: %s: the program exited with %d: %s"
                  % (variant, result.returncode, result.stderr))
            return 1
        with open(os.path.join(scratch, "report.html"), encoding="utf-8") as page:
            decoded = io.StringIO(newline="")
            decode(data_block(page.read()), decoded)
        with open(os.path.join(scratch, "budgets.csv"), newline="") as table:
            expected = table.read()
        if decoded.getvalue() != expected:
            print("FAILED: %s: the data block does not decode to the table" % variant)
            return 1
        print("%s: the data block decodes to the table, %d lines" % (variant, expected.count("\n")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
