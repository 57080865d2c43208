#!/usr/bin/python3
"""The recogniser's process end to end: the real program reads a dropped screenshot in a process of its own
(tallypup-recognizer), which it starts for the import. Killed in the middle of a page, the recogniser costs
that import only: the review says so in words, the program lives on and the screenshot stays. The program ended
in the middle of a page, by SIGTERM as at log-out or by SIGKILL, leaves no recogniser behind. A picture far
thinner than any screen is refused at once.

Usage: recogniser_faults.py --app PATH --artifacts DIR --tool tallypup-e2e-drag (see tallypup_e2e.py).
"""

import os
import re
import signal
import struct
import sys
import time
import zlib

from positions_editor import editor_window, open_editor
from screenshot_import import draw_page, drop, labels
from tallypup_e2e import (SKIP, FakeServices, Session, check, cpu_seconds, drop_test_setup, finish,
                          recognizer_processes, screenshot, wait_for)

ABORTED = "文字识别意外中止，请重试"
TOO_THIN = "这张图片过于细长，不是屏幕截图，请换一张持仓页面的截图"
# Enough rows that the recogniser is still at them seconds after the drop.
ROWS = [(name, f"{(i + 1) * 1234.5:,.2f}", f"{'+' if i % 2 else '-'}{i % 9}.{i % 7}5%")
        for i, name in enumerate(["贵州茅台", "五粮液", "招商银行", "中信证券", "宁德时代", "泸州老窖"] * 15)]


def white_png(path, width, height):
    """A white PNG of width x height pixels, written directly (ImageMagick's limits refuse such shapes)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    body = zlib.compress((b"\0" + b"\xff" * (3 * width)) * height, 9)
    with open(path, "wb") as handle:
        handle.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", body) + chunk(b"IEND", b""))


def gone(pid):
    """Whether a process no longer runs: no such process, or one dead and waiting to be reaped."""
    try:
        with open(f"/proc/{pid}/stat") as handle:
            return handle.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except OSError:
        return True


def busy_recogniser(session, a11y, drag_tool, page):
    """Drops the page and waits for the recogniser to be reading it (it is started while the picture is decoded,
    and sets its models up in well under a CPU second); its process id, or None."""
    if not drop(a11y, drag_tool, page):
        return None
    found = wait_for(lambda: recognizer_processes(session.app.pid) or None, 15, interval=0.05)
    if not found:
        return None
    reading = wait_for(lambda: cpu_seconds(found[0]) > 1.5 or None, 30, interval=0.05)
    return found[0] if reading else None


def main():
    setup = drop_test_setup()
    if setup is None:
        return SKIP
    options, drag_tool, a11y = setup

    services = FakeServices()
    session = Session(options.app, services)
    try:
        files = os.path.join(session.home, "files")
        os.makedirs(files)
        page = os.path.join(files, "many-holdings.png")
        draw_page(page, ROWS)
        thin = os.path.join(files, "thin.png")
        white_png(thin, 1, 100000)
        session.start_desktop()
        if not check(open_editor(session, a11y), "the positions editor opens"):
            return finish()

        # ---- A picture far thinner than any screen: refused at once, no recogniser started ----
        started = time.monotonic()
        check(drop(a11y, drag_tool, thin), "the card takes the 1 × 100000 picture")
        refused = wait_for(lambda: labels(a11y, re.escape(TOO_THIN)) or None, 10)
        check(refused is not None, f"it is refused in words: {a11y.showing_names('label')}")
        print(f"the thin picture was refused {time.monotonic() - started:.1f} s after the drag began")
        check(not recognizer_processes(session.app.pid), "no recogniser was started for it")

        # ---- The recogniser killed mid-page: that import only ----
        recogniser = busy_recogniser(session, a11y, drag_tool, page)
        if not check(recogniser is not None, "a recogniser process reads the dropped page"):
            return finish()
        os.kill(recogniser, signal.SIGKILL)
        said = wait_for(lambda: labels(a11y, re.escape(ABORTED)) or None, 15)
        check(said is not None, f"the editor says the recognition broke off: {a11y.showing_names('label')}")
        check(session.app.poll() is None, "the program lives on")
        check(a11y.button("已载入持仓截图") is not None, "the screenshot stays on the card")
        check(not labels(a11y, r"识别预览"), "and no review of a page half read is shown")
        window = editor_window()
        if window:
            screenshot(window, os.path.join(options.artifacts, "e2e-recogniser-killed.png"))
        check(wait_for(lambda: gone(recogniser), 5) is not None, "the killed recogniser is reaped")

        # ---- The program ended mid-page leaves no recogniser, whichever way it ends ----
        for ending in (signal.SIGTERM, signal.SIGKILL):
            if ending == signal.SIGKILL:
                if not check(open_editor(session, a11y), "the positions editor opens again"):
                    break
            recogniser = busy_recogniser(session, a11y, drag_tool, page)
            if not check(recogniser is not None, "a recogniser reads the page again"):
                break
            session.app.send_signal(ending)
            session.wait_for_exit(10)
            check(session.app.poll() is not None, f"{ending.name} ends the program")
            check(wait_for(lambda: gone(recogniser), 5) is not None,
                  f"{ending.name} of the program mid-page leaves no recogniser process")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
