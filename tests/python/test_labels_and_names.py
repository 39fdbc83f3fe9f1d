"""Labels that are not plain text: the frame shows a label as the program's table and report
do."""

import json
import re

import numpy as np
import pandas as pd
import pytest

import varnostelk
from budget_files import record, write, zone_file_text


def escapes(codes) -> str:
    return "".join(f"\\x{code:02X}" for code in codes)


# Labels as the budget file holds them (each character one byte) and as the outputs show them.
LABELS = [
    ("".join(map(chr, range(0x00, 0x10))), escapes(range(0x00, 0x10))),
    ("".join(map(chr, range(0x10, 0x20))), escapes(range(0x10, 0x20))),
    ("DEL\x7f", "DEL\\x7F"),
    ("C:\\TEMP", "C:\\x5CTEMP"),
    ('RIVER, "N"', 'RIVER, "N"'),
    ("\xc3\x89TANG", "\\xC3\\x89TANG"),  # the UTF-8 bytes of a letter are bytes too
    *(("".join(map(chr, range(first, first + 16))), escapes(range(first, first + 16)))
      for first in range(0x80, 0x100, 16)),
]


def data_block(page: str) -> dict:
    block = re.search(r'<script type="application/json" id="varnostelk-data">(.*?)</script>',
                      page, re.S).group(1)
    return json.loads(block)


def test_labels_read_alike_from_the_table_the_report_and_the_frame(tmp_path, run_program):
    zones = np.array([[[1, 2]]])
    write(tmp_path / "m.bud", b"".join(
        record(1, 1, label, np.array([[[1.5, -2.0]]])) for label, _ in LABELS))
    write(tmp_path / "m.zon", zone_file_text(zones))
    program = run_program(tmp_path / "m.bud", tmp_path / "m.zon",
                          ["--report", str(tmp_path / "m.html")])
    assert program.status == 0, program.stderr
    # pandas reads the table (as UTF-8 text); its labels are the shown ones.
    shown = [text for _, text in LABELS]
    zone_one_in = program.table[(program.table.zone == 1) & (program.table.direction == "in")]
    assert zone_one_in.term.tolist()[: len(shown)] == shown
    # The report's data block holds the table's rows.
    data = data_block((tmp_path / "m.html").read_text(encoding="utf-8"))
    assert data["columns"] == list(program.table.columns)
    assert [row[6] for row in data["rows"]] == program.table.term.tolist()
    # The frame is the table.
    frame = varnostelk.zone_budget(tmp_path / "m.bud", zones)
    pd.testing.assert_frame_equal(frame, program.table, check_exact=True)
