#!/usr/bin/python3
"""The news card end to end: the real program with every news service on a
local fake. The pet's news button opens the card; its rows are the fakes'
items in the specified order and texts, readable through the accessibility
bus; hiding one item and then all of them survives a restart; a failing
source leaves the others' items; a failure of every source shows the error.

Usage: news_card.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import json
import os
import re
import subprocess
import sys
import time

from tallypup_e2e import (SCREEN, SKIP, FakeServices, Reply, Session, TypingWindow, UrlCapture, accessibility_or_skip,
                          arguments, check, finish, geometry, keys, pet_centre, pet_window, read_png, run, scroll_wheel,
                          wait_for, window_titled)

CARD_TITLE = "持仓热门资讯"
# The pet's square and how far its return badge reaches below it.
PET_SIDE = 116
BADGE_DEPTH = 30
FAILURE_TEXT = "资讯暂时不可用，稍后自动重试"
BROWSER_AGENT = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Tallypup/0.6"

# Each item: (source, id, title, seconds before the answer, or None for no readable time).
ITEMS = [
    ("jin10", "20240313150000001", "美国2月CPI年率 3.2%", 2 * 3600 + 600),
    ("cls", "1650002", "【央行开展1000亿元逆回购】", 3 * 3600 + 60),
    ("jin10", "20240313150000003", "欧盟通过人工智能法案", 26 * 3600),
    ("cls", "1650004", "没有时间的电报", None),
]
# Newer flashes the fakes add on demand, more than the card shows at once.
MORE_ITEMS = [("jin10", f"2024031316000000{i}", f"追加快讯第{i}条：市场消息持续更新中", 600 + 60 * i) for i in range(6)]
SINA_TITLE = "新浪滚动新闻不该出现"
# Newest first, undated last; with each row's topic, time and source as the card says them.
EXPECTED_ROWS = [
    ("美国2月CPI年率 3.2%", "金十快讯，2小时前，金十数据"),
    ("【央行开展1000亿元逆回购】", "财联社电报，3小时前，财联社"),
    ("欧盟通过人工智能法案", "金十快讯，1天前，金十数据"),
    ("没有时间的电报", "财联社电报，刚刚，财联社"),
]


def beijing(seconds_ago):
    return time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(time.time() - seconds_ago + 8 * 3600))


class NewsFakes:
    """The news answers, built afresh at each request so their times stay relative to now; `failing`
    makes every news service answer 500."""

    def __init__(self):
        self.failing = False
        self.more = False

    def items(self):
        return (MORE_ITEMS if self.more else []) + ITEMS

    def jin10(self, request):
        if self.failing:
            return Reply(500, "{}")
        data = [{"id": item_id, "time": beijing(ago), "important": 0, "data": {"title": "", "content": title}}
                for source, item_id, title, ago in self.items() if source == "jin10"]
        return Reply.json({"status": 200, "data": data})

    def cls(self, request):
        if self.failing:
            return Reply(500, "<html>error</html>", "text/html")
        roll = [{"id": int(item_id), "ctime": int(time.time() - ago) if ago is not None else 0, "title": title}
                for source, item_id, title, ago in self.items() if source == "cls"]
        data = json.dumps({"props": {"initialState": {"roll_data": roll}}}, ensure_ascii=False)
        page = f'<html><body><script id="__NEXT_DATA__" type="application/json">{data}</script></body></html>'
        return Reply(200, page, "text/html; charset=utf-8")

    @staticmethod
    def sina(request):
        # This source always fails; its items never show.
        return Reply(503, f"<html>{SINA_TITLE}</html>", "text/html")

    def routes(self):
        return [("GET", r"^/get_flash_list\?", self.jin10), ("GET", r"^/telegraph$", self.cls),
                ("GET", r"^/api/roll/get\?", self.sina)]


def news_card(a11y):
    for role in ("window", "frame"):
        node = a11y.one(role, CARD_TITLE)
        if node is not None:
            return node
    return None


def rows(a11y):
    """(name, description) of every row of the open card, top to bottom."""
    card = news_card(a11y)
    if card is None:
        return None
    return [(node.name, node.description) for node in a11y.all("list item", root=card)]


def open_card(a11y, click=False):
    """Points at the pet (which shows the toolbar) and presses the news button, through the
    accessibility bus or with a click."""
    if wait_for(pet_window, 15) is None:
        return False
    run("xdotool", "mousemove", "10", "10")
    run("xdotool", "mousemove", *map(str, pet_centre()))
    button = wait_for(lambda: a11y.one_showing("push button", "热门资讯"), 10)
    if button is None:
        return False
    if click:
        # Where the toolbar has slid in to.
        time.sleep(0.3)
        a11y.click(button)
    else:
        a11y.press(button)
    return wait_for(lambda: window_titled(CARD_TITLE), 5) is not None


def rows_outside_card(a11y):
    """Titles of the open card's rows that do not lie wholly inside its window (None without a card)."""
    card, window = news_card(a11y), window_titled(CARD_TITLE)
    place = geometry(window) if window is not None else None
    if card is None or place is None:
        return None
    x, y, w, h = place
    outside = []
    for node in a11y.all("list item", root=card):
        nx, ny, nw, nh = a11y.extents(node)
        if nw <= 0 or nh <= 0 or nx < x or ny < y or nx + nw > x + w or ny + nh > y + h:
            outside.append(node.name)
    return outside


def first_row_whole(a11y):
    """(title, whether it lies wholly inside the card's list) of the open card's first row; None without one."""
    card = news_card(a11y)
    listed = a11y.named("资讯列表", root=card) if card is not None else []
    items = a11y.all("list item", root=card) if card is not None else []
    if not listed or not items:
        return None
    lx, ly, lw, lh = a11y.extents(listed[0])
    x, y, w, h = a11y.extents(items[0])
    return items[0].name, ly <= y and y + h <= ly + lh


def click_into_card():
    """Clicks the open card where it has no control (its padding beside the title), as a user clicks into it."""
    place = geometry(window_titled(CARD_TITLE))
    if place is None:
        return False
    # Past the shadow's room (11 across, 9 down) and into the padding.
    run("xdotool", "mousemove", str(place[0] + 16), str(place[1] + 24), "click", "1")
    return True


def card_has_keyboard():
    card = window_titled(CARD_TITLE)
    return card is not None and run("xdotool", "getwindowfocus").strip() == card


def tooltip_shown(a11y, text):
    """Whether a tooltip saying this shows (the controls bearing the same name are buttons)."""
    return any(a11y.is_showing(node) for node in a11y.named(re.escape(text), r"tool tip|label|window"))


def orange_pixels(path):
    """How many pixels of a screenshot are the title's hover orange (#FFC066, anti-aliased over the dark card)."""
    width, height, pixel = read_png(path)
    count = 0
    for y in range(height):
        for x in range(width):
            r, g, b = pixel(x, y)
            count += r > 150 and 0.6 * r < g < 0.85 * r and b < 0.6 * r
    return count


def brightest(path):
    """The brightest channel value of a screenshot: a glyph drawn more opaque under the pointer is brighter."""
    width, height, pixel = read_png(path)
    return max(max(pixel(x, y)) for y in range(height) for x in range(width))


def title_shot(a11y, node, path):
    x, y, w, h = a11y.extents(node)
    # Plain 8-bit RGB, as read_png reads it.
    run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", f"PNG24:{path}")
    return path


def wait_for_rows(a11y, expected, timeout=15):
    return wait_for(lambda: rows(a11y) == expected, timeout) is not None


def stored_hidden(session):
    text = session.stored_value("tallypup.hiddenNews.v1") or ""
    return set(re.findall(r"(?:cls|jin10)-\d+", text))


def main():
    options = arguments()
    a11y = accessibility_or_skip(("openbox", "xdotool", "xprop", "xwininfo", "import", "xev", "stdbuf"))
    if a11y is None:
        return SKIP

    fakes = NewsFakes()
    services = FakeServices(routes=fakes.routes())
    browser = UrlCapture()
    session = Session(options.app, services, extra_environment=browser.environment)
    session.write_settings({"tallypup.news.providers.v1": "clsTelegraph, jin10Flash, sinaFinance"})
    try:
        session.start_desktop()

        # ---- First run: every source asked as specified; the card lists what the working ones gave ----
        session.start()
        asked = wait_for(lambda: {target.split("?")[0] for target in services.targets()}
                         >= {"/telegraph", "/get_flash_list", "/api/roll/get"} and services.received(), 20) or []
        lines = {line: headers for line, headers, _ in asked}
        check("GET /telegraph HTTP/1.1" in lines, "the telegraph page is asked for with its path alone")
        check(("User-Agent", BROWSER_AGENT) in lines.get("GET /telegraph HTTP/1.1", []),
              "the telegraph page is asked for as a browser")
        jin10 = lines.get("GET /get_flash_list?channel=-8200&vip=1 HTTP/1.1", [])
        check(("x-app-id", "Qw7Lm2Zp9Xc4Vb8N") in jin10 and ("x-version", "1.0.0") in jin10,
              "the flash list is asked for with its channel and identifying headers")
        check("GET /api/roll/get?pageid=153&lid=2509&num=20&page=1 HTTP/1.1" in lines,
              "the roll news is asked for its first page of twenty")
        check(not any("getFastNewsList" in line for line in lines), "a source that is off is not asked")

        check(open_card(a11y), "the pet's news button opens the news card")
        expected = [(title, description) for title, description in EXPECTED_ROWS]
        check(wait_for_rows(a11y, expected), f"the card lists the working sources' items newest first: {rows(a11y)}")
        check(not any(SINA_TITLE in (name or "") for name, _ in rows(a11y) or []), "the failing source adds nothing")
        card = window_titled(CARD_TITLE)
        pet = geometry(pet_window())
        if card is not None and pet is not None:
            # The pet's square and its badge below it, in the middle of its window.
            x, y, w, h = geometry(card)
            px, py = pet[0] + (pet[2] - PET_SIDE) // 2, pet[1] + (pet[3] - PET_SIDE) // 2
            check(x + w <= px or x >= px + PET_SIDE or y + h <= py or y >= py + PET_SIDE + BADGE_DEPTH,
                  f"the card at {(x, y, w, h)} leaves the pet at the default place {pet} in sight")
            check(0 <= x and x + w <= SCREEN[0] and 0 <= y and y + h <= SCREEN[1], f"the card lies inside the screen: {(x, y, w, h)}")
        if card is not None and pet is not None:
            # The card with the pet beside it.
            shot = os.path.join(options.artifacts, "e2e-news-card.png")
            x, y, w, h = geometry(card)
            left, top = min(x, pet[0]), min(y, pet[1])
            right, bottom = max(x + w, pet[0] + pet[2]), max(y + h, pet[1] + pet[3])
            run("import", "-window", "root", "-crop", f"{right - left}x{bottom - top}+{left}+{top}", shot)
            check(os.path.exists(shot), f"screenshot saved to {shot}")

        # ---- Hide one: it goes at once and is stored ----
        card_node = news_card(a11y)
        second = a11y.all("list item", root=card_node)[1] if card_node is not None else None
        hide = a11y.one("push button", "隐藏此条", root=second) if second is not None else None
        top_before = geometry(window_titled(CARD_TITLE))[1]
        if check(hide is not None, "each row has its hide button"):
            a11y.press(hide)
        check(wait_for_rows(a11y, [expected[0]] + expected[2:], 5), "hiding an item removes its row")
        time.sleep(0.3)
        check(geometry(window_titled(CARD_TITLE))[1] == top_before,
              f"the card keeps its top edge, so the next hide button stays under the pointer: {top_before}, "
              f"{geometry(window_titled(CARD_TITLE))[1]}")
        outside = wait_for(lambda: rows_outside_card(a11y) == [], 5)
        check(outside is not None, f"the other rows stay visible inside the card: {rows_outside_card(a11y)}")
        check(window_titled(CARD_TITLE) is not None, "the card stays open")
        # A press outside the card, on the pet's empty corner, closes it.
        pet = geometry(pet_window())
        if check(pet is not None, "the pet is there to press beside the card"):
            run("xdotool", "mousemove", str(pet[0] + 6), str(pet[1] + pet[3] - 6), "click", "1")
            check(wait_for(lambda: window_titled(CARD_TITLE) is None, 5) is not None, "a press outside closes the card")
        # Opened by a click, the card closes on a press on another program's window that takes no focus.
        clock = subprocess.Popen(["xclock", "-xrm", "*input: false", "-geometry", "120x120+40+40"])
        session.helpers.append(clock)
        clock_window = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--class", "xclock").split(), 10)
        check(open_card(a11y, click=True), "a click on the news button opens the card")
        active = run("xdotool", "getactivewindow").strip()
        if check(clock_window is not None, "a clock shows beside the pet"):
            run("xdotool", "mousemove", "100", "100", "click", "1")
            check(wait_for(lambda: window_titled(CARD_TITLE) is None, 5) is not None,
                  "a press on a window that takes no focus closes the card")
            check(run("xdotool", "getactivewindow").strip() == active, "the clock took no focus")
        # Clicked into, the card has the keyboard, and Escape closes it.
        check(open_card(a11y, click=True), "the card opens again")
        click_into_card()
        check(wait_for(card_has_keyboard, 3) is not None, "a click into the card gives it the keyboard")
        keys("Escape")
        check(wait_for(lambda: window_titled(CARD_TITLE) is None, 5) is not None, "Escape closes the card that has the keyboard")
        check(wait_for(lambda: "cls-1650002" in stored_hidden(session), 5) is not None, "the hidden id is stored")

        # ---- The window the user types in keeps every key, Escape included, whatever the pet and its cards do ----
        typing = TypingWindow()
        session.helpers.append(typing.process)
        if check(typing.window is not None, "a window to type in shows"):
            typing.focus()
            check(typing.has_keyboard(), "the window typed in has the keyboard")
            check(typing.gets("a", "Escape"), f"beside the idle pet it gets every key: {typing.keys()}")
            run("xdotool", "mousemove", *map(str, pet_centre()))
            check(wait_for(lambda: window_titled("核心仓位"), 5) is not None, "pointing at the pet opens its positions card")
            check(typing.gets("b", "Escape"), f"with the pet's toolbar and positions card up it gets every key: {typing.keys()}")
            positions = window_titled("核心仓位")
            if positions is not None:
                px, py, pw, ph = geometry(positions)
                run("xdotool", "mousemove", str(px + pw // 2), str(py + ph // 2), "click", "1")
                time.sleep(0.3)
                check(typing.gets("h", "Escape"), f"a click on the positions card takes no key: {typing.keys()}")
            check(open_card(a11y, click=True), "a click on the news button opens the card beside the window typed in")
            time.sleep(0.5)
            check(typing.has_keyboard(), f"the click leaves the keyboard where it was: {run('xdotool', 'getwindowfocus')}")
            check(typing.gets("c", "Escape", "d"), f"with the news card open it gets every key: {typing.keys()}")
            check(window_titled(CARD_TITLE) is not None, "Escape typed into another window leaves the card open")
            # Clicked into, the card takes the keyboard; its Escape closes it and gives the keyboard back.
            click_into_card()
            check(wait_for(card_has_keyboard, 3) is not None, "a click into the card gives it the keyboard")
            keys("Escape")
            check(wait_for(lambda: window_titled(CARD_TITLE) is None, 5) is not None, "Escape into the card closes it")
            check(wait_for(typing.has_keyboard, 3) is not None,
                  f"the window typed in has the keyboard back: {run('xdotool', 'getwindowfocus')}")
            check(typing.gets("e", "Escape"), f"and gets every key again: {typing.keys()}")
            # A press on the pet closes the card and leaves the keyboard where it was.
            check(open_card(a11y, click=True), "the card opens once more")
            pet = geometry(pet_window())
            run("xdotool", "mousemove", str(pet[0] + 6), str(pet[1] + pet[3] - 6), "click", "1")
            check(wait_for(lambda: window_titled(CARD_TITLE) is None, 5) is not None, "a press on the pet closes the card")
            time.sleep(0.3)
            check(typing.has_keyboard(), "after the press the window typed in still has the keyboard, not the pet")
            check(typing.gets("f", "Escape"), f"and gets every key: {typing.keys()}")
            # Clicked into and then left for the window typed in: that window has the keyboard and every key.
            check(open_card(a11y, click=True), "the card opens for a click into it")
            click_into_card()
            wait_for(card_has_keyboard, 3)
            tx, ty, tw, th = geometry(typing.window)
            run("xdotool", "mousemove", str(tx + tw // 2), str(ty + th // 2), "click", "1")
            check(wait_for(lambda: window_titled(CARD_TITLE) is None, 5) is not None,
                  "a click into the window typed in closes the card")
            check(wait_for(typing.has_keyboard, 3) is not None, "the click gives that window the keyboard")
            check(typing.gets("g", "Escape"), f"and it gets every key: {typing.keys()}")
            typing.close()

        # ---- More news than the card shows at once: each opening starts at the newest ----
        fakes.more = True
        check(open_card(a11y), "the card opens for more news")
        refresh = wait_for(lambda: a11y.one("push button", "刷新", root=news_card(a11y)), 5)
        if check(refresh is not None, "the card offers 刷新"):
            a11y.press(refresh)
        newest = MORE_ITEMS[0][2]
        check(wait_for(lambda: (rows(a11y) or [("", "")])[0][0] == newest, 15) is not None,
              f"the newer flashes come first: {rows(a11y)}")
        listed = a11y.named("资讯列表", root=news_card(a11y))
        if check(bool(listed), "the card's list is there"):
            lx, ly, lw, lh = a11y.extents(listed[0])
            scroll_wheel((lx + lw // 2, ly + lh // 2), 3)
            check(wait_for(lambda: first_row_whole(a11y) == (newest, False), 5) is not None,
                  f"the wheel scrolls the list down: {first_row_whole(a11y)}")
        click_into_card()
        wait_for(card_has_keyboard, 3)
        keys("Escape")
        check(wait_for(lambda: window_titled(CARD_TITLE) is None, 5) is not None, "Escape closes the scrolled card")
        check(open_card(a11y), "the card opens again")
        check(wait_for(lambda: first_row_whole(a11y) == (newest, True), 5) is not None,
              f"it opens at the newest item, its top line whole: {first_row_whole(a11y)}")
        shot = os.path.join(options.artifacts, "e2e-news-card-reopened.png")
        card = window_titled(CARD_TITLE)
        if card is not None:
            x, y, w, h = geometry(card)
            run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", shot)
            check(os.path.exists(shot), f"screenshot saved to {shot}")

        # ---- The card's controls answer the pointer: a title lights up, each control's tooltip shows ----
        card_node = news_card(a11y)
        first = a11y.all("list item", root=card_node)[0] if card_node is not None else None
        title = a11y.one("push button", re.escape(newest), root=first) if first is not None else None
        if check(title is not None, "the newest title is there to point at"):
            plain = orange_pixels(title_shot(a11y, title, os.path.join(options.artifacts, "e2e-news-title.png")))
            run("xdotool", "mousemove", *map(str, a11y.centre_of(title)))
            # At once, not at some later repaint.
            time.sleep(0.3)
            shot = os.path.join(options.artifacts, "e2e-news-title-hovered.png")
            lit = orange_pixels(title_shot(a11y, title, shot))
            check(plain < 20 and lit > 200, f"the title under the pointer turns orange: {plain} orange pixels before, {lit} after")
            check(wait_for(lambda: tooltip_shown(a11y, "在浏览器中打开原文"), 2.5) is not None,
                  "resting on a title shows 在浏览器中打开原文")
            for name, root in (("刷新", card_node), ("隐藏此条", first)):
                control = a11y.one("push button", name, root=root)
                if check(control is not None, f"the card has its {name} button"):
                    # Off every control, its tooltip gone, first.
                    x, y, w, h = geometry(window_titled(CARD_TITLE))
                    run("xdotool", "mousemove", str(x + 16), str(y + 24))
                    wait_for(lambda: not any(tooltip_shown(a11y, text) for text in ("在浏览器中打开原文", "刷新")), 3)
                    shot = os.path.join(options.artifacts, "e2e-news-glyph.png")
                    plain = brightest(title_shot(a11y, control, shot))
                    run("xdotool", "mousemove", *map(str, a11y.centre_of(control)))
                    time.sleep(0.3)
                    lit = brightest(title_shot(a11y, control, shot))
                    check(lit >= plain + 25, f"{name} brightens under the pointer: {plain} before, {lit} after")
                    check(wait_for(lambda: tooltip_shown(a11y, name), 2.5) is not None, f"resting on it shows {name}")
            shot = os.path.join(options.artifacts, "e2e-news-card-tooltip.png")
            x, y, w, h = geometry(window_titled(CARD_TITLE))
            run("import", "-window", "root", "-crop", f"{w + 80}x{h + 40}+{x}+{y}", shot)

        # ---- A title opens its article through the program's one opener ----
        title = wait_for(lambda: a11y.one("push button", re.escape(newest), root=news_card(a11y)), 5)
        if check(title is not None, "the newest title is a button"):
            a11y.press(title)
        article = f"{services.base_url}/detail/{MORE_ITEMS[0][1]}"
        check(wait_for(lambda: article in browser.opened(), 5) is not None,
              f"the title's article went to TALLYPUP_URL_OPENER: {browser.opened()}")
        fakes.more = False
        check(session.quit() == 0, "the program ends cleanly")

        # ---- Second run: still hidden; then hide everything ----
        session.start()
        check(open_card(a11y), "the news card opens again after a restart")
        check(wait_for_rows(a11y, [expected[0]] + expected[2:]), f"the hidden item stays hidden: {rows(a11y)}")
        hide_all = a11y.one("push button", "隐藏全部", root=news_card(a11y))
        if check(hide_all is not None, "the card offers 隐藏全部"):
            a11y.press(hide_all)
        check(wait_for(lambda: window_titled(CARD_TITLE) is None, 5) is not None, "hiding everything closes the card")
        check(session.quit() == 0, "the program ends cleanly again")

        # ---- Third run: nothing is left to show; then every source fails ----
        session.start()
        wait_for(lambda: sum("/telegraph" in target for target in services.targets()) >= 3, 20)
        check(open_card(a11y), "the news card opens on the third run")
        check(wait_for(lambda: a11y.one("label", "暂无新资讯", root=news_card(a11y)), 10) is not None,
              "everything hidden before stays hidden: the card has nothing new")
        fakes.failing = True
        refresh = wait_for(lambda: a11y.one("push button", "刷新", root=news_card(a11y)), 5)
        if check(refresh is not None, "the card offers 刷新"):
            a11y.press(refresh)
        check(wait_for(lambda: a11y.one("label", FAILURE_TEXT, root=news_card(a11y)), 15) is not None,
              "when every source fails the card says so")
        check(session.quit() == 0, "the program ends cleanly at last")
    finally:
        session.close()
        browser.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
