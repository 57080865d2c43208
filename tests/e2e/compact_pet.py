#!/usr/bin/python3
"""The desktop pet end to end: the real program under an X server with a
window manager, its services on a local fake, its settings in a temporary
home. Checked through the window system (xprop, xwininfo, xdotool) and
through the accessibility bus, as a screen reader sees the program.

Run inside `xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session --`.
Usage: compact_pet.py --app PATH --artifacts DIR
Exit status: 0 all checks passed, 1 a check failed, 77 a tool is missing.
"""

import argparse
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

TITLE = "豆丁伙伴"
SCREEN = (1280, 800)
COMPACT = (208, 220)
# The launch place: 34 px in from the right, 44 px up from the bottom.
START = (SCREEN[0] - COMPACT[0] - 34, SCREEN[1] - COMPACT[1] - 44)

QUOTES = {
    "s_sh600519": "1~贵州茅台~600519~1688.00~24.95~1.50~23456~395000~~21205.32~GP-A~~",
    "s_sz300750": "51~宁德时代~300750~190.50~-1.54~-0.80~34567~654000~~8300.11~GP-A~~",
    "s_hk00700": "100~腾讯控股~00700~388.200~2.320~0.60~12345678~4780000~~36543.21~GP~~",
    "s_sh000001": "1~上证指数~000001~3365.98~12.34~0.37~456789012~54321098~~",
}

# One refresh pass of the default holdings, as its requests must go over the wire: the Hong Kong
# holding's exchange rate (the ticker's "=" encoded once), one batch of quotes, then a minute
# trend per holding. The chart fake knows the rate only under this exact target.
RATE_TARGET = "/v8/finance/chart/HKDCNY%3DX?range=1d&interval=5m"
RATE_ANSWER = {"chart": {"result": [{"meta": {"regularMarketPrice": 0.93},
                                     "indicators": {"quote": [{"close": [0.875, None, 0.9375]}]}}]}}
BATCH_CODES = {"s_sh000001", "s_sz399001", "s_sz399006", "s_sh000688", "s_sh000300",
               "s_sh600519", "s_sz300750", "s_hk00700"}
TREND_TARGETS = {f"/appstock/app/minute/query?code={symbol}" for symbol in ("sh600519", "sz300750", "hk00700")}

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


class FakeServices(http.server.ThreadingHTTPServer):
    """Batch quotes for the default holdings and the HKD rate; usage events recorded; the rest 404.
    Every request is kept as received: its request line, undecoded, and its header lines in order."""

    def __init__(self):
        super().__init__(("127.0.0.1", 0), FakeHandler)
        self.events = []
        self.requests = []
        self.lock = threading.Lock()

    def received(self):
        with self.lock:
            return list(self.requests)


class FakeHandler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def record(self):
        with self.server.lock:
            self.server.requests.append((self.requestline, list(self.headers.items())))

    def do_GET(self):
        self.record()
        if self.path == RATE_TARGET:
            self.reply(200, json.dumps(RATE_ANSWER).encode(), "application/json")
            return
        match = re.match(r"^/q=(.*)$", self.path)
        if not match:
            self.reply(404, b"", "text/plain")
            return
        lines = [f'v_{code}="{QUOTES[code]}";' for code in match.group(1).split(",") if code in QUOTES]
        self.reply(200, "\n".join(lines).encode("gbk"), "text/plain; charset=GBK")

    def do_POST(self):
        self.record()
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if self.path.endswith("/api/tallypup/events"):
            try:
                self.server.events.append(json.loads(body).get("event"))
            except ValueError:
                pass
            self.reply(200, b"{}", "application/json")
        else:
            self.reply(404, b"", "text/plain")


def run(*command, check_status=False):
    result = subprocess.run(command, capture_output=True, text=True)
    if check_status and result.returncode != 0:
        raise RuntimeError(f"{command}: {result.stderr}")
    return result.stdout


# ---- The window system ----

def pet_window():
    """The program's mapped window titled with the display name."""
    for window in run("xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$").split():
        if '"tallypup"' in window_property(window, "WM_CLASS"):
            return window
    return None


def geometry(window):
    info = run("xwininfo", "-id", window)
    values = {key: int(re.search(rf"{key}:\s+(-?\d+)", info).group(1))
              for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"])


def frame_is(expected, timeout=5.0):
    def matches():
        window = pet_window()
        return window and geometry(window) == expected
    return wait_for(matches, timeout) is not None


def window_property(window, name):
    return run("xprop", "-id", window, name)


def card_window(title):
    """A mapped card window of the program, by title (Qt adds the program's name after it)."""
    for window in run("xdotool", "search", "--onlyvisible", "--name", f"^{title}").split():
        return window
    return None


def popup_menu_at(point):
    """A mapped window of the program, other than the pet, holding this point."""
    for window in run("xdotool", "search", "--onlyvisible", "--class", "tallypup").split():
        if window == pet_window():
            continue
        x, y, w, h = geometry(window)
        if x <= point[0] < x + w and y <= point[1] < y + h:
            return window
    return None


def stacking():
    text = run("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
    return [int(value, 16) for value in re.findall(r"0x[0-9a-f]+", text)]


def pet_centre():
    x, y, w, h = geometry(pet_window())
    return x + w // 2, y + h // 2


# ---- The accessibility bus ----

def accessible_app(pyatspi):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "tallypup":
            return app
    return None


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


def accessible(pyatspi, role, name_pattern):
    app = accessible_app(pyatspi)
    matches = find_all(app, lambda n: n.getRoleName() == role and re.fullmatch(name_pattern, n.name or ""))
    return matches[0] if matches else None


def press(node):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("Press", "press", "click", "Click", "Toggle"):
            return actions.doAction(i)
    return actions.doAction(0)


# ---- The program ----

def start_app(app_path, environment):
    process = subprocess.Popen([app_path], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return process


def first_refresh_pass(services):
    """The GET request lines of the first refresh pass, once its minute trends have all been asked."""
    gets = [(line, headers) for line, headers in services.received() if line.startswith("GET ")]
    trends = [i for i, (line, _) in enumerate(gets) if line.split(" ")[1] in TREND_TARGETS]
    return gets[:trends[2] + 1] if len(trends) >= 3 else None


def stored_setting(settings_file, key):
    if not os.path.exists(settings_file):
        return None
    with open(settings_file, encoding="utf-8") as handle:
        for line in handle:
            if line.startswith(key + "="):
                return line
    return None


def stored_position_ids(settings_file):
    """The ids of the stored holdings, in stored order; None when nothing is stored."""
    if not os.path.exists(settings_file):
        return None
    with open(settings_file, encoding="utf-8") as handle:
        for line in handle:
            if line.startswith("tallypup.positions.v1="):
                return re.findall(r'id\\"\s*:\s*\\"([0-9A-Fa-f-]{36})', line)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--artifacts", required=True)
    arguments = parser.parse_args()

    for tool in ("openbox", "xdotool", "xprop", "xwininfo", "import", "xlogo"):
        if shutil.which(tool) is None:
            print(f"missing tool: {tool}")
            return 77
    try:
        import pyatspi
    except ImportError:
        print("missing python3-pyatspi")
        return 77

    # The registry must run before the program starts, or the program is never listed.
    pyatspi.Registry.getDesktop(0)

    home = tempfile.mkdtemp(prefix="tallypup-e2e-")
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700)
    services = FakeServices()
    threading.Thread(target=services.serve_forever, daemon=True).start()
    endpoints = os.path.join(home, "endpoints.json")
    with open(endpoints, "w") as handle:
        json.dump({"*": f"http://127.0.0.1:{services.server_address[1]}"}, handle)
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                       XDG_RUNTIME_DIR=runtime, TALLYPUP_ENDPOINTS=endpoints, QT_QPA_PLATFORM="xcb",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    settings_file = os.path.join(home, "config", "tallypup", "tallypup.conf")

    helpers = [subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
    # A compositor, when there is one, only makes the screenshot see-through; no check depends on it.
    if shutil.which("xcompmgr"):
        helpers.append(subprocess.Popen(["xcompmgr", "-n"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    app = None
    try:
        wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 10)
        run("xdotool", "mousemove", "10", "10")

        # ---- First run: place, kind, stacking ----
        app = start_app(arguments.app, environment)
        check(frame_is((*START, *COMPACT), 15), f"the pet starts at {START} at {COMPACT[0]}x{COMPACT[1]}")
        window = pet_window()
        if window is None:
            raise RuntimeError("the pet window never showed")
        state = window_property(window, "_NET_WM_STATE")
        check("_NET_WM_STATE_ABOVE" in state, "the pet stays above other windows")
        check("_NET_WM_WINDOW_TYPE_UTILITY" in window_property(window, "_NET_WM_WINDOW_TYPE"), "the pet is a utility window")
        check("4294967295" in window_property(window, "_NET_WM_DESKTOP"), "the pet is on every workspace")
        hints = [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", window_property(window, "_MOTIF_WM_HINTS"))]
        check(len(hints) >= 3 and hints[0] & 2 and hints[2] == 0, "the pet has no window frame")

        other = subprocess.Popen(["xlogo", "-geometry", f"300x300+{START[0] - 50}+{START[1] - 50}"])
        helpers.append(other)
        logo = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--class", "xlogo").split(), 10)
        if logo:
            run("xdotool", "windowactivate", "--sync", logo[0])
            time.sleep(0.3)
            order = stacking()
            check(int(window) in order and int(logo[0]) in order and order.index(int(window)) > order.index(int(logo[0])),
                  "an activated window stays below the pet")
        desktops = int(run("xdotool", "get_num_desktops").strip() or "1")
        if desktops > 1:
            run("xdotool", "set_desktop", "1")
            check(wait_for(lambda: "IsViewable" in run("xwininfo", "-id", window), 3) is not None,
                  "the pet shows on the second workspace")
            run("xdotool", "set_desktop", "0")

        # ---- What a screen reader hears ----
        pet_button = wait_for(lambda: accessible(pyatspi, "push button", r"上涨宠物，总收益 \+\d+\.\d\d%"), 15)
        check(pet_button is not None, "the pet button reads its mood and the quoted return")
        if pet_button is not None:
            check(pet_button.description == "单击查看持仓详情，双击关闭宠物，按住拖动", "the pet button describes its gestures")
        frame = accessible(pyatspi, "frame", TITLE) or accessible(pyatspi, "window", TITLE)
        check(frame is not None and re.search(r"总收益 \+\d+\.\d\d%", frame.description or ""),
              "the pet window's description names the return")

        # ---- One refresh pass, as it went over the wire ----
        refresh = wait_for(lambda: first_refresh_pass(services), 15) or []
        lines = [line for line, _ in refresh]
        check(len(lines) == 5, f"one pass asks the rate, the quotes and three trends: {lines}")
        check(lines[:1] == [f"GET {RATE_TARGET} HTTP/1.1"], "the HKD rate is asked first, its ticker encoded once")
        batch = re.fullmatch(r"GET /q=(\S*) HTTP/1\.1", lines[1]) if len(lines) > 1 else None
        check(batch is not None and set(batch.group(1).split(",")) == BATCH_CODES
              and len(batch.group(1).split(",")) == len(BATCH_CODES), "one batch carries every index and holding once")
        check({line for line in lines[2:]} == {f"GET {target} HTTP/1.1" for target in TREND_TARGETS},
              "each holding's minute trend is asked with its symbol as the code")
        bodies = [line for line, headers in refresh
                  if any(name.lower() in ("content-length", "transfer-encoding") for name, _ in headers)]
        check(not bodies, f"no GET announces a body: {bodies}")
        check(wait_for(lambda: re.search(r'HKD\\"\s*:\s*0\.90625\b',
                                         stored_setting(settings_file, "tallypup.currencyRates.v1") or ""), 5)
              is not None, "the fetched HKD rate (the mean of its closes) is stored")
        posts = [line for line, _ in services.received() if line.startswith("POST ")]
        check(posts[:1] == ["POST /api/tallypup/events HTTP/1.1"], f"usage events go to the collector's path: {posts}")

        # ---- Hover: toolbar and positions card ----
        run("xdotool", "mousemove", *map(str, pet_centre()))
        card = wait_for(lambda: card_window("核心仓位"), 5)
        check(card is not None, "hovering the pet shows the positions card")
        rows = wait_for(lambda: [n.name for n in find_all(accessible_app(pyatspi),
                                                           lambda n: n.getRoleName() == "list item")], 5) or []
        check(rows[:3] == ["贵州茅台，现价 1688.00，今日 +1.50%", "宁德时代，现价 190.50，今日 -0.80%",
                           "腾讯控股，现价 388.20，今日 +0.60%"], f"the card lists the holdings largest first: {rows}")
        for label in ("热门资讯", "调试", "设置"):
            check(accessible(pyatspi, "push button", label) is not None, f"the toolbar button {label} is labelled")
        if card is not None:
            time.sleep(0.4)
            cx, cy, cw, ch = geometry(card)
            px, py, pw, ph = geometry(window)
            left, top = min(cx, px) - 10, min(cy, py) - 10
            right, bottom = max(cx + cw, px + pw) + 10, max(cy + ch, py + ph) + 10
            shot = os.path.join(arguments.artifacts, "e2e-compact-pet-with-card.png")
            run("import", "-window", "root", "-crop", f"{right - left}x{bottom - top}+{left}+{top}", shot)
            check(os.path.exists(shot), f"screenshot saved to {shot}")
        run("xdotool", "mousemove", "10", "10")
        check(wait_for(lambda: card_window("核心仓位") is None, 3) is not None, "leaving the pet closes the card")

        # ---- Click: the dashboard; collapse through the accessibility bus ----
        run("xdotool", "mousemove", *map(str, pet_centre()), "click", "1")
        expanded_width, expanded_height = 980, 700
        expanded = ((SCREEN[0] - expanded_width) // 2, (SCREEN[1] - expanded_height) // 2, expanded_width, expanded_height)
        check(frame_is(expanded, 5), f"a click expands the window to {expanded}")
        window = pet_window()
        if window is not None:
            check("_NET_WM_STATE_ABOVE" not in window_property(window, "_NET_WM_STATE"),
                  "the unpinned dashboard is an ordinary window")
        collapse = wait_for(lambda: accessible(pyatspi, "push button", "收起"), 5)
        if check(collapse is not None, "the dashboard offers 收起"):
            press(collapse)
        check(frame_is((*START, *COMPACT), 5), "collapsing returns the pet to its place")
        check("holdings_open" in services.events, "the click was reported as holdings_open")

        # ---- Drag: the window follows, is kept on screen, and the drag is reported ----
        x, y = pet_centre()
        run("xdotool", "mousemove", str(x), str(y), "mousedown", "1")
        for step in range(1, 21):
            run("xdotool", "mousemove", str(x - 10 * step), str(y))
            time.sleep(0.02)
        run("xdotool", "mouseup", "1")
        moved = wait_for(lambda: geometry(pet_window())[0] <= START[0] - 180 and geometry(pet_window()), 3)
        check(moved and abs(moved[1] - START[1]) <= 2, f"dragging moves the pet left by about 200 px: {moved}")
        x, y = pet_centre()
        run("xdotool", "mousemove", str(x), str(y), "mousedown", "1")
        for step in range(1, 31):
            run("xdotool", "mousemove", str(x + 15 * step), str(y))
            time.sleep(0.02)
        run("xdotool", "mouseup", "1")
        check(wait_for(lambda: geometry(pet_window())[0] == SCREEN[0] - COMPACT[0], 3) is not None,
              "a pet dragged past the edge is put back on the screen")
        check(wait_for(lambda: "pet_drag" in services.events, 3) is not None, "the drag was reported as pet_drag")

        # ---- Double click quits; the holdings were saved ----
        run("xdotool", "mousemove", *map(str, pet_centre()), "click", "--repeat", "2", "--delay", "120", "1")
        try:
            app.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        check(app.poll() == 0, "a double click quits the program")
        first_ids = stored_position_ids(settings_file)
        check(first_ids is not None and len(first_ids) == 3, f"the holdings were saved: {first_ids}")
        first_names = [row.split("，")[0] for row in rows[:3]]

        # ---- Second run: the same holdings; quit from the context menu ----
        app = start_app(arguments.app, environment)
        check(frame_is((*START, *COMPACT), 15), "the second run starts compact in the same place")
        run("xdotool", "mousemove", *map(str, pet_centre()))
        rows = wait_for(lambda: [n.name for n in find_all(accessible_app(pyatspi),
                                                           lambda n: n.getRoleName() == "list item")], 10) or []
        check([row.split("，")[0] for row in rows[:3]] == first_names, "the holdings survive the restart")
        # Menus are not listed in the accessible tree (screen readers follow
        # them by focus); its one item is clicked where it shows.
        pointer = pet_centre()
        run("xdotool", "click", "3")
        menu = wait_for(lambda: popup_menu_at((pointer[0] + 5, pointer[1] + 5)), 5)
        if check(menu is not None, "a secondary click opens the pet's menu"):
            mx, my, mw, mh = geometry(menu)
            run("xdotool", "mousemove", str(mx + mw // 2), str(my + mh // 2), "click", "1")
        try:
            app.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        check(app.poll() == 0, "关闭人物 quits the program")
        check(stored_position_ids(settings_file) == first_ids, "the holdings keep their ids across runs")
    finally:
        if app is not None and app.poll() is None:
            app.kill()
            app.wait()
        for helper in helpers:
            helper.terminate()
            helper.wait()
        services.shutdown()
        shutil.rmtree(home, ignore_errors=True)

    print(f"{len(failures)} check(s) failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
