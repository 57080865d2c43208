#!/usr/bin/python3
"""The share poster end to end, from the dashboard of the real program: under
an X server with a window manager, against local fakes, in a temporary home
with neither a Pictures nor a Downloads folder. A click on the pet opens the
dashboard; its "晒收益" button opens the share sheet with nothing revealed; the
holdings switch puts them on the poster; "保存" makes the Pictures folder and
writes a 1080 × 1320 PNG into it, whose pixels show what the switches allowed,
says so and opens nothing; "在文件夹中显示" opens the folder (no file manager
answers on the private bus, so the desktop's handler is asked:
TALLYPUP_URL_OPENER records it); "复制" reports a verified copy; the close
button closes the sheet, and the next opening starts with nothing revealed.

Usage: share_poster.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import os
import re
import sys
import tempfile
import time

from tallypup_e2e import (COMPACT, SKIP, START, FakeServices, Session, accessibility_or_skip, arguments, check, finish,
                          frame_is, open_dashboard, pet_window, read_png, screenshot, wait_for, window_titled)

SHEET_TITLE = "收益海报"
FILE_NAME = re.compile(r"^豆丁伙伴-晒收益-\d{8}-\d{6}(-\d+)?\.png$")
BACKGROUND_TOP_LEFT = (33, 36, 48)
# The default colour style: gains red, losses green.
GAIN = (255, 71, 77)
LOSS = (51, 255, 143)


def near(colour, wanted, tolerance=30):
    return sum(abs(a - b) for a, b in zip(colour, wanted)) <= tolerance


def count_near(pixel, size, wanted, step=3):
    """Pixels close to a colour, sampling every `step`-th pixel each way."""
    width, height = size
    return sum(1 for y in range(0, height, step) for x in range(0, width, step) if near(pixel(x, y), wanted))


def posters(folder):
    return sorted(name for name in os.listdir(folder) if FILE_NAME.match(name))


def url_opener(scratch):
    """A program that records every address it is asked to open; and a reader of that record."""
    record = os.path.join(scratch, "opened.txt")
    opener = os.path.join(scratch, "opener.sh")
    with open(opener, "w") as handle:
        handle.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{record}'\n")
    os.chmod(opener, 0o700)

    def opened():
        if not os.path.exists(record):
            return []
        with open(record) as handle:
            return handle.read().split()
    return opener, opened


def main():
    options = arguments()
    a11y = accessibility_or_skip()
    if a11y is None:
        return SKIP

    opener, opened = url_opener(tempfile.mkdtemp(prefix="tallypup-opener-"))
    services = FakeServices()
    session = Session(options.app, services, extra_environment={"TALLYPUP_URL_OPENER": opener})
    # Neither folder exists (no user-dirs.dirs either): the pictures folder is made, never a temporary one.
    pictures = os.path.join(session.home, "Pictures")

    def press(name, what, root=None):
        node = wait_for(lambda: a11y.button(re.escape(name), root), 5)
        if check(node is not None, f"{what}: the control {name} is there"):
            a11y.press(node)
        return node

    def open_sheet():
        press("晒收益", "the dashboard's top bar", panel)
        dialog = a11y.wait("dialog", SHEET_TITLE, 5)
        check(dialog is not None, "晒收益 opens the share sheet over the dashboard")
        return dialog

    def switches_off(dialog, when):
        for name in ("显示今日收益金额", "显示前三持仓"):
            switch = wait_for(lambda: a11y.one("check box", name, root=dialog), 5)
            check(switch is not None and not a11y.is_checked(switch), f"{when}: the switch {name} is off")

    try:
        session.start_desktop()
        session.start()
        check(frame_is((*START, *COMPACT), 15), "the pet starts compact")
        if pet_window() is None:
            raise RuntimeError("the pet window never showed")
        check(wait_for(lambda: a11y.one("push button", r"上涨宠物，总收益 \+\d+\.\d\d%"), 15) is not None,
              "the pet shows the live total return from the fake quotes")

        # ---- The dashboard's share button opens the real page ----
        panel = open_dashboard(a11y)
        check(panel is not None, "a click on the pet opens the dashboard")
        dialog = open_sheet()
        check(a11y.one("label", "生成带宠物的收益海报，可隐藏金额和持仓", root=dialog) is not None,
              "the sheet is the share page, not a stand-in")
        switches_off(dialog, "the first opening")
        press("显示前三持仓", "the share page", dialog)
        check(wait_for(lambda: a11y.is_checked(a11y.one("check box", "显示前三持仓", root=dialog)), 5),
              "the holdings switch turns on")

        # ---- Save: a PNG in the Pictures folder it makes, and no file manager ----
        press("保存", "the button row", dialog)
        first = wait_for(lambda: os.path.isdir(pictures) and posters(pictures), 10)
        check(first is not None and len(first) == 1, f"one poster saved into a Pictures folder made for it: {first}")
        check(os.path.isdir(pictures) and os.stat(pictures).st_mode & 0o077 == 0, "the folder made is the owner's")
        check(wait_for(lambda: a11y.one("label", "已保存到「Pictures」文件夹", root=dialog), 5) is not None,
              "the page says where it went")
        time.sleep(1.0)
        check(opened() == [], f"保存 opens no file manager: {opened()}")
        if first:
            path = os.path.join(pictures, first[0])
            check(os.path.getsize(path) > 20000, f"the file holds a whole poster: {os.path.getsize(path)} bytes")
            width, height, pixel = read_png(path)
            check((width, height) == (1080, 1320), f"the poster is 1080 × 1320: {width} × {height}")
            check(near(pixel(0, 0), BACKGROUND_TOP_LEFT, 12), f"its top-left is the gradient's start: {pixel(0, 0)}")
            check(count_near(pixel, (width, height), GAIN) > 2000, "the rising day is drawn in the gain colour")
            check(count_near(pixel, (width, height), LOSS) > 20, "the falling holding is listed in the loss colour")

        press("在文件夹中显示", "the button row", dialog)
        check(wait_for(lambda: opened() == ["file://" + pictures], 5) is not None,
              f"在文件夹中显示 opens the folder without a file manager on the bus: {opened()}")

        # ---- Without the holdings, none is listed ----
        press("显示前三持仓", "the holdings switch", dialog)
        press("保存", "the button row", dialog)
        both = wait_for(lambda: len(posters(pictures)) == 2 and posters(pictures), 10)
        check(both is not None, f"a second save keeps the first file: {posters(pictures)}")
        if both:
            second = [name for name in both if name not in (first or [])]
            width, height, pixel = read_png(os.path.join(pictures, second[0]))
            check(count_near(pixel, (width, height), LOSS) == 0, "with the switch off no holding is on the poster")

        press("复制", "the button row", dialog)
        check(wait_for(lambda: a11y.one("label", "已复制，去微信/群聊里直接粘贴吧", root=dialog), 5) is not None,
              "a copy is reported once the clipboard holds the poster")
        check(not [n for n in a11y.all("scroll bar", root=dialog) if a11y.is_showing(n)],
              "the sheet holds the whole page, without scroll bars")
        sheet = window_titled(SHEET_TITLE)
        if check(sheet is not None, "the sheet is a window of the program"):
            time.sleep(0.3)
            shot = os.path.join(options.artifacts, "e2e-share-page.png")
            check(screenshot(sheet, shot), f"screenshot of the share sheet saved to {shot}")

        # ---- Closing, and the next opening starts afresh ----
        press("显示今日收益金额", "the amount switch", dialog)
        press("关闭", "the title row", dialog)
        check(wait_for(lambda: a11y.one("dialog", SHEET_TITLE) is None, 5) is not None, "the close button closes the sheet")
        dialog = open_sheet()
        switches_off(dialog, "the next opening")
        check(a11y.one("label", r"已.*", root=dialog) is None, "the next opening has an empty feedback line")
        press("关闭", "the title row", dialog)
        check(session.quit() == 0, "the program ends cleanly")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
