#!/usr/bin/env python3
"""The installed program: start to main window shown, and memory at rest.

The Release build is installed into a new prefix (cmake --install), and the program is started
from there as a user starts it: from a home folder, on a real X server (Xvfb), with its own
runtime folder. Two figures:

- start to main window shown: bench/flood/window_probe starts the installed program and
  prints the milliseconds until its main window is mapped; median, min and max of N runs;
- memory at rest: once the program has opened its launch window, started its answer service
  and used no CPU for a while, the proportional set size (Pss, /proc/PID/smaps_rollup) of the
  program, each of its web engine helpers and its service, summed. Pss shares each shared
  page among the processes that map it, so the sum is what the program costs the machine.

    installed_bench.py --build build-release --probe build-release/bench/flood/window_probe
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, **kw)


def children(pid):
    return [int(c) for c in run(["ps", "-o", "pid=", "--ppid", str(pid)]).stdout.split()]


def tree(pid):
    pids = [pid]
    for child in children(pid):
        pids.extend(tree(child))
    return pids


def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def pss_kb(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
    return total


def wait_at_rest(pid, quiet=2.0, timeout=60.0):
    """Until the program, its helpers and its service have used no CPU for `quiet` seconds,
    with the service and the launch window's renderer running."""
    deadline = time.monotonic() + timeout
    last = None
    still_since = time.monotonic()
    while time.monotonic() < deadline:
        pids = tree(pid)
        names = [name_of(p) for p in pids]
        ready = "ornex-answerd" in names and names.count("QtWebEngineProc") >= 3
        ticks = cpu_ticks(pids)
        if ticks != last or not ready:
            last = ticks
            still_since = time.monotonic()
        elif time.monotonic() - still_since >= quiet:
            return pids
        time.sleep(0.1)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True, help="the Release build folder")
    parser.add_argument("--probe", required=True, help="bench/flood/window_probe")
    parser.add_argument("--runs", type=int, default=20, help="starts timed (default 20)")
    parser.add_argument("--rest-runs", type=int, default=3, help="memory samples (default 3)")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.probe = os.path.abspath(args.probe)

    work = tempfile.mkdtemp(prefix="installed-bench-")
    xvfb = None
    try:
        prefix = os.path.join(work, "prefix")
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "run")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        if run(["cmake", "--install", args.build, "--prefix", prefix]).returncode != 0:
            print("installed bench: cmake --install failed")
            return 1
        ornex = os.path.join(prefix, "bin", "ornex")
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        display = ":" + xvfb.stdout.readline().strip()
        env = {k: v for k, v in os.environ.items()
               if k not in ("ORNEX_DATA_DIR", "ORNEX_QA_SERVICE", "QT_QPA_PLATFORM")}
        env.update({"DISPLAY": display, "HOME": home, "XDG_RUNTIME_DIR": runtime,
                    "XDG_CACHE_HOME": os.path.join(home, ".cache")})

        starts = []
        for _ in range(args.runs):
            out = run([args.probe, "--keep-ms", "300", ornex], cwd=home, env=env,
                      timeout=60).stdout.strip()
            try:
                starts.append(float(out))
            except ValueError:
                pass

        samples = []
        for _ in range(args.rest_runs):
            proc = subprocess.Popen([ornex], cwd=home, env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            pids = wait_at_rest(proc.pid)
            if pids:
                sample = {"ornex": 0, "web engine helpers": 0, "ornex-answerd": 0, "helpers": 0}
                for pid in pids:
                    kb = pss_kb(pid)
                    name = name_of(pid)
                    if pid == proc.pid:
                        sample["ornex"] += kb
                    elif name == "ornex-answerd":
                        sample["ornex-answerd"] += kb
                    else:
                        sample["web engine helpers"] += kb
                        sample["helpers"] += 1
                samples.append(sample)
            proc.terminate()
            proc.wait()
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)

    cores = os.cpu_count()
    with open("/proc/meminfo") as f:
        memory_gb = int(f.readline().split()[1]) / 1024 / 1024
    print(f"installed bench: {time.strftime('%Y-%m-%d')}, {cores} cores, {memory_gb:.0f} GB, "
          f"Xvfb {display}, installed with cmake --install")
    if starts:
        print(f"installed start to main window shown: median {statistics.median(starts):.0f} ms, "
              f"min {min(starts):.0f}, max {max(starts):.0f} ({len(starts)} runs)")
    if samples:
        def mb(key):
            return statistics.median(s[key] for s in samples) / 1024
        total = statistics.median(s["ornex"] + s["web engine helpers"] + s["ornex-answerd"]
                                  for s in samples) / 1024
        helpers = int(statistics.median(s["helpers"] for s in samples))
        print(f"installed memory at rest (Pss): {total:.0f} MB: ornex {mb('ornex'):.0f}, "
              f"{helpers} web engine helpers {mb('web engine helpers'):.0f}, "
              f"ornex-answerd {mb('ornex-answerd'):.0f} (median of {len(samples)})")
    return 0 if starts and samples else 1


if __name__ == "__main__":
    sys.exit(main())
