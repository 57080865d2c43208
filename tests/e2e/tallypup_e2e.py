"""What every end-to-end test of the real program shares: checks and waits, a
fake of the program's web services that records each request as it went over
the wire, the window system (xdotool, xprop, xwininfo), the accessibility bus,
and a temporary home the program runs in.

Each test runs inside `xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session --`
(tests/e2e/CMakeLists.txt does that) and exits 0 when every check passed,
1 when one failed and 77 when a tool it needs is missing.
"""

import argparse
import http.server
import json
import math
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

TITLE = "豆丁伙伴"
SCREEN = (1280, 800)
COMPACT = (208, 220)
# The launch place: 34 px in from the right, 44 px up from the bottom.
START = (SCREEN[0] - COMPACT[0] - 34, SCREEN[1] - COMPACT[1] - 44)
SKIP = 77

failures = []


def check(condition, what):
    print(("ok      " if condition else "FAILED  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def wait_for(predicate, timeout=10.0, interval=0.1):
    """Polls until predicate() gives something true; returns it or None."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)


def run(*command, check_status=False):
    result = subprocess.run(command, capture_output=True, text=True)
    if check_status and result.returncode != 0:
        raise RuntimeError(f"{command}: {result.stderr}")
    return result.stdout


# ---- Fake web services ----

# The default holdings' batch quotes and the first index, as the quote service sends them.
QUOTES = {
    "s_sh600519": "1~贵州茅台~600519~1688.00~24.95~1.50~23456~395000~~21205.32~GP-A~~",
    "s_sz300750": "51~宁德时代~300750~190.50~-1.54~-0.80~34567~654000~~8300.11~GP-A~~",
    "s_hk00700": "100~腾讯控股~00700~388.200~2.320~0.60~12345678~4780000~~36543.21~GP~~",
    "s_sh000001": "1~上证指数~000001~3365.98~12.34~0.37~456789012~54321098~~",
}
# The request paths of the news services (fast news, roll news, telegraph, flash news, holdings search).
NEWS_PATHS = ("/comm/web/getFastNewsList", "/api/roll/get", "/telegraph", "/get_flash_list", "/search/jsonp")


def is_news_request(line):
    """Whether a request line asks one of the news services."""
    parts = line.split(" ")
    return len(parts) > 1 and parts[1].split("?")[0] in NEWS_PATHS


# The Hong Kong holding's exchange rate; the chart fake knows it only under this exact target.
RATE_TARGET = "/v8/finance/chart/HKDCNY%3DX?range=1d&interval=5m"
RATE_ANSWER = {"chart": {"result": [{"meta": {"regularMarketPrice": 0.93},
                                     "indicators": {"quote": [{"close": [0.875, None, 0.9375]}]}}]}}


class Reply:
    """An answer. endless=True sends `body` as chunk after chunk, as fast as the socket takes it, until
    the program closes the connection."""

    def __init__(self, status=200, body=b"", content_type="text/plain", headers=None, delay=0.0, endless=False):
        self.status = status
        self.body = body.encode() if isinstance(body, str) else body
        self.content_type = content_type
        self.headers = headers or []
        self.delay = delay
        self.endless = endless

    @staticmethod
    def json(value, status=200):
        return Reply(status, json.dumps(value, ensure_ascii=False).encode(), "application/json")


def minute_trend_route(last_prices):
    """A route of the minute-trend service: for each symbol in last_prices a morning of 120
    minutes from 09:30 that wanders around and ends at its last price; unknown symbols get a 404."""
    def answer(request):
        match = re.search(r"code=(\w+)", request["target"])
        if not match or match.group(1) not in last_prices:
            return None
        symbol, last = match.group(1), last_prices[match.group(1)]
        rows = []
        for i in range(120):
            hour, minute = divmod(570 + i, 60)
            value = last * (1 + 0.006 * math.sin(i / 11) - 0.004 * (119 - i) / 119)
            rows.append(f"{hour:02d}{minute:02d} {value:.2f} {100 + i}")
        rows[-1] = f"{rows[-1][:4]} {last:.2f} 300"
        return Reply.json({"data": {symbol: {"data": {"data": rows}}}})
    return ("GET", r"^/appstock/app/minute/query\?", answer)


def quotes_reply(path, quotes=None):
    """The batch quote service: one record per known code of "/q=a,b,c", GBK as the real one."""
    match = re.match(r"^/q=(.*)$", path)
    if not match:
        return None
    known = QUOTES if quotes is None else quotes
    lines = [f'v_{code}="{known[code]}";' for code in match.group(1).split(",") if code in known]
    return Reply(200, "\n".join(lines).encode("gbk"), "text/plain; charset=GBK")


class FakeServices(http.server.ThreadingHTTPServer):
    """Every service of the program on one local port. Each request is kept as received: its
    request line, undecoded, its header lines in order and its body. Routes are tried in order:
    (method, regular expression on the raw target, function(request) -> Reply or None); then the
    default quotes, the HKD rate and the usage-event collector; anything else is a 404.
    Tests may add or replace routes while the program runs."""

    def __init__(self, routes=None, quotes=None):
        super().__init__(("127.0.0.1", 0), _FakeHandler)
        self.routes = list(routes or [])
        self.quotes = quotes
        self.events = []
        self.requests = []
        # Body bytes of endless answers sent so far.
        self.streamed = 0
        self.lock = threading.Lock()
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def handle_error(self, request, client_address):
        # A program that quits with a request open resets its connection; that is not a failure here.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)

    @property
    def base_url(self):
        return f"http://127.0.0.1:{self.server_address[1]}"

    def received(self):
        """(request line, [(name, value)], body) of every request so far, in order."""
        with self.lock:
            return list(self.requests)

    def targets(self, method="GET"):
        return [line.split(" ")[1] for line, _, _ in self.received() if line.startswith(method + " ")]

    def answer(self, method, request):
        for route_method, pattern, handler in list(self.routes):
            if route_method == method and re.search(pattern, request["target"]):
                reply = handler(request)
                if reply is not None:
                    return reply
        if method == "GET":
            if request["target"] == RATE_TARGET:
                return Reply.json(RATE_ANSWER)
            return quotes_reply(request["target"], self.quotes)
        if method == "POST" and request["target"].endswith("/api/tallypup/events"):
            try:
                self.events.append(json.loads(request["body"]).get("event"))
            except ValueError:
                pass
            return Reply.json({})
        return None


class _FakeHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in separate writes; with Nagle's algorithm each answer waited for the
    # client's delayed acknowledgement (40 ms).
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def handle_request(self, method):
        length = int(self.headers.get("Content-Length", 0) or 0)
        body = self.rfile.read(length) if length else b""
        with self.server.lock:
            self.server.requests.append((self.requestline, list(self.headers.items()), body))
        request = {"target": self.path, "line": self.requestline, "headers": list(self.headers.items()), "body": body}
        reply = self.server.answer(method, request) or Reply(404)
        if reply.delay:
            time.sleep(reply.delay)
        try:
            self.send_response(reply.status)
            self.send_header("Content-Type", reply.content_type)
            for name, value in reply.headers:
                self.send_header(name, value)
            if reply.endless:
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                self._stream(reply.body)
                return
            self.send_header("Content-Length", str(len(reply.body)))
            self.end_headers()
            self.wfile.write(reply.body)
        except (BrokenPipeError, ConnectionResetError):
            # The program gave up waiting (a delayed reply), as it should.
            self.close_connection = True

    def _stream(self, chunk):
        framed = b"%x\r\n%s\r\n" % (len(chunk), chunk)
        self.close_connection = True
        while True:
            self.wfile.write(framed)
            with self.server.lock:
                self.server.streamed += len(chunk)

    def do_GET(self):
        self.handle_request("GET")

    def do_POST(self):
        self.handle_request("POST")


# ---- The window system ----

def windows_named(pattern):
    return run("xdotool", "search", "--onlyvisible", "--name", pattern).split()


def window_property(window, name):
    return run("xprop", "-id", window, name)


def pet_window():
    """The program's mapped window titled with the display name."""
    for window in windows_named(f"^{TITLE}$"):
        if '"tallypup"' in window_property(window, "WM_CLASS"):
            return window
    return None


def mapped_libraries(pid):
    """The file names of the shared objects a process has mapped."""
    try:
        with open(f"/proc/{pid}/maps") as handle:
            return {os.path.basename(line.split()[-1]) for line in handle if ".so" in line.split()[-1]}
    except OSError:
        return set()


# What the program loads only when speech is first used or the audio route is watched (headphones-only on,
# or the settings' news page open); text recognition's OpenCV it never maps (its recogniser is a process).
ON_DEMAND_LIBRARIES = ("libopencv_", "tallypup-speech.so", "libQt6TextToSpeech", "tallypup-audio-route.so",
                       "libpulse")


def on_demand_libraries(pid):
    return sorted(name for name in mapped_libraries(pid) if name.startswith(ON_DEMAND_LIBRARIES))


def recognizer_processes(pid):
    """The text recognisers a process started: its children running tallypup-recognizer."""
    found = []
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/children") as handle:
                children = handle.read().split()
        except OSError:
            continue
        for child in children:
            try:
                if os.path.basename(os.readlink(f"/proc/{child}/exe")) == "tallypup-recognizer":
                    found.append(int(child))
            except OSError:
                pass
    return found


def window_titled(title, program="tallypup"):
    """A mapped window of the program (by its WM_CLASS name) whose title starts with this (Qt may add
    the program's name)."""
    for window in windows_named(f"^{re.escape(title)}"):
        if f'"{program}"' in window_property(window, "WM_CLASS"):
            return window
    return None


def pet_geometry():
    """The pet window's geometry, (0, 0, 0, 0) while there is none (a window between unmap and map)."""
    return geometry(pet_window()) or (0, 0, 0, 0)


def geometry(window):
    """(x, y, width, height) of a window, None when there is none or it has just gone."""
    if not window:
        return None
    info = run("xwininfo", "-id", window)
    found = [re.search(rf"{key}:\s+(-?\d+)", info)
             for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
    return tuple(int(match.group(1)) for match in found) if all(found) else None


def frame_is(expected, timeout=5.0):
    def matches():
        window = pet_window()
        return window and geometry(window) == expected
    return wait_for(matches, timeout) is not None


def centre(window):
    return middle(geometry(window))


def middle(place):
    x, y, w, h = place
    return x + w // 2, y + h // 2


def pet_centre(timeout=10.0):
    """The pet window's centre, waiting while the window is being mapped again."""
    place = wait_for(lambda: geometry(pet_window()), timeout)
    if place is None:
        raise RuntimeError("the pet window is not there")
    return middle(place)


def click_at(point, button=1):
    run("xdotool", "mousemove", str(point[0]), str(point[1]), "click", str(button))


def key(name, window=None):
    """Presses a key (xdotool's name for it: "Escape", "Return"…), into a window when given."""
    if window is None:
        run("xdotool", "key", name)
    else:
        run("xdotool", "key", "--window", window, name)


def resize(window, width, height):
    run("xdotool", "windowsize", window, str(width), str(height))


def stacking():
    text = run("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
    return [int(value, 16) for value in re.findall(r"0x[0-9a-f]+", text)]


def screenshot(window, path, margin=0):
    """Saves what the screen shows of this window (a compositor, when one runs, blends it)."""
    x, y, w, h = geometry(window)
    run("import", "-window", "root", "-crop", f"{w + 2 * margin}x{h + 2 * margin}+{x - margin}+{y - margin}", path)
    return os.path.exists(path)


def screen_region(rect, path):
    """Saves the screen's pixels inside rect (x, y, width, height); True when the file was written."""
    x, y, w, h = rect
    run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", path)
    return os.path.exists(path)


def drag_file(drag_tool, path, target, steps=12):
    """Drags a file from a window of tallypup-e2e-drag (as a file manager drags it) and drops it at the
    target point, through the X server's drag and drop. Returns whether the target took it: "copied",
    "refused", or None when the drag never started."""
    source = subprocess.Popen([drag_tool, path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        window = wait_for(lambda: (run("xdotool", "search", "--onlyvisible", "--name", "^drag-source$").split() or [None])[0], 10)
        if window is None:
            return None
        # Found as it maps, the window may not answer for its geometry yet.
        place = wait_for(lambda: geometry(window), 5)
        if place is None:
            return None
        start = middle(place)
        run("xdotool", "mousemove", str(start[0]), str(start[1]))
        time.sleep(0.2)
        run("xdotool", "mousedown", "1")
        time.sleep(0.3)
        for i in range(1, steps + 1):
            x = start[0] + (target[0] - start[0]) * i // steps
            y = start[1] + (target[1] - start[1]) * i // steps
            run("xdotool", "mousemove", str(x), str(y))
            time.sleep(0.05)
        time.sleep(0.3)
        run("xdotool", "mouseup", "1")
        # The helper answers at once and stays a few seconds to hand over the data; it then quits alone.
        readable, _, _ = select.select([source.stdout], [], [], 10)
        result = source.stdout.readline().strip() if readable else ""
        threading.Thread(target=source.wait, daemon=True).start()
        return result or None
    except BaseException:
        source.kill()
        source.wait()
        raise


def keep_screenshot(artifacts, name, window=None):
    """Saves what the screen shows of a window (the pet's when none is named) as artifacts/name."""
    window = window or pet_window()
    path = os.path.join(artifacts, name)
    return check(window is not None and screenshot(window, path), f"screenshot saved to {path}")


def keys(*names, delay=40):
    """Presses keys one after another (xdotool's names), into whatever has the keyboard."""
    run("xdotool", "key", "--delay", str(delay), *names)


def scroll_wheel(point, steps):
    """Turns the mouse wheel over a point: steps > 0 scrolls down, < 0 up."""
    run("xdotool", "mousemove", str(point[0]), str(point[1]))
    if steps:
        run("xdotool", "click", "--repeat", str(abs(steps)), "--delay", "30", "5" if steps > 0 else "4")


class TypingWindow:
    """A window the user types in (xev's), which writes down every key it gets, as a terminal user's
    `cat -v` would show them: keys() is the names of the keys pressed into it so far, in order."""

    def __init__(self, geometry="200x150+40+300"):
        self._keys = []
        self._lock = threading.Lock()
        self.process = subprocess.Popen(["stdbuf", "-oL", "xev", "-geometry", geometry, "-event", "keyboard"],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        found = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^Event Tester$").split(), 10)
        self.window = found[0] if found else None

    def _read(self):
        pressed = False
        for line in self.process.stdout:
            if line.startswith("KeyPress event"):
                pressed = True
            elif line.startswith("KeyRelease event"):
                pressed = False
            elif pressed and "keysym" in line:
                match = re.search(r"keysym 0x[0-9a-f]+, (\w+)\)", line)
                if match:
                    with self._lock:
                        self._keys.append(match.group(1))
                pressed = False

    def keys(self):
        with self._lock:
            return list(self._keys)

    def focus(self):
        """Gives it the keyboard, as a click on it would."""
        run("xdotool", "windowactivate", "--sync", self.window)
        run("xdotool", "windowfocus", "--sync", self.window)

    def has_keyboard(self):
        """Whether it has the keyboard, as the X server and the window manager say."""
        return (run("xdotool", "getwindowfocus").strip() == self.window
                and run("xdotool", "getactivewindow").strip() == self.window)

    def gets(self, *names, timeout=3.0):
        """Presses the keys into whatever has the keyboard; whether this window got every one of them, in order."""
        before = len(self.keys())
        keys(*names)
        return wait_for(lambda: self.keys()[before:] == list(names), timeout) is not None

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


# ---- The accessibility bus ----

class Accessibility:
    """The program as a screen reader sees it."""

    def __init__(self, pyatspi, program="tallypup"):
        self.pyatspi = pyatspi
        self.program = program

    def app(self):
        """The running program's node; one that ended may stay listed a while after a restart."""
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == self.program and self._runs(app):
                return app
        return None

    @staticmethod
    def _runs(app):
        try:
            os.kill(app.get_process_id(), 0)
        except ProcessLookupError:
            return False
        except Exception:
            pass
        return True

    @staticmethod
    def find_all(root, predicate):
        found = []

        def walk(node):
            try:
                if predicate(node):
                    found.append(node)
                for i in range(node.childCount):
                    child = node.getChildAtIndex(i)
                    if child is not None:
                        walk(child)
            except Exception:
                pass

        if root is not None:
            walk(root)
        return found

    def all(self, role, name_pattern=r".*", root=None):
        return self.find_all(root or self.app(), lambda n: n.getRoleName() == role
                             and re.fullmatch(name_pattern, n.name or "") is not None)

    def one(self, role, name_pattern, root=None):
        matches = self.all(role, name_pattern, root)
        return matches[0] if matches else None

    def named(self, name_pattern, role_pattern=r".*", root=None):
        """Nodes of any role matching role_pattern (a button may be a push or a toggle button) whose
        name matches name_pattern in full."""
        return self.find_all(root or self.app(), lambda n: re.fullmatch(role_pattern, n.getRoleName()) is not None
                             and re.fullmatch(name_pattern, n.name or "") is not None)

    def button(self, name_pattern, root=None):
        """The first control with this name that can be pressed (a push, toggle or radio button, a check
        box or a page tab), or None."""
        matches = self.named(name_pattern, r"(push|toggle|radio) button|check box|page tab", root)
        return matches[0] if matches else None

    def window_description(self, title=TITLE):
        """The accessible description of the program's window with this title ("" when not found)."""
        node = self.one("window", re.escape(title)) or self.one("frame", re.escape(title))
        return (node.description or "") if node is not None else ""

    def names(self, role, root=None):
        return [n.name for n in self.all(role, root=root)]

    def wait(self, role, name_pattern, timeout=10.0):
        return wait_for(lambda: self.one(role, name_pattern), timeout)

    @staticmethod
    def press(node):
        actions = node.queryAction()
        for i in range(actions.nActions):
            if actions.getName(i) in ("Press", "press", "click", "Click", "Toggle"):
                return actions.doAction(i)
        return actions.doAction(0)

    def centre_of(self, node):
        """The middle of a node on the screen."""
        x, y, width, height = self.extents(node)
        return x + width // 2, y + height // 2

    def is_checked(self, node):
        return node.getState().contains(self.pyatspi.STATE_CHECKED)

    def is_showing(self, node):
        return node.getState().contains(self.pyatspi.STATE_SHOWING)

    @staticmethod
    def has_state(node, name):
        """Whether the node's state set holds the named state ("selected", "checked", "showing"…)."""
        state = getattr(Accessibility._pyatspi_module(), "STATE_" + name.upper())
        return node.getState().contains(state)

    @staticmethod
    def _pyatspi_module():
        import pyatspi
        return pyatspi

    @staticmethod
    def set_text(node, text):
        editable = node.queryEditableText()
        editable.setTextContents(text)

    @staticmethod
    def text_of(node):
        """The text a text field (or any node with text) holds."""
        text = node.queryText()
        return text.getText(0, text.characterCount)

    def click(self, node):
        """Clicks the node's centre with the pointer (a checkable button's accessible action only
        toggles it, which is not what a click on it does)."""
        click_at(self.centre_of(node))

    def one_showing(self, role, name_pattern, root=None):
        """The first node of this role and name that is on screen, or None."""
        return next(iter(self.showing(self.all(role, name_pattern, root))), None)

    def showing_names(self, role, root=None):
        """The names of the nodes of this role that are on screen (hidden parts of a window are
        still in the tree)."""
        return [n.name for n in self.showing(self.all(role, root=root))]

    def focus(self, node, timeout=3.0):
        """Clicks into a field and waits until it has the keyboard focus: keys sent sooner, on a busy
        machine, go nowhere."""
        click_at(self.centre_of(node))
        if wait_for(lambda: self.has_state(node, "focused"), timeout) is None:
            time.sleep(0.15)

    def type_into(self, node, text, tries=3):
        """Types into a text field as a user does: a click into it, everything selected, the keys.
        (Setting the text through the bus is not typing: fields that follow the user's edits miss it.)
        A busy X server now and then drops a key: when the field shows the text with keys missing,
        it is typed again."""
        for _ in range(tries):
            self._type_once(node, text)
            shown = wait_for(lambda: self.text_of(node) == text, 1)
            if shown is not None or not self._dropped_keys(self.text_of(node), text):
                return

    @staticmethod
    def _dropped_keys(shown, text):
        """Whether the field shows the text with some of its characters left out, nothing else."""
        rest = iter(text)
        return len(shown) < len(text) and all(ch in rest for ch in shown)

    def _type_once(self, node, text):
        self.focus(node)
        run("xdotool", "key", "ctrl+a")
        if text.isascii():
            run("xdotool", "type", "--delay", "20", text)
            return
        # xdotool lends a spare key to each character the keyboard lacks (Chinese); the program learns
        # each new keyboard map a little late, so such text goes slowly and the map is let settle after.
        run("xdotool", "type", "--delay", "150", text)
        time.sleep(0.5)

    def reveal(self, node, area, tries=20):
        """Turns the wheel over `area` (a scrolling window or panel) until the node lies wholly
        inside it, as a user scrolls to a field before clicking it; whether it does."""
        def inside():
            x, y, w, h = self.extents(node)
            ax, ay, aw, ah = self.extents(area)
            return ay <= y and y + h <= ay + ah and ax <= x and x + w <= ax + aw
        for _ in range(tries):
            if inside():
                return True
            ax, ay, aw, ah = self.extents(area)
            below = self.extents(node)[1] > ay
            scroll_wheel((ax + aw // 2, ay + ah // 2), 2 if below else -2)
            time.sleep(0.1)
        return inside()

    def extents(self, node):
        """Where a node is on the screen: (x, y, width, height)."""
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return (box.x, box.y, box.width, box.height)

    def showing(self, nodes):
        """Those of the nodes that are on screen now."""
        return [node for node in nodes if self.is_showing(node)]


# ---- Fakes on D-Bus ----

def _gio():
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
    return Gio, GLib


class PrivateBus:
    """A message bus of the test's own (the session bus configuration, so any name may be owned), e.g. to
    stand in for the system bus: give the program its `address` as DBUS_SYSTEM_BUS_ADDRESS."""

    def __init__(self):
        self.process = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                                         "--address=unix:tmpdir=/tmp"], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        self.address = self.process.stdout.readline().strip()

    def close(self):
        self.process.terminate()
        self.process.wait()


class DBusService:
    """One fake service on a bus, run by GLib in a thread of its own: owns `name`, exports the one interface
    of `interface_xml` at `path`, answers each call with handler(method, arguments) -> (signature, values)
    or None for an empty answer, and sends signals with emit(). The session bus unless `address` is given."""

    def __init__(self, name, path, interface_xml, handler=None, address=None):
        Gio, GLib = _gio()
        self.path = path
        self.handler = handler
        self.interface = Gio.DBusNodeInfo.new_for_xml(interface_xml).interfaces[0]
        self.address = address or os.environ.get("DBUS_SESSION_BUS_ADDRESS")
        self.connection = None
        self.error = None
        self._context = GLib.MainContext.new()
        self._loop = GLib.MainLoop.new(self._context, False)
        ready = threading.Event()
        threading.Thread(target=self._run, args=(name, ready), daemon=True).start()
        ready.wait(10)
        if self.connection is None:
            raise RuntimeError(f"cannot own {name}: {self.error}")

    def _run(self, name, ready):
        Gio, GLib = _gio()
        self._context.push_thread_default()
        try:
            flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
            connection = Gio.DBusConnection.new_for_address_sync(self.address, flags, None, None)
            connection.register_object(self.path, self.interface, self._call, None, None)
            owned = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                         "RequestName", GLib.Variant("(su)", (name, 4)), GLib.VariantType("(u)"),
                                         Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
            if owned == 1:
                self.connection = connection
            else:
                self.error = f"RequestName answered {owned}"
        except Exception as error:  # reported by the constructor
            self.error = error
        ready.set()
        if self.connection is not None:
            self._loop.run()

    def _call(self, connection, sender, path, interface, method, parameters, invocation):
        _, GLib = _gio()
        try:
            answer = self.handler(method, parameters.unpack()) if self.handler else None
        except Exception as error:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.Failed", str(error))
            return
        invocation.return_value(GLib.Variant(*answer) if answer else None)

    def emit(self, signal, signature, values):
        _, GLib = _gio()
        self.connection.emit_signal(None, self.path, self.interface.name, signal, GLib.Variant(signature, values))
        self.connection.flush_sync(None)

    def close(self):
        self._loop.quit()
        if self.connection is not None:
            self.connection.close_sync(None)


class FakeLogind:
    """systemd-logind's sleep announcement (PrepareForSleep) on a bus of the test's own."""

    INTERFACE = """<node><interface name="org.freedesktop.login1.Manager">
      <signal name="PrepareForSleep"><arg type="b"/></signal>
    </interface></node>"""

    def __init__(self, bus):
        self._service = DBusService("org.freedesktop.login1", "/org/freedesktop/login1", self.INTERFACE,
                                    address=bus.address)

    def prepare_for_sleep(self, start):
        """True: the system is about to sleep; False: it woke up."""
        self._service.emit("PrepareForSleep", "(b)", (start,))

    def close(self):
        self._service.close()


# ---- What a process costs ----

def memory_kib(pid):
    """{"rss", "pss", "anonymous"} of a process in KiB, from /proc/<pid>/smaps_rollup. PSS shares each library
    page among the processes that map it (and a page only this process maps counts as private), so both move
    when other programs start or end; RSS and the anonymous pages (heap and stacks) are the process's own."""
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as handle:
        for line in handle:
            parts = line.split()
            if parts and parts[0] in ("Rss:", "Pss:", "Anonymous:"):
                values[parts[0][:-1].lower()] = int(parts[1])
    return values


def cpu_seconds(pid):
    """User and system CPU time a process has used so far."""
    with open(f"/proc/{pid}/stat") as handle:
        fields = handle.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class FileWrites:
    """When each file in the watched folders was written, from inotify: a file moved into place or linked
    in whole (a safe save), or closed after being changed in place. Opening a file for writing without
    changing it is no write. Folders must exist; events are (time.monotonic(), folder, name, mask), the
    time taken from the file's modification time where it can be (this thread may read an event late)."""

    _MODIFY, _CLOSE_WRITE, _MOVED_TO, _CREATE = 0x2, 0x8, 0x80, 0x100

    def __init__(self, folders):
        import ctypes
        import ctypes.util
        self._libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self._fd = self._libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self._fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self._folders = {}
        mask = self._MODIFY | self._CLOSE_WRITE | self._MOVED_TO | self._CREATE
        for folder in folders:
            handle = self._libc.inotify_add_watch(self._fd, os.fsencode(folder), mask)
            if handle < 0:
                raise OSError(ctypes.get_errno(), f"inotify_add_watch {folder}")
            self._folders[handle] = folder
        self.events = []
        self._lock = threading.Lock()
        self._stop = False
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        import select
        import struct
        while not self._stop:
            ready, _, _ = select.select([self._fd], [], [], 0.2)
            if not ready:
                continue
            try:
                data = os.read(self._fd, 65536)
            except BlockingIOError:
                continue
            now = time.monotonic()
            wall_to_monotonic = time.time() - now
            offset = 0
            while offset + 16 <= len(data):
                handle, mask, _, length = struct.unpack_from("iIII", data, offset)
                name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode(errors="replace")
                offset += 16 + length
                folder = self._folders.get(handle)
                at = now
                if mask & (self._MOVED_TO | self._CREATE | self._CLOSE_WRITE):
                    try:
                        at = min(now, os.stat(os.path.join(folder, name)).st_mtime - wall_to_monotonic)
                    except OSError:
                        pass
                with self._lock:
                    self.events.append((at, folder, name, mask))

    def times(self, name):
        """When the file of this name was written, in order."""
        with self._lock:
            events = [(at, mask) for at, _, written, mask in self.events if written == name]
        times = []
        created = changed = False
        for at, mask in events:
            if mask & self._MOVED_TO:
                times.append(at)
            elif mask & self._CREATE:
                # Linked in whole; unless it is then written in place, which counts once.
                times.append(at)
                created = True
            elif mask & self._MODIFY:
                changed = not created
                created = False
            elif mask & self._CLOSE_WRITE:
                if changed:
                    times.append(at)
                changed = created = False
        return times

    def close(self):
        self._stop = True
        self._thread.join()
        os.close(self._fd)


# ---- The program in a temporary home ----

class Session:
    """A temporary home with the endpoint table pointing at the fakes, the window manager (and a
    compositor when there is one), and the program started and stopped in it."""

    def __init__(self, app_path, services, endpoints=None, extra_environment=None):
        self.app_path = app_path
        self.home = tempfile.mkdtemp(prefix="tallypup-e2e-")
        runtime = os.path.join(self.home, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.services = services
        endpoint_file = os.path.join(self.home, "endpoints.json")
        with open(endpoint_file, "w") as handle:
            json.dump(dict({"*": services.base_url}, **(endpoints or {})), handle)
        self.environment = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                                XDG_DATA_HOME=os.path.join(self.home, "data"),
                                XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                                XDG_RUNTIME_DIR=runtime, TALLYPUP_ENDPOINTS=endpoint_file, QT_QPA_PLATFORM="xcb",
                                QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **(extra_environment or {}))
        self.settings_file = os.path.join(self.home, "config", "tallypup", "tallypup.conf")
        self.data_dir = os.path.join(self.home, "data", "tallypup")
        self.log_path = os.path.join(self.home, "program.log")
        self.helpers = []
        self.app = None

    def start_desktop(self):
        # A window manager that ended (an earlier session's on the same display) leaves its check window's
        # name on the root: without it gone, the wait below would not wait, and a window the program maps
        # while this one is starting up may never be shown.
        run("xprop", "-root", "-remove", "_NET_SUPPORTING_WM_CHECK")
        self.helpers.append(subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL))
        # A compositor, when there is one, only makes screenshots see-through; no check depends on it.
        if shutil.which("xcompmgr"):
            self.helpers.append(subprocess.Popen(["xcompmgr", "-n"], stdout=subprocess.DEVNULL,
                                                 stderr=subprocess.DEVNULL))
        wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 10)
        run("xdotool", "mousemove", "10", "10")

    def write_settings(self, values):
        """Seeds the settings file before a start: {key: raw INI value text}."""
        os.makedirs(os.path.dirname(self.settings_file), exist_ok=True)
        with open(self.settings_file, "w", encoding="utf-8") as handle:
            handle.write("[General]\n")
            for key, value in values.items():
                handle.write(f"{key}={value}\n")

    def start(self):
        # What the program says goes to a file: a pipe nobody reads would stall a long run.
        with open(self.log_path, "a") as log:
            self.app = subprocess.Popen([self.app_path], env=self.environment, stdout=subprocess.DEVNULL,
                                        stderr=log)
        return self.app

    def log(self):
        """What the program wrote to its standard error so far."""
        with open(self.log_path, errors="replace") as handle:
            return handle.read()

    def wait_for_exit(self, timeout=5.0):
        try:
            self.app.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            pass
        return self.app.poll()

    def quit(self):
        """Ends the program as the desktop does at log-out (the program saves on SIGTERM)."""
        if self.app is not None and self.app.poll() is None:
            self.app.terminate()
            return self.wait_for_exit(10)
        return self.app.poll() if self.app else None

    def stored_line(self, key):
        if not os.path.exists(self.settings_file):
            return None
        with open(self.settings_file, encoding="utf-8") as handle:
            for line in handle:
                if line.startswith(key + "="):
                    return line.rstrip("\n")
        return None

    def stored_value(self, key):
        """A stored value as text, unescaped as QSettings wrote it (byte arrays read as UTF-8)."""
        line = self.stored_line(key)
        return None if line is None else ini_value(line.split("=", 1)[1])

    def stored_json(self, key):
        """A stored JSON value, decoded; None when absent or not JSON."""
        text = self.stored_value(key)
        try:
            return None if text is None else json.loads(text)
        except ValueError:
            return None

    def close(self):
        if self.app is not None and self.app.poll() is None:
            self.app.kill()
            self.app.wait()
        for helper in self.helpers:
            helper.terminate()
            helper.wait()
        self.services.shutdown()
        shutil.rmtree(self.home, ignore_errors=True)


def ini_data(value):
    """A data value (bytes, text, or anything JSON encodes) as QSettings' INI file holds it, for
    write_settings: @ByteArray(...) in quotes, with only ASCII inside (JSON's own escapes carry
    anything else)."""
    if not isinstance(value, (bytes, str)):
        value = json.dumps(value, ensure_ascii=True, separators=(",", ":"))
    text = value.decode("ascii") if isinstance(value, bytes) else value
    if not text.isascii():
        raise ValueError("ini_data takes ASCII only; encode JSON with ensure_ascii")
    escaped = text.replace("\\", "\\\\").replace('"', '\\"')
    return f'"@ByteArray({escaped})"'


_INI_ESCAPES = {"a": 7, "b": 8, "f": 12, "n": 10, "r": 13, "t": 9, "v": 11, '"': 34, "\\": 92, "'": 39, "?": 63}


def ini_value(raw):
    """One value of QSettings' INI file: quotes and escapes undone (\\xNN is one byte or character,
    hex digits taken greedily, as Qt writes them), an @ByteArray(...) unwrapped, bytes read as UTF-8."""
    out = bytearray()
    quoted = False
    i = 0
    while i < len(raw):
        ch = raw[i]
        if ch == '"':
            quoted = not quoted
        elif ch == "\\" and i + 1 < len(raw):
            i += 1
            if raw[i] == "x":
                j = i + 1
                while j < len(raw) and raw[j] in "0123456789abcdefABCDEF":
                    j += 1
                code = int(raw[i + 1:j] or "0", 16)
                out += bytes([code]) if code < 256 else chr(code).encode()
                i = j
                continue
            out += bytes([_INI_ESCAPES.get(raw[i], ord(raw[i]))])
        else:
            out += ch.encode()
        i += 1
    text = out.decode("utf-8", errors="replace")
    if text.startswith("@ByteArray(") and text.endswith(")"):
        text = text[len("@ByteArray("):-1]
    return text


class NotificationServer:
    """The stand-in desktop notification server (fake_notification_server.py) on the test's session
    bus: every call it received, and clicks on a notification (ActionInvoked) when asked."""

    def __init__(self, capabilities="actions,body,sound"):
        self.directory = tempfile.mkdtemp(prefix="tallypup-notifications-")
        self.log = os.path.join(self.directory, "calls.jsonl")
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_notification_server.py")
        self.process = subprocess.Popen([sys.executable, script, "--log", self.log, "--capabilities", capabilities],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if wait_for(lambda: any(c["call"] == "ready" for c in self.calls()), 10) is None:
            self.stop()
            raise RuntimeError("the fake notification server did not start")

    def calls(self):
        try:
            with open(self.log, encoding="utf-8") as handle:
                return [json.loads(line) for line in handle if line.strip()]
        except FileNotFoundError:
            return []

    def notifications(self):
        """Every Notify call, in order: id, summary, body, actions, hints (plain values)…"""
        return [c for c in self.calls() if c["call"] == "Notify"]

    def received(self, category=None):
        """The notifications so far, those whose "category" hint is this one when given; each has "at", the
        time.monotonic() it came."""
        return [n for n in self.notifications() if category is None or n["hints"].get("category") == category]

    def invoke(self, notification_id, action_key="default"):
        """Plays the user clicking the notification (or its button named action_key)."""
        run("dbus-send", "--session", "--type=method_call", "--print-reply", "--dest=org.freedesktop.Notifications",
            "/org/freedesktop/Notifications", "org.tallypup.FakeNotifications.InvokeAction",
            f"uint32:{notification_id}", f"string:{action_key}", check_status=True)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()
        shutil.rmtree(self.directory, ignore_errors=True)

    close = stop


class UrlCapture:
    """A stand-in for the browser: TALLYPUP_URL_OPENER names a small script that writes down every
    address the program opens."""

    def __init__(self):
        self.directory = tempfile.mkdtemp(prefix="tallypup-opener-")
        self.file = os.path.join(self.directory, "opened.txt")
        self.script = os.path.join(self.directory, "open-url")
        with open(self.script, "w") as handle:
            handle.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{self.file}"\n')
        os.chmod(self.script, 0o755)

    @property
    def environment(self):
        return {"TALLYPUP_URL_OPENER": self.script}

    def opened(self):
        try:
            with open(self.file, encoding="utf-8") as handle:
                return [line.rstrip("\n") for line in handle if line.strip()]
        except FileNotFoundError:
            return []

    def close(self):
        shutil.rmtree(self.directory, ignore_errors=True)


def arguments(extend=None):
    """The options every test takes; extend(parser) adds a test's own."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--tool", action="append", default=[], help="a helper program the test runs (repeatable)")
    if extend:
        extend(parser)
    return parser.parse_args()


def tool(options, name):
    """The path of the helper program with this file name among --tool, or None."""
    for path in options.tool:
        if os.path.basename(path) == name:
            return path
    return None


def read_png(path):
    """(width, height, pixel(x, y) -> (r, g, b)) of an 8-bit RGB or RGBA PNG, decoded here (no image library)."""
    with open(path, "rb") as handle:
        data = handle.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour = header[:4]
    if depth != 8 or colour not in (2, 6):
        raise ValueError(f"{path}: only 8-bit RGB or RGBA")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        previous = line

    def pixel(x, y):
        row = rows[y]
        return tuple(row[x * step:x * step + 3])
    return width, height, pixel


def accessibility_or_skip(tools=("openbox", "xdotool", "xprop", "xwininfo", "import"), program="tallypup"):
    """The accessibility bindings, once every tool is there; None (after saying what) otherwise."""
    for tool in tools:
        if shutil.which(tool) is None:
            print(f"missing tool: {tool}")
            return None
    try:
        import pyatspi
    except ImportError:
        print("missing python3-pyatspi")
        return None
    # The registry must run before the program starts, or the program is never listed.
    pyatspi.Registry.getDesktop(0)
    return Accessibility(pyatspi, program)


# The dashboard's frame when it opens: centred on the screen.
EXPANDED = (980, 700)



def drop_test_setup():
    """The options, the file-drag tool and the accessibility bus of a test that drops screenshots on the
    program; None when something it needs is missing, so the test skips."""
    options = arguments()
    drag_tool = tool(options, "tallypup-e2e-drag")
    a11y = accessibility_or_skip(("openbox", "xdotool", "xprop", "xwininfo", "import", "convert"))
    if a11y is None or drag_tool is None:
        return None
    return options, drag_tool, a11y

def open_dashboard(a11y, attempts=2):
    """Clicks the pet on the desktop until the dashboard has opened (a click that lands while the pet
    is still busy starting is tried again); the showing panel 持仓看板, or None."""
    frame = ((SCREEN[0] - EXPANDED[0]) // 2, (SCREEN[1] - EXPANDED[1]) // 2, *EXPANDED)
    for _ in range(attempts):
        # Never a second click into a dashboard that opened slowly. A pet window
        # being mapped again just after the start is waited for, not given up on.
        if a11y.one_showing("panel", "持仓看板") is not None or wait_for(pet_window, 5) is None:
            break
        run("xdotool", "mousemove", *map(str, pet_centre()), "click", "1")
        if frame_is(frame, 5):
            break
    return wait_for(lambda: a11y.one_showing("panel", "持仓看板"), 5)


def finish():
    print(f"{len(failures)} check(s) failed" if failures else "all checks passed")
    return 1 if failures else 0
