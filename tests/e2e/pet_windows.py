#!/usr/bin/python3
"""The pet and its windows at one scale (--scale 1 or 2, as QT_SCALE_FACTOR), the real program under openbox
with its default edge warp, against local fakes, in a temporary home with neither a Pictures nor a Downloads
folder:

- the first hover's guide and the pet's help lie outside the pet's window (its pet and return bubble), off
  each other and off the positions card;
- the toolbar's tooltips all go to one side of its column, off the pet's window, the other buttons and the
  card, at the start place and in each corner of the screen;
- a drag released over the pet and the pointer then moved off it in one motion closes the card and the toolbar;
- drags held 2 s at the right and the left edge of the screen flip no workspace: the pet lies whole on the
  screen, on every workspace, and a click then opens the dashboard centred on the user's workspace;
- the share poster's 保存 makes the Pictures folder, writes the poster there, says so and opens nothing;
  在文件夹中显示 opens the folder;
- the trade editor's sheet lies inside the dashboard, and its year box says a fifth digit at once;
- the pet shop's and the index bar's lists end at a row's edge, above a plain band of their sheets.

Screenshots in <artifacts>/pet-windows-<scale>x/. X11 reports physical pixels, the accessibility bus Qt's
logical ones (physical = logical × scale).

Usage: pet_windows.py --app PATH --artifacts DIR [--scale 1|2] (see tallypup_e2e.py).
"""

import os
import re
import subprocess
import sys
import time

from tallypup_e2e import (SKIP, FakeServices, Session, UrlCapture, accessibility_or_skip, arguments, check, finish,
                          geometry, keys, pet_window, run, screen_region, wait_for, window_property, window_titled)

GUIDE = "操作提示"
CARD = "核心仓位"
HELP = "单击查看持仓详情，双击关闭宠物，按住拖动"
TIPS = (("热门资讯", "热门资讯"), ("调试", "调试当前宠物素材"), ("设置", "设置"))
POSTER = re.compile(r"^豆丁伙伴-晒收益-\d{8}-\d{6}(-\d+)?\.png$")


def root_size():
    """The X screen's size in pixels (a 2x run has one of twice the pixels each way)."""
    info = run("xwininfo", "-root")
    return tuple(int(re.search(rf"{key}:\s+(\d+)", info).group(1)) for key in ("Width", "Height"))


SCREEN = root_size()


def overlaps(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def inside(inner, outer):
    ix, iy, iw, ih = inner
    ox, oy, ow, oh = outer
    return ox <= ix and oy <= iy and ix + iw <= ox + ow and iy + ih <= oy + oh


def side_of(tip, window):
    """Where a tooltip lies beside a window: right, left, above, below, or over it."""
    tx, ty, tw, th = tip
    wx, wy, ww, wh = window
    if tx >= wx + ww:
        return "right"
    if tx + tw <= wx:
        return "left"
    if ty + th <= wy:
        return "above"
    if ty >= wy + wh:
        return "below"
    return "over"


def union(*rects):
    left = min(r[0] for r in rects)
    top = min(r[1] for r in rects)
    right = max(r[0] + r[2] for r in rects)
    bottom = max(r[1] + r[3] for r in rects)
    return left, top, right - left, bottom - top


class Run:
    def __init__(self, a11y, scale, folder):
        self.a11y = a11y
        self.scale = scale
        self.folder = folder

    def physical(self, rect):
        return tuple(round(v * self.scale) for v in rect)

    def extents(self, node):
        return self.physical(self.a11y.extents(node))

    def centre(self, node):
        x, y, w, h = self.extents(node)
        return x + w // 2, y + h // 2

    def click(self, node):
        run("xdotool", "mousemove", *map(str, self.centre(node)), "click", "1")

    def shot(self, name, rect):
        x, y, w, h = rect
        x, y = max(0, x - 8), max(0, y - 8)
        w, h = min(SCREEN[0] - x, w + 16), min(SCREEN[1] - y, h + 16)
        path = os.path.join(self.folder, name)
        check(screen_region((x, y, w, h), path), f"screenshot saved to {path}")

    def pet(self):
        return geometry(pet_window()) or (0, 0, 0, 0)

    def hover_pet(self):
        """The pointer away and back onto the pet; the positions card's window once it shows."""
        away = (SCREEN[0] // 2, SCREEN[1] // 2 if self.pet()[1] < SCREEN[1] // 3 else 20)
        run("xdotool", "mousemove", *map(str, away))
        wait_for(lambda: window_titled(CARD) is None, 3)
        x, y, w, h = self.pet()
        run("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
        return wait_for(lambda: window_titled(CARD), 5)

    def tooltip(self, text):
        for node in self.a11y.named(re.escape(text), r"tool tip|label|window"):
            if self.a11y.is_showing(node):
                return self.extents(node)
        return None

    def drag_pet(self, target, rest=0.0, steps=10):
        """Presses the pet at its middle, moves to the target in steps, rests there and lets go."""
        x, y, w, h = self.pet()
        x, y = x + w // 2, y + h // 2
        run("xdotool", "mousemove", str(x), str(y), "mousedown", "1")
        for i in range(1, steps + 1):
            run("xdotool", "mousemove", str(x + (target[0] - x) * i // steps), str(y + (target[1] - y) * i // steps))
            time.sleep(0.03)
        time.sleep(rest)
        run("xdotool", "mouseup", "1")

    def check_toolbar_tips(self, where, keep=None):
        card = self.hover_pet()
        buttons = {label: wait_for(lambda: self.a11y.one_showing("push button", label), 3) for label, _ in TIPS}
        if not check(all(buttons.values()) and card is not None, f"{where}: the toolbar and the card show"):
            return
        places = {label: self.extents(node) for label, node in buttons.items()}
        window = self.pet()
        sides = {}
        for label, text in TIPS:
            run("xdotool", "mousemove", *map(str, self.centre(buttons[label])))
            tip = wait_for(lambda: self.tooltip(text), 3)
            if not check(tip is not None, f"{where}: resting on {label} shows {text}"):
                continue
            sides[label] = side_of(tip, window)
            covered = [other for other, place in places.items() if overlaps(tip, place)]
            check(not overlaps(tip, window) and not covered and not overlaps(tip, geometry(card) or (0, 0, 0, 0)),
                  f"{where}: the tooltip {text} at {tip} covers neither the pet's window at {window}, "
                  f"a button ({covered}) nor the card at {geometry(card)}")
            if keep and label == "设置":
                self.shot(keep, union(tip, window))
        check(len(set(sides.values())) == 1, f"{where}: the column's tooltips all go to one side: {sides}")


def main():
    options = arguments(lambda parser: parser.add_argument("--scale", type=int, default=1))
    a11y = accessibility_or_skip(("openbox", "xdotool", "xprop", "xwininfo", "import"))
    if a11y is None:
        return SKIP
    scale = options.scale
    folder = os.path.join(options.artifacts, f"pet-windows-{scale}x")
    os.makedirs(folder, exist_ok=True)
    test = Run(a11y, scale, folder)

    opener = UrlCapture()
    services = FakeServices()
    session = Session(options.app, services,
                      extra_environment={"QT_SCALE_FACTOR": str(scale), **opener.environment})
    pictures = os.path.join(session.home, "Pictures")
    try:
        session.start_desktop()
        session.write_settings({"tallypup.broadcast.headphonesOnly.v1": "false"})
        session.start()
        compact = (208 * scale, 220 * scale)
        if not check(wait_for(lambda: pet_window() and test.pet()[2:] == compact, 15), f"the pet shows at {compact}"):
            raise RuntimeError("the pet window never showed")
        wait_for(lambda: a11y.one("push button", r"上涨宠物，总收益 \+\d+\.\d\d%"), 15)
        time.sleep(0.5)

        # ---- The first hover: the guide and the help, off the pet's window and each other ----
        card = test.hover_pet()
        guide = wait_for(lambda: window_titled(GUIDE), 3)
        if check(guide is not None and card is not None, "the first hover shows the guide and the positions card"):
            place = geometry(guide)
            window = test.pet()
            check(not overlaps(place, window) and not overlaps(place, geometry(card)),
                  f"the guide at {place} covers neither the pet's window at {window} (the pet and its bubble) "
                  f"nor the card at {geometry(card)}")
            help_node = wait_for(lambda: test.tooltip(HELP), 3)
            if check(help_node is not None, "resting there shows the help while the guide shows"):
                guide_place = geometry(window_titled(GUIDE)) if window_titled(GUIDE) else place
                check(not overlaps(help_node, window) and not overlaps(help_node, guide_place)
                      and not overlaps(help_node, geometry(card)),
                      f"the help at {help_node} covers neither the pet's window at {window}, the guide at "
                      f"{guide_place} nor the card at {geometry(card)}")
                test.shot("guide-and-help.png", union(window, guide_place, help_node, geometry(card)))

        # ---- The toolbar's tooltips: one side, off the pet, at the start place and in every corner ----
        test.check_toolbar_tips("the start place", "toolbar-tip-start.png")
        corners = {"top left": (1, 1), "top right": (SCREEN[0] - 2, 1), "bottom left": (1, SCREEN[1] - 2),
                   "bottom right": (SCREEN[0] - 2, SCREEN[1] - 2)}
        for where, pointer in corners.items():
            run("xdotool", "mousemove", str(SCREEN[0] // 2), str(SCREEN[1] // 2))
            test.drag_pet(pointer)
            x, y, w, h = test.pet()
            at_corner = (x in (0, SCREEN[0] - w)) and (y in (0, SCREEN[1] - h))
            check(at_corner, f"the pet dragged into the {where} corner lies there, whole: {(x, y, w, h)}")
            test.check_toolbar_tips(f"the {where} corner", f"toolbar-tip-{where.replace(' ', '-')}.png")

        # ---- A drag released, then the pointer off the pet in one motion: card and toolbar close ----
        run("xdotool", "mousemove", str(SCREEN[0] // 2), "20")
        test.drag_pet((SCREEN[0] // 2, SCREEN[1] // 2))
        if check(test.hover_pet() is not None, "hovering the pet shows the card"):
            x, y, w, h = test.pet()
            run("xdotool", "mousedown", "1")
            for step in range(1, 7):
                run("xdotool", "mousemove", str(x + w // 2 - 10 * step), str(y + h // 2))
                time.sleep(0.03)
            # Released over the pet, then one jump away, as a flick, a touchpad or a remote desktop moves it.
            run("xdotool", "mouseup", "1")
            time.sleep(0.2)
            run("xdotool", "mousemove", "20", "20")
            closed = wait_for(lambda: window_titled(CARD) is None
                              and a11y.one_showing("push button", "热门资讯") is None, 3)
            check(closed is not None, "released and left in one motion, the card and the toolbar close")
            time.sleep(1.5)
            check(window_titled(CARD) is None and a11y.one_showing("push button", "热门资讯") is None,
                  "and stay closed")

        # ---- Drags held 2 s at the screen's edges flip no workspace ----
        desktop = run("xdotool", "get_desktop").strip()
        for edge in (SCREEN[0] - 1, 0):
            y = SCREEN[1] // 2
            test.drag_pet((edge, y), rest=2.0)
            now = run("xdotool", "get_desktop").strip()
            check(now == desktop, f"a drag held 2 s at x = {edge} leaves the workspace {desktop}: {now}")
            x, _, w, _ = test.pet()
            check(x == (0 if edge == 0 else SCREEN[0] - w), f"the pet lies whole at that edge: x = {x}")
            check("4294967295" in window_property(pet_window(), "_NET_WM_DESKTOP"), "the pet is on every workspace")
            run("xdotool", "mousemove", str(SCREEN[0] // 2), "20")
        test.drag_pet((SCREEN[0] // 2, SCREEN[1] // 2))
        run("xdotool", "mousemove", str(SCREEN[0] // 2), "20")
        time.sleep(0.6)
        x, y, w, h = test.pet()
        run("xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
        panel = wait_for(lambda: a11y.one_showing("panel", "持仓看板"), 8)
        if not check(panel is not None, "a click on the pet opens the dashboard"):
            raise RuntimeError("no dashboard")
        width, height = min(980, SCREEN[0] // scale), min(700, SCREEN[1] // scale)
        expected = test.physical(((SCREEN[0] // scale - width) // 2, (SCREEN[1] // scale - height) // 2, width, height))
        check(wait_for(lambda: test.pet() == expected, 5) is not None,
              f"the dashboard opens centred at {expected}: {test.pet()}")
        dashboard = pet_window()
        on = window_property(dashboard, "_NET_WM_DESKTOP")
        check(run("xdotool", "get_desktop").strip() == desktop and re.search(rf"= {desktop}$", on.strip()),
              f"the dashboard opens on the user's workspace {desktop}: {on.strip()}")
        dashboard_place = test.pet()
        run("xdotool", "mousemove", "2", "2")

        # ---- The share poster: saved into a Pictures folder made for it, nothing opened ----
        a11y.press(a11y.button("晒收益", panel))
        dialog = a11y.wait("dialog", "收益海报", 5)
        if check(dialog is not None, "晒收益 opens the share sheet"):
            a11y.press(a11y.button("保存", dialog))
            saved = wait_for(lambda: os.path.isdir(pictures) and [n for n in os.listdir(pictures) if POSTER.match(n)], 10)
            check(saved is not None and len(saved) == 1, f"保存 writes one poster into the Pictures folder it made: {saved}")
            check(wait_for(lambda: a11y.one("label", "已保存到「Pictures」文件夹", root=dialog), 5) is not None,
                  "the sheet says where it went")
            time.sleep(1.0)
            check(opener.opened() == [], f"保存 opens no file manager: {opener.opened()}")
            sheet = window_titled("收益海报")
            if sheet:
                test.shot("share-page.png", geometry(sheet))
            a11y.press(a11y.button("在文件夹中显示", dialog))
            check(wait_for(lambda: opener.opened() == ["file://" + pictures], 5) is not None,
                  f"在文件夹中显示 opens the folder: {opener.opened()}")
            a11y.press(a11y.button("关闭", dialog))
            wait_for(lambda: a11y.one("dialog", "收益海报") is None, 5)

        # ---- The trade editor: inside the dashboard; the year box says a fifth digit ----
        a11y.press(a11y.one("page tab", "交易记录"))
        a11y.press(wait_for(lambda: a11y.button("添加交易记录"), 5))
        dialog = a11y.wait("dialog", "新增交易记录", 5)
        sheet = wait_for(lambda: window_titled("新增交易记录"), 5)
        if check(dialog is not None and sheet is not None, "添加交易记录 opens the trade editor"):
            time.sleep(0.5)
            place = geometry(sheet)
            check(inside(place, dashboard_place), f"the sheet at {place} lies inside the dashboard at {dashboard_place}")
            test.shot("trade-editor.png", place)
            date = a11y.one("push button", r"日期 .*", root=dialog)
            before = set(run("xdotool", "search", "--onlyvisible", "--class", "tallypup").split())
            test.click(date)
            time.sleep(0.5)
            keys(*["shift+Tab"] * 5, "ctrl+a")
            run("xdotool", "type", "--delay", "60", "20259")
            check(wait_for(lambda: (a11y.one("push button", r"日期 .*", root=dialog).name or "").startswith("日期 2025-"), 3)
                  is not None, "the four digits kept set the year")
            time.sleep(0.3)
            popover = [w for w in run("xdotool", "search", "--onlyvisible", "--class", "tallypup").split()
                       if w not in before]
            if check(len(popover) == 1, "the date popover shows"):
                place = geometry(popover[0])
                test.shot("year-box.png", place)
                orange = orange_pixels(place)
                check(orange >= 12 * scale * scale, f"a reason shows under the year box at once: {orange} orange pixels")
            keys("Escape")
            time.sleep(0.3)
            keys("Escape")
            wait_for(lambda: a11y.one("dialog", "新增交易记录") is None, 5)

        # ---- The pet shop's and the index bar's lists end inside their sheets ----
        for button, title, name in (("宠物商城", "宠物商城", "pet-shop.png"), ("自定义指数栏", "自定义指数栏", "index-bar.png")):
            a11y.press(a11y.one("push button", re.escape(button)))
            dialog = a11y.wait("dialog", re.escape(title), 5)
            sheet = wait_for(lambda: window_titled(title), 5)
            if not check(dialog is not None and sheet is not None, f"{button} opens its sheet"):
                continue
            time.sleep(0.5)
            place = geometry(sheet)
            # The sheet's bottom band shows its own background alone: no row runs into the edge.
            x, y, w, h = place
            band = (x + 24 * scale, y + h - 10 * scale, w - 48 * scale, 7 * scale)
            spread = colour_spread(band)
            check(spread <= 6, f"{title}: its list ends above the sheet's bottom edge, the band below it plain "
                               f"(colours within {spread} levels)")
            test.shot(name, place)
            keys("Escape")
            wait_for(lambda: a11y.one("dialog", re.escape(title)) is None, 5)
        check(session.quit() == 0, "the program ends cleanly")
    finally:
        session.close()
        opener.close()
    return finish()


def screen_rgb(rect):
    x, y, w, h = rect
    return subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "rgb:-"],
                          capture_output=True).stdout


def colour_spread(rect):
    """How far apart the colours inside rect on the screen are: the largest spread of one channel."""
    data = screen_rgb(rect)
    return max((max(data[c::3]) - min(data[c::3]) for c in range(3)), default=255)


def orange_pixels(rect):
    """Pixels of the editors' orange reason text on the screen inside rect."""
    data = screen_rgb(rect)
    return sum(1 for i in range(0, len(data) - 2, 3)
               if data[i] >= 180 and 90 <= data[i + 1] <= 170 and data[i + 2] <= 80)


if __name__ == "__main__":
    sys.exit(main())
