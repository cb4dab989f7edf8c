#!/usr/bin/env python3
"""The Debian package as a user gets it.

  package_test.py build BUILD_DIR OUT_DIR      cpack -G DEB from the build folder into OUT_DIR
  package_test.py contents OUT_DIR DATA_DIR    the package holds what an installed program needs,
                                               every data file of DATA_DIR among it
  package_test.py run OUT_DIR                  unpacked into a throwaway root (dpkg -x), its
                                               program runs under Xvfb from a home folder, two
                                               at once, each asked its own question
  package_test.py command-line ORNEX ANSWERD   --help, --version and unknown options, no display
"""
import glob
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM_NAME = "Natural"  # in the main window's title (xdotool matches ASCII reliably)


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def check(condition, text):
    if not condition:
        fail(text)


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def the_package(out_dir):
    found = glob.glob(os.path.join(out_dir, "ornex_*.deb"))
    check(len(found) == 1, f"one ornex_*.deb in {out_dir}, found {found}")
    return found[0]


def build(build_dir, out_dir):
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    r = run(["cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
             "-B", out_dir], cwd=build_dir)
    check(r.returncode == 0, "cpack failed:\n" + r.stdout + r.stderr)
    the_package(out_dir)
    shutil.rmtree(os.path.join(out_dir, "_CPack_Packages"), ignore_errors=True)


# What the installed program needs, by path inside the package.
EXPECTED_FILES = [
    "./usr/bin/ornex",
    "./usr/bin/ornex-answerd",
    "./usr/share/ornex/index.htm",
    "./usr/share/ornex/countries.tsv",
    "./usr/share/ornex/planets.tsv",
    "./usr/share/ornex/country-areas.tsv",
    "./usr/share/ornex/substances.tsv",
    "./usr/share/ornex/us-states.tsv",
    "./usr/share/applications/ornex.desktop",
    "./usr/share/metainfo/ornex.metainfo.xml",
    "./usr/share/icons/hicolor/scalable/apps/ornex.svg",
    "./usr/share/icons/hicolor/48x48/apps/ornex.png",
    "./usr/share/icons/hicolor/256x256/apps/ornex.png",
    "./usr/share/man/man1/ornex.1.gz",
    "./usr/share/man/man1/ornex-answerd.1.gz",
]
# Packages the program cannot run or answer without: its libraries (computed from the
# programs), the data of the answer service and the web engine's helper process (named).
EXPECTED_DEPENDS = ["libqt6webenginewidgets6", "libqt6webenginecore6-bin", "libmicrohttpd12",
                    "libqalculate", "libicu", "wordnet-base", "libgeonames0", "iso-codes",
                    "libqalculate-data", "tzdata", "hunspell-en-us", "libc6"]


def contents(out_dir, data_dir):
    deb = the_package(out_dir)
    listing = run(["dpkg-deb", "--contents", deb]).stdout.splitlines()
    paths = {line.split()[5] for line in listing if len(line.split()) >= 6}
    shipped = [f"./usr/share/ornex/{name}" for name in sorted(os.listdir(data_dir))
               if name.endswith(".tsv") or name == "index.htm"]
    for path in EXPECTED_FILES + shipped:
        check(path in paths, f"{path} is in the package")
    # Nothing of the build: no tests, benchmarks, headers or libraries of the build tree.
    for path in paths:
        check(path.startswith("./usr/") or path in ("./",), f"{path} is under /usr")
        check("/tst_" not in path and "bench" not in path and not path.endswith((".a", ".h")),
              f"{path} belongs in the package")
    fields = run(["dpkg-deb", "--field", deb, "Package", "Depends", "Architecture"]).stdout
    check("Package: ornex" in fields, "the package is called ornex")
    depends = fields.split("Depends:", 1)[1].split("\n")[0] if "Depends:" in fields else ""
    for name in EXPECTED_DEPENDS:
        check(name in depends, f"{name} in Depends: {depends}")
    with tempfile.TemporaryDirectory() as root:
        run(["dpkg-deb", "-x", deb, root])
        desktop = os.path.join(root, "usr/share/applications/ornex.desktop")
        r = run(["desktop-file-validate", desktop])
        check(r.returncode == 0 and not r.stdout.strip(), "desktop-file-validate: " + r.stdout)
        entry = open(desktop, encoding="utf-8").read()
        for line in ("Exec=ornex", "Icon=ornex", "Categories=Network;Chat;IRCClient;"):
            check(line in entry.splitlines(), f"{line} in the desktop entry")
        check("Name[zh_CN]=" in entry and "Comment[zh_CN]=" in entry, "Chinese name and comment")
        r = run(["appstreamcli", "validate", "--no-net",
                 os.path.join(root, "usr/share/metainfo/ornex.metainfo.xml")])
        check(r.returncode == 0, "appstreamcli validate: " + r.stdout + r.stderr)
        for page in ("ornex.1.gz", "ornex-answerd.1.gz"):
            r = run(["man", "--warnings", "-l", os.path.join(root, "usr/share/man/man1", page)],
                    env={**os.environ, "MANWIDTH": "80"})
            check(r.returncode == 0 and "NAME" in r.stdout and not r.stderr.strip(),
                  f"man {page}: {r.stderr}")
    print("package contents: ok, Depends: " + depends)


def command_line(ornex, answerd):
    # No display at all: --help and --version must not need one.
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    rows = [
        # name, program, arguments, status, text on stdout, text on stderr
        ("ornex --version", ornex, ["--version"], 0, "ornex 1.0", ""),
        ("ornex -v", ornex, ["-v"], 0, "ornex 1.0", ""),
        ("ornex --help", ornex, ["--help"], 0, "--version", ""),
        ("ornex unknown option", ornex, ["--frobnicate"], 2, "", "frobnicate"),
        ("ornex stray argument", ornex, ["what"], 2, "", "what"),
        ("ornex-answerd --version", answerd, ["--version"], 0, "ornex-answerd 1.0", ""),
        ("ornex-answerd --help", answerd, ["--help"], 0, "--data", ""),
        ("ornex-answerd unknown option", answerd, ["--frobnicate"], 2, "", "frobnicate"),
    ]
    for name, program, args, status, out, err in rows:
        r = run([program, *args], env=env, timeout=30)
        check(r.returncode == status, f"{name}: status {r.returncode}, not {status}: {r.stderr}")
        check(out in r.stdout, f"{name}: {out!r} not in stdout {r.stdout!r}")
        check(err in r.stderr, f"{name}: {err!r} not in stderr {r.stderr!r}")
        if status == 0:
            check(not r.stderr.strip(), f"{name}: says on stderr {r.stderr!r}")
    print("command line: ok")


def tree(root):
    """Every path under root with its size and modification time."""
    found = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            found[path] = (info.st_size, info.st_mtime_ns)
    return found


def xdo(display, *args):
    return run(["xdotool", *args], env={**os.environ, "DISPLAY": display}, timeout=30).stdout


def wait_until(condition, timeout, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


def main_window(display, pid):
    found = xdo(display, "search", "--all", "--onlyvisible", "--pid", str(pid), "--name",
                PROGRAM_NAME)
    return found.split()[0] if found.split() else None


def descendants(pid):
    """(pid, command line) of the process's descendants: its service, the web engine's
    helpers."""
    found = []
    children = run(["ps", "-o", "pid=", "--ppid", str(pid)]).stdout.split()
    for child in children:
        try:
            with open(f"/proc/{child}/cmdline", "rb") as f:
                found.append((int(child), f.read().replace(b"\0", b" ").decode(errors="replace")))
        except OSError:
            continue
        found.extend(descendants(int(child)))
    return found


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def browser_window_up(pid):
    # The web engine starts two helper processes (zygotes) and forks a renderer from one of
    # them for the launch browser window's page: once that runs, the window and its input
    # line, which has the focus, exist.
    return sum("QtWebEngineProcess" in line for _, line in descendants(pid)) >= 3


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def ask(display, window, question):
    # The launch window's input line has the focus.
    xdo(display, "windowfocus", "--sync", window)
    xdo(display, "type", "--delay", "5", question)
    xdo(display, "key", "Return")


def quit_program(display, window, proc):
    # As a user quits: the menu "开始(&B)", "退出(&X)".
    xdo(display, "windowfocus", "--sync", window)
    xdo(display, "key", "--delay", "60", "alt+b", "x")
    try:
        return proc.wait(20)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return None


def run_installed(out_dir):
    deb = the_package(out_dir)
    work = tempfile.mkdtemp(prefix="ornex-package-")
    xvfb = None
    programs = []
    try:
        root = os.path.join(work, "root")
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "run")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        check(run(["dpkg-deb", "-x", deb, root]).returncode == 0, "dpkg -x")
        before = tree(root)
        # Started as the menu starts it: the desktop entry's command, found through PATH.
        entry = open(os.path.join(root, "usr/share/applications/ornex.desktop"),
                     encoding="utf-8").read().splitlines()
        command = shlex.split(next(line for line in entry if line.startswith("Exec="))[5:])

        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        display = ":" + xvfb.stdout.readline().strip()
        env = {k: v for k, v in os.environ.items()
               if k not in ("ORNEX_DATA_DIR", "ORNEX_QA_SERVICE", "ORNEX_BINARY_DIR")}
        env.update({"DISPLAY": display, "QT_QPA_PLATFORM": "xcb", "HOME": home,
                    "PATH": os.path.join(root, "usr/bin") + os.pathsep + env.get("PATH", ""),
                    "XDG_RUNTIME_DIR": runtime, "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                    "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                    "XDG_DATA_HOME": os.path.join(home, ".local/share")})
        # Two programs side by side, from the home folder, each asked its own question.
        questions = [("what is the capital of France?", b"Paris"),
                     ("what is the capital of Japan?", b"Tokyo")]
        for n, (question, answer) in enumerate(questions):
            # What it says goes to a file: a pipe nobody reads could fill and hold it up.
            proc = subprocess.Popen(command, cwd=home, env=env, stdout=subprocess.DEVNULL,
                                    stderr=open(os.path.join(work, f"stderr-{n}"), "w"))
            window = wait_until(lambda: main_window(display, proc.pid), 30)
            check(window, "the installed program shows its main window")
            programs.append((proc, window, question, answer))
        for proc, window, question, answer in programs:
            folder = os.path.join(runtime, f"ornex-{proc.pid}")
            check(wait_until(lambda: os.path.isdir(folder), 10), f"{folder} is made")
            check(wait_until(lambda: browser_window_up(proc.pid), 30), "the browser window opens")
            ask(display, window, question)
        for proc, window, question, answer in programs:
            page = os.path.join(runtime, f"ornex-{proc.pid}", "temp.htm")
            check(wait_until(lambda: answer in (read(page) or b""), 30),
                  f"{question!r} answered in {page}: {(read(page) or b'').strip()[-700:]!r}")
        for (proc, _, _, answer), (other, _, _, _) in zip(programs, reversed(programs)):
            mine = read(os.path.join(runtime, f"ornex-{proc.pid}", "temp.htm"))
            theirs = read(os.path.join(runtime, f"ornex-{other.pid}", "temp.htm"))
            check(answer in mine and answer not in theirs, "each program shows its own answer")
        # One quits from its menu, the other is asked to end as a session or Ctrl-C asks.
        for (proc, window, _, _), how in zip(programs, ("menu", "SIGTERM")):
            helpers = [pid for pid, line in descendants(proc.pid)]
            check(any("ornex-answerd" in line for _, line in descendants(proc.pid)),
                  "each program runs its own service")
            if how == "menu":
                status = quit_program(display, window, proc)
            else:
                proc.send_signal(signal.SIGTERM)
                status = proc.wait(20)
            check(status == 0, f"the program ends on {how} with status 0, not {status}")
            check(not os.path.exists(os.path.join(runtime, f"ornex-{proc.pid}")),
                  f"its folder is removed when it ends on {how}")
            check(wait_until(lambda: not any(alive(pid) for pid in helpers), 10),
                  "its service and helpers end with it")
        programs = []
        check(tree(root) == before, "nothing is written inside the installed tree")
        print("installed program: ok, two at once, each answered from the installed data")
    finally:
        for proc, _, _, _ in programs:
            proc.kill()
            proc.wait()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "build":
        build(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 4 and sys.argv[1] == "contents":
        contents(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 3 and sys.argv[1] == "run":
        run_installed(sys.argv[2])
    elif len(sys.argv) >= 4 and sys.argv[1] == "command-line":
        command_line(sys.argv[2], sys.argv[3])
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
