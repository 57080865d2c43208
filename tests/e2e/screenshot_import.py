#!/usr/bin/python3
"""The screenshot import under awkward files, end to end: the real program with three holdings stored, the
stock search on a local fake and the real on-device text recognition. A holdings page drawn by ImageMagick shows
one row whose change has no sign on a page that marks rises with "+": the review names that row as one it
could not read whole, and the held stock shown only in it is not listed for deletion (the one the page lacks
is). A JPEG of the page cut short is said to be incomplete, and lists no holding for deletion. A FIFO named .png is refused at once, and an
8000 × 8000 picture is read while the window keeps painting; SIGTERM during that read ends the program at once.

Usage: screenshot_import.py --app PATH --artifacts DIR --tool tallypup-e2e-drag (see tallypup_e2e.py).
"""

import os
import re
import signal
import struct
import subprocess
import sys
import time
import urllib.parse
import zlib

from positions_editor import editor_window, open_editor
from tallypup_e2e import (SKIP, FakeServices, Reply, Session, check, drag_file, drop_test_setup, finish, ini_data,
                          screen_region, screenshot, wait_for)

HOLDINGS = [
    {"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "name": "贵州茅台", "value": 168800, "change": 1.5,
     "symbol": "sh600519", "quantity": 100, "costPrice": 1500},
    {"id": "7A9619FF-8B86-D011-B42D-00C04FC964FF", "name": "招商银行", "value": 8765.4, "change": 0.44,
     "symbol": "sh600036", "quantity": 250, "costPrice": 33},
    {"id": "8B9619FF-8B86-D011-B42D-00C04FC964FF", "name": "中信证券", "value": 3000, "change": -1,
     "symbol": "sh600030", "quantity": 100, "costPrice": 28},
]
# name, market value and day change as the page prints them; 招商银行's change has no sign.
PAGE_ROWS = [("贵州茅台", "168,800.00", "+1.50%"), ("五粮液", "12,345.60", "-0.85%"),
             ("招商银行", "8,765.40", "0.44%"), ("沪深300ETF", "45,678.90", "+0.25%")]
SECURITIES = {"贵州茅台": ("sh", "600519"), "五粮液": ("sz", "000858"), "沪深300ETF": ("sh", "510300"),
              "招商银行": ("sh", "600036"), "中信证券": ("sh", "600030")}
UNREADABLE = "无法读取这张图片，请选择 PNG、JPG 或系统支持的图片格式"


def search_reply(request):
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(request["target"]).query).get("q", [""])[0]
    found = [f"{market}~{code}~{name}~py~GP-A" for name, (market, code) in SECURITIES.items()
             if query and (query in name or name in query)]
    return Reply(200, f'v_hint="{"^".join(found) or "N"}";', "text/plain; charset=utf-8")


def draw_page(path, rows, quality=None):
    """A light phone holdings page, one line a holding under the header 名称 / 市值 / 涨跌幅."""
    width, height = 1170, 520 + 150 * len(rows)
    command = ["convert", "-size", f"{width}x{height}", "xc:#f4f5f7", "-stroke", "none"]

    def text(words, x, y, size, color, font="Noto-Sans-CJK-SC", gravity="NorthWest"):
        command.extend(["-font", font, "-pointsize", str(size), "-fill", color, "-gravity", gravity,
                        "-annotate", f"+{x}+{y}", words.replace("%", "%%")])

    text("持仓", width // 2 - 40, 110, 50, "#20242a", "Noto-Sans-CJK-SC-Bold")
    text("名称", 54, 360, 34, "#8b919a")
    text("市值", 180, 360, 34, "#8b919a", gravity="North")
    text("涨跌幅", 54, 360, 34, "#8b919a", gravity="NorthEast")
    y = 460
    for name, value, change in rows:
        text(name, 54, y, 46, "#20242a", "Noto-Sans-CJK-SC-Bold")
        text(value, 180, y + 4, 44, "#20242a", gravity="North")
        text(change, 54, y + 4, 44, "#14a05a" if change.startswith("-") else "#e8453c", gravity="NorthEast")
        y += 150
    if quality:
        command += ["-quality", str(quality)]
    subprocess.run(command + ["-strip", path], check=True)


def big_png(path, side=8000):
    """A white square PNG of side² pixels: small on disk, about a second to decode."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    row = b"\0" + b"\xff" * (3 * side)
    packer = zlib.compressobj(9)
    body = b"".join(packer.compress(row) for _ in range(side)) + packer.flush()
    with open(path, "wb") as handle:
        handle.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", body) + chunk(b"IEND", b""))


def labels(a11y, pattern):
    return a11y.showing(a11y.all("label", pattern))


def drop(a11y, drag_tool, path, scale=1):
    """Drops a file on the screenshot card (its place read in the program's own units, the pointer moved in
    the screen's pixels: `scale` is the QT_SCALE_FACTOR); True when the card took it."""
    card = wait_for(lambda: a11y.button(r"(上传|已载入)持仓截图"), 5)
    if card is None:
        return False
    x, y, w, h = a11y.extents(card)
    return drag_file(drag_tool, path, ((x + w // 2) * scale, (y + h // 2) * scale)) == "copied"


def card_busy(a11y):
    """Whether the card shows its spinner and "正在识别"; None while the card does not answer."""
    card = a11y.button(r"(上传|已载入)持仓截图")
    return None if card is None else card.description == "正在识别"


def card_area(a11y):
    card = a11y.button(r"(上传|已载入)持仓截图")
    return a11y.extents(card) if card is not None else None


def frames_differ(session, area, count=4, interval=0.15):
    """Captures of the screen's area in a row; True when they are not all the same."""
    frames = []
    for index in range(count):
        path = os.path.join(session.home, f"frame-{index}.png")
        screen_region(area, path)
        with open(path, "rb") as handle:
            frames.append(handle.read())
        time.sleep(interval)
    return len(set(frames)) > 1


def main():
    setup = drop_test_setup()
    if setup is None:
        return SKIP
    options, drag_tool, a11y = setup

    services = FakeServices(routes=[("GET", r"^/s3/\?", search_reply)])
    session = Session(options.app, services)
    try:
        files = os.path.join(session.home, "files")
        os.makedirs(files)
        page = os.path.join(files, "holdings.png")
        draw_page(page, PAGE_ROWS)
        whole_jpeg = os.path.join(files, "holdings-whole.jpg")
        draw_page(whole_jpeg, PAGE_ROWS, quality=85)
        cut = os.path.join(files, "holdings.jpg")
        with open(whole_jpeg, "rb") as source, open(cut, "wb") as target:
            data = source.read()
            target.write(data[:len(data) * 6 // 10])
        fifo = os.path.join(files, "pipe.png")
        os.mkfifo(fifo)
        large = os.path.join(files, "large.png")
        big_png(large)

        session.start_desktop()
        session.write_settings({"tallypup.positions.v1": ini_data(HOLDINGS)})
        if not check(open_editor(session, a11y), "the positions editor opens"):
            return finish()

        # ---- An unsure row: named, and the held stock it shows stays ----
        started = time.monotonic()
        check(drop(a11y, drag_tool, page), "the card takes the drawn page")
        apply = wait_for(lambda: (a11y.showing(a11y.named(re.escape("更新仓位（保留美股）"), "push button")) or [None])[0], 60)
        if not check(apply is not None, "the review offers to apply once the codes are looked up"):
            return finish()
        print(f"recognised and resolved in {time.monotonic() - started:.1f} s")
        check(labels(a11y, r"截图里还有 1 行没能读全，没有列入：招商银行。已持有的「招商银行」更新时原样保留。.*"),
              f"the review names the unsure row and keeps the holding it shows: {a11y.showing_names('label')}")
        check(labels(a11y, re.escape("截图里没有「中信证券」，更新时将删除")),
              "the holding the page lacks is listed for deletion")
        check(not labels(a11y, r".*没有「[^」]*招商银行.*"), "招商银行 is not listed for deletion")
        window = editor_window()
        if window:
            screenshot(window, os.path.join(options.artifacts, "e2e-screenshot-import-unsure-row.png"))

        # ---- A JPEG cut short ----
        check(drop(a11y, drag_tool, cut), "the card takes the cut JPEG")
        incomplete = wait_for(lambda: labels(a11y, r"图片不完整.*") or None, 60)
        check(incomplete is not None, f"the cut picture is said to be incomplete: {a11y.showing_names('label')}")
        check(not labels(a11y, r"截图里没有.*"), "and no holding is listed for deletion: the part lost may show it")
        window = editor_window()
        if window:
            screenshot(window, os.path.join(options.artifacts, "e2e-screenshot-import-incomplete.png"))

        # ---- A FIFO: refused at once ----
        wait_for(lambda: a11y.showing(a11y.named(re.escape("更新仓位（保留美股）"), "push button")) or None, 60)
        started = time.monotonic()
        check(drop(a11y, drag_tool, fifo), "the card takes the FIFO's name")
        refused = wait_for(lambda: labels(a11y, re.escape(UNREADABLE)) or None, 10)
        check(refused is not None, "a FIFO is refused as no picture, never waited on")
        print(f"the FIFO was refused {time.monotonic() - started:.1f} s after the drag began")
        area = card_area(a11y)
        check(area is not None and a11y.button("查看免登录示例") is not None, "and the program answers at once")

        # ---- A slow picture: the window paints on, and SIGTERM ends the program ----
        check(drop(a11y, drag_tool, large), "the card takes the 8000 × 8000 picture")
        busy = wait_for(lambda: card_busy(a11y) or None, 5)
        if check(busy is not None and area is not None, "the card shows it is busy reading"):
            x, y, w, h = area
            check(frames_differ(session, (x + w - 90, y, 90, 78)),
                  "the window keeps painting while the picture is read (the spinner turns)")
            reading = card_busy(a11y)
            started = time.monotonic()
            session.app.send_signal(signal.SIGTERM)
            code = session.wait_for_exit(10)
            took = time.monotonic() - started
            print(f"SIGTERM {'while still busy' if reading else 'after the read'}: ended in {took:.2f} s")
            check(code == 0 and took < 3, f"SIGTERM ends the program at once: status {code} after {took:.1f} s")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
