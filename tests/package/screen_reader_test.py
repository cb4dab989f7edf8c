#!/usr/bin/python3
"""The program as a screen reader sees it: started under Xvfb on a D-Bus session of the test's
own with the desktop's accessibility bus, found through AT-SPI (as Orca finds it), a question
asked in the field the accessibility tree names, and the answer read from the web page's own
accessibility tree.

  screen_reader_test.py <ornex>          (starts the bus and Xvfb, then runs itself inside)

Runs with the system's Python: the AT-SPI bindings are Debian's (python3-pyatspi).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from package_test import wait_until  # the same folder: the package tests' helpers

QUESTION = "What is the capital of France?"
ANSWER = "Paris"


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def outer(ornex):
    if not shutil.which("xdotool") or not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        fail("xdotool and at-spi2-core are needed (scripts/setup.sh installs them)")
    # A display of its own, numbered by Xvfb itself, so that tests running at once never share
    # one (the accessibility bus's address is also kept on the display).
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x900x24",
                             "-nolisten", "tcp"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    try:
        number = xvfb.stdout.readline().strip()
        if not number.isdigit():
            fail("Xvfb did not start")
        env = {**os.environ, "DISPLAY": f":{number}"}
        status = subprocess.run(["dbus-run-session", "--", sys.executable, __file__, "--inside",
                                 ornex], env=env, timeout=240).returncode
        sys.exit(status)
    finally:
        xvfb.terminate()
        xvfb.wait()


def inner(ornex):
    import pyatspi  # Debian's python3-pyatspi

    # The accessibility bus and its registry start on the session bus when first asked for,
    # as on a desktop: asked for here, before the program looks for them.
    desktop = pyatspi.Registry.getDesktop(0)
    home = tempfile.mkdtemp(prefix="ornex-screen-reader-")
    # As a desktop with a screen reader starts programs: Qt's accessibility bridge on.
    env = {**os.environ, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_QPA_PLATFORM": "xcb",
           "XDG_CONFIG_HOME": os.path.join(home, "config"),
           "XDG_DATA_HOME": os.path.join(home, "data"),
           "XDG_CACHE_HOME": os.path.join(home, "cache")}
    env.pop("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", None)
    program = subprocess.Popen([ornex], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        def fresh(node):
            # What the bus said is kept in a cache that only the bindings' event loop, which
            # this test does not run, would keep up to date: each look starts from the bus.
            node.clear_cache()
            return node

        def the_program():
            fresh(desktop)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == program.pid:
                    return app
            return None

        def find(root, test):
            found = []

            def walk(node, depth):
                if node is None or depth > 40:
                    return
                try:
                    if test(node):
                        found.append(node)
                    for i in range(node.childCount):
                        walk(node.getChildAtIndex(i), depth + 1)
                except Exception:  # a node that went away while it was read
                    pass

            walk(fresh(root), 0)
            return found

        def text_of(node):
            try:
                text = node.queryText()
                return text.getText(0, text.characterCount)
            except NotImplementedError:
                return ""

        app = wait_until(the_program, 60)
        if app is None:
            fail("the program never appeared on the accessibility bus")
        question = wait_until(lambda: find(app, lambda n: n.name == "问题"), 60)
        if not question:
            fail("no field named 问题 (the question) in the browser window")
        field = question[0]
        field.queryEditableText().setTextContents(QUESTION)
        windows = wait_until(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(program.pid), "--name", "ORNEX"],
            capture_output=True, text=True).stdout.split(), 30)
        if not windows:
            fail("no main window on the display")

        def press_enter():
            # Enter, as the user presses it, in the window that holds the field.
            subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], check=True)
            field.queryComponent().grabFocus()
            time.sleep(0.3)
            subprocess.run(["xdotool", "key", "Return"], check=True)

        # The field empties once the question is asked; a key that went elsewhere while the
        # window was still settling is pressed again.
        for _ in range(5):
            press_enter()
            if wait_until(lambda: text_of(field) != QUESTION, 5):
                break
        else:
            fail(f"Enter in the field named 问题 did not ask the question: {text_of(field)!r}")

        # The answer page as the screen reader reads it: its words are in the tree.
        def answer_read():
            for document in find(app, lambda n: n.getRoleName() == "document web"):
                words = [n.name or text_of(n) for n in find(document, lambda n: True)]
                if any(ANSWER in w for w in words) and any(QUESTION in w for w in words):
                    return True
            return False

        if not wait_until(answer_read, 60):
            pages = [[(n.getRoleName(), n.name or text_of(n)) for n in find(d, lambda n: True)]
                     for d in find(app, lambda n: n.getRoleName() == "document web")]
            fail(f"the answer page says nothing to a screen reader: {pages}")
        print("the answer page is read through the accessibility tree")
    finally:
        program.terminate()
        try:
            program.wait(20)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--inside":
        inner(sys.argv[2])
    elif len(sys.argv) == 2:
        outer(sys.argv[1])
    else:
        fail("usage: screen_reader_test.py <ornex>")
