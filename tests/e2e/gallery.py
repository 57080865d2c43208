#!/usr/bin/python3
"""The gallery: every window, card and sheet of the real program opened under
an X server against local fakes, with a portfolio of five holdings, trade
records, index quotes, minute trends and news. Each is kept as a screenshot in
<artifacts>/gallery/; each window and sheet is measured against the size it
is meant to have; and every text the accessibility bus reports (its name and
extents) is looked for on the screenshot: the text must stand out from its
background by a luminance contrast of at least 3 : 1, or the run fails and
names the window and the text. A text that its scrolling parent cuts off at a side, or that lies over
another or runs up against it, fails the run as well.

Usage: gallery.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import datetime
import json
import os
import re
import struct
import subprocess
import sys
import time
import uuid
import zlib

from tallypup_e2e import (COMPACT, QUOTES, SKIP, START, FakeServices, Reply, Session, accessibility_or_skip, arguments,
                          check, finish, frame_is, geometry, ini_data, key, minute_trend_route, open_dashboard,
                          pet_centre, pet_window, resize, run, wait_for, window_titled)

MINIMUM_CONTRAST = 3.0
# Roles whose name is what the user reads on the screen (a text field's own text is read instead).
TEXT_ROLES = {"label", "push button", "toggle button", "radio button", "check box", "page tab", "text", "tool tip"}

HOLDINGS = [
    # symbol, name, quantity, cost, quote record, last price
    ("sh600519", "贵州茅台", 30, 1520.0, "1~贵州茅台~600519~1688.00~24.95~1.50~23456~395000~~21205.32~GP-A~~", 1688.0),
    ("sz300750", "宁德时代", 200, 205.0, "51~宁德时代~300750~190.50~-1.54~-0.80~34567~654000~~8300.11~GP-A~~", 190.5),
    ("hk00700", "腾讯控股", 100, 352.0, "100~腾讯控股~00700~388.200~2.320~0.60~12345678~4780000~~36543.21~GP~~", 388.2),
    ("sh600036", "招商银行", 1000, 33.1, "1~招商银行~600036~35.20~0.31~0.89~456789~160000~~8870.12~GP-A~~", 35.2),
    ("sz002594", "比亚迪", 80, 281.0, "51~比亚迪~002594~268.40~-3.10~-1.14~98765~265000~~7810.45~GP-A~~", 268.4),
]
INDEX_QUOTES = {
    "s_sz399001": "51~深证成指~399001~10876.51~-20.10~-0.18~345678901~43210987~~",
    "s_sz399006": "51~创业板指~399006~2210.30~5.60~0.25~123456789~23456789~~",
    "s_sh000688": "1~科创50~000688~1012.45~-3.21~-0.32~23456789~3456789~~",
    "s_sh000300": "1~沪深300~000300~3921.07~8.80~0.22~98765432~12345678~~",
}
REFERENCE_OFFSET = 978307200


def position(symbol, name, quantity, cost, last):
    return {"id": str(uuid.uuid5(uuid.NAMESPACE_URL, symbol)).upper(), "name": name, "symbol": symbol,
            "quantity": quantity, "costPrice": cost, "value": round(quantity * last, 2), "change": 0}


def trade(day, kind, name, symbol, price, quantity, **extra):
    moment = datetime.datetime(2026, 3, day, 4, 0, tzinfo=datetime.timezone.utc).timestamp()
    record = {"id": str(uuid.uuid5(uuid.NAMESPACE_URL, f"{day}{symbol}{kind}")).upper(),
              "date": moment - REFERENCE_OFFSET, "type": kind, "category": "spot", "name": name, "symbol": symbol,
              "price": price, "quantity": quantity, "amount": price * quantity, "note": ""}
    record.update(extra)
    return record


TRADES = [
    trade(12, "sell", "贵州茅台", "sh600519", 1700, 20, buyPrice=1520, exitReasons=["止盈"], note="分批卖出"),
    trade(10, "buy", "宁德时代", "sz300750", 188.5, 200, entryReasons=["突破", "回踩"]),
    trade(9, "buy", "招商银行", "sh600036", 33.1, 1000, note="红利底仓"),
    trade(6, "buy", "沪铜主力", "", 72450, 2, category="futures"),
]


def news_routes():
    """Flash news and telegraph items, dated a little before each request."""
    def beijing(seconds_ago):
        return time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(time.time() - seconds_ago + 8 * 3600))

    flashes = [("20260313150000001", "美国2月CPI年率 3.2%，预期 3.1%", 600),
               ("20260313150000002", "欧盟通过人工智能法案", 3 * 3600)]
    telegraphs = [("1650002", "【央行开展1000亿元逆回购】", 1800), ("1650003", "【宁德时代发布新一代电池】", 5400)]

    def jin10(request):
        data = [{"id": i, "time": beijing(ago), "important": 0, "data": {"title": "", "content": title}}
                for i, title, ago in flashes]
        return Reply.json({"status": 200, "data": data})

    def cls(request):
        roll = [{"id": int(i), "ctime": int(time.time() - ago), "title": title} for i, title, ago in telegraphs]
        data = json.dumps({"props": {"initialState": {"roll_data": roll}}}, ensure_ascii=False)
        return Reply(200, f'<html><body><script id="__NEXT_DATA__" type="application/json">{data}</script></body></html>',
                     "text/html; charset=utf-8")
    return [("GET", r"^/get_flash_list\?", jin10), ("GET", r"^/telegraph$", cls)]


# ---- Pictures ----

def grab(rect):
    """The screen's pixels inside rect (x, y, width, height): (width, height, rgb bytes)."""
    x, y, w, h = rect
    data = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "ppm:-"],
                          capture_output=True).stdout
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def write_png(path, width, height, rgb):
    rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as handle:
        handle.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


_LINEAR = [((c / 255) / 12.92 if c / 255 <= 0.04045 else (((c / 255) + 0.055) / 1.055) ** 2.4) for c in range(256)]


def luminance(r, g, b):
    return 0.2126 * _LINEAR[r] + 0.7152 * _LINEAR[g] + 0.0722 * _LINEAR[b]


def ratio(a, b):
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def text_contrast(width, rgb, box):
    """The contrast of a text with its background inside box (x, y, w, h, in the picture). The background is the
    most common luminance (the median); the text is the pixel that stands out from it the most, leaving out the
    single most outstanding one (a stray pixel of a neighbour): small print is anti-aliased, and only its
    fullest pixels show the colour it is drawn in. A text the eye cannot find has no pixel that stands out:
    about 1."""
    x, y, w, h = box
    values = []
    for row in range(y, y + h):
        line = rgb[(row * width + x) * 3:(row * width + x + w) * 3]
        values += [luminance(line[i], line[i + 1], line[i + 2]) for i in range(0, len(line), 3)]
    if not values:
        return None
    background = sorted(values)[len(values) // 2]
    contrasts = sorted(ratio(v, background) for v in values)
    return contrasts[-2] if len(contrasts) > 1 else contrasts[-1]


def inked_at_cut_side(width, rgb, box, whole):
    """Whether a text shown in box (in the picture) runs on past a side where its scrolling parent cuts it: the
    column of pixels at that edge holds print that stands out from the background (contrast 1.5 : 1 or more).
    A box whose empty margin alone is cut off shows nothing there."""
    x, y, w, h = box
    if w <= 2 or h <= 0:
        return False
    edges = ([x] if whole[0] < x else []) + ([x + w - 1] if whole[0] + whole[2] > x + w else [])
    if not edges:
        return False
    values = []
    for row in range(y, y + h):
        line = rgb[(row * width + x) * 3:(row * width + x + w) * 3]
        values += [luminance(line[i], line[i + 1], line[i + 2]) for i in range(0, len(line), 3)]
    background = sorted(values)[len(values) // 2]
    for column in edges:
        for row in range(y, y + h):
            at = (row * width + column) * 3
            if ratio(luminance(rgb[at], rgb[at + 1], rgb[at + 2]), background) >= 1.5:
                return True
    return False


def ink_span(width, rgb, box):
    """The first and last column of box (in the picture) that hold print standing out from the background (contrast
    1.5 : 1 or more, on the side the print lies); None when nothing stands out."""
    x, y, w, h = box
    if w <= 0 or h <= 0:
        return None
    rows = [[luminance(*rgb[(row * width + column) * 3:(row * width + column) * 3 + 3]) for column in range(x, x + w)]
            for row in range(y, y + h)]
    values = sorted(v for line in rows for v in line)
    background = values[len(values) // 2]
    # Print is lighter than its ground or darker, as its most outstanding pixel is: the edge of a plate that
    # ends inside the box stands out the other way and is not print.
    lighter = max(values, key=lambda v: ratio(v, background)) > background
    inked = [x + i for i in range(w)
             if any((line[i] > background) == lighter and ratio(line[i], background) >= 1.5 for line in rows)]
    return (inked[0], inked[-1]) if inked else None


def crowded(a, b, width, rgb, origin):
    """Two texts (text, role, box on the screen) that lie over each other, or side by side with the print of one
    running up to the other's box (within 2 px): a text squeezed against a button. A box that holds the other
    (a button around its own label) is left alone."""
    common = intersect(a[2], b[2])
    if common is not None and (common == tuple(a[2]) or common == tuple(b[2])):
        return False
    if common is not None and common[2] >= 2 and common[3] >= 2:
        return True
    left, right = sorted((a, b), key=lambda t: t[2][0])
    (lx, ly, lw, lh), (rx, ry, rw, rh) = left[2], right[2]
    if min(ly + lh, ry + rh) - max(ly, ry) < min(lh, rh) / 2 or rx - (lx + lw) > 2:
        return False

    def span(box):
        return ink_span(width, rgb, (box[0] - origin[0], box[1] - origin[1], box[2], box[3]))
    left_ink, right_ink = span(left[2]), span(right[2])
    return (left_ink is not None and left_ink[1] + origin[0] >= rx - 2) or \
        (right_ink is not None and right_ink[0] + origin[0] <= lx + lw + 1)


# ---- What is on the screen ----

def intersect(a, b):
    x, y = max(a[0], b[0]), max(a[1], b[1])
    right, bottom = min(a[0] + a[2], b[0] + b[2]), min(a[1] + a[3], b[1] + b[3])
    return (x, y, right - x, bottom - y) if right > x and bottom > y else None


def shown_texts(a11y, root, area):
    """(text, role, rectangle on the screen, whole rectangle) of every showing, enabled node of a text role under
    root: the first rectangle cut to what its scrolling parents and the area leave visible, the second its own."""
    found = []

    def walk(node, clip):
        try:
            state = node.getState()
            if not state.contains(a11y.pyatspi.STATE_SHOWING):
                return
            role = node.getRoleName()
            extents = a11y.extents(node)
            visible = intersect(extents, clip) if extents[2] > 0 and extents[3] > 0 else None
            # A row scrolled mostly out of view shows a sliver of its margin, not its print: not measured.
            shown = visible and 2 * visible[3] >= extents[3]
            if role in TEXT_ROLES and shown and state.contains(a11y.pyatspi.STATE_ENABLED):
                text = (a11y.text_of(node) if role == "text" else node.name or "").strip()
                if text:
                    found.append((text, role, visible, extents))
            # A widget shows nothing outside its parent; a node without extents of its own passes the clip on.
            if extents[2] > 0 and extents[3] > 0 and not visible:
                return
            inner = visible or clip
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is not None:
                    walk(child, inner)
        except Exception:
            pass

    walk(root, area)
    return found


class Gallery:
    def __init__(self, a11y, folder):
        self.a11y = a11y
        self.folder = folder
        self.shots = []
        self.measured = []
        os.makedirs(folder, exist_ok=True)

    def keep(self, name, rect, root, size=None, what=None):
        """Saves the screen inside rect as name.png, checks the size (width, height; None in either for one that
        follows the content) and the contrast of every text under the accessible node root."""
        what = what or name
        time.sleep(0.4)
        started = time.monotonic()
        if size is not None:
            check(all(want is None or want == got for want, got in zip(size, rect[2:])),
                  f"{what} is {'×'.join('*' if v is None else str(v) for v in size)}: {rect[2]}×{rect[3]}")
        width, height, rgb = grab(rect)
        path = os.path.join(self.folder, name + ".png")
        write_png(path, width, height, rgb)
        self.shots.append(path)
        if root is None:
            check(False, f"{what}: screen readers see it")
            return
        unreadable = []
        cut = []
        texts = shown_texts(self.a11y, root, rect)
        for text, role, (x, y, w, h), whole in texts:
            box = (x - rect[0], y - rect[1], w, h)
            contrast = text_contrast(width, rgb, box)
            self.measured.append({"picture": name + ".png", "role": role, "text": text, "box": box,
                                  "contrast": None if contrast is None else round(contrast, 2)})
            if contrast is not None and contrast < MINIMUM_CONTRAST:
                unreadable.append(f"{role} “{text}” {contrast:.2f}:1")
            if inked_at_cut_side(width, rgb, box, (whole[0] - rect[0], whole[1] - rect[1], whole[2], whole[3])):
                cut.append(f"{role} “{text}”")
        overlapping = [f"{a[1]} “{a[0]}” and {b[1]} “{b[0]}”" for i, a in enumerate(texts) for b in texts[i + 1:]
                       if crowded(a, b, width, rgb, rect[:2])]
        print(f"        ({time.monotonic() - started:.1f} s)")
        check(texts and not unreadable,
              f"{what}: {len(texts)} texts stand out from their background by 3:1 at least"
              + (f"; unreadable: {'; '.join(unreadable)}" if unreadable else ""))
        check(not cut, f"{what}: no text is cut off at a side" + (f"; cut: {'; '.join(cut)}" if cut else ""))
        check(not overlapping, f"{what}: no text lies over or against another"
              + (f"; overlapping: {'; '.join(overlapping)}" if overlapping else ""))

    def keep_window(self, name, window, root, size=None, what=None):
        place = geometry(window) if window else None
        if not check(place is not None, f"{what or name} is on the screen"):
            return
        self.keep(name, place, root, size, what)

    def keep_node(self, name, node, size=None, what=None):
        if not check(node is not None, f"{what or name} is on the screen"):
            return
        self.keep(name, self.a11y.extents(node), node, size, what)


def main():
    options = arguments()
    a11y = accessibility_or_skip()
    if a11y is None:
        return SKIP

    quotes = dict(QUOTES, **INDEX_QUOTES)
    quotes.update({f"s_{symbol}": record for symbol, _, _, _, record, _ in HOLDINGS})
    trends = {symbol: last for symbol, _, _, _, _, last in HOLDINGS}
    services = FakeServices(routes=[minute_trend_route(trends)] + news_routes(), quotes=quotes)
    session = Session(options.app, services)
    gallery = Gallery(a11y, os.path.join(options.artifacts, "gallery"))
    try:
        session.start_desktop()
        session.write_settings({
            "tallypup.positions.v1": ini_data([position(s, n, q, c, last) for s, n, q, c, _, last in HOLDINGS]),
            "tallypup.tradeRecords.v1": ini_data(TRADES),
            "tallypup.news.providers.v1": "clsTelegraph, jin10Flash",
            # Hovering once is enough; the guide would cover the card.
            "tallypup.compactInteractionGuideShown.v1": "true",
        })
        session.start()
        check(frame_is((*START, *COMPACT), 15), "the pet starts compact")
        if wait_for(pet_window, 5) is None:
            raise RuntimeError("the pet window never showed")
        wait_for(lambda: a11y.one("push button", r"(上涨|下跌)宠物，总收益 [+-]\d+\.\d\d%"), 15)

        # ---- The pet, its cards, the settings and the debug window ----
        gallery.keep_window("pet", pet_window(), a11y.one("push button", r"(上涨|下跌)宠物，.*"), COMPACT, "the pet")
        run("xdotool", "mousemove", *map(str, pet_centre()))
        card = wait_for(lambda: window_titled("核心仓位"), 5)
        wait_for(lambda: len(a11y.all("list item")) >= 3, 5)
        if check(card is not None, "hovering the pet shows the positions card"):
            cx, cy, cw, ch = geometry(card)
            px, py, pw, ph = geometry(pet_window())
            left, top = min(cx, px) - 10, min(cy, py) - 10
            around = (left, top, max(cx + cw, px + pw) + 10 - left, max(cy + ch, py + ph) + 10 - top)
            gallery.keep("pet-with-card", around, a11y.one("window", "核心仓位") or a11y.one("frame", "核心仓位"),
                         what="the pet with its positions card")

        bell = wait_for(lambda: a11y.one("push button", "热门资讯"), 5)
        if check(bell is not None, "the toolbar has its news button"):
            a11y.press(bell)
            news = wait_for(lambda: window_titled("持仓热门资讯"), 5)
            wait_for(lambda: len(a11y.all("list item", root=a11y.one("window", "持仓热门资讯"))) >= 4, 15)
            gallery.keep_window("news-card", news, a11y.one("window", "持仓热门资讯") or a11y.one("frame", "持仓热门资讯"),
                                what="the news card")
            bell = a11y.one("push button", "热门资讯")
            if bell is not None:
                a11y.press(bell)
            wait_for(lambda: window_titled("持仓热门资讯") is None, 5)

        for button, title, name, size in (("设置", "设置", "preferences", (820, 680)),
                                          # As tall as 780 or as the screen leaves room for beside its title bar.
                                          ("调试", "宠物调试", "debug-window", (440, None))):
            run("xdotool", "mousemove", "10", "10")
            run("xdotool", "mousemove", *map(str, pet_centre()))
            trigger = wait_for(lambda: a11y.one("push button", button), 5)
            if not check(trigger is not None, f"the toolbar has its {button} button"):
                continue
            a11y.press(trigger)
            window = wait_for(lambda: window_titled(title), 10)
            frame = wait_for(lambda: a11y.one("frame", title), 5)
            run("xdotool", "mousemove", "10", "10")
            if name == "preferences" and frame is not None:
                # The sidebar's categories, not the choices on the pages.
                for index, title in enumerate(("行情与持仓", "资讯设置", "宠物反馈", "隐私与数据")):
                    category = a11y.one("radio button", title, frame)
                    if check(category is not None, f"the settings window offers {title}"):
                        a11y.press(category)
                        gallery.keep_window(f"preferences-{index + 1}", window, frame, size,
                                            f"the settings window on {title}")
            else:
                gallery.keep_window(name, window, frame, size, f"the window {title}")
            if window is not None:
                run("xdotool", "windowactivate", "--sync", window)
                key("alt+F4")
                wait_for(lambda: window_titled(title) is None, 5)

        # ---- The dashboard and its sheets ----
        panel = open_dashboard(a11y)
        if not check(panel is not None, "a click on the pet opens the dashboard"):
            raise RuntimeError("no dashboard")
        window = pet_window()
        wait_for(lambda: len([n for n in a11y.showing_names("table row") if "最新价 " in n]) == len(HOLDINGS), 10)
        wait_for(lambda: a11y.one("chart", r"贵州茅台 分时，最新 1688，.*"), 10)
        gallery.keep_window("dashboard", window, panel, (980, 700), "the dashboard's market tab")

        def file_dialog(sheet_node):
            """Qt's own open dialog, from the positions editor's screenshot card."""
            choose = a11y.button("上传持仓截图", root=sheet_node)
            if not check(choose is not None, "the screenshot card offers to choose a picture"):
                return
            a11y.press(choose)
            opened = wait_for(lambda: window_titled("选择持仓截图"), 5)
            gallery.keep_window("file-dialog", opened, a11y.one("dialog", "选择持仓截图"), what="the open dialog")
            key("Escape")
            wait_for(lambda: window_titled("选择持仓截图") is None, 5)

        def sheet(trigger, title, name, size):
            if not check(trigger is not None, f"the button that opens {title} is there"):
                return
            a11y.press(trigger)
            dialog = a11y.wait("dialog", re.escape(title), 5)
            # A sheet is a window of its own: a child of the program's node.
            shown = [n for n in a11y.showing(a11y.all("dialog", re.escape(title)))
                     if n.parent is not None and n.parent.getRoleName() == "application"]
            check(len(shown) == 1, f"the sheet {title} shows once: {len(shown)}")
            gallery.keep_node(name, dialog, size, f"the sheet {title}")
            if name == "positions-editor" and dialog is not None:
                file_dialog(dialog)
            key("Escape")
            wait_for(lambda: a11y.one("dialog", re.escape(title)) is None, 5)

        for button, title, name, size in (("添加股票", "编辑持仓", "positions-editor", (680, 620)),
                                          ("晒收益", "收益海报", "share-poster", (356, None)),
                                          ("自定义指数栏", "自定义指数栏", "index-bar", (400, 580)),
                                          ("宠物商城", "宠物商城", "pet-shop", (440, 560)),
                                          ("美股延长时段行情设置（夜盘/盘前/盘后）", "美股延长时段行情设置", "brokerage-keys", (460, None))):
            sheet(a11y.one("push button", re.escape(button)), title, name, size)

        row = a11y.one_showing("table row", r"贵州茅台 .*")
        sheet(a11y.button("编辑持仓信息", root=row) if row else None, "调整持仓", "holding-editor", (560, 610))
        sheet(a11y.button("设置价格监控", root=row) if row else None, "价格提醒", "price-alert", (500, None))

        a11y.press(a11y.one("page tab", "交易记录"))
        wait_for(lambda: len([n for n in a11y.showing_names("table row") if n.startswith("日期 ")]) == len(TRADES), 5)
        gallery.keep_window("dashboard-trades", window, panel, (980, 700), "the dashboard's trade-record tab")
        # Taller than the 700 px dashboard: no taller than it (a band of 12 px above and below), scrolling, the
        # scroll bar beside the page.
        sheet(a11y.button("添加交易记录"), "新增交易记录", "trade-editor-new", (468, 676))
        first = a11y.one_showing("table row", r"日期 .*贵州茅台.*")
        sheet(a11y.button("编辑", root=first) if first else None, "编辑交易记录", "trade-editor", (468, 676))
        sheet(a11y.one("push button", "自定义指数栏"), "自定义指数栏", "index-bar-from-trades", (400, 580))

        # A tooltip, over the dashboard.
        pin = a11y.one("push button", "自定义指数栏")
        if check(pin is not None, "the top bar has a button with a tooltip"):
            bx, by, bw, bh = a11y.extents(pin)
            run("xdotool", "mousemove", str(bx + bw // 2), str(by + bh // 2))
            tip = wait_for(lambda: a11y.one("tool tip", "自定义指数栏"), 5)
            gallery.keep("tooltip", (max(0, bx - 60), by, bw + 220, bh + 60), tip, what="a tooltip")
            run("xdotool", "mousemove", "10", "10")

        # A small window gets the small layout.
        if window is not None:
            resize(window, 700, 500)
            wait_for(lambda: a11y.one("label", "持仓设置"), 5)
            gallery.keep_window("dashboard-small", window, panel, (700, 500), "the small-window dashboard")
    finally:
        session.close()
    with open(os.path.join(gallery.folder, "contrast.json"), "w", encoding="utf-8") as handle:
        json.dump(gallery.measured, handle, ensure_ascii=False, indent=1)
    print(f"{len(gallery.shots)} screenshots in {gallery.folder}, the contrast of each text in contrast.json")
    return finish()


if __name__ == "__main__":
    sys.exit(main())
