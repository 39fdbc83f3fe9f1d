"""Labels that are not plain text, and the rules of names: the frame shows a label as the
program's table and report do, and names given to zone_budget keep the rules of a names file
(--zone-names), with the program's words."""

import json
import re

import numpy as np
import pandas as pd
import pytest

import varnostelk
from budget_files import record, two_zone_model, write, zone_file_text

ZONES = np.array([[[1, 1, 2], [2, 0, 1]]])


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
    assert data["columns"] == (tmp_path / "program.csv").read_text().splitlines()[0].split(",")
    terms = [data["keys"][key][3] for step in data["steps"] for key in data["layouts"][step[3]]]
    assert terms == program.table.term.tolist()
    # The frame is the table.
    frame = varnostelk.zone_budget(tmp_path / "m.bud", zones)
    pd.testing.assert_frame_equal(frame, program.table, check_exact=True)


@pytest.fixture
def model(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    return write(tmp_path / "model.bud", two_zone_model())


def test_names_within_the_rules_are_taken(model):
    long_name = "\u00e9" * 200  # 200 characters, 400 bytes of UTF-8
    frame = varnostelk.zone_budget(model, ZONES, names={0: "outside", 2: long_name, 25: "far"})
    assert frame[frame.zone == 2].zone_name.iloc[0] == long_name
    frame = varnostelk.zone_budget(model, ZONES, names={30: "far"}, max_zones=30)
    assert frame.zone_name.isna().all()


@pytest.mark.parametrize(
    "names, keywords, message",
    [
        ({26: "far"}, {}, "names: zone 26 is outside 0 to 25"),
        ({31: "far"}, {"max_zones": 30}, "names: zone 31 is outside 0 to 30"),
        ({-1: "below"}, {}, "names: zone -1 is outside 0 to 25"),
        ({np.int64(1): " \t "}, {}, "names: zone 1 has no name"),
        ({1: ""}, {}, "names: zone 1 has no name"),
        ({2: "x" * 201}, {}, "names: the name of zone 2 has 201 characters; a name has at most 200"),
    ],
    ids=["above 25", "above max_zones", "negative", "blank", "empty", "201 characters"],
)
def test_names_a_names_file_refuses_are_refused(model, names, keywords, message):
    with pytest.raises(varnostelk.Error) as raised:
        varnostelk.zone_budget(model, ZONES, names=names, **keywords)
    assert str(raised.value) == message


def test_a_zone_number_beyond_64_bits_is_outside_the_zones(model):
    with pytest.raises(varnostelk.Error, match="is outside 0 to 25"):
        varnostelk.zone_budget(model, ZONES, names={2**70: "far"})


def test_names_are_refused_in_the_programs_words(model, run_program):
    write(model.parent / "model.zon", zone_file_text(ZONES))
    write(model.parent / "names.txt", "2 " + "x" * 201 + "\n")
    program = run_program("model.bud", "model.zon",
                          ["--report", "r.html", "--zone-names", "names.txt"])
    assert program.status == 1
    with pytest.raises(varnostelk.Error) as raised:
        varnostelk.zone_budget(model, ZONES, names={2: "x" * 201})
    fault = str(raised.value).removeprefix("names: ")
    assert program.message.startswith(fault + ': "2 xxx')


@pytest.mark.parametrize(
    "name, message",
    [
        ("3", 'the composite zone "3" is named like a zone number'),
        (" 07 ", 'the composite zone " 07 " is named like a zone number'),
        ("-1", 'the composite zone "-1" is named like a zone number'),
        ("", 'the composite zone "" has no name'),
        ("  ", 'the composite zone "  " has no name'),
        ("y" * 201, "has 201 characters; a name has at most 200"),
    ],
    ids=["a number", "a number with blanks and a zero", "negative", "empty", "blank", "long"],
)
def test_composites_named_like_a_zone_number_or_not_at_all_are_refused(model, name, message):
    with pytest.raises(varnostelk.Error) as raised:
        varnostelk.zone_budget(model, ZONES, {"upper": [1], name: [1, 2]})
    assert str(raised.value).startswith("composites: ")
    assert message in str(raised.value)


def test_composites_may_have_names_that_hold_digits(model):
    frame = varnostelk.zone_budget(model, ZONES, {"A1": [1], "1A": [2], "3.5": [1, 2]})
    assert frame.composite.dropna().unique().tolist() == ["A1", "1A", "3.5"]


def test_a_term_labelled_as_a_row_of_another_kind_is_told_apart(tmp_path, run_program):
    # Terms labelled TOTAL and ZONE show with their first character escaped, in the table and
    # the frame alike: a row whose term reads TOTAL is always a total.
    zones = np.array([[[1, 2]]])
    write(tmp_path / "m.bud", b"".join(
        record(1, 1, label, np.array([[[1.5, -2.0]]]))
        for label in ("           TOTAL", "            ZONE", "         STORAGE")))
    write(tmp_path / "m.zon", zone_file_text(zones))
    program = run_program(tmp_path / "m.bud", tmp_path / "m.zon")
    assert program.status == 0, program.stderr
    frame = varnostelk.zone_budget(tmp_path / "m.bud", zones)
    pd.testing.assert_frame_equal(frame, program.table, check_exact=True)
    zone_one = frame[frame.zone == 1]
    assert zone_one.term.tolist().count("\\x54OTAL") == 2
    assert zone_one.term.tolist().count("\\x5AONE") == 2
    totals = zone_one[zone_one.term == "TOTAL"]
    assert totals.direction.tolist() == ["in", "out"]
    assert totals.value.tolist() == [4.5, 0.0]
