"""The worked example of docs/python.md is what the module does: its code, run in order from
the source root, prints the text shown under it."""

import contextlib
import io
import re

import pytest

from conftest import ROOT


def worked_example_blocks():
    page = (ROOT / "docs" / "python.md").read_text()
    section = page[page.index("## A worked example") : page.index("\n## zone_budget")]
    return re.findall(r"```(python|text)\n(.*?)```", section, re.S)


def test_worked_example_prints_what_the_manual_shows(monkeypatch):
    monkeypatch.chdir(ROOT)
    blocks = worked_example_blocks()
    namespace = {}
    compared = 0
    for n, (kind, text) in enumerate(blocks):
        if kind != "python" or "matplotlib" in text:  # the chart is drawn, not printed
            continue
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            exec(compile(text, f"docs/python.md block {n}", "exec"), namespace)
        if n + 1 < len(blocks) and blocks[n + 1][0] == "text":
            shown = [line.rstrip() for line in blocks[n + 1][1].splitlines()]
            assert [line.rstrip() for line in printed.getvalue().splitlines()] == shown
            compared += 1
    assert compared >= 2
