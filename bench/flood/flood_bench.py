#!/usr/bin/env python3
"""Floods as a user meets them: the Release program on a real X server (Xvfb), windows shown.

A flooding IRC server on loopback registers the client, answers its JOIN and NAMES, and once
the client has joined it sends N channel messages and then a PING; the figure is the time from
the PING leaving the server to the PONG coming back. The same server, in the same run and
interleaved with the program, floods a raw-socket client (the floor) and HexChat when it is
installed. The program is driven as a user drives it: xdotool opens "开始IRC..." from the menu,
types the port into the connection dialog, presses Enter and types "/join #c".

Printed: for each size, the medians of the program, the floor and HexChat, and their ratios;
the longest stall of the program's UI thread during the flood (its own event-loop lateness log,
ORNEX_STALL_LOG), resident memory before the flood and once it has been shown; and the time
from start to the main window shown.
"""

import argparse
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

EXTRA_ENV = dict(e.split("=", 1) for e in os.environ.get("FLOOD_BENCH_ENV", "").split() if "=" in e)
CHANNEL = "#c"
NICK = "ornex"
FLOODER = ":flood!f@flood.example PRIVMSG #c :"
PAYLOAD = "the quick brown fox jumps over the lazy dog"
# The same words with what a pane reads in a line: bold, a colour with a background, a web
# link, a channel name and the client's own nick (--payload rich).
RICH_PAYLOAD = ("\x02the\x02 \x0304,01quick\x03 brown http://fox.example/jumps over #lazy "
                f"dog, {NICK}")


def flood_bytes(lines, first=0, _cache={}):
    if (lines, first) not in _cache:
        _cache[(lines, first)] = "".join(
            f"{FLOODER}line {n:07d} {PAYLOAD}\r\n" for n in range(first, first + lines)).encode()
    return _cache[(lines, first)]


class FloodServer:
    """One client at a time: registration, JOIN and NAMES answered, floods on request."""

    def __init__(self):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.conn = None
        self.joined = threading.Event()
        self.registered = threading.Event()
        self.closed = threading.Event()
        self.pongs = {}
        self.pong_seen = threading.Condition()
        self.nick = None
        self.lock = threading.Lock()
        threading.Thread(target=self._serve, daemon=True).start()

    def close(self):
        for s in (self.conn, self.listener):
            if s:
                try:
                    s.close()
                except OSError:
                    pass

    def _send(self, text):
        data = text.encode() if isinstance(text, str) else text
        with self.lock:
            self.conn.sendall(data)

    def _serve(self):
        try:
            self.conn, _ = self.listener.accept()
        except OSError:
            return
        self.conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        pending = b""
        user = False
        while True:
            try:
                data = self.conn.recv(65536)
            except OSError:
                break
            if not data:
                break
            pending += data
            *lines, pending = pending.split(b"\n")
            for raw in lines:
                line = raw.rstrip(b"\r").decode("latin-1")
                note(f"{time.perf_counter():.3f} received " + line)
                words = line.split(" ")
                command = words[0].upper()
                if command == "NICK" and len(words) > 1:
                    self.nick = words[1].lstrip(":")
                elif command == "USER":
                    user = True
                elif command == "CAP" and len(words) > 1 and words[1] == "LS":
                    self._send(":flood.example CAP * LS :\r\n")
                elif command == "PONG":
                    token = line.split(":", 1)[-1] if ":" in line else words[-1]
                    with self.pong_seen:
                        self.pongs[token] = time.perf_counter()
                        self.pong_seen.notify_all()
                elif command == "PING":
                    self._send(f":flood.example PONG flood.example :{line[5:].lstrip(':')}\r\n")
                elif command == "JOIN" and self.nick:
                    channel = words[1].lstrip(":")
                    self._send(f":{self.nick}!u@loopback JOIN :{channel}\r\n"
                               f":flood.example 353 {self.nick} = {channel} :@{self.nick} flood\r\n"
                               f":flood.example 366 {self.nick} {channel} :End of /NAMES list.\r\n")
                    self.joined.set()
                elif command == "MODE" and self.nick and len(words) == 2:
                    self._send(f":flood.example 324 {self.nick} {words[1]} +nt\r\n")
                elif command == "WHO" and self.nick and len(words) > 1:
                    self._send(f":flood.example 315 {self.nick} {words[1]} :End of WHO list\r\n")
                elif command == "NAMES" and self.nick and len(words) > 1:
                    channel = words[1]
                    self._send(f":flood.example 353 {self.nick} = {channel} :@{self.nick} flood\r\n"
                               f":flood.example 366 {self.nick} {channel} :End of /NAMES list.\r\n")
                if user and self.nick and not self.registered.is_set():
                    n = self.nick
                    self._send(f":flood.example 001 {n} :Welcome to the flood bench {n}\r\n"
                               f":flood.example 002 {n} :Your host is flood.example\r\n"
                               f":flood.example 003 {n} :This server was created today\r\n"
                               f":flood.example 004 {n} flood.example bench-1 io ntk\r\n"
                               f":flood.example 005 {n} CHANTYPES=# PREFIX=(ov)@+ :are supported\r\n"
                               f":flood.example 375 {n} :- flood.example message of the day\r\n"
                               f":flood.example 372 {n} :- a server that floods\r\n"
                               f":flood.example 376 {n} :End of MOTD command\r\n")
                    self.registered.set()
        self.closed.set()

    def flood(self, lines, token, timeout=180.0, ping_every=0):
        """Sends the lines and a PING after them (and, with ping_every, one after each
        ping_every lines of them). Returns the seconds from the last PING sent to its PONG,
        the slowest of all the PONGs and when the flood's last byte was written."""
        step = ping_every if 0 < ping_every < lines else lines
        sent = {}
        done = 0
        while done < lines:
            part = min(step, lines - done)
            self._send(flood_bytes(part, done))
            done += part
            last_byte = time.perf_counter()
            name = f"{token}-{done}"
            self._send(f"PING :{name}\r\n")
            sent[name] = time.perf_counter()
        deadline = time.perf_counter() + timeout
        with self.pong_seen:
            while name not in self.pongs:
                left = deadline - time.perf_counter()
                if left <= 0 or self.closed.is_set():
                    return None, None, last_byte
                self.pong_seen.wait(min(left, 0.5))
            # A PONG that never came counts as the whole wait.
            slowest = max(self.pongs.get(n, self.pongs[name]) - t for n, t in sent.items())
            note("PONGs after " + ", ".join(
                f"{(self.pongs.get(n, self.pongs[name]) - t) * 1000:.0f} ms" for n, t in sent.items()))
            return self.pongs[name] - sent[name], slowest, last_byte


def note(text):
    if os.environ.get("FLOOD_BENCH_VERBOSE"):
        print("  " + text, file=sys.stderr)


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, **kw)


def resident_kb(pid, field="VmRSS"):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def tree_pids(pid):
    """The process and its descendants (the web engine runs helpers of its own)."""
    pids = [pid]
    try:
        out = run(["ps", "-o", "pid=", "--ppid", str(pid)]).stdout.split()
    except OSError:
        out = []
    for child in out:
        pids.extend(tree_pids(int(child)))
    return pids


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except (OSError, IndexError, ValueError):
        return 0


def wait_idle(pid, quiet=0.4, timeout=180.0):
    """Waits until the process has used no CPU for `quiet` seconds: the flood is shown."""
    deadline = time.monotonic() + timeout
    last = cpu_ticks(pid)
    still_since = time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.05)
        now = cpu_ticks(pid)
        if now != last:
            last = now
            still_since = time.monotonic()
        elif time.monotonic() - still_since >= quiet:
            return time.monotonic() - quiet
    return None


def xdo(display, *args):
    return run(["xdotool", *args], env={**os.environ, "DISPLAY": display}, timeout=30).stdout


def wait_window(display, pid, name, besides=(), timeout=30.0):
    """The first visible window of the process whose title holds name (ASCII: xdotool's
    pattern does not match other characters reliably), other than those besides."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = xdo(display, "search", "--onlyvisible", "--pid", str(pid), "--name", name).split()
        found = [w for w in found if w not in besides]
        if found:
            return found[0]
        time.sleep(0.05)
    return None


class Client:
    """A client process under test; start() leaves it joined to the channel."""
    name = ""
    settle = 1.0  # seconds from joining to the flood

    def __init__(self, args, display):
        self.args = args
        self.display = display
        self.proc = None

    def env(self):
        return {**os.environ, "DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb", **EXTRA_ENV}

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class FloorClient(Client):
    name = "floor"

    def start(self, server):
        self.proc = subprocess.Popen([self.args.floor, str(server.port), NICK, CHANNEL],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return server.joined.wait(10)


def python_floor_client(port):
    """A second floor, a plain client in an interpreted language: every line is looked at."""
    conn = socket.create_connection(("127.0.0.1", port))
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    conn.sendall(f"NICK {NICK}\r\nUSER {NICK} 0 * :floor\r\n".encode())
    pending = b""
    joined = False
    while True:
        data = conn.recv(4096)
        if not data:
            return
        pending += data
        *lines, pending = pending.split(b"\n")
        for line in lines:
            if line.startswith(b"PING"):
                conn.sendall(b"PO" + line[2:] + b"\n")
            elif not joined and b" 001 " in line:
                joined = True
                conn.sendall(f"JOIN {CHANNEL}\r\n".encode())


class PythonFloorClient(Client):
    name = "floor-py"

    def start(self, server):
        self.proc = subprocess.Popen([sys.executable, __file__, "--python-floor",
                                      str(server.port)], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        return server.joined.wait(10)


class OrnexClient(Client):
    name = "ornex"

    def __init__(self, args, display, stall_log):
        super().__init__(args, display)
        self.stall_log = stall_log

    def start(self, server):
        env = self.env()
        if self.stall_log:
            env["ORNEX_STALL_LOG"] = self.stall_log
        # Each run as a new user: settings (remembered networks) and chat logs of its own.
        self.home = tempfile.TemporaryDirectory(prefix="ornex-flood-")
        env["XDG_CONFIG_HOME"] = os.path.join(self.home.name, "config")
        env["XDG_DATA_HOME"] = os.path.join(self.home.name, "data")
        self.proc = subprocess.Popen([self.args.ornex], cwd=self.args.root, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        d = self.display
        main = wait_window(d, self.proc.pid, "Natural")
        if not main:
            note("ornex: no main window")
            return False
        time.sleep(0.3)
        # The menu "开始(&B)", its second item "开始IRC...".
        xdo(d, "windowfocus", "--sync", main)
        xdo(d, "key", "--delay", "40", "alt+b", "Down", "Down", "Return")
        dialog = wait_window(d, self.proc.pid, "IRC", besides=[main])
        if not dialog:
            note("ornex: no connection dialog")
            return False
        xdo(d, "windowfocus", "--sync", dialog)
        # The server box has the focus and holds the first preset, 127.0.0.1; the port follows.
        xdo(d, "key", "--delay", "20", "Tab", "ctrl+a")
        xdo(d, "type", "--delay", "10", str(server.port))
        xdo(d, "key", "Return")
        if not server.registered.wait(15):
            note("ornex: did not register")
            return False
        time.sleep(0.3)
        # The server window's input line has the focus once the dialog is gone.
        xdo(d, "windowfocus", "--sync", main)
        xdo(d, "type", "--delay", "10", f"/join {CHANNEL}")
        xdo(d, "key", "Return")
        return server.joined.wait(15)


class HexChatClient(Client):
    name = "hexchat"
    # HexChat spaces out what it sends (MODE, then WHO a second later); its PONG would wait
    # behind them, so the flood starts once they are out.
    settle = 3.0

    def start(self, server):
        self.cfg = tempfile.mkdtemp(prefix="flood-hexchat-")
        with open(os.path.join(self.cfg, "hexchat.conf"), "w") as f:
            f.write("version = 2.16.1\n"
                    f"irc_nick1 = {NICK}\nirc_nick2 = {NICK}_\nirc_nick3 = {NICK}__\n"
                    "irc_user_name = ornex\nirc_real_name = bench\n"
                    "gui_slist_skip = 1\ngui_join_dialog = 0\ngui_tray = 0\n"
                    "irc_cap_server_time = 0\nnet_ping_timeout = 0\n")
        command = ["hexchat", "-a", "-n", f"--cfgdir={self.cfg}",
                   f"irc://127.0.0.1:{server.port}/{CHANNEL}"]
        if os.geteuid() == 0:
            # As root HexChat first asks the user to confirm in a box; a user's session is
            # not root, so it runs as an unprivileged user instead.
            os.chmod(self.cfg, 0o777)
            command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
        self.proc = subprocess.Popen(
            command, env={**self.env(), "NO_AT_BRIDGE": "1", "HOME": self.cfg},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return server.joined.wait(20)

    def stop(self):
        super().stop()
        shutil.rmtree(getattr(self, "cfg", ""), ignore_errors=True)


def read_stalls(path, offset):
    """Longest lateness (ms) logged since offset; each log line is "late MS"."""
    longest = 0.0
    try:
        with open(path) as f:
            f.seek(offset)
            for line in f:
                parts = line.split()
                if len(parts) == 2 and parts[0] == "late":
                    longest = max(longest, float(parts[1]))
    except OSError:
        pass
    return longest


def log_size(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


SOFTWARE_GL = ("libgallium", "swrast", "llvmpipe", "libLLVM", "libGLX_mesa", "libGL.so",
               "libglapi")


def software_gl_share(data):
    """The share of the process's CPU samples spent in the software OpenGL libraries."""
    out = run(["perf", "report", "-i", data, "--sort", "comm,dso", "--stdio"],
              timeout=300).stdout
    share = 0.0
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 3 or not parts[0].endswith("%"):
            continue
        # llvmpipe's rasterizer threads run the shaders it compiled (perf: "[JIT]").
        if parts[1].startswith("llvmpipe") or any(g in parts[2] for g in SOFTWARE_GL):
            share += float(parts[0].rstrip("%"))
    return share


def one_run(client, lines, token, profile=None, ping_every=0):
    """Starts the client, floods it once; returns a dict of figures or None."""
    server = FloodServer()
    try:
        if not client.start(server):
            print(f"  {client.name}: did not join", file=sys.stderr)
            return None
        time.sleep(client.settle)  # the client's own work after joining is over
        pid = client.proc.pid
        wait_idle(pid, quiet=0.3, timeout=10)
        before = resident_kb(pid)
        # The peak is counted from here: what start-up took is no part of the flood's cost.
        try:
            with open(f"/proc/{pid}/clear_refs", "w") as f:
                f.write("5")
        except OSError:
            pass
        stall_from = log_size(client.stall_log) if getattr(client, "stall_log", None) else 0
        perf = None
        if profile:
            perf = subprocess.Popen(["perf", "record", "-q", "-F", "4999", "-p", str(pid),
                                     "-o", profile], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            time.sleep(0.5)
        began = time.monotonic()
        seconds, slowest, last_byte = server.flood(lines, token, ping_every=ping_every)
        last_byte = time.monotonic() - (time.perf_counter() - last_byte)
        shown_at = wait_idle(pid)
        if perf:
            perf.send_signal(signal.SIGINT)
            perf.wait()
        result = {"pong": seconds, "slowest_pong": slowest, "rss_before": before,
                  "rss_after": resident_kb(pid), "rss_peak": resident_kb(pid, "VmHWM"),
                  "shown": (shown_at - began) if shown_at else None,
                  "shown_after_last_byte": (shown_at - last_byte) if shown_at else None}
        if getattr(client, "stall_log", None):
            result["stall"] = read_stalls(client.stall_log, stall_from)
        return result
    finally:
        client.stop()
        server.close()


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def ms(value):
    if value is None:
        return "-"
    return f"{value * 1000:.1f} ms" if value < 0.1 else f"{value * 1000:.0f} ms"


def start_times(args, display, runs):
    if not args.probe:
        return None
    times = []
    env = {**os.environ, "DISPLAY": display, "QT_QPA_PLATFORM": "xcb"}
    for _ in range(runs):
        out = run([args.probe, "--keep-ms", "300", args.ornex], cwd=args.root, env=env,
                  timeout=60).stdout.strip()
        try:
            times.append(float(out))
        except ValueError:
            pass
    return times


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--python-floor":
        python_floor_client(int(sys.argv[2]))
        return 0
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--ornex", required=True, help="the Release program")
    parser.add_argument("--floor", required=True, help="raw_floor_client")
    parser.add_argument("--probe", help="window_probe, for start to main window shown")
    parser.add_argument("--root", required=True, help="working directory with data/")
    parser.add_argument("--sizes", default="10000,100000")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--no-hexchat", action="store_true")
    parser.add_argument("--profile-lines", type=int, default=10000,
                        help="the flood profiled with --profile")
    parser.add_argument("--pings-every", type=int, default=100000,
                        help="in floods of at least --pings-from lines, a PING after each this "
                             "many lines too, so the PONGs are timed all through the flood")
    parser.add_argument("--pings-from", type=int, default=1000000)
    parser.add_argument("--display", help="the Xvfb display number to use (default: a free one)")
    parser.add_argument("--payload", choices=("plain", "rich"), default="plain",
                        help="rich: every flood line has formatting, links and the own nick")
    parser.add_argument("--profile", action="store_true",
                        help="also profile one flood of the program with perf and "
                             "print the share of its CPU in software OpenGL")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    if args.payload == "rich":
        global PAYLOAD
        PAYLOAD = RICH_PAYLOAD

    where = [f":{args.display}"] if args.display else ["-displayfd", "1"]
    xvfb = subprocess.Popen(["Xvfb", *where, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if args.display:
        display = f":{args.display}"
        deadline = time.monotonic() + 10
        while not os.path.exists(f"/tmp/.X11-unix/X{args.display}") and time.monotonic() < deadline:
            time.sleep(0.05)
    else:
        display = ":" + xvfb.stdout.readline().strip()
    stall_dir = tempfile.mkdtemp(prefix="flood-bench-")
    stall_log = os.path.join(stall_dir, "stalls.log")
    try:
        clients = [FloorClient(args, display), PythonFloorClient(args, display),
                   OrnexClient(args, display, stall_log)]
        if not args.no_hexchat and shutil.which("hexchat"):
            clients.append(HexChatClient(args, display))
        results = {(c.name, n): [] for c in clients for n in sizes}
        token = 0
        for _ in range(args.rounds):
            for n in sizes:
                for client in clients:
                    token += 1
                    r = one_run(client, n, f"bench{token}",
                                ping_every=args.pings_every if n >= args.pings_from else 0)
                    if r:
                        results[(client.name, n)].append(r)
        starts = start_times(args, display, args.rounds * 2)
        gl_share = None
        if args.profile and shutil.which("perf"):
            data = os.environ.get("FLOOD_BENCH_PERF_DATA") or os.path.join(stall_dir, "perf.data")
            if one_run(OrnexClient(args, display, None), args.profile_lines, "profile",
                       profile=data):
                gl_share = software_gl_share(data)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(stall_dir, ignore_errors=True)

    names = [c.name for c in clients]
    print(f"flood bench: Xvfb {display}, windows shown, {args.rounds} interleaved runs each, "
          f"{args.payload} lines")
    for n in sizes:
        pong = {c: median([r["pong"] for r in results[(c, n)]]) for c in names}
        line = f"ping behind {n} lines: ornex {ms(pong['ornex'])}"
        for floor in ("floor", "floor-py"):
            line += f", {floor} {ms(pong[floor])}"
            if pong["ornex"] and pong[floor]:
                line += f" ({pong['ornex'] / pong[floor]:.1f}x)"
        if "hexchat" in pong:
            line += f", hexchat {ms(pong['hexchat'])}"
            if pong["ornex"] and pong["hexchat"]:
                line += f" ({pong['ornex'] / pong['hexchat']:.2f}x hexchat)"
        print(line)
    for n in sizes:
        ornex = results[("ornex", n)]
        if not ornex:
            continue
        stall = max(r.get("stall", 0) for r in ornex)
        grow = median([(r["rss_after"] - r["rss_before"]) / 1024 for r in ornex])
        before = median([r["rss_before"] / 1024 for r in ornex])
        shown = median([r["shown"] for r in ornex])
        line = (f"flood of {n} lines: ornex longest UI stall {stall:.0f} ms, "
                f"RSS {before:.0f} MB before, {grow:+.1f} MB after, all shown in {ms(shown)}")
        if n >= args.pings_from:
            peak = median([(r["rss_peak"] - r["rss_before"]) / 1024 for r in ornex])
            after_last = median([r["shown_after_last_byte"] for r in ornex])
            slowest = max((r["slowest_pong"] for r in ornex if r["slowest_pong"] is not None),
                          default=None)
            line += (f", peak {peak:+.1f} MB, shown {ms(after_last)} after the flood's last "
                     f"byte, slowest PONG {ms(slowest)}")
        hex_runs = results.get(("hexchat", n))
        if hex_runs:
            hex_grow = median([(r["rss_after"] - r["rss_before"]) / 1024 for r in hex_runs])
            line += f"; hexchat RSS {hex_grow:+.1f} MB"
        print(line)
    if gl_share is not None:
        print(f"software OpenGL during a {args.profile_lines}-line flood: "
              f"{gl_share:.1f}% of the program's CPU")
    if starts:
        print(f"start to main window shown: median {statistics.median(starts):.0f} ms, "
              f"min {min(starts):.0f}, max {max(starts):.0f} ({len(starts)} runs)")
    missing = [k for k, v in results.items() if len(v) < args.rounds]
    if missing:
        print("runs that failed: " + ", ".join(f"{c} {n}" for c, n in missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
