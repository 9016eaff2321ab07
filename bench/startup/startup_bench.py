#!/usr/bin/env python3
"""Start-up of Korvane to its first painted frame, against two Qt windows of the same Qt.

Runs `korvane --simulate` and two floors N times each, in rotating order, under Xvfb (one server for
the whole series, through xvfb-run -a) and with the offscreen platform. The floors are the program
`empty_window`: a QApplication with one frameless 1300x788 widget ("empty"), and the same window
drawing one line of text (`empty_window --one-line`, "text"), which pays what any window with text
pays once (the font configuration, a font, its glyphs). All print one line when their first frame is
painted (KORVANE_REPORT_FIRST_FRAME) and end right after (KORVANE_QUIT_AFTER_FIRST_FRAME):
    first-frame ms=<age by /proc/self/stat> mono_ns=<CLOCK_MONOTONIC> vmrss_kib=<..> vmhwm_kib=<..>

Measured per run:
  wall   the script's clock from just before exec to the arrival of that line (the headline figure)
  proc   the process's own age at the frame, from its kernel start time (tick resolution, ~10 ms)
  rss    VmRSS and VmHWM of the process at the frame, in MiB
The Xvfb server runs with -noreset, as a desktop's server does: without it, every program's exit
resets the server and the next start waits for that, which added ~20 ms to both programs here.
Every run gets fresh HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR folders, so Korvane
never touches the user's files, every start is a first start, and single-instance never blocks.
With --reuse-folders one set of folders serves all runs of a display (the first, discarded warm-up
run creates the settings database; the measured runs are ordinary starts).

Goals: wall time korvane/empty <= 1.5, VmRSS difference <= 15 MiB. The ratio to the text window is
printed beside it, with the load average at the start and the end of each series (the machine may be
shared: compare ratios from one run, not times from different runs).

Run by hand, not in CI:
    bench/startup/startup_bench.py [--runs 10] [--displays xvfb,offscreen] [--build DIR]
"""
import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
BUILD_CANDIDATES = ["build-startbench", "build/bench", "build/release"]
TIME_GOAL = 1.5
RSS_GOAL_MIB = 15.0
INNER_FLAG = "--inner-display"


def find_build(given):
    candidates = [given] if given else [os.path.join(TOP, c) for c in BUILD_CANDIDATES]
    for build in candidates:
        korvane = os.path.join(build, "bin", "korvane")
        empty = os.path.join(build, "bench", "empty_window")
        if os.access(korvane, os.X_OK) and os.access(empty, os.X_OK):
            return korvane, empty
    sys.exit("korvane and bench/empty_window not found in %s; build with -DKORVANE_BUILD_BENCH=ON "
             "or pass --build" % ", ".join(candidates))


def private_folders(root):
    folders = {"HOME": root, "XDG_DATA_HOME": os.path.join(root, "data"),
               "XDG_CONFIG_HOME": os.path.join(root, "config"), "XDG_RUNTIME_DIR": os.path.join(root, "run")}
    for path in folders.values():
        os.makedirs(path, mode=0o700, exist_ok=True)
    return folders


def parse_report(line):
    fields = dict(part.split("=", 1) for part in line.split()[1:] if "=" in part)
    return {"proc_ms": float(fields["ms"]), "mono_ns": int(fields["mono_ns"]),
            "rss_mib": int(fields["vmrss_kib"]) / 1024.0, "hwm_mib": int(fields["vmhwm_kib"]) / 1024.0}


def run_once(command, env, timeout):
    """One start to the first frame: the report's figures plus 'wall_ms', or None with a reason."""
    start_ns = time.monotonic_ns()
    program = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + timeout
    pending = b""
    report = None
    try:
        while report is None:
            left = deadline - time.monotonic()
            if left <= 0:
                return None, "no first frame within %.0f s" % timeout
            ready, _, _ = select.select([program.stdout], [], [], left)
            if not ready:
                continue
            chunk = os.read(program.stdout.fileno(), 4096)
            arrival_ns = time.monotonic_ns()
            if not chunk:
                return None, "ended with code %s before its first frame" % program.wait()
            pending += chunk
            for line in pending.decode(errors="replace").splitlines():
                if line.startswith("first-frame "):
                    report = parse_report(line)
                    report["wall_ms"] = (arrival_ns - start_ns) / 1e6
                    # The same interval by the process's clock at the frame: no pipe, no wake-up.
                    report["mono_ms"] = (report["mono_ns"] - start_ns) / 1e6
                    break
    finally:
        if program.poll() is None:
            try:
                program.wait(5)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
    return report, None


def measure(display, korvane, empty, args):
    """{'korvane': [reports], 'empty': [reports]} for one display."""
    base_env = dict(os.environ)
    for name in ("KORVANE_LOG", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
        base_env.pop(name, None)
    base_env["QT_QPA_PLATFORM"] = "xcb" if display == "xvfb" else "offscreen"
    base_env["KORVANE_REPORT_FIRST_FRAME"] = "1"
    base_env["KORVANE_QUIT_AFTER_FIRST_FRAME"] = "1"
    commands = {"korvane": [korvane, "--simulate=%s" % args.simulate], "empty": [empty],
                "text": [empty, "--one-line"]}
    names = ["empty", "text", "korvane"]
    results = {name: [] for name in names}
    scratch = tempfile.mkdtemp(prefix="korvane-startup-")
    shared = private_folders(os.path.join(scratch, "shared")) if args.reuse_folders else None
    try:
        total = args.warmup + args.runs
        for index in range(total):
            shift = index % len(names)  # each program goes first, second and last equally often
            for name in names[shift:] + names[:shift]:
                env = dict(base_env)
                env.update(shared or private_folders(os.path.join(scratch, "%s-%d" % (name, index))))
                report, failure = run_once(commands[name], env, args.timeout)
                if report is None:
                    sys.exit("%s (%s): %s" % (name, display, failure))
                if index >= args.warmup:
                    results[name].append(report)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return results


def median(reports, key):
    return statistics.median(r[key] for r in reports)


def load_text():
    return "%.2f %.2f %.2f" % os.getloadavg()


def print_results(display, results, args, load_before):
    k, e, t = results["korvane"], results["empty"], results["text"]
    print("== %s: %d runs each, rotating order, %d warm-up, korvane --simulate=%s, %s folders" %
          (display, len(k), args.warmup, args.simulate, "reused" if args.reuse_folders else "fresh"))
    print("  load average (1, 5, 15 min): %s before, %s after" % (load_before, load_text()))
    print("  %-14s %9s %9s %9s %9s %9s %9s" % ("median", "wall ms", "min", "max", "proc ms", "VmRSS", "VmHWM"))
    for name, reports in (("empty_window", e), ("text_window", t), ("korvane", k)):
        walls = [r["wall_ms"] for r in reports]
        print("  %-14s %9.1f %9.1f %9.1f %9.1f %7.1f M %7.1f M" %
              (name, statistics.median(walls), min(walls), max(walls), median(reports, "proc_ms"),
               median(reports, "rss_mib"), median(reports, "hwm_mib")))
    ratio = median(k, "wall_ms") / median(e, "wall_ms")
    mono_ratio = median(k, "mono_ms") / median(e, "mono_ms")
    text_ratio = median(k, "wall_ms") / median(t, "wall_ms")
    text_mono_ratio = median(k, "mono_ms") / median(t, "mono_ms")
    rss_diff = median(k, "rss_mib") - median(e, "rss_mib")
    hwm_diff = median(k, "hwm_mib") - median(e, "hwm_mib")
    print("  time ratio korvane/empty: %.2f x (goal <= %.1f x: %s); by the processes' own clock %.2f x" %
          (ratio, TIME_GOAL, "met" if ratio <= TIME_GOAL else "NOT met", mono_ratio))
    print("  time ratio korvane/text:  %.2f x; by the processes' own clock %.2f x (text/empty %.2f x)" %
          (text_ratio, text_mono_ratio, median(t, "wall_ms") / median(e, "wall_ms")))
    print("  VmRSS above empty: %.1f MiB (goal <= %.0f MiB: %s); VmHWM above empty: %.1f MiB" %
          (rss_diff, RSS_GOAL_MIB, "met" if rss_diff <= RSS_GOAL_MIB else "NOT met", hwm_diff))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=10, help="measured runs of each program (default 10)")
    parser.add_argument("--warmup", type=int, default=1, help="discarded runs of each first (default 1)")
    parser.add_argument("--displays", default="xvfb,offscreen", help="comma list of xvfb, offscreen")
    parser.add_argument("--build", help="build folder holding bin/korvane and bench/empty_window")
    parser.add_argument("--simulate", default="both", help="devices for korvane --simulate (default both)")
    parser.add_argument("--reuse-folders", action="store_true",
                        help="one set of private folders per display: ordinary starts, not first starts")
    parser.add_argument("--timeout", type=float, default=30.0, help="seconds per start (default 30)")
    parser.add_argument(INNER_FLAG, dest="inner", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.runs < 1 or args.warmup < 0:
        sys.exit("--runs must be at least 1 and --warmup not negative")
    korvane, empty = find_build(args.build)

    if args.inner:  # inside xvfb-run: one X server for the whole series
        load_before = load_text()
        print_results(args.inner, measure(args.inner, korvane, empty, args), args, load_before)
        return
    print("korvane: %s\nempty:   %s" % (korvane, empty))
    for display in [d.strip() for d in args.displays.split(",") if d.strip()]:
        if display == "offscreen":
            load_before = load_text()
            print_results(display, measure(display, korvane, empty, args), args, load_before)
        elif display == "xvfb":
            if not shutil.which("xvfb-run"):
                sys.exit("xvfb-run is not installed (apt-get install xvfb)")
            inner = []  # the same options, less --displays (as "--displays=V" or "--displays V")
            skip = False
            for arg in sys.argv[1:]:
                if skip or arg.startswith("--displays="):
                    skip = False
                elif arg == "--displays":
                    skip = True
                else:
                    inner.append(arg)
            code = subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24 -nolisten tcp -noreset",
                                    sys.executable, os.path.abspath(__file__), INNER_FLAG, "xvfb",
                                    "--build", os.path.dirname(os.path.dirname(korvane))] + inner)
            if code != 0:
                sys.exit("the Xvfb series failed (code %d)" % code)
        else:
            sys.exit("unknown display %r (xvfb or offscreen)" % display)


if __name__ == "__main__":
    main()
