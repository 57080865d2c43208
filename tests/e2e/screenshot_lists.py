#!/usr/bin/python3
"""Screenshots whose holdings stand beside or among what is no holding, end to end: the real program with one
holding stored, the stock search on a local fake and the real on-device text recognition. A tablet's split view,
drawn by ImageMagick, shows the holdings beside a watchlist, with an index strip under both: applying it stores the
four holdings and names none of the watchlist's rows or indices as rows it could not read. A mainland broker's page
whose Hong Kong (港股通) row is priced in HK$ and valued in yuan, its market in a pill beside its name: applying it
stores that row's value in HK$ (1000 × HK$14.992), under the name without its pill.

Usage: screenshot_lists.py --app PATH --artifacts DIR --tool tallypup-e2e-drag (see tallypup_e2e.py).
"""

import os
import re
import subprocess
import sys
import urllib.parse

from positions_editor import editor_window, open_editor
from screenshot_import import drop, labels
from tallypup_e2e import (SKIP, FakeServices, Reply, Session, check, drop_test_setup, finish, ini_data, screenshot,
                          wait_for)

HOLDINGS = [{"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "name": "国博电子", "value": 5000, "change": 1.0,
             "symbol": "sh688375", "quantity": 100, "costPrice": 44.231}]
# name, code, value, quantity, price, cost, profit, profit in percent
SPLIT_HOLDINGS = [("国博电子", "688375", "5,112.00", "100", "51.12", "44.231", "+688.90", "+15.58%"),
                  ("双环传动", "002472", "33,929.00", "13,100", "2.59", "1.818", "+10,113.20", "+42.46%"),
                  ("城建发展", "600266", "3,600.00", "100", "36.00", "28.407", "+759.30", "+26.73%"),
                  ("金种子酒", "600199", "27,084.00", "200", "135.42", "109.932", "+5,097.60", "+23.19%")]
WATCHLIST = [("潮宏基", "002345", "90.99", "-2.75%"), ("网龙", "00777", "151.95", "-3.14%"),
             ("飞亚达", "000026", "2.52", "-2.44%"), ("康弘药业", "002773", "24.90", "-4.58%"),
             ("荣盛发展", "002146", "42.90", "+5.77%")]
INDICES = [("上证指数", "3,120.55", "+0.42%"), ("恒生指数", "19,870.20", "-1.10%"), ("纳斯达克", "17,466.84", "-2.10%")]
# name, value (in yuan for the 港股通 row), quantity, price, cost, profit, profit in percent
CONNECT_ROWS = [("南网能源", "29,609.00", "2900", "10.21", "11.380", "-3,393.00", "-10.28%"),
                ("海通证券", "13987.536", "1000", "HK$14.992", "11.984", "+3,008.00", "+25.10%"),
                ("特锐德", "55,184.00", "800", "68.98", "70.459", "-1,183.20", "-2.10%")]
SECURITIES = {"国博电子": ("sh", "688375"), "双环传动": ("sz", "002472"), "城建发展": ("sh", "600266"),
              "金种子酒": ("sh", "600199"), "南网能源": ("sz", "003035"), "海通证券": ("hk", "06837"),
              "特锐德": ("sz", "300001")}
for watched, code, _, _ in WATCHLIST:
    SECURITIES[watched] = ("hk" if len(code) == 5 else "sz", code)
GREY, INK, RISE, FALL = "#8b919a", "#20242a", "#e8453c", "#14a05a"


def search_reply(request):
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(request["target"]).query).get("q", [""])[0]
    found = [f"{market}~{code}~{name}~py~GP-A" for name, (market, code) in SECURITIES.items()
             if query and (query in name or name in query or query == code)]
    return Reply(200, f'v_hint="{"^".join(found) or "N"}";', "text/plain; charset=utf-8")


def draw(path, size, texts, boxes=()):
    """texts: (words, x, y, points, colour, bold); boxes: outlined rounded rectangles (x0, y0, x1, y1, colour)."""
    command = ["convert", "-size", f"{size[0]}x{size[1]}", "xc:#ffffff", "-fill", "none", "-strokewidth", "3"]
    for x0, y0, x1, y1, colour in boxes:
        command += ["-stroke", colour, "-draw", f"roundrectangle {x0},{y0} {x1},{y1} 8,8"]
    command += ["-stroke", "none"]
    for words, x, y, points, colour, bold in texts:
        command += ["-font", "Noto-Sans-CJK-SC-Bold" if bold else "Noto-Sans-CJK-SC", "-pointsize", str(points),
                    "-fill", colour, "-gravity", "NorthWest", "-annotate", f"+{x}+{y}", words.replace("%", "%%")]
    subprocess.run(command + ["-strip", path], check=True)


def draw_split(path):
    """A tablet in landscape: a side bar, the holdings' two-line cells, a watchlist pane with its own header
    on the same line, and an index strip under both."""
    texts = [(word, 30, 200 + 130 * i, 24, GREY, False) for i, word in enumerate(("首页", "行情", "自选", "交易", "我的"))]
    texts += [("持仓", 180, 90, 40, INK, True), ("自选", 1520, 90, 40, INK, True)]
    texts += [(words, x, 200, 28, GREY, False) for words, x in (("名称/代码", 180), ("市值/数量", 640), ("现价/成本", 940),
                                                                ("盈亏/盈亏%", 1200), ("名称/代码", 1520), ("最新价", 1900),
                                                                ("涨跌幅", 2150))]
    for i, (name, code, value, quantity, price, cost, profit, ratio) in enumerate(SPLIT_HOLDINGS):
        y = 290 + 150 * i
        texts += [(name, 180, y, 40, INK, True), (code, 180, y + 62, 28, GREY, False), (value, 640, y, 38, INK, False),
                  (quantity, 640, y + 62, 28, GREY, False), (price, 940, y, 38, INK, False),
                  (cost, 940, y + 62, 28, GREY, False), (profit, 1200, y, 38, RISE, False),
                  (ratio, 1200, y + 62, 28, RISE, False)]
    for i, (name, code, price, change) in enumerate(WATCHLIST):
        y = 270 + 120 * i
        colour = FALL if change.startswith("-") else RISE
        texts += [(name, 1520, y, 34, INK, True), (code, 1520, y + 52, 24, GREY, False),
                  (price, 1900, y + 10, 34, colour, False), (change, 2150, y + 10, 34, colour, False)]
    for i, (name, level, change) in enumerate(INDICES):
        texts += [(name, 180 + 700 * i, 1470, 26, GREY, False), (f"{level} {change}", 180 + 700 * i, 1520, 28, INK, False)]
    draw(path, (2360, 1640), texts)


def draw_connect(path):
    """A phone page of 名称/市值 over two lines; the 港股通 row's market in a pill after its name."""
    texts = [("持仓", 520, 120, 48, INK, True)]
    texts += [(words, x, 300, 32, GREY, False) for words, x in (("名称/市值", 50), ("持仓/可用", 420), ("现价/成本", 690),
                                                                ("浮动盈亏", 960))]
    for i, (name, value, quantity, price, cost, profit, ratio) in enumerate(CONNECT_ROWS):
        y = 400 + 170 * i
        colour = FALL if profit.startswith("-") else RISE
        texts += [(name, 50, y, 44, INK, True), (value, 50, y + 70, 32, GREY, False), (quantity, 420, y, 40, INK, False),
                  (quantity, 420, y + 70, 32, GREY, False), (price, 690, y, 40, INK, False),
                  (cost, 690, y + 70, 32, GREY, False), (profit, 960, y, 40, colour, False),
                  (ratio, 960, y + 70, 32, colour, False)]
    texts.append(("港", 262, 580, 28, "#7048e8", False))
    draw(path, (1179, 1100), texts, boxes=[(254, 578, 300, 622, "#7048e8")])


def apply_button(a11y):
    """The review's apply button once its codes are looked up; None when it never shows."""
    return wait_for(lambda: (a11y.showing(a11y.named(re.escape("更新仓位（保留美股）"), "push button")) or [None])[0], 60)


def apply_review(a11y, confirm):
    """Applies the review, confirming a removal when asked; False when it could not."""
    apply = apply_button(a11y)
    if apply is None:
        return False
    a11y.press(apply)
    if confirm:
        question = a11y.wait("alert", r"删除 \d+ 条持仓？", 5)
        if question is None:
            return False
        a11y.press(a11y.button("删除", root=question))
    return True


def stored(session):
    """name → (value, symbol) of the stored holdings."""
    positions = session.stored_json("tallypup.positions.v1")
    return {p["name"]: (p["value"], p.get("symbol")) for p in positions} if isinstance(positions, list) else {}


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
        split = os.path.join(files, "split-view.png")
        draw_split(split)
        connect = os.path.join(files, "hong-kong-connect.png")
        draw_connect(connect)

        session.start_desktop()
        session.write_settings({"tallypup.positions.v1": ini_data(HOLDINGS)})
        if not check(open_editor(session, a11y), "the positions editor opens"):
            return finish()

        # ---- The holdings beside a watchlist ----
        check(drop(a11y, drag_tool, split), "the card takes the split view")
        check(apply_button(a11y) is not None, "the split view's review offers to apply")
        others = [name for name, _, _, _ in WATCHLIST] + [name for name, _, _ in INDICES]
        named = [label for label in a11y.showing_names("label") if any(other in label for other in others)]
        check(not named, f"no row of the watchlist or the index strip is named: {named}")
        check(not labels(a11y, r".*没能读全.*"), f"and no row is left unread: {a11y.showing_names('label')}")
        window = editor_window()
        if window:
            screenshot(window, os.path.join(options.artifacts, "e2e-screenshot-lists-split.png"))
        if check(apply_review(a11y, confirm=False), "the split view's review is applied"):
            expected = {name: float(value.replace(",", "")) for name, _, value, *_ in SPLIT_HOLDINGS}
            check(wait_for(lambda: {n: v for n, (v, _) in stored(session).items()} == expected or None, 10) is not None,
                  f"the four holdings are stored with their values, and nothing else: {stored(session)}")

        # ---- A Hong Kong row priced in HK$, valued in yuan ----
        check(drop(a11y, drag_tool, connect), "the card takes the 港股通 page")
        check(apply_button(a11y) is not None, "the 港股通 page's review offers to apply")
        check(not labels(a11y, r".*没能读全.*"), f"every row is read: {a11y.showing_names('label')}")
        window = editor_window()
        if window:
            screenshot(window, os.path.join(options.artifacts, "e2e-screenshot-lists-connect.png"))
        if check(apply_review(a11y, confirm=True), "the 港股通 page's review is applied, the split view's holdings removed"):
            holdings = wait_for(lambda: stored(session) if len(stored(session)) == 3 else None, 10) or stored(session)
            check(holdings.get("海通证券") == (14992, "hk06837"),
                  f"the 港股通 row is stored at 1000 × HK$14.992 with its Hong Kong code: {holdings}")
            check(holdings.get("南网能源", (None,))[0] == 29609 and holdings.get("特锐德", (None,))[0] == 55184,
                  f"and the rows beside it at their values in yuan: {holdings}")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
