#!/usr/bin/python3
"""The share poster end to end, on the pet stage's tool (the program's dashboard
does not offer the page yet): under an X server with a window manager, against
local fakes, in a temporary home with a Downloads folder. Resting the pointer
on the pet brings up the main holdings; "晒收益" opens the share page with
nothing revealed; the holdings switch puts them on the poster; "保存" writes a
1080 × 1320 PNG into Downloads, whose pixels show what the switches allowed,
and opens its folder (no file manager answers on the private bus, so the
desktop's handler is asked: TALLYPUP_URL_OPENER records it); "复制" reports a
verified copy; the close button hides the page.

Usage: share_poster.py --app PATH-TO-tallypup-stageview --artifacts DIR (see tallypup_e2e.py).
"""

import os
import re
import sys
import tempfile
import time

from tallypup_e2e import (SKIP, FakeServices, Session, accessibility_or_skip, arguments, check, finish, read_png,
                          screenshot, wait_for, window_titled)

PROGRAM = "tallypup-stageview"
STAGE_TITLE = "宠物舞台"
SHARE_TITLE = "晒收益"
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


def main():
    options = arguments()
    a11y = accessibility_or_skip(program=PROGRAM)
    if a11y is None:
        return SKIP

    scratch = tempfile.mkdtemp(prefix="tallypup-opener-")
    opened_record = os.path.join(scratch, "opened.txt")
    opener = os.path.join(scratch, "opener.sh")
    with open(opener, "w") as handle:
        handle.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{opened_record}'\n")
    os.chmod(opener, 0o700)

    def opened():
        if not os.path.exists(opened_record):
            return []
        with open(opened_record) as handle:
            return handle.read().split()

    services = FakeServices()
    session = Session(options.app, services, extra_environment={"TALLYPUP_URL_OPENER": opener})
    downloads = os.path.join(session.home, "Downloads")
    os.makedirs(downloads)

    def press(name, what):
        node = wait_for(lambda: a11y.button(re.escape(name)), 5)
        if check(node is not None, f"{what}: the control {name} is there"):
            a11y.press(node)
        return node

    try:
        session.start_desktop()
        session.start()
        stage = wait_for(lambda: window_titled(STAGE_TITLE, PROGRAM), 15)
        check(stage is not None, "the stage window opens")
        check(wait_for(lambda: a11y.one("label", r"总收益 \+\d+\.\d\d%"), 15) is not None,
              "the stage shows the live total return from the fake quotes")

        # ---- Resting on the pet brings up the main holdings ----
        pet = wait_for(lambda: a11y.one("filler", "宠物") or a11y.one("panel", "宠物"), 5)
        if check(pet is not None, "the pet area is there"):
            x, y = a11y.centre_of(pet)
            os.system(f"xdotool mousemove {x} {y}")
            card = wait_for(lambda: [n for n in a11y.named("主要持仓", r"filler|panel") if a11y.is_showing(n)], 5)
            check(card is not None, "the card of the main holdings rises while the pointer rests on the pet")
            check(wait_for(lambda: a11y.named(r"贵州茅台，市值 ¥\d+，今日 [+-]\d+\.\d\d%"), 5) is not None,
                  "its rows name the holding, its stored value and today's change")
            time.sleep(0.4)
            if stage is not None:
                shot = os.path.join(options.artifacts, "e2e-pet-stage.png")
                check(screenshot(stage, shot), f"screenshot of the stage saved to {shot}")
            os.system("xdotool mousemove 5 5")

        # ---- The share page opens with nothing revealed ----
        press("晒收益", "the stage")
        page = wait_for(lambda: window_titled(SHARE_TITLE, PROGRAM), 10)
        check(page is not None, "晒收益 opens the share page")
        amount = wait_for(lambda: a11y.one("check box", "显示今日收益金额"), 5)
        holdings = a11y.one("check box", "显示前三持仓")
        check(amount is not None and not a11y.is_checked(amount), "the amount switch starts off")
        check(holdings is not None and not a11y.is_checked(holdings), "the holdings switch starts off")
        press("显示前三持仓", "the holdings switch")
        check(wait_for(lambda: a11y.is_checked(a11y.one("check box", "显示前三持仓")), 5), "the holdings switch turns on")

        # ---- Save: a PNG in Downloads, shown through the desktop's handler ----
        press("保存", "the button row")
        first = wait_for(lambda: posters(downloads), 10)
        check(first is not None and len(first) == 1, f"one poster saved into Downloads: {first}")
        check(wait_for(lambda: a11y.one("label", "已保存到「下载」文件夹"), 5) is not None, "the page says where it went")
        check(wait_for(lambda: opened() == ["file://" + downloads], 5) is not None,
              f"its folder is opened without a file manager on the bus: {opened()}")
        if first:
            width, height, pixel = read_png(os.path.join(downloads, first[0]))
            check((width, height) == (1080, 1320), f"the poster is 1080 × 1320: {width} × {height}")
            check(near(pixel(0, 0), BACKGROUND_TOP_LEFT, 12), f"its top-left is the gradient's start: {pixel(0, 0)}")
            check(count_near(pixel, (width, height), GAIN) > 2000, "the rising day is drawn in the gain colour")
            check(count_near(pixel, (width, height), LOSS) > 20, "the falling holding is listed in the loss colour")

        press("在文件夹中显示", "the button row")
        check(wait_for(lambda: len(opened()) == 2, 5) is not None, "在文件夹中显示 shows the saved poster again")

        # ---- Without the holdings, none is listed ----
        press("显示前三持仓", "the holdings switch")
        press("保存", "the button row")
        both = wait_for(lambda: len(posters(downloads)) == 2 and posters(downloads), 10)
        check(both is not None, f"a second save keeps the first file: {posters(downloads)}")
        if both:
            second = [name for name in both if name not in (first or [])]
            width, height, pixel = read_png(os.path.join(downloads, second[0]))
            check(count_near(pixel, (width, height), LOSS) == 0, "with the switch off no holding is on the poster")

        press("复制", "the button row")
        check(wait_for(lambda: a11y.one("label", "已复制，去微信/群聊里直接粘贴吧"), 5) is not None,
              "a copy is reported once the clipboard holds the poster")
        if page is not None:
            shot = os.path.join(options.artifacts, "e2e-share-page.png")
            check(screenshot(page, shot), f"screenshot of the share page saved to {shot}")

        press("关闭", "the title row")
        check(wait_for(lambda: window_titled(SHARE_TITLE, PROGRAM) is None, 5), "the close button hides the page")
        check(session.quit() == 0, "the tool ends cleanly")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
