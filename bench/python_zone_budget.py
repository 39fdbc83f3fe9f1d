"""varnostelk.zone_budget beside the program's own run with --csv, on the same files.

    python bench/python_zone_budget.py PROGRAM GENERATOR [ROUNDS]

Run by bench/python-throughput.sh, which builds the program and the generator of the
throughput benchmark's files (bench/make_throughput_files) and installs the module. Writes a
budget file of 200 x 250 x 20 cells (1,000,000) with 10 time steps of nine records each and its
zone file (zone runs and two composite zones) into a scratch folder, warms the page cache,
then times in turn, over ROUNDS rounds (default 11): the program writing its listing and the
CSV table, and zone_budget on the zone file, in this process. Prints the medians, their ratio,
and the peak resident memory of the program, of an interpreter that has imported the module
and pandas, and of one that has also made the frame, beside the frame's own size.
"""

import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pandas as pd

import varnostelk

SHAPE = ("200", "250", "20")
STEPS = "10"

PEAK_OF_CALL = """
import resource, sys
import pandas, varnostelk
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
frame = varnostelk.zone_budget("M2.BUD", "M2.ZON")
print(before, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
"""


def seconds(action) -> float:
    start = time.perf_counter()
    action()
    return time.perf_counter() - start


def peak_of_child(command) -> int:
    """Peak resident memory in kilobytes of a command, measured by a process of its own
    whose only child it is."""
    measure = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:], check=True,"
               " stdout=subprocess.DEVNULL);"
               " print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    done = subprocess.run([sys.executable, "-c", measure, *command], check=True,
                          capture_output=True, text=True)
    return int(done.stdout)


def peaks_of_call() -> tuple:
    """Peak resident memory in kilobytes of an interpreter that has imported pandas and the
    module, and of the same once it has made the frame."""
    done = subprocess.run([sys.executable, "-c", PEAK_OF_CALL, "call"], check=True,
                          capture_output=True, text=True)
    before, after = (int(n) for n in done.stdout.split())
    return before, after


def main() -> None:
    program, generator = (str(Path(a).resolve()) for a in sys.argv[1:3])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 11
    with tempfile.TemporaryDirectory(prefix="varnostelk-python-bench.") as scratch:
        os.chdir(scratch)
        subprocess.run([generator, scratch, *SHAPE, STEPS, "runs"], check=True)
        size = Path("M2.BUD").stat().st_size

        peak_program = peak_of_child([program, "--csv", "M2.csv"])
        peak_interpreter, peak_call = peaks_of_call()

        def run_program():
            subprocess.run([program, "--csv", "M2.csv"], check=True)

        def run_module():
            run_module.frame = varnostelk.zone_budget("M2.BUD", "M2.ZON")

        for _ in range(2):  # the page cache, and a check that both agree
            run_program()
            run_module()
        table = pd.read_csv("M2.csv", float_precision="round_trip")
        pd.testing.assert_frame_equal(run_module.frame, table, check_exact=True)
        frame_bytes = int(run_module.frame.memory_usage(deep=True).sum())

        program_times, module_times, ratios = [], [], []
        for round_number in range(rounds):
            # The two take turns at going first.
            if round_number % 2:
                t_module, t_program = seconds(run_module), seconds(run_program)
            else:
                t_program, t_module = seconds(run_program), seconds(run_module)
            program_times.append(t_program)
            module_times.append(t_module)
            ratios.append(t_module / t_program)

    load = " ".join(Path("/proc/loadavg").read_text().split()[:3])
    print(f"{os.cpu_count()} cores, load average {load}; {rounds} rounds, medians")
    print(f"budget file: 1,000,000 cells, {STEPS} time steps, {size / 1e6:.1f} MB;"
          f" frame of {len(run_module.frame)} rows, {frame_bytes / 1e6:.2f} MB")
    t_program = statistics.median(program_times)
    t_module = statistics.median(module_times)
    print(f"  program --csv      {t_program:.4f} s  {size / 1e6 / t_program:6.0f} MB/s")
    print(f"  zone_budget        {t_module:.4f} s  {size / 1e6 / t_module:6.0f} MB/s")
    print(f"  zone_budget / program x{statistics.median(ratios):.3f}"
          " (median of the rounds' ratios)")
    print(f"  peak RSS: program {peak_program / 1024:.1f} MB; interpreter with pandas and the"
          f" module {peak_interpreter / 1024:.1f} MB, after the call {peak_call / 1024:.1f} MB"
          f" (+{(peak_call - peak_interpreter) / 1024:.1f} MB)")


if __name__ == "__main__":
    main()
