#!/usr/bin/env python3
"""The answer bot at network scale, as a user runs the program: the Release program on a real
X server (Xvfb) with its windows shown, connected to three real networks on loopback at once.

The networks are two ngircd instances and one inspircd with its flood limits on (a client that
runs up 10 commands' penalty faster than one a second is disconnected, "Excess Flood"). The
program is driven as a user drives it: xdotool opens "开始IRC..." from the menu once per
network, types the port into the connection dialog, presses Enter and types "/join" with that
network's channels. 20 channels are spread over the networks and 300 simulated users (raw
clients in this one asyncio process) sit in them, 15 to a channel; each asks the bot one
question at a moment of its own within the asking time. Half-way through, a flooder on the
first network writes 100,000 lines into one of its channels.

Between the program and each server sits a relay of this bench (a process of its own, so
that the flood through one relay never delays another): it passes every byte on, writes a
PING of its own to the program every 200 ms and takes the PONG back out, so each connection's
PONG time is measured where the program's socket is, and the server never sees the extra
lines (inspircd would count them against the flood limit).

Printed: the questions asked, answered, told the bot is busy ("查询繁忙，请稍后再问",
counted per channel) and neither; whether each of the program's connections stayed up and what any
server said on closing one; the longest stall of the program's UI thread from the channels
joined to the end (its own event-loop lateness log, ORNEX_STALL_LOG); and the slowest PONG of
each connection while another connection took the flood, and of the flooded one behind it.
"""

import argparse
import asyncio
import json
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

BOT = "ornex"  # the connection dialog's nickname
FLOOD_LINES = 100000
PING_EVERY = 0.2  # seconds between the relay's PINGs
PONG_TARGET_MS = 100.0
STALL_TARGET_MS = 50.0
BUSY = "查询繁忙".encode("gbk").decode("latin-1")
FAILED = "查询失败".encode("gbk").decode("latin-1")
PAYLOAD = "the quick brown fox jumps over the lazy dog"
FLOOD_END = "the flood ends here"
# mIRC colour and format codes, which the bot's lines carry.
FORMATTING = re.compile(r"\x03(\d{1,2}(,\d{1,2})?)?|[\x02\x0f\x16\x1d\x1f]")
ANSWER = re.compile(r"(\d+) \+ 1000 = (\d+)")


def note(text):
    if os.environ.get("NETWORK_SCALE_VERBOSE"):
        print(f"  {time.monotonic():.3f} {text}", file=sys.stderr, flush=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# --- The servers ---------------------------------------------------------------------------

def ngircd_config(port):
    # As the test suites run it; no penalty for fast senders, so the flood reaches the program.
    return ("[Global]\nName = irc.ornex.test\nInfo = ORNEX bench server\n"
            "AdminInfo1 = bench\nAdminInfo2 = bench\nAdminEMail = bench@localhost\n"
            f"Listen = 127.0.0.1\nPorts = {port}\nMotdPhrase = ORNEX bench server\n"
            "[Limits]\nMaxConnectionsIP = 0\nMaxNickLength = 30\nMaxPenaltyTime = 0\n"
            "[Options]\nPAM = no\nIdent = no\nDNS = no\n")


def inspircd_config(port, folder):
    # Debian's example flood limits (threshold 10, one command a second paid back), a flooder
    # disconnected rather than slowed down; room for every user of the bench from one address.
    return ('<server name="irc.ornex.test" description="ORNEX bench server" network="OrnexBench">\n'
            '<admin name="bench" nick="bench" email="bench@localhost">\n'
            f'<bind address="127.0.0.1" port="{port}" type="clients">\n'
            '<connect allow="*" timeout="20" threshold="10" commandrate="1000" fakelag="no" '
            'pingfreq="120" hardsendq="1M" softsendq="8192" recvq="8192" localmax="1000" '
            'globalmax="1000" resolvehostnames="no" useident="no">\n'
            '<dns server="127.0.0.1" timeout="1">\n'
            f'<log method="file" type="* -USERINPUT -USEROUTPUT" level="default" '
            f'target="{folder}/inspircd.log">\n')


class Server:
    def __init__(self, kind, name, folder):
        self.kind = kind
        self.name = name
        self.folder = os.path.join(folder, name)
        os.makedirs(self.folder)
        self.proc = None
        self.port = None

    def start(self):
        for _ in range(3):
            self.port = free_port()
            conf = os.path.join(self.folder, self.kind + ".conf")
            with open(conf, "w") as f:
                if self.kind == "ngircd":
                    f.write(ngircd_config(self.port))
                    cmd = ["/usr/sbin/ngircd", "-n", "-f", conf]
                else:
                    f.write(inspircd_config(self.port, self.folder))
                    cmd = ["/usr/sbin/inspircd", f"--config={conf}", "--nofork", "--nopid"]
                    if os.geteuid() == 0:
                        cmd.append("--runasroot")
            self.proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 15
            while time.monotonic() < deadline and self.proc.poll() is None:
                try:
                    socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                    return True
                except OSError:
                    time.sleep(0.05)
            self.stop()
        return False

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


# --- The relay between the program and one server (run as a process of its own) -----------

async def relay_main(upstream_port):
    """Prints "listening PORT", then "connected" and "registered" as the program comes; on
    stdin's end prints one JSON line of what it measured and exits."""
    state = {"pongs": [], "pings_sent": 0, "closed_by": None, "errors": [],
             "connected": False}
    pending = {}
    done = asyncio.Event()

    async def serve(client_reader, client_writer):
        if state["connected"]:
            client_writer.close()
            return
        state["connected"] = True
        print("connected", flush=True)
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", upstream_port)
        for w in (client_writer, server_writer):
            w.get_extra_info("socket").setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        registered = asyncio.Event()

        async def down():  # server to program, whole lines only, so a PING lands between them
            rest = b""
            while True:
                data = await server_reader.read(1 << 16)
                if not data:
                    state["closed_by"] = state["closed_by"] or "server"
                    break
                data = rest + data
                cut = data.rfind(b"\n") + 1
                rest = data[cut:]
                whole = data[:cut]
                if not registered.is_set() and b" 001 " in whole:
                    registered.set()
                    print("registered", flush=True)
                if b"ERROR" in whole:
                    for line in whole.split(b"\n"):
                        if line.startswith(b"ERROR"):
                            state["errors"].append(line.decode("latin-1").strip())
                client_writer.write(whole)
                if "flood_relayed" not in state and FLOOD_END.encode() in whole:
                    # A PING right behind the flood's last line: its PONG comes once the
                    # program has read the whole flood.
                    state["flood_relayed"] = time.monotonic()
                    pending["nsbflood"] = state["flood_relayed"]
                    client_writer.write(b"PING :nsbflood\r\n")
                await client_writer.drain()
            client_writer.close()

        async def up():  # program to server, the relay's own PONGs taken out
            rest = b""
            while True:
                data = await client_reader.read(1 << 16)
                if not data:
                    state["closed_by"] = state["closed_by"] or "program"
                    break
                now = time.monotonic()
                data = rest + data
                cut = data.rfind(b"\n") + 1
                rest = data[cut:]
                kept = []
                for line in data[:cut].split(b"\n")[:-1]:
                    words = line.rstrip(b"\r").split(b" ")
                    if words[0].upper() == b"PONG" and words[-1].lstrip(b":").startswith(b"nsb"):
                        token = words[-1].lstrip(b":").decode()
                        if token == "nsbflood" and token in pending:
                            state["flood_pong"] = now
                            print("flood read", flush=True)
                        if token in pending:
                            sent = pending.pop(token)
                            state["pongs"].append((sent, (now - sent) * 1000.0))
                        continue
                    kept.append(line + b"\n")
                if kept:
                    server_writer.write(b"".join(kept))
                    await server_writer.drain()
            server_writer.close()

        async def pinger():
            await registered.wait()
            n = 0
            while True:
                await asyncio.sleep(PING_EVERY)
                n += 1
                token = f"nsb{n}"
                pending[token] = time.monotonic()
                state["pings_sent"] = n
                client_writer.write(f"PING :{token}\r\n".encode())

        tasks = [asyncio.ensure_future(t) for t in (down(), up(), pinger())]
        try:
            await asyncio.wait(tasks[:2], return_when=asyncio.FIRST_COMPLETED)
        except asyncio.CancelledError:  # the bench has read what it wanted
            return
        finally:
            for t in tasks:
                t.cancel()
        state["open_at_end"] = False
        done.set()

    listener = await asyncio.start_server(serve, "127.0.0.1", 0)
    print("listening", listener.sockets[0].getsockname()[1], flush=True)
    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    await reader.read()
    state.setdefault("open_at_end", state["connected"] and not done.is_set())
    state["unanswered"] = len(pending)
    print(json.dumps(state), flush=True)


class Relay:
    """The bench's side of one relay process."""

    def __init__(self, network):
        self.network = network
        self.proc = None
        self.port = None
        self.connected = asyncio.Event()
        self.registered = asyncio.Event()
        self.flood_read = asyncio.Event()  # the program has read a flood through this relay
        self.result = None

    async def start(self, upstream_port):
        self.proc = await asyncio.create_subprocess_exec(
            sys.executable, os.path.abspath(__file__), "--relay", str(upstream_port),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        words = (await self.proc.stdout.readline()).split()
        self.port = int(words[1])
        self.watch = asyncio.ensure_future(self._watch())

    async def _watch(self):
        while True:
            line = await self.proc.stdout.readline()
            if not line:
                return
            if line.startswith(b"{"):
                self.result = json.loads(line)
            elif line.strip() == b"connected":
                self.connected.set()
            elif line.strip() == b"registered":
                self.registered.set()
            elif line.strip() == b"flood read":
                self.flood_read.set()

    async def finish(self):
        self.proc.stdin.close()
        await self.watch
        await self.proc.wait()
        return self.result


# --- The simulated users --------------------------------------------------------------------

class User:
    """One raw IRC client in one channel; the first of each channel also watches it."""

    def __init__(self, nick, port, channel, watcher):
        self.nick = nick
        self.port = port
        self.channel = channel
        self.watcher = watcher
        self.bot_lines = []  # (time, text) of the bot's lines in the channel, for the watcher
        self.bot_joined = asyncio.Event()
        self.joined = asyncio.Event()
        self.closed = None  # the server's ERROR line, or "closed"
        self.writer = None

    async def connect(self):
        reader, self.writer = await asyncio.open_connection("127.0.0.1", self.port)
        self.writer.write(f"NICK {self.nick}\r\nUSER {self.nick} 0 * :bench user\r\n".encode())
        self.task = asyncio.ensure_future(self._read(reader))
        await asyncio.wait_for(self.joined.wait(), 60)

    def send(self, line):
        self.writer.write((line + "\r\n").encode())

    async def _read(self, reader):
        rest = b""
        bot = f":{BOT}!".encode()
        while True:
            data = await reader.read(1 << 16)
            if not data:
                self.closed = self.closed or "closed"
                return
            data = rest + data
            if (self.joined.is_set() and not self.watcher and b"PING" not in data
                    and b"ERROR" not in data):
                # Nothing here for a user who only asks: a flood costs it no parsing, and
                # the bench takes no more of the machine than it must.
                rest = data[data.rfind(b"\n") + 1:]
                continue
            lines = data.split(b"\n")
            rest = lines.pop()
            for raw in lines:
                if raw.startswith(b"PING"):
                    self.writer.write(b"PONG" + raw[4:] + b"\n")
                elif raw.startswith(b"ERROR"):
                    self.closed = raw.decode("latin-1").strip()
                elif not self.joined.is_set() and b" 001 " in raw:
                    self.send(f"JOIN {self.channel}")
                elif not self.joined.is_set() and b" 366 " in raw:
                    self.joined.set()
                elif self.watcher and raw.startswith(bot):
                    line = raw.rstrip(b"\r").decode("latin-1")
                    words = line.split(" ", 3)
                    if len(words) >= 3 and words[1] == "JOIN":
                        self.bot_joined.set()
                    elif len(words) == 4 and words[1] == "PRIVMSG":
                        text = FORMATTING.sub("", words[3][1:])
                        self.bot_lines.append((time.monotonic(), text))


# --- The program ------------------------------------------------------------------------------

async def xdo(display, *args):
    proc = await asyncio.create_subprocess_exec(
        "xdotool", *args, env={**os.environ, "DISPLAY": display},
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out, _ = await proc.communicate()
    return out.decode()


async def wait_window(display, pid, name, besides=(), timeout=30.0):
    """The first visible window of the process whose title holds name (ASCII: xdotool's
    pattern does not match other characters reliably), other than those besides."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = (await xdo(display, "search", "--onlyvisible", "--pid", str(pid), "--name",
                           name)).split()
        found = [w for w in found if w not in besides]
        if found:
            return found[0]
        await asyncio.sleep(0.05)
    return None


async def open_network(display, pid, main, relay, channels):
    """"开始IRC..." from the menu, the relay's port in the dialog, then the channels."""
    await xdo(display, "windowfocus", "--sync", main)
    # The menu "开始(&B)", its second item "开始IRC...".
    await xdo(display, "key", "--delay", "40", "alt+b", "Down", "Down", "Return")
    dialog = await wait_window(display, pid, "IRC", besides=[main], timeout=10)
    if not dialog:
        return "no connection dialog"
    await xdo(display, "windowfocus", "--sync", dialog)
    # The server box has the focus and holds the first preset, 127.0.0.1; the port follows.
    await xdo(display, "key", "--delay", "20", "Tab", "ctrl+a")
    await xdo(display, "type", "--delay", "10", str(relay.port))
    await xdo(display, "key", "Return")
    try:
        await asyncio.wait_for(relay.registered.wait(), 20)
    except asyncio.TimeoutError:
        return "did not connect" if not relay.connected.is_set() else "did not register"
    await asyncio.sleep(0.3)
    # The new server window's input line has the focus once the dialog is gone.
    await xdo(display, "windowfocus", "--sync", main)
    await xdo(display, "type", "--delay", "10", "/join " + ",".join(channels))
    await xdo(display, "key", "Return")
    return None


def schedstat(pid):
    """The UI thread's CPU time and its time waiting for a CPU while runnable, in ms: the
    second is the machine's share of a stall, not the program's."""
    try:
        with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
            run_ns, wait_ns = (int(v) for v in f.read().split()[:2])
        return run_ns / 1e6, wait_ns / 1e6
    except (OSError, ValueError):
        return None


def log_size(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


def read_stalls(path, offset, end=None):
    """Longest lateness (ms) logged from offset to end; each log line is "late MS"."""
    longest = 0.0
    try:
        with open(path) as f:
            f.seek(offset)
            for line in f.read(None if end is None else max(0, end - offset)).splitlines():
                parts = line.split()
                if len(parts) == 2 and parts[0] == "late":
                    longest = max(longest, float(parts[1]))
    except OSError:
        pass
    return longest


def tally(watchers, asked):
    """Each question, as its asker sees its channel: answered (its own number's sum), told
    the bot is busy or that the question failed (the bot names no asker in those, so a
    notice in the channel after the question tells it), or neither."""
    figures = {"total": 0, "answered": 0, "busy": 0, "failed": 0, "neither": 0, "wrong": 0,
               "busy_lines": 0, "latencies": []}
    for w in watchers:
        questions = dict(asked.get(w.channel, []))
        answers = {}
        busy_times = []
        failed_times = []
        for t, text in w.bot_lines:
            answer = ANSWER.search(text)
            if BUSY in text:
                busy_times.append(t)
            elif FAILED in text:
                failed_times.append(t)
            elif answer:
                n = int(answer.group(1))
                if n in questions and n not in answers and int(answer.group(2)) == n + 1000:
                    answers[n] = t
                else:
                    figures["wrong"] += 1
        figures["busy_lines"] += len(busy_times)
        for n, at in questions.items():
            figures["total"] += 1
            if n in answers:
                figures["answered"] += 1
                figures["latencies"].append(answers[n] - at)
            elif any(t >= at for t in busy_times):
                figures["busy"] += 1
            elif any(t >= at for t in failed_times):
                figures["failed"] += 1
            else:
                figures["neither"] += 1
    figures["latencies"].sort()
    return figures


# --- The run ----------------------------------------------------------------------------------

NETWORKS = [("ngircd-1", "ngircd"), ("ngircd-2", "ngircd"), ("inspircd", "inspircd")]


def spread(total, parts):
    return [total // parts + (1 if i < total % parts else 0) for i in range(parts)]


async def run(args, display, folder):
    networks = NETWORKS[:args.networks]
    servers = [Server(kind, name, folder) for name, kind in networks]
    relays = []
    users = []
    program = None
    report = {"ok": False}
    try:
        for s in servers:
            if not s.start():
                print(f"network scale: FAILED, {s.name} did not start")
                return 1
        # Channels over the networks, users over the channels.
        channels = []  # (network index, name)
        for n, count in enumerate(spread(args.channels, len(servers))):
            channels += [(n, f"#{servers[n].name.replace('-', '')}-{c + 1}") for c in range(count)]
        per_channel = spread(args.users, len(channels))
        index = 0
        for (n, name), count in zip(channels, per_channel):
            for k in range(count):
                users.append(User(f"u{index:03d}", servers[n].port, name, watcher=(k == 0)))
                index += 1
        flood_channel = channels[0][1]
        flooder = User("flooder", servers[0].port, flood_channel, watcher=False)
        sem = asyncio.Semaphore(50)

        async def connect(u):
            async with sem:
                await u.connect()

        await asyncio.gather(*(connect(u) for u in users + [flooder]))
        note(f"{len(users)} users joined")
        for n in range(len(servers)):
            relay = Relay(servers[n].name)
            await relay.start(servers[n].port)
            relays.append(relay)

        # The program, started as a user starts it.
        stall_log = os.path.join(folder, "stalls.log")
        env = {**os.environ, "DISPLAY": display, "QT_QPA_PLATFORM": "xcb",
               "ORNEX_STALL_LOG": stall_log, "XDG_CONFIG_HOME": os.path.join(folder, "config"),
               "XDG_DATA_HOME": os.path.join(folder, "data")}  # its settings and chat logs
        program = subprocess.Popen([args.ornex], cwd=args.root, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        main = await wait_window(display, program.pid, "Natural")
        if not main:
            print("network scale: FAILED, no main window")
            return 1
        await asyncio.sleep(0.5)
        opened = 0
        for n, relay in enumerate(relays):
            names = [c for m, c in channels if m == n]
            why = await open_network(display, program.pid, main, relay, names)
            if why:
                print(f"network scale: {servers[n].name}: {why}", file=sys.stderr)
                break
            watchers = [u for u in users if u.watcher and u.channel in names]
            try:
                await asyncio.wait_for(
                    asyncio.gather(*(u.bot_joined.wait() for u in watchers)), 30)
            except asyncio.TimeoutError:
                print(f"network scale: {servers[n].name}: the bot did not join every channel",
                      file=sys.stderr)
                break
            opened += 1
            note(f"{servers[n].name}: the bot is in {len(names)} channels")
        if opened == 0:
            print("network scale: FAILED, the program did not join any network")
            return 1
        in_use = {c for m, c in channels if m < opened}
        askers = [u for u in users if u.channel in in_use]
        # The joins' lines have gone out and the send queue's burst has come back.
        await asyncio.sleep(args.settle)
        stall_from = log_size(stall_log)

        # Every user asks once, at a moment of its own; the flood comes half-way.
        rng = random.Random(args.seed)
        asked = {}  # channel -> [(number, time)]
        start = time.monotonic()

        async def ask(i, u):
            await asyncio.sleep(rng.uniform(0, args.ask_seconds))
            number = 10000 + i
            u.send(f"PRIVMSG {u.channel} :{BOT}, what is {number} + 1000?")
            asked.setdefault(u.channel, []).append((number, time.monotonic()))

        flood = {}

        async def flood_once():
            await asyncio.sleep(args.ask_seconds / 2)
            data = "".join(f"PRIVMSG {flood_channel} :line {n:06d} {PAYLOAD}\r\n"
                           for n in range(args.flood_lines)).encode()
            data += f"PRIVMSG {flood_channel} :{FLOOD_END}\r\n".encode()
            flood["start"] = time.monotonic()
            flood["load"] = os.getloadavg()[0]
            sched = schedstat(program.pid)
            flood["stall_from"] = log_size(stall_log)
            try:
                flooder.writer.write(data)
                await flooder.writer.drain()
            except ConnectionError as e:
                print(f"network scale: the flooder's server closed on it ({flooder.closed or e})",
                      file=sys.stderr)
                return
            note("flood written")
            try:
                await asyncio.wait_for(relays[0].flood_read.wait(), 60)
            except asyncio.TimeoutError:
                return
            note("flood read")
            after = schedstat(program.pid)
            if sched and after:
                flood["ui_cpu"] = after[0] - sched[0]
                flood["ui_waited"] = after[1] - sched[1]
            flood["stall"] = read_stalls(stall_log, flood["stall_from"],
                                         log_size(stall_log))

        await asyncio.gather(*(ask(i, u) for i, u in enumerate(askers)),
                             flood_once() if opened >= 1 and args.flood_lines else asyncio.sleep(0))

        # Until every question is accounted for, or the bot has been silent long enough that
        # nothing waits in its send queue (it sends a line every 2 s while anything does).
        watchers = [u for u in users if u.watcher and u.channel in in_use]

        def accounted():
            return tally(watchers, asked)["neither"] == 0

        def last_bot_line():
            return max([t for w in watchers for t, _ in w.bot_lines] + [start])

        while not accounted() and time.monotonic() - last_bot_line() < args.quiet:
            await asyncio.sleep(0.2)
        ended = time.monotonic()
        stall = read_stalls(stall_log, stall_from)

        figures = tally(watchers, asked)
        pongs_report = {}
        for relay in relays:
            pongs_report[relay.network] = await relay.finish()
        flooder_closed = flooder.closed
        user_drops = sum(1 for u in users if u.closed)
        report.update(figures, stall=stall, relays=pongs_report, flood=flood, opened=opened,
                      took=ended - start, user_drops=user_drops, flooder=flooder_closed)
    finally:
        if program and program.poll() is None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
        for relay in relays:
            if relay.proc and relay.proc.returncode is None:
                relay.proc.kill()
                await relay.proc.wait()
        for s in servers:
            s.stop()
    return print_report(args, servers, channels, report)


def print_report(args, servers, channels, r):
    opened = r["opened"]
    kinds = ", ".join(s.name for s in servers[:opened])
    used = [c for m, c in channels if m < opened]
    ok_questions = r["neither"] == 0 and r["wrong"] == 0
    lat = r["latencies"]
    median = lat[len(lat) // 2] if lat else 0.0
    print(f"network scale: {opened} of {len(servers)} networks ({kinds}), {len(used)} channels, "
          f"{r['total']} questions from as many users in {args.ask_seconds:.0f} s: "
          f"{r['answered']} answered (median {median:.1f} s, last {lat[-1] if lat else 0:.1f} s "
          f"after asking), {r['busy']} told busy ({r['busy_lines']} notices), {r['failed']} "
          f"failed, {r['neither']} neither, "
          f"{r['wrong']} wrong or repeated (target 0 neither): "
          f"{'ok' if ok_questions else 'FAILED'}")
    down = []
    for name, result in r["relays"].items():
        if not result or not result.get("connected"):
            continue
        if not result.get("open_at_end") or result.get("errors"):
            down.append(f"{name} ({result.get('closed_by')}: "
                        f"{'; '.join(result.get('errors', [])) or 'closed'})")
    connections = sum(1 for res in r["relays"].values() if res and res.get("connected"))
    print(f"network scale connections: {connections - len(down)} of {connections} up at the end"
          + (f", lost: {', '.join(down)}" if down else ", no disconnect")
          + f"; users disconnected: {r['user_drops']}: {'ok' if not down else 'FAILED'}")
    during = r["flood"].get("stall")
    print(f"network scale UI: longest UI stall {r['stall']:.0f} ms from the channels joined to "
          f"the end"
          + (f", {during:.0f} ms while the flood was read" if during is not None else "")
          + (f" (load average {r['flood']['load']:.0f} on {os.cpu_count()} cores; the UI "
             f"thread ran {r['flood']['ui_cpu']:.0f} ms and waited {r['flood']['ui_waited']:.0f}"
             f" ms for a CPU while the flood was read)" if "ui_cpu" in r["flood"] else "")
          + f" (target <= {STALL_TARGET_MS:.0f} ms): "
          f"{'ok' if r['stall'] <= STALL_TARGET_MS else 'FAILED'}")
    flood_start = r["flood"].get("start")
    flooded = servers[0].name
    flooded_result = r["relays"].get(flooded) or {}
    # The flood lasts from the flooder's write until the flooded connection has answered the
    # PING right behind the flood's last line: the program has read every line of it.
    flood_end = flooded_result.get("flood_pong")
    ok_pong = True
    if flood_start:
        parts = []
        for name, result in r["relays"].items():
            if name == flooded or not result:
                continue
            during = [ms for s, ms in result.get("pongs", [])
                      if flood_start <= s <= (flood_end or s)]
            worst = max(during, default=0.0)
            ok_pong = ok_pong and bool(during) and worst <= PONG_TARGET_MS
            parts.append(f"{name} {worst:.1f} ms ({len(during)} PINGs)")
        behind = None
        if flood_end and "flood_relayed" in flooded_result:
            behind = (flood_end - flooded_result["flood_relayed"]) * 1000.0
        ok_pong = ok_pong and bool(parts) and behind is not None
        took = f"{flood_end - flood_start:.2f} s" if flood_end else "not over"
        print(f"network scale PONG during the {args.flood_lines}-line flood on {flooded} ({took}): "
              "slowest " + (", ".join(parts) if parts else "no other connection")
              + f" (target <= {PONG_TARGET_MS:.0f} ms); {flooded} itself "
              + (f"{behind:.1f} ms" if behind is not None else "no PONG")
              + f" behind the flood: {'ok' if ok_pong else 'FAILED'}")
    whole = []
    for name, result in r["relays"].items():
        if result and result.get("pongs"):
            outside = [ms for s, ms in result["pongs"]
                       if not (flood_start and name == flooded and flood_start <= s
                               <= (flood_end or s))]
            whole.append(f"{name} {max(outside, default=0):.1f} ms of {len(result['pongs'])}, "
                         f"{result.get('unanswered', 0)} unanswered")
    print("network scale PONG over the whole run (the flooded connection outside its flood): "
          "slowest " + ", ".join(whole))
    ok = (ok_questions and not down and r["stall"] <= STALL_TARGET_MS and ok_pong
          and opened == len(servers))
    return 0 if ok else 1


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--relay":
        asyncio.run(relay_main(int(sys.argv[2])))
        return 0
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--ornex", required=True, help="the Release program")
    parser.add_argument("--root", required=True, help="working directory with data/")
    parser.add_argument("--networks", type=int, default=3, choices=(1, 2, 3))
    parser.add_argument("--channels", type=int, default=20)
    parser.add_argument("--users", type=int, default=300)
    parser.add_argument("--ask-seconds", type=float, default=60.0,
                        help="every user asks once within this time")
    parser.add_argument("--flood-lines", type=int, default=FLOOD_LINES)
    parser.add_argument("--settle", type=float, default=12.0,
                        help="seconds from the last channel joined to the first question")
    parser.add_argument("--quiet", type=float, default=10.0,
                        help="the bot silent this long after the questions: nothing waits")
    parser.add_argument("--seed", type=int, default=21)
    parser.add_argument("--display", help="an X display number for Xvfb (default: a free one)")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="network-scale-")
    command = ["Xvfb", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"]
    if args.display:
        command.insert(1, args.display)
        xvfb = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        display = args.display
        x_socket = "/tmp/.X11-unix/X" + display.lstrip(":")
        deadline = time.monotonic() + 10
        while not os.path.exists(x_socket) and time.monotonic() < deadline and xvfb.poll() is None:
            time.sleep(0.05)
    else:
        command[1:1] = ["-displayfd", "1"]
        xvfb = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                text=True)
        display = ":" + xvfb.stdout.readline().strip()
    try:
        return asyncio.run(run(args, display, folder))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
