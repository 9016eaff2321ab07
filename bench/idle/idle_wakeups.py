#!/usr/bin/env python3
"""Counts how often an idle Korvane wakes up, in the three idle states the goals name.

For each state, starts `korvane --simulate=<devices>` with its own private HOME, XDG folders and runtime
folder, waits until start-up has settled, then sums the context switches (voluntary + involuntary) of all
its threads over the measuring time and prints wake-ups per second against the goal of at most one per
second: a mouse on its cable (`cable`), a receiver whose mouse is out of reach (`receiver-away`), and
nothing plugged (`none`). The exit code is 1 when a state misses its goal.

Run by hand, not in CI:
    bench/idle/idle_wakeups.py [--duration 60] [--settle 5] [--display offscreen|xvfb] [--binary PATH]
                               [--simulate cable,receiver-away,none]
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
CANDIDATES = ["build/release/bin/korvane", "build-app/bin/korvane", "build/test/bin/korvane"]


def find_binary(given):
    if given:
        return given
    for relative in CANDIDATES:
        path = os.path.join(TOP, relative)
        if os.access(path, os.X_OK):
            return path
    sys.exit("korvane not found; build it (./build.sh build) or pass --binary")


def thread_switches(pid):
    """{tid: (name, switches)} of the process's live threads."""
    result = {}
    task_dir = "/proc/%d/task" % pid
    try:
        tids = os.listdir(task_dir)
    except OSError:
        return result
    for tid in tids:
        name, total = "?", 0
        try:
            with open(os.path.join(task_dir, tid, "status")) as status:
                for line in status:
                    key, _, value = line.partition(":")
                    if key == "Name":
                        name = value.strip()
                    elif key in ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"):
                        total += int(value)
        except OSError:
            continue  # the thread ended while we looked
        result[int(tid)] = (name, total)
    return result


def start_xvfb(env):
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb is not installed (apt-get install xvfb)")
    for number in range(90, 120):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number):
            server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1.0)
            env["DISPLAY"] = ":%d" % number
            env.pop("WAYLAND_DISPLAY", None)
            env["QT_QPA_PLATFORM"] = "xcb"
            return server
    sys.exit("no free X display number")


GOAL_PER_SECOND = 1.0


def measure(binary, devices, args):
    """Wake-ups per second of one idle run with these virtual devices; prints the threads' share."""
    home = tempfile.mkdtemp(prefix="korvane-idle-")
    os.chmod(home, 0o700)
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_RUNTIME_DIR": home,
        "QT_QPA_PLATFORM": "offscreen",
    })
    env.pop("KORVANE_LOG", None)
    xvfb = start_xvfb(env) if args.display == "xvfb" else None
    program = subprocess.Popen([binary, "--simulate=%s" % devices], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(args.settle)
        if program.poll() is not None:
            sys.exit("korvane ended during start-up with code %d" % program.returncode)
        # Sample every second so threads that come and go are still counted.
        first = thread_switches(program.pid)
        last = dict(first)
        seen = {tid: count for tid, (_, count) in first.items()}
        counted = {}
        names = {tid: name for tid, (name, _) in first.items()}
        end = time.monotonic() + args.duration
        while time.monotonic() < end:
            time.sleep(min(1.0, max(0.0, end - time.monotonic())))
            now = thread_switches(program.pid)
            for tid, (name, count) in now.items():
                names[tid] = name
                counted[tid] = counted.get(tid, 0) + count - seen.get(tid, 0)
                seen[tid] = count
            last = now
        if program.poll() is not None:
            sys.exit("korvane ended while being measured (code %d)" % program.returncode)
    finally:
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(5)
        except subprocess.TimeoutExpired:
            program.kill()
        if xvfb:
            xvfb.terminate()
        shutil.rmtree(home, ignore_errors=True)

    rate = sum(counted.values()) / args.duration
    print("korvane --simulate=%s idle, %s display, %.0f s measured" % (devices, args.display, args.duration))
    for tid in sorted(counted, key=lambda t: -counted[t]):
        if counted[tid] == 0:
            continue
        print("  thread %-7d %-16s %6d switches  %7.2f /s" % (tid, names.get(tid, "?"), counted[tid],
                                                             counted[tid] / args.duration))
    print("  threads alive at the end: %d" % len(last))
    return rate


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--duration", type=float, default=60.0, help="seconds to measure each (default 60)")
    parser.add_argument("--settle", type=float, default=5.0, help="seconds to wait after start (default 5)")
    parser.add_argument("--display", choices=["offscreen", "xvfb"], default="offscreen")
    parser.add_argument("--binary", help="the korvane executable")
    parser.add_argument("--simulate", default="cable,receiver-away,none",
                        help="comma-separated device sets for --simulate, one run each")
    args = parser.parse_args()

    binary = find_binary(args.binary)
    results = [(devices, measure(binary, devices, args)) for devices in args.simulate.split(",") if devices]
    print("")
    print("%-16s %12s  %s" % ("devices", "wake-ups/s", "goal <= %.2f" % GOAL_PER_SECOND))
    missed = False
    for devices, rate in results:
        met = rate <= GOAL_PER_SECOND
        missed = missed or not met
        print("%-16s %12.2f  %s" % (devices, rate, "met" if met else "NOT met"))
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
