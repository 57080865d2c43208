#!/usr/bin/python3
"""The positions editor end to end: the real program on an X server with a
window manager, the stock search on a local fake, the settings in a temporary
home and the real on-device text recognition. A click on the pet opens the
dashboard and its add-stock button the editor; then search and add a stock,
delete one, drop a rendered holdings screenshot on the screenshot card through
the X server's drag and drop, watch the window repaint while the picture is
recognised off its thread, review (a holding the screenshot lacks is named
as one applying removes), apply after confirming its removal, and find the holdings stored as expected
after a restart.

Usage: positions_editor.py --app PATH --artifacts DIR --tool tallypup-e2e-drag
       --tool tallypup-ocr-fixtures (see tallypup_e2e.py).
"""

import json
import os
import re
import subprocess
import sys
import time
import urllib.parse

from tallypup_e2e import (SKIP, FakeServices, Reply, Session, accessibility_or_skip, arguments, check, click_at,
                          drag_file, finish, mapped_libraries, pet_geometry, pet_centre, pet_window, screen_region, screenshot, tool, wait_for,
                          window_titled)

# The sheet's title (the dialog's), and the dashboard's button that opens it.
EDITOR_TITLE = "编辑持仓"
ADD_STOCK = "添加股票"
DASHBOARD_SIZE = (980, 700)
FIXTURE = "phone-light-two-line"
# The securities the fake search knows: name -> (market, code, pinyin initials, category). They are
# the rendered page's holdings plus the default ones, so every recognised name can be found.
SECURITIES = {
    "贵州茅台": ("sh", "600519", "gzmt", "GP-A"),
    "沪深300ETF": ("sh", "510300", "hs300etf", "ETF"),
    "中信证券": ("sh", "600030", "zxzq", "GP-A"),
    "证券ETF": ("sh", "512880", "zqetf", "ETF"),
    "招商银行": ("sh", "600036", "zsyh", "GP-A"),
    "中证500ETF": ("sh", "510500", "zz500etf", "ETF"),
    "腾讯控股": ("hk", "00700", "txkg", "GP"),
    "苹果": ("us", "AAPL.OQ", "pg", "GP"),
    "宁德时代": ("sz", "300750", "ndsd", "GP-A"),
}
SYMBOLS = {"贵州茅台": "sh600519", "沪深300ETF": "sh510300", "中信证券": "sh600030", "证券ETF": "sh512880",
           "招商银行": "sh600036", "中证500ETF": "sh510500", "腾讯控股": "hk00700", "苹果": "usAAPL",
           "宁德时代": "sz300750"}


def search_reply(request):
    """The stock-suggestion service: every known security whose name or initials the query names."""
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(request["target"]).query).get("q", [""])[0]
    found = [f"{market}~{code}~{name}~{initials}~{kind}" for name, (market, code, initials, kind) in SECURITIES.items()
             if query and (query == initials or query in name or name in query)]
    return Reply(200, f'v_hint="{"^".join(found) or "N"}";', "text/plain; charset=utf-8")


def searched(services):
    return [urllib.parse.parse_qs(urllib.parse.urlsplit(target).query).get("q", [""])[0]
            for target in services.targets() if target.startswith("/s3/")]


def stored_holdings(session):
    """(name, symbol) of the stored holdings in order; None when nothing readable is stored."""
    positions = session.stored_json("tallypup.positions.v1")
    return [(p["name"], p.get("symbol")) for p in positions] if isinstance(positions, list) else None


def editor_window():
    return window_titled(EDITOR_TITLE)


def open_editor(session, a11y, scale=1):
    """Starts the program, opens the dashboard with a click on the pet and the editor with the dashboard's
    add-stock button; True once the editor's search field is there. `scale`: the QT_SCALE_FACTOR it runs at."""
    session.start()
    if wait_for(pet_window, 20) is None:
        return False
    # The first quotes are in (the pet names its return) before the dashboard opens.
    wait_for(lambda: a11y.one("push button", r".*宠物，总收益.*"), 15)
    # The dashboard has grown to its full layout before its button is pressed (the top bar is rebuilt meanwhile).
    # On a loaded machine the starting pet may miss a click: one that left the window as it was is tried again.
    full = tuple(side * scale for side in DASHBOARD_SIZE)
    small = tuple(pet_geometry()[2:])
    for _ in range(3):
        click_at(pet_centre())
        if wait_for(lambda: tuple(pet_geometry()[2:]) != small, 5) is not None:
            break
    if wait_for(lambda: tuple(pet_geometry()[2:]) == full, 20) is None:
        return False
    add = a11y.wait("push button", ADD_STOCK, 10)
    if add is None:
        return False
    a11y.press(add)
    return (wait_for(editor_window, 10) is not None and a11y.wait("dialog", EDITOR_TITLE, 5) is not None
            and a11y.wait("text", "搜索股票或 ETF", 10) is not None)


def close_editor(session, a11y):
    """The sheet's close button, then the program's end as at log-out; True once the sheet went and the
    program ended."""
    dialog = a11y.one("dialog", EDITOR_TITLE)
    close = a11y.button("关闭", root=dialog) if dialog is not None else None
    if close is not None:
        a11y.press(close)
    closed = close is not None and wait_for(lambda: a11y.one("dialog", EDITOR_TITLE) is None, 5) is not None
    return closed and session.quit() is not None


def row_names(a11y):
    return [a11y.text_of(node) for node in a11y.showing(a11y.all("text", "股票名称"))]


def press(a11y, name, what, timeout=10):
    node = wait_for(lambda: a11y.button(re.escape(name)), timeout)
    if check(node is not None, f"{what}: the button {name} is there"):
        a11y.press(node)
    return node is not None


def main():
    options = arguments()
    drag_tool, fixtures_tool = tool(options, "tallypup-e2e-drag"), tool(options, "tallypup-ocr-fixtures")
    a11y = accessibility_or_skip(("openbox", "xdotool", "xprop", "xwininfo", "import"))
    if a11y is None or drag_tool is None or fixtures_tool is None:
        return SKIP

    services = FakeServices(routes=[("GET", r"^/s3/\?", search_reply)])
    session = Session(options.app, services)
    try:
        fixtures = os.path.join(session.home, "fixtures")
        subprocess.run([fixtures_tool, fixtures], check=True, capture_output=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        picture = os.path.join(fixtures, f"{FIXTURE}.png")
        with open(os.path.join(fixtures, f"{FIXTURE}.expected.json"), encoding="utf-8") as handle:
            expected_rows = json.load(handle)["rows"]

        session.start_desktop()
        if not check(open_editor(session, a11y), "the positions editor opens"):
            return finish()
        check(wait_for(lambda: row_names(a11y) == ["贵州茅台", "宁德时代", "腾讯控股"], 10) is not None,
              f"the rows are the first start's holdings: {row_names(a11y)}")

        # ---- Search and add ----
        field = a11y.one("text", "搜索股票或 ETF")
        a11y.set_text(field, "zxzq")
        check(press(a11y, "中信证券 SH600030 · 沪市", "the search results"), "a hit is listed for the query")
        check(searched(services) == ["zxzq"], f"one search went out, after the typing stopped: {searched(services)}")
        check(wait_for(lambda: ("中信证券", "sh600030") in (stored_holdings(session) or []), 5) is not None,
              "the added stock is stored at once")
        check(wait_for(lambda: a11y.text_of(a11y.one("text", "搜索股票或 ETF")) == "", 5) is not None,
              "the search field is empty again")

        # ---- Delete one ----
        deletes = a11y.showing(a11y.all("push button", "删除持仓"))
        if check(len(deletes) == 4, f"each of the four rows has its delete button: {len(deletes)}"):
            a11y.press(deletes[0])
        check(wait_for(lambda: [name for name, _ in stored_holdings(session) or []] == ["宁德时代", "腾讯控股", "中信证券"], 5)
              is not None, f"the first holding is deleted and stored: {stored_holdings(session)}")

        # ---- Drop the screenshot; the window repaints while it is read ----
        card = wait_for(lambda: a11y.button("上传持仓截图"), 5)
        if not check(card is not None, "the screenshot card is there"):
            return finish()
        x, y, w, h = a11y.extents(card)
        check(drag_file(drag_tool, picture, (x + w // 2, y + h // 2)) == "copied",
              "the card takes the dropped file")
        busy = wait_for(lambda: (a11y.button("已载入持仓截图") or card).description == "正在识别" or None, 10)
        check(busy is not None, "the card shows it is busy")
        spinner_area = (x + w - 90, y, 90, h)
        frames = []
        started = time.monotonic()
        while len(frames) < 3 and time.monotonic() - started < 5:
            path = os.path.join(session.home, f"spinner-{len(frames)}.png")
            screen_region(spinner_area, path)
            with open(path, "rb") as handle:
                frames.append(handle.read())
            time.sleep(0.15)
        check(len(set(frames)) > 1, "the window repaints while the screenshot is recognised (the spinner turns)")

        apply = wait_for(lambda: (a11y.showing(a11y.named(re.escape("更新仓位（保留美股）"), "push button")) or [None])[0], 60)
        if not check(apply is not None, "the review offers to apply once the codes are looked up"):
            return finish()
        check(a11y.one("label", "截图里没有「宁德时代」，更新时将删除") is not None,
              "the review names the holding the screenshot lacks, which applying removes")
        check(not [name for name in mapped_libraries(session.app.pid) if name.startswith("libopencv_")],
              "the page was read outside the program: it maps no OpenCV library")
        window = editor_window()
        if window:
            screenshot(window, os.path.join(options.artifacts, "e2e-positions-editor-review.png"))
        a11y.press(apply)
        question = a11y.wait("alert", re.escape("删除 1 条持仓？"), 5)
        if check(question is not None, "applying asks before it removes 宁德时代"):
            a11y.press(a11y.button("删除", root=question))

        expected = [(row["name"], SYMBOLS[row["name"]]) for row in expected_rows]
        check(wait_for(lambda: stored_holdings(session) == expected, 10) is not None,
              f"the rows are applied and stored with their codes: {stored_holdings(session)}")
        stored = {p["name"]: p for p in session.stored_json("tallypup.positions.v1") or []}
        misread = [row["name"] for row in expected_rows
                   if row["name"] not in stored or abs(stored[row["name"]]["value"] - row["value"]) > 1e-6
                   or abs(stored[row["name"]]["change"] - row["change"]) > 1e-6]
        check(not misread, f"every market value and day change was read right: wrong {misread}")
        check(stored.get("中信证券", {}).get("id") is not None, "the held 中信证券 stays one holding")

        check(close_editor(session, a11y), "the editor closes and the program ends")
        events = [event for event in services.events
                  if event in ("stock_add", "stock_remove", "ocr_import_start", "ocr_import_success", "ocr_import_apply")]
        check(events == ["stock_add", "stock_remove", "ocr_import_start", "ocr_import_success", "ocr_import_apply"],
              f"the usage events, once each: {events}")

        # ---- After a restart ----
        if check(open_editor(session, a11y), "the editor opens again"):
            names = [name for name, _ in expected]
            check(wait_for(lambda: row_names(a11y) == names, 10) is not None,
                  f"the stored holdings come back as rows: {row_names(a11y)}")
            check(stored_holdings(session) == expected, "and stay stored as they were")
            close_editor(session, a11y)
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
