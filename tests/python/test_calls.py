"""Calls from other threads, the GIL given up while a call reads, and Ctrl-C during a call."""

import os
import signal
import subprocess
import sys
import textwrap
import threading
import time
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import varnostelk
from budget_files import two_zone_model, write, zone_file_text
from conftest import EXAMPLE

ZONES = np.array([[[1, 1, 2], [2, 0, 1]]])


def test_runs_from_other_threads_at_once_give_the_frame_of_the_main_thread(monkeypatch):
    monkeypatch.chdir(EXAMPLE)
    expected = varnostelk.zone_budget("compact/M2.BUD", "M2.ZON")
    frames, failures = {}, []

    def call(n):
        try:
            frames[n] = varnostelk.zone_budget("compact/M2.BUD", "M2.ZON")
        except BaseException as error:  # the test reports it below
            failures.append(error)

    threads = [threading.Thread(target=call, args=(n,)) for n in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=60)
    assert not failures and len(frames) == 4
    for frame in frames.values():
        pd.testing.assert_frame_equal(frame, expected, check_exact=True)


def test_error_from_another_thread(tmp_path):
    failures = []

    def call():
        try:
            varnostelk.zone_budget(tmp_path / "missing.bud", ZONES)
        except varnostelk.Error as error:
            failures.append(error)

    thread = threading.Thread(target=call)
    thread.start()
    thread.join(timeout=60)
    assert len(failures) == 1 and failures[0].unit == 12


def test_call_gives_up_the_gil_while_it_reads(tmp_path):
    # The zone file is a FIFO: the call waits in its open until this thread, which needs the
    # GIL to run, opens it for writing and writes the zone file.
    write(tmp_path / "m.bud", two_zone_model())
    os.mkfifo(tmp_path / "m.zon")
    result = {}
    thread = threading.Thread(
        target=lambda: result.update(frame=varnostelk.zone_budget(tmp_path / "m.bud", tmp_path / "m.zon"))
    )
    thread.start()
    with open(tmp_path / "m.zon", "w") as fifo:
        fifo.write(zone_file_text(ZONES))
    thread.join(timeout=60)
    expected = varnostelk.zone_budget(tmp_path / "m.bud", ZONES)
    pd.testing.assert_frame_equal(result["frame"], expected)


INTERRUPTED_CALL = textwrap.dedent(
    """
    import signal, sys, time
    import varnostelk
    # Ctrl-C raises KeyboardInterrupt, as in an interpreter started from a terminal: one started
    # in the background of a script inherits SIGINT ignored.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    print("calling", flush=True)
    try:
        varnostelk.zone_budget(sys.argv[1], sys.argv[2])
    except KeyboardInterrupt:
        print("interrupted", flush=True)
        # The interpreter goes on, and the module works.
        varnostelk.zone_budget(sys.argv[1], sys.argv[3])
        print("went on", flush=True)
    """
)


def test_ctrl_c_during_a_call_raises_keyboard_interrupt_at_once(tmp_path):
    # The call waits for a zone file that is a FIFO nobody writes: a read that does not end.
    write(tmp_path / "m.bud", two_zone_model())
    write(tmp_path / "good.zon", zone_file_text(ZONES))
    os.mkfifo(tmp_path / "m.zon")
    child = subprocess.Popen(
        [sys.executable, "-c", INTERRUPTED_CALL, "m.bud", "m.zon", "good.zon"],
        cwd=tmp_path, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
    )
    try:
        assert child.stdout.readline() == "calling\n"
        time.sleep(0.3)  # into the call
        child.send_signal(signal.SIGINT)
        sent = time.monotonic()
        assert child.stdout.readline() == "interrupted\n"
        assert time.monotonic() - sent < 0.5
        assert child.stdout.readline() == "went on\n"
        assert child.wait(timeout=30) == 0
    finally:
        child.kill()
        child.wait()
