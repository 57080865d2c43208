#!/usr/bin/python3
"""The import's review end to end, on the real program with its real text recognition, at 1x and 2x
(QT_SCALE_FACTOR=2), the stock search on a local fake. Pictures are drawn by ImageMagick.

- Eight holdings stored: the positions editor shows at least five whole rows, its list reaching down to the
  footer. A phone page whose first row is cut under the sticky column header (only its code line whole) and whose
  last row is cut through its letters by the tab bar: neither held stock is listed for deletion, the review says
  the list goes on beyond the screenshot, and applying keeps both as they were.
- A new user (the three starting holdings) and a desktop client's page with a code column whose names are misread
  (曾门科技 for 普门科技, SI高鸿 for *ST高鸿): the codes are looked up, never the names, the review names the
  names the codes disagree with, and each card titles its figures (市值, 涨跌幅 and its "%"). Applying asks
  first, naming the three starting holdings, and the question shows its whole text. An empty file dropped then
  ends the review: nothing of the old picture can be applied. The page dropped again and applied stores the
  codes' names.

Usage: screenshot_review.py --app PATH --artifacts DIR --tool tallypup-e2e-drag (see tallypup_e2e.py).
"""

import os
import re
import subprocess
import sys
import time
import urllib.parse

from positions_editor import editor_window, open_editor, stored_holdings
from screenshot_import import drop, labels
from tallypup_e2e import (SKIP, FakeServices, Reply, Session, check, drop_test_setup, finish, ini_data, screenshot,
                          wait_for)

APPLY = "更新仓位（保留美股）"
UNREADABLE = "无法读取这张图片，请选择 PNG、JPG 或系统支持的图片格式"
# What the fake search knows: code -> (market, name, initials).
SECURITIES = {
    "688389": ("sh", "普门科技", "pmkj"), "000851": ("sz", "*ST高鸿", "stgh"), "002409": ("sz", "雅克科技", "ykkj"),
    "603228": ("sh", "景旺电子", "jwdz"), "600519": ("sh", "贵州茅台", "gzmt"), "600036": ("sh", "招商银行", "zsyh"),
    "000858": ("sz", "五粮液", "wly"), "300769": ("sz", "德方纳米", "dfnm"), "600030": ("sh", "中信证券", "zxzq"),
    "300750": ("sz", "宁德时代", "ndsd"),
}


def holding(number, name, code, value, change, quantity):
    return {"id": f"{number:08X}-8B86-D011-B42D-00C04FC964FF", "name": name, "value": value, "change": change,
            "symbol": code, "quantity": quantity, "costPrice": round(value / quantity, 2)}


HOLDINGS = [
    holding(1, "景旺电子", "sh603228", 737.4, -3.58, 100), holding(2, "贵州茅台", "sh600519", 168800, 1.5, 100),
    holding(3, "招商银行", "sh600036", 8765.4, 0.44, 250), holding(4, "五粮液", "sz000858", 12345.6, -0.85, 100),
    holding(5, "德方纳米", "sz300769", 5000, 2.1, 200), holding(6, "中信证券", "sh600030", 3000, -1, 100),
    holding(7, "腾讯控股", "hk00700", 30000, -1.2, 100), holding(8, "苹果", "usAAPL", 2000, 0.5, 10),
]


def search_reply(request):
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(request["target"]).query).get("q", [""])[0]
    found = [f"{market}~{code}~{name}~{initials}~GP-A" for code, (market, name, initials) in SECURITIES.items()
             if query and (query == code or query in name or name in query)]
    return Reply(200, f'v_hint="{"^".join(found) or "N"}";', "text/plain; charset=utf-8")


def searched(services):
    return [urllib.parse.parse_qs(urllib.parse.urlsplit(target).query).get("q", [""])[0]
            for target in services.targets() if target.startswith("/s3/")]


def annotate(command, words, x, y, size, color, font="Noto-Sans-CJK-SC", gravity="NorthWest"):
    command.extend(["-font", font, "-pointsize", str(size), "-fill", color, "-gravity", gravity,
                    "-annotate", f"+{x}+{y}", words.replace("%", "%%")])


def cut_page(path):
    """A phone page of two-line rows (name, value, price over code, quantity, change): the sticky column header
    covers the first row's upper line but its code line, the tab bar cuts the last row through its letters."""
    width, pitch, top = 1170, 200, 250
    rows = [("景旺电子", "603228", "737.40", "100", "7.374", "-3.58%"),
            ("贵州茅台", "600519", "168,800.00", "100", "1688.00", "+1.50%"),
            ("招商银行", "600036", "8,765.40", "250", "35.06", "+0.44%"),
            ("五粮液", "000858", "12,345.60", "100", "123.46", "-0.85%"),
            ("德方纳米", "300769", "5,000.00", "200", "25.00", "+2.10%")]
    tab_bar = top + (len(rows) - 1) * pitch + 30
    height = tab_bar + 170
    command = ["convert", "-size", f"{width}x{height}", "xc:#f4f5f7", "-stroke", "none"]
    for index, (name, code, value, quantity, price, change) in enumerate(rows):
        y = top + index * pitch
        annotate(command, name, 54, y, 46, "#20242a", "Noto-Sans-CJK-SC-Bold")
        annotate(command, value, 470, y + 4, 44, "#20242a")
        annotate(command, price, 54, y + 4, 44, "#20242a", gravity="NorthEast")
        annotate(command, code, 54, y + 72, 36, "#8b919a")
        annotate(command, quantity, 470, y + 72, 36, "#8b919a")
        annotate(command, change, 54, y + 72, 36, "#14a05a" if change.startswith("-") else "#e8453c",
                 gravity="NorthEast")
    command += ["-fill", "#ffffff", "-draw", f"rectangle 0,0 {width} {top + 42}"]
    annotate(command, "持仓", width // 2 - 40, 90, 50, "#20242a", "Noto-Sans-CJK-SC-Bold")
    annotate(command, "名称/代码", 54, 210, 32, "#8b919a")
    annotate(command, "市值/数量", 470, 210, 32, "#8b919a")
    annotate(command, "现价/涨跌幅", 54, 210, 32, "#8b919a", gravity="NorthEast")
    command += ["-fill", "#ffffff", "-draw", f"rectangle 0,{tab_bar} {width} {height}"]
    for index, tab in enumerate(["首页", "行情", "交易", "持仓", "我的"]):
        annotate(command, tab, 60 + index * 234, tab_bar + 60, 34, "#8b919a")
    subprocess.run(command + ["-strip", path], check=True)


def named_page(path):
    """A phone page of one-line rows (name, value, change) whose names the search finds."""
    rows = [("五粮液", "12,345.60", "-0.85%"), ("招商银行", "8,765.40", "+0.44%"), ("中信证券", "23,456.70", "+1.20%")]
    width, height = 1170, 520 + 150 * len(rows)
    command = ["convert", "-size", f"{width}x{height}", "xc:#f4f5f7", "-stroke", "none"]
    annotate(command, "持仓", width // 2 - 40, 110, 50, "#20242a", "Noto-Sans-CJK-SC-Bold")
    annotate(command, "名称", 54, 360, 34, "#8b919a")
    annotate(command, "市值", 180, 360, 34, "#8b919a", gravity="North")
    annotate(command, "涨跌幅", 54, 360, 34, "#8b919a", gravity="NorthEast")
    for index, (name, value, change) in enumerate(rows):
        y = 460 + 150 * index
        annotate(command, name, 54, y, 46, "#20242a", "Noto-Sans-CJK-SC-Bold")
        annotate(command, value, 180, y + 4, 44, "#20242a", gravity="North")
        annotate(command, change, 54, y + 4, 44, "#14a05a" if change.startswith("-") else "#e8453c",
                 gravity="NorthEast")
    subprocess.run(command + ["-strip", path], check=True)


def desktop_page(path):
    """A desktop client's holdings table with a code column; two names as a recogniser misreads them."""
    rows = [("688389", "曾门科技", "1000", "1000", "30.10", "31.00", "31,000.00", "+2.97%"),
            ("000851", "SI高鸿", "5000", "5000", "3.10", "2.85", "14,250.00", "-1.04%"),
            ("002409", "雅克科技", "300", "300", "58.20", "60.05", "18,015.00", "+3.18%")]
    columns = [("证券代码", 40), ("证券名称", 250), ("持仓数量", 520), ("可用数量", 740), ("成本价", 960),
               ("现价", 1170), ("市值", 1380), ("涨跌幅", 1620)]
    width, height = 1800, 320 + 60 * len(rows)
    command = ["convert", "-size", f"{width}x{height}", "xc:#ffffff", "-stroke", "none",
               "-fill", "#eef1f5", "-draw", f"rectangle 0,160 {width} 220"]
    annotate(command, "资金账号 ****8866   总资产 125,300.00", 40, 60, 28, "#20242a")
    for word, x in columns:
        annotate(command, word, x, 172, 26, "#40464f")
    for index, row in enumerate(rows):
        for word, (_, x) in zip(row, columns):
            colour = ("#14a05a" if word.startswith("-") else "#e8453c") if word.endswith("%") else "#20242a"
            annotate(command, word, x, 240 + 60 * index, 26, colour)
    subprocess.run(command + ["-strip", path], check=True)


def apply_button(a11y):
    return next(iter(a11y.showing(a11y.named(re.escape(APPLY), "push button"))), None)


def applicable(a11y, timeout=90):
    """The apply button once the review is in and its codes are looked up (enabled), or None."""
    return wait_for(lambda: (lambda b: b if b is not None and a11y.has_state(b, "enabled") else None)(apply_button(a11y)),
                    timeout)


def keep(options, name):
    window = editor_window()
    return window is not None and screenshot(window, os.path.join(options.artifacts, name))


def inside(inner, outer, slack=0):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return ox - slack <= x and oy - slack <= y and x + w <= ox + ow + slack and y + h <= oy + oh + slack


def held_page(options, drag_tool, a11y, picture):
    services = FakeServices(routes=[("GET", r"^/s3/\?", search_reply)])
    session = Session(options.app, services)
    try:
        session.start_desktop()
        session.write_settings({"tallypup.positions.v1": ini_data(HOLDINGS)})
        if not check(open_editor(session, a11y), "1x: the positions editor opens over eight holdings"):
            return

        # ---- The list fills the sheet ----
        time.sleep(0.5)
        listing = next(iter(a11y.showing(a11y.named("持仓列表"))), None)
        save = a11y.button(re.escape("保存并刷新"))
        if check(listing is not None and save is not None, "the holdings list and the save button are there"):
            area = a11y.extents(listing)
            whole = [field for field in a11y.showing(a11y.all("text", "股票名称"))
                     if inside(a11y.extents(field), area)]
            check(len(whole) >= 5, f"at least five whole rows show of eight: {len(whole)} in "
                  f"{listing.getRoleName()} {area}")
            gap = a11y.extents(save)[1] - (area[1] + area[3])
            check(0 <= gap <= 40, f"no empty band between the list and the footer: {gap} px")
        check(keep(options, "e2e-screenshot-review-holdings-1x.png"), "the editor is kept as a picture")

        # ---- A cut first row and a row under the tab bar ----
        check(drop(a11y, drag_tool, picture), "the card takes the cut page")
        if not check(applicable(a11y) is not None, f"the review offers to apply: {a11y.showing_names('label')}"):
            return
        shown = " | ".join(a11y.showing_names("label"))
        check(not re.search(r"截图里没有「[^」]*(景旺电子|德方纳米)", shown),
              f"neither held stock the page shows cut is listed for deletion: {shown}")
        check(re.search(r"持仓列表在截图(上方|下方|上方和下方)[^|]*", shown) is not None,
              f"the review says the list goes on beyond the screenshot: {shown}")
        check(re.search(r"「[^」]*景旺电子[^」]*」更新时原样保留", shown) is not None,
              f"and that 景旺电子, shown only by its code, stays: {shown}")
        check(re.search(r"「[^」]*德方纳米[^」]*」更新时原样保留", shown) is not None,
              f"and that 德方纳米, under the tab bar, stays: {shown}")
        check(keep(options, "e2e-screenshot-review-cut-rows-1x.png"), "the review is kept as a picture")
        a11y.press(apply_button(a11y))
        question = a11y.wait("alert", r"删除 \d+ 条持仓？", 3)
        if not check(question is None, "applying asks nothing: nothing held is removed"):
            a11y.press(a11y.button("取消", root=question))
            return
        before = [(h["name"], h["symbol"]) for h in HOLDINGS]
        stored = wait_for(lambda: (lambda held: held if held and held != before else None)(stored_holdings(session)), 10)
        check(stored is not None, "the rows are applied and stored")
        kept = {p["symbol"]: p for p in session.stored_json("tallypup.positions.v1") or []}
        for original in (HOLDINGS[0], HOLDINGS[4]):
            check(kept.get(original["symbol"], {}).get("id") == original["id"],
                  f"{original['name']} is kept as the same holding: {stored}")
        check(kept.get("sh603228", {}).get("quantity") == 100, "with its quantity")
    finally:
        session.close()


def new_user_page(options, drag_tool, a11y, pages, scale):
    """A new user's first import at a scale: the cards, the question naming the three starting holdings, a
    refused file; at 1x then the page of codes."""
    where = f"{scale}x"
    services = FakeServices(routes=[("GET", r"^/s3/\?", search_reply)])
    session = Session(options.app, services, extra_environment={"QT_SCALE_FACTOR": str(scale)})
    try:
        session.start_desktop()
        if not check(open_editor(session, a11y, scale), f"{where}: the positions editor opens for a new user"):
            return
        check(drop(a11y, drag_tool, pages["named"], scale), f"{where}: the card takes the page")
        apply = applicable(a11y)
        if not check(apply is not None, f"{where}: the review offers to apply: {a11y.showing_names('label')}"):
            return

        # ---- Each card titles its figures ----
        values = a11y.showing(a11y.all("label", "市值"))
        changes = a11y.showing(a11y.all("label", "涨跌幅"))
        percents = a11y.showing(a11y.all("label", "百分比"))
        check(len(values) >= 3 and len(changes) >= 3 and len(percents) >= 3,
              f"{where}: each card says 市值, 涨跌幅 and %: {len(values)}, {len(changes)}, {len(percents)}")
        check(keep(options, f"e2e-screenshot-review-cards-{where}.png"), f"{where}: the review is kept as a picture")

        # ---- The question names the three starting holdings, whole ----
        a11y.press(apply)
        question = a11y.wait("alert", re.escape("删除 3 条持仓？"), 5)
        if check(question is not None, f"{where}: applying asks before it removes the three starting holdings"):
            message = a11y.one("label", r"截图里没有「贵州茅台、宁德时代、腾讯控股」：.*", root=question)
            cancel = a11y.button("取消", root=question)
            if check(message is not None and cancel is not None, f"{where}: the question names them"):
                text_box, button = a11y.extents(message), a11y.extents(cancel)
                check(text_box[1] + text_box[3] <= button[1],
                      f"{where}: the message ends above the buttons: {text_box} over {button}")
                check(inside(text_box, a11y.extents(question)), f"{where}: and stands inside the sheet")
            time.sleep(0.3)
            check(keep(options, f"e2e-screenshot-review-question-{where}.png"), f"{where}: the question is kept")
            if cancel is not None:
                a11y.press(cancel)

        # ---- A refused file ends the review ----
        check(drop(a11y, drag_tool, pages["empty"], scale), f"{where}: the card takes the empty file's name")
        check(wait_for(lambda: labels(a11y, re.escape(UNREADABLE)) or None, 10) is not None,
              f"{where}: the empty file is refused")
        check(wait_for(lambda: apply_button(a11y) is None, 5) is not None,
              f"{where}: the review of the last picture is gone, and nothing of it can be applied")
        check(keep(options, f"e2e-screenshot-review-refused-{where}.png"), f"{where}: the refusal is kept")
        if scale == 1:
            codes_page(session, services, drag_tool, a11y, pages["desktop"], options)
    finally:
        session.close()


def codes_page(session, services, drag_tool, a11y, picture, options):
    """A page of codes with misread names: the codes are looked up and decide the names."""
    asked_before = len(searched(services))
    check(drop(a11y, drag_tool, picture), "the card takes the desktop page")
    apply = applicable(a11y)
    if not check(apply is not None, f"the review of the codes offers to apply: {a11y.showing_names('label')}"):
        return
    asked = searched(services)[asked_before:]
    check({"688389", "000851", "002409"} <= set(asked), f"the page's codes are looked up: {asked}")
    check(all(query.isdigit() for query in asked), f"never a misread name: {asked}")
    shown = " | ".join(a11y.showing_names("label"))
    check(re.search(r"「[^」]+」的代码 688389 对应「普门科技」", shown) is not None,
          f"the review names the name its code disagrees with: {shown}")
    check(keep(options, "e2e-screenshot-review-codes-1x.png"), "the review of the codes is kept as a picture")
    a11y.press(apply)
    question = a11y.wait("alert", re.escape("删除 3 条持仓？"), 5)
    if check(question is not None, "applying asks before it removes the starting holdings"):
        a11y.press(a11y.button("删除", root=question))
    expected = [("普门科技", "sh688389"), ("*ST高鸿", "sz000851"), ("雅克科技", "sz002409")]
    check(wait_for(lambda: stored_holdings(session) == expected, 10) is not None,
          f"the rows are stored under their codes' names: {stored_holdings(session)}")


def main():
    setup = drop_test_setup()
    if setup is None:
        return SKIP
    options, drag_tool, a11y = setup

    # The pages stay beside the screenshots, for a person to compare.
    pictures = os.path.join(options.artifacts, "e2e-screenshot-review-pages")
    os.makedirs(pictures, exist_ok=True)
    pages = {name: os.path.join(pictures, f"{name}.png") for name in ("cut", "named", "desktop", "empty")}
    cut_page(pages["cut"])
    named_page(pages["named"])
    desktop_page(pages["desktop"])
    open(pages["empty"], "wb").close()
    held_page(options, drag_tool, a11y, pages["cut"])
    for scale in (1, 2):
        new_user_page(options, drag_tool, a11y, pages, scale)
    return finish()


if __name__ == "__main__":
    sys.exit(main())
