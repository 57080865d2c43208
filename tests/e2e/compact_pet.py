#!/usr/bin/python3
"""The desktop pet end to end: the real program under an X server with a
window manager, its services on a local fake, its settings in a temporary
home. Checked through the window system (xprop, xwininfo, xdotool) and
through the accessibility bus, as a screen reader sees the program.

Usage: compact_pet.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import os
import re
import subprocess
import sys
import time

from tallypup_e2e import (COMPACT, RATE_TARGET, SCREEN, SKIP, START, TITLE, FakeServices, Session, accessibility_or_skip,
                          arguments, check, finish, frame_is, geometry, pet_geometry, is_news_request, pet_centre, pet_window, run,
                          on_demand_libraries, stacking, wait_for, window_property, window_titled)

# One refresh pass of the default holdings, as its requests must go over the wire: the Hong Kong
# holding's exchange rate (the ticker's "=" encoded once), one batch of quotes, then a minute
# trend per holding.
BATCH_CODES = {"s_sh000001", "s_sz399001", "s_sz399006", "s_sh000688", "s_sh000300",
               "s_sh600519", "s_sz300750", "s_hk00700"}
TREND_TARGETS = {f"/appstock/app/minute/query?code={symbol}" for symbol in ("sh600519", "sz300750", "hk00700")}


def popup_menu_at(point):
    """A mapped window of the program, other than the pet, holding this point."""
    for window in run("xdotool", "search", "--onlyvisible", "--class", "tallypup").split():
        if window == pet_window():
            continue
        x, y, w, h = geometry(window)
        if x <= point[0] < x + w and y <= point[1] < y + h:
            return window
    return None


HELP = "单击查看持仓详情，双击关闭宠物，按住拖动"


def help_window(card):
    """The program's one mapped window besides the pet, this card and the first-hover guide: the pet's help
    tooltip."""
    guide = window_titled("操作提示")
    others = [window for window in run("xdotool", "search", "--onlyvisible", "--class", "tallypup").split()
              if window not in (pet_window(), card, guide)]
    return others[0] if len(others) == 1 else None


def tooltip_at(a11y, text):
    """Where the tooltip saying this shows, (x, y, width, height), or None (the controls bearing the same
    name are buttons)."""
    for node in a11y.named(re.escape(text), r"tool tip|label|window"):
        if a11y.is_showing(node):
            return a11y.extents(node)
    return None


def overlaps(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def pet_square(place):
    """The pet's 116 px square in the middle of its window: what takes its clicks, the face drawn there."""
    x, y, w, h = place
    return x + (w - 116) // 2, y + (h - 116) // 2, 116, 116


def on_every_workspace(window):
    return "4294967295" in window_property(window, "_NET_WM_DESKTOP")


def drag_pet(points, rest=0.0, step_delay=0.03):
    """Presses the pet at its centre, moves through the points, rests there and lets go."""
    x, y = pet_centre()
    run("xdotool", "mousemove", str(x), str(y), "mousedown", "1")
    for px, py in points:
        run("xdotool", "mousemove", str(px), str(py))
        time.sleep(step_delay)
    time.sleep(rest)
    run("xdotool", "mouseup", "1")


def first_refresh_pass(services):
    """The GET request lines of the first refresh pass, once its minute trends have all been asked
    (the news loop's requests, which run beside it, left out)."""
    gets = [(line, headers) for line, headers, _ in services.received()
            if line.startswith("GET ") and not is_news_request(line)]
    trends = [i for i, (line, _) in enumerate(gets) if line.split(" ")[1] in TREND_TARGETS]
    return gets[:trends[2] + 1] if len(trends) >= 3 else None


def stored_position_ids(session):
    """The ids of the stored holdings, in stored order; None when nothing is stored."""
    positions = session.stored_json("tallypup.positions.v1")
    return [position["id"] for position in positions] if isinstance(positions, list) else None


def walk_directions(session):
    """The pet's walk directions so far, as the program logged them."""
    return [int(value) for value in re.findall(r"walk direction (-?\d+)", session.log())]


def main():
    options = arguments()
    a11y = accessibility_or_skip(("openbox", "xdotool", "xprop", "xwininfo", "import", "xlogo"))
    if a11y is None:
        return SKIP

    services = FakeServices()
    # The view layer's diagnostics say which way the pet walks.
    session = Session(options.app, services, extra_environment={"QT_LOGGING_RULES": "tallypup.views.debug=true"})
    helpers = session.helpers
    try:
        session.start_desktop()

        # ---- First run: place, kind, stacking ----
        # Speech may play on any output, so nothing watches the audio route.
        session.write_settings({"tallypup.broadcast.headphonesOnly.v1": "false"})
        # The window the user types in when the pet starts keeps the keyboard.
        typing = subprocess.Popen(["xlogo", "-xrm", "*input: true", "-geometry", "200x150+40+40"])
        helpers.append(typing)
        typed_in = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--class", "xlogo").split(), 10)
        if typed_in:
            run("xdotool", "windowactivate", "--sync", typed_in[0])
            run("xdotool", "windowfocus", "--sync", typed_in[0])
        focus_before = run("xdotool", "getwindowfocus").strip()
        app = session.start()
        check(frame_is((*START, *COMPACT), 15), f"the pet starts at {START} at {COMPACT[0]}x{COMPACT[1]}")
        window = pet_window()
        if window is None:
            raise RuntimeError("the pet window never showed")
        # Past the launch's own arranging of the window.
        time.sleep(1.0)
        check(typed_in and run("xdotool", "getactivewindow").strip() == typed_in[0]
              and run("xdotool", "getwindowfocus").strip() == focus_before,
              f"starting the pet takes no focus: {focus_before} before, {run('xdotool', 'getwindowfocus').strip()} after")
        state = window_property(window, "_NET_WM_STATE")
        check("_NET_WM_STATE_ABOVE" in state, "the pet stays above other windows")
        check("_NET_WM_STATE_SKIP_TASKBAR" in state and "_NET_WM_STATE_SKIP_PAGER" in state,
              f"the pet stays out of the taskbar, the window switcher and the pager: {state}")
        check("_NET_WM_WINDOW_TYPE_UTILITY" in window_property(window, "_NET_WM_WINDOW_TYPE"), "the pet is a utility window")
        check("4294967295" in window_property(window, "_NET_WM_DESKTOP"), "the pet is on every workspace")
        hints = [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", window_property(window, "_MOTIF_WM_HINTS"))]
        check(len(hints) >= 3 and hints[0] & 2 and hints[2] == 0, "the pet has no window frame")

        other = subprocess.Popen(["xlogo", "-geometry", f"300x300+{START[0] - 50}+{START[1] - 50}"])
        helpers.append(other)
        logo = wait_for(lambda: [found for found in run("xdotool", "search", "--onlyvisible", "--class", "xlogo").split()
                                 if found not in (typed_in or [])], 10)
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
        pet_button = wait_for(lambda: a11y.one("push button", r"上涨宠物，总收益 \+\d+\.\d\d%"), 15)
        check(pet_button is not None, "the pet button reads its mood and the quoted return")
        if pet_button is not None:
            check(pet_button.description == "单击查看持仓详情，双击关闭宠物，按住拖动", "the pet button describes its gestures")
        frame = a11y.one("frame", TITLE) or a11y.one("window", TITLE)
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
                                         session.stored_line("tallypup.currencyRates.v1") or ""), 5)
              is not None, "the fetched HKD rate (the mean of its closes) is stored")
        posts = [line for line, _, _ in services.received() if line.startswith("POST ")]
        check(posts[:1] == ["POST /api/tallypup/events HTTP/1.1"], f"usage events go to the collector's path: {posts}")

        check(on_demand_libraries(app.pid) == [],
              f"the pet alone loads no text recognition, speech or audio route: {on_demand_libraries(app.pid)}")

        # ---- Hover: toolbar and positions card ----
        run("xdotool", "mousemove", *map(str, pet_centre()))
        card = wait_for(lambda: window_titled("核心仓位"), 5)
        check(card is not None, "hovering the pet shows the positions card")
        rows = wait_for(lambda: [n.name for n in a11y.all("list item")], 5) or []
        check(rows[:3] == ["贵州茅台，现价 1688.00，今日 +1.50%", "宁德时代，现价 190.50，今日 -0.80%",
                           "腾讯控股，现价 388.20，今日 +0.60%"], f"the card lists the holdings largest first: {rows}")
        for label in ("热门资讯", "调试", "设置"):
            check(a11y.one("push button", label) is not None, f"the toolbar button {label} is labelled")
        if card is not None:
            time.sleep(0.4)
            cx, cy, cw, ch = geometry(card)
            px, py, pw, ph = geometry(window)
            left, top = min(cx, px) - 10, min(cy, py) - 10
            right, bottom = max(cx + cw, px + pw) + 10, max(cy + ch, py + ph) + 10
            shot = os.path.join(options.artifacts, "e2e-compact-pet-with-card.png")
            run("import", "-window", "root", "-crop", f"{right - left}x{bottom - top}+{left}+{top}", shot)
            check(os.path.exists(shot), f"screenshot saved to {shot}")
        # ---- Resting there: the pet's help shows beside the open card, covering none of it ----
        tip = wait_for(lambda: help_window(card), 5) if card is not None else None
        if check(tip is not None, "resting on the pet shows its help while the positions card is open"):
            tx, ty, tw, th = geometry(tip)
            cx, cy, cw, ch = geometry(card)
            check(tx + tw <= cx or cx + cw <= tx or ty + th <= cy or cy + ch <= ty,
                  f"the help at {(tx, ty, tw, th)} leaves the card at {(cx, cy, cw, ch)} uncovered")
            help_node = a11y.named(re.escape(HELP))
            check(bool(help_node), "the help reads 单击查看持仓详情，双击关闭宠物，按住拖动")
            px, py, pw, ph = geometry(window)
            left, top = min(tx, cx, px) - 10, min(ty, cy, py) - 10
            right, bottom = max(tx + tw, cx + cw, px + pw) + 10, max(ty + th, cy + ch, py + ph) + 10
            shot = os.path.join(options.artifacts, "e2e-compact-pet-help.png")
            run("import", "-window", "root", "-crop", f"{right - left}x{bottom - top}+{left}+{top}", shot)
            check(os.path.exists(shot), f"screenshot saved to {shot}")
            check(not overlaps((tx, ty, tw, th), pet_square(geometry(window))),
                  f"the help at {(tx, ty, tw, th)} leaves the pet's face at {pet_square(geometry(window))} uncovered")

        # ---- The toolbar's tooltips: beside its column, none over another button, each showing in turn ----
        buttons = {label: a11y.one_showing("push button", label) for label in ("热门资讯", "调试", "设置")}
        if check(all(buttons.values()), "the toolbar shows its three buttons"):
            places = {label: a11y.extents(node) for label, node in buttons.items()}
            for label, tip_text in (("热门资讯", "热门资讯"), ("调试", "调试当前宠物素材"), ("设置", "设置")):
                run("xdotool", "mousemove", *map(str, a11y.centre_of(buttons[label])))
                tip = wait_for(lambda: tooltip_at(a11y, tip_text), 2.5)
                if check(tip is not None, f"resting on {label} shows its tooltip {tip_text} within 2 s"):
                    covered = [other for other, place in places.items() if overlaps(tip, place)]
                    check(not covered, f"the tooltip {tip_text} at {tip} covers no button: {covered}")
            shot = os.path.join(options.artifacts, "e2e-compact-toolbar-tooltip.png")
            px, py, pw, ph = geometry(window)
            run("import", "-window", "root", "-crop", f"{pw + 300}x{ph + 40}+{px - 300}+{py - 20}", shot)
        run("xdotool", "mousemove", "10", "10")
        check(wait_for(lambda: window_titled("核心仓位") is None, 3) is not None, "leaving the pet closes the card")

        # ---- Click: the dashboard; collapse through the accessibility bus ----
        active_before = run("xdotool", "getactivewindow").strip()
        run("xdotool", "mousemove", *map(str, pet_centre()), "click", "1")
        expanded_width, expanded_height = 980, 700
        expanded = ((SCREEN[0] - expanded_width) // 2, (SCREEN[1] - expanded_height) // 2, expanded_width, expanded_height)
        check(frame_is(expanded, 5), f"a click expands the window to {expanded}")
        window = pet_window()
        if window is not None:
            state = window_property(window, "_NET_WM_STATE")
            check("_NET_WM_STATE_ABOVE" not in state, "the unpinned dashboard is an ordinary window")
            check("SKIP_TASKBAR" not in state and "SKIP_PAGER" not in state,
                  f"the dashboard is listed in the taskbar and the window switcher: {state}")
        collapse = wait_for(lambda: a11y.one("push button", "收起到宠物"), 5)
        # The pointer moves off before the dashboard goes: the pet comes back unhovered.
        run("xdotool", "mousemove", "10", "10")
        if check(collapse is not None, "the dashboard offers 收起到宠物"):
            a11y.press(collapse)
        check(frame_is((*START, *COMPACT), 5), "collapsing returns the pet to its place")
        check(wait_for(lambda: run("xdotool", "getactivewindow").strip() == active_before, 3) is not None,
              f"the keyboard goes back to the window that had it before the dashboard ({active_before}), "
              f"not the pet: {run('xdotool', 'getactivewindow').strip()}")
        check(wait_for(lambda: "_NET_WM_STATE_SKIP_TASKBAR" in (state := window_property(pet_window(), "_NET_WM_STATE"))
                       and "_NET_WM_STATE_SKIP_PAGER" in state, 3) is not None,
              "the pet leaves the taskbar and the window switcher again")
        check("holdings_open" in services.events, "the click was reported as holdings_open")
        check(wait_for(lambda: a11y.one_showing("push button", "热门资讯") is None, 3) is not None,
              "the pet collapsed away from the pointer drops its hover toolbar")

        # ---- Drag there and back in one press: the pet turns, the positions card steps aside ----
        x, y = pet_centre()
        run("xdotool", "mousemove", "10", "10")
        run("xdotool", "mousemove", str(x), str(y))
        check(wait_for(lambda: window_titled("核心仓位"), 5) is not None, "hovering the pet again shows the positions card")
        walked = len(walk_directions(session))
        run("xdotool", "mousedown", "1")
        for step in range(1, 11):
            run("xdotool", "mousemove", str(x - 8 * step), str(y))
            time.sleep(0.03)
        check(wait_for(lambda: -1 in walk_directions(session)[walked:], 3) is not None,
              f"dragging left walks left: {walk_directions(session)[walked:]}")
        check(wait_for(lambda: window_titled("核心仓位") is None, 3) is not None,
              "the positions card closes while the pet is dragged")
        for step in range(1, 11):
            run("xdotool", "mousemove", str(x - 80 + 8 * step), str(y))
            time.sleep(0.03)
        turned = wait_for(lambda: (seen := walk_directions(session)[walked:]) and seen[-1] == 1, 3)
        check(turned is not None, f"dragging back right turns the pet within the same drag: {walk_directions(session)[walked:]}")
        check(window_titled("核心仓位") is None, "the card stays closed as long as the drag lasts")
        run("xdotool", "mouseup", "1")
        check(wait_for(lambda: walk_directions(session)[-1:] == [0], 3) is not None, "the release ends the walk")
        run("xdotool", "mousemove", str(x + 2), str(y + 2))
        check(wait_for(lambda: window_titled("核心仓位"), 5) is not None,
              "after the drag the card opens again by hovering")
        run("xdotool", "mousemove", "10", "10")
        check(wait_for(lambda: window_titled("核心仓位") is None, 3) is not None, "leaving the pet closes the card again")

        # ---- Drag by a measured distance: the pet ends under the pointer where it was grabbed ----
        # Without another window's edges near, where the window manager would hold the pet a moment.
        other.terminate()
        other.wait()
        for dx, dy, step in ((-60, 0, 3), (0, -100, 10)):
            before = pet_geometry()
            x, y = pet_centre()
            run("xdotool", "mousemove", str(x), str(y), "mousedown", "1")
            steps = max(abs(dx), abs(dy)) // step
            for i in range(1, steps + 1):
                run("xdotool", "mousemove", str(x + dx * i // steps), str(y + dy * i // steps))
                time.sleep(0.03)
            run("xdotool", "mouseup", "1")
            target = (before[0] + dx, before[1] + dy, before[2], before[3])
            landed = wait_for(lambda: pet_geometry() == target, 3)
            check(landed is not None, f"a drag of {(dx, dy)} in {step} px steps moves the pet by as much: "
                                      f"from {before[:2]} to {pet_geometry()[:2]}")
            run("xdotool", "mousemove", "10", "10")
            wait_for(lambda: window_titled("核心仓位") is None, 3)

        # ---- Drag: the window follows, is kept on screen, and the drag is reported ----
        x, y = pet_centre()
        before = pet_geometry()
        run("xdotool", "mousemove", str(x), str(y), "mousedown", "1")
        for step in range(1, 21):
            run("xdotool", "mousemove", str(x - 10 * step), str(y))
            time.sleep(0.02)
        run("xdotool", "mouseup", "1")
        moved = wait_for(lambda: (place := pet_geometry())[2] > 0 and place[0] <= before[0] - 180 and place, 3)
        check(moved and abs(moved[1] - before[1]) <= 2, f"dragging moves the pet left by about 200 px: {moved}")
        x, y = pet_centre()
        run("xdotool", "mousemove", str(x), str(y), "mousedown", "1")
        for step in range(1, 31):
            run("xdotool", "mousemove", str(x + 15 * step), str(y))
            time.sleep(0.02)
        run("xdotool", "mouseup", "1")
        check(wait_for(lambda: pet_geometry()[0] == SCREEN[0] - COMPACT[0], 3) is not None,
              "a pet dragged past the edge is put back on the screen")
        check(wait_for(lambda: "pet_drag" in services.events, 3) is not None, "the drag was reported as pet_drag")

        # ---- A restart of the window manager leaves the pet on every workspace ----
        # (Drags that rest at a screen's edge, where openbox flips workspaces: pet_windows.py.)
        window = pet_window()
        run("openbox", "--restart")
        time.sleep(1.5)
        check(wait_for(lambda: on_every_workspace(window), 5) is not None,
              "the window manager restarted, the pet stays on every workspace")
        run("xdotool", "set_desktop", "2")
        check(wait_for(lambda: "IsViewable" in run("xwininfo", "-id", window), 3) is not None,
              "the pet shows on another workspace after the restart")
        run("xdotool", "set_desktop", "0")

        # ---- At the bottom-left corner the help still leaves the pet's face and its card uncovered ----
        x, y = pet_centre()
        drag_pet([(x + (60 - x) * i // 20, y + (SCREEN[1] - 20 - y) * i // 20) for i in range(1, 21)])
        corner = wait_for(lambda: (place := pet_geometry())[0] == 0 and place[1] + place[3] == SCREEN[1] and place, 3)
        check(corner, f"the pet dragged into the bottom-left corner lies there: {pet_geometry()}")
        run("xdotool", "mousemove", "640", "10")
        time.sleep(0.6)
        run("xdotool", "mousemove", *map(str, pet_centre()))
        card = wait_for(lambda: window_titled("核心仓位"), 5)
        tip = wait_for(lambda: help_window(card), 5) if card is not None else None
        if check(tip is not None, "at the bottom-left corner resting on the pet shows its help"):
            place = geometry(pet_window())
            check(not overlaps(geometry(tip), pet_square(place)) and not overlaps(geometry(tip), geometry(card)),
                  f"the help at {geometry(tip)} covers neither the pet's face at {pet_square(place)} "
                  f"nor the card at {geometry(card)}")
            tx, ty, tw, th = geometry(tip)
            cx, cy, cw, ch = geometry(card)
            left, top = 0, min(ty, cy, place[1]) - 10
            right, bottom = max(tx + tw, cx + cw, place[0] + place[2]) + 10, SCREEN[1]
            shot = os.path.join(options.artifacts, "e2e-compact-pet-help-bottom-left.png")
            run("import", "-window", "root", "-crop", f"{right - left}x{bottom - top}+{left}+{top}", shot)
        # After the drags (the window manager took their presses and releases), the toolbar still answers the pointer.
        buttons = {label: a11y.one_showing("push button", label) for label in ("热门资讯", "调试", "设置")}
        if check(all(buttons.values()) and card is not None, "the toolbar shows beside the card after the drags"):
            places = [a11y.extents(node) for node in buttons.values()] + [geometry(card)]
            for label, tip_text in (("热门资讯", "热门资讯"), ("调试", "调试当前宠物素材")):
                run("xdotool", "mousemove", *map(str, a11y.centre_of(buttons[label])))
                tip = wait_for(lambda: tooltip_at(a11y, tip_text), 2.5)
                if check(tip is not None, f"after the drags resting on {label} shows {tip_text} within 2 s"):
                    check(not any(overlaps(tip, place) for place in places),
                          f"the tooltip {tip_text} at {tip} covers neither another button nor the card")
        run("xdotool", "mousemove", "640", "10")
        wait_for(lambda: window_titled("核心仓位") is None, 3)

        # ---- Double click quits; the holdings were saved ----
        run("xdotool", "mousemove", *map(str, pet_centre()), "click", "--repeat", "2", "--delay", "120", "1")
        try:
            app.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        check(app.poll() == 0, "a double click quits the program")
        first_ids = stored_position_ids(session)
        check(first_ids is not None and len(first_ids) == 3, f"the holdings were saved: {first_ids}")
        first_names = [row.split("，")[0] for row in rows[:3]]

        # ---- Second run: the same holdings; quit from the context menu ----
        app = session.start()
        check(frame_is((*START, *COMPACT), 15), "the second run starts compact in the same place")
        run("xdotool", "mousemove", *map(str, pet_centre()))
        rows = wait_for(lambda: [n.name for n in a11y.all("list item")], 10) or []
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
        check(stored_position_ids(session) == first_ids, "the holdings keep their ids across runs")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
