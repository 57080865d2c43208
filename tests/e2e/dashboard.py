#!/usr/bin/python3
"""The expanded dashboard end to end: the real program under an X server with
a window manager and its services on a local fake. A click on the pet opens
the dashboard; its top bar, tabs and charts are read through the
accessibility bus; every sheet its top bar opens shows and goes again (by its
own close button or by Escape); a pet taken in the pet shop becomes the
desktop pet at once and stays after a restart; the pin floats the window; a
small window gets the small layout; "收起到宠物" brings the pet back.

Usage: dashboard.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import os
import re
import sys
import time

from tallypup_e2e import (COMPACT, SCREEN, SKIP, START, FakeServices, Session, accessibility_or_skip, arguments, check,
                          finish, frame_is, keep_screenshot, key, minute_trend_route, pet_centre, pet_window, resize,
                          run, screenshot, wait_for, window_property)

EXPANDED = (980, 700)
FULL_BUTTONS = ["添加股票", "晒收益", "自定义指数栏", "设置", "宠物商城", "美股延长时段行情设置（夜盘/盘前/盘后）", "调试",
                "保持置顶", "收起到宠物"]
PEEK_BUTTONS = ["添加股票", "刷新行情", "生成收益海报", "美股延长时段行情设置（夜盘/盘前/盘后）", "保持置顶", "收起到宠物"]
# The top bar's sheet buttons and the sheet each opens, by its title.
SHEETS = [("添加股票", "编辑持仓"), ("晒收益", "收益海报"), ("自定义指数栏", "自定义指数栏"), ("宠物商城", "宠物商城"),
          ("美股延长时段行情设置（夜盘/盘前/盘后）", "美股延长时段行情设置")]
PHASE = "(盘前交易|已开市|午间休市|盘后交易|隔夜交易|休市|未设置)"
LAST_PRICES = {"sh600519": 1688.0, "sz300750": 190.5, "hk00700": 388.2}
# The default pet, and the one taken in the shop.
ROBOT = "行情机器人"
SHOP_PET, SHOP_PET_ID = "铜板仔", "coinkid"


def main():
    options = arguments()
    a11y = accessibility_or_skip()
    if a11y is None:
        return SKIP

    services = FakeServices(routes=[minute_trend_route(LAST_PRICES)])
    session = Session(options.app, services)
    try:
        session.start_desktop()
        session.start()
        check(frame_is((*START, *COMPACT), 15), "the pet starts compact")
        if pet_window() is None:
            raise RuntimeError("the pet window never showed")
        # The first quotes are in before the dashboard opens.
        wait_for(lambda: a11y.one("push button", r"上涨宠物，总收益 \+\d+\.\d\d%"), 15)

        # ---- A click opens the dashboard ----
        run("xdotool", "mousemove", *map(str, pet_centre()), "click", "1")
        expanded = ((SCREEN[0] - EXPANDED[0]) // 2, (SCREEN[1] - EXPANDED[1]) // 2, *EXPANDED)
        check(frame_is(expanded, 5), f"a click on the pet opens the dashboard at {expanded}")
        window = pet_window()

        panel = a11y.wait("panel", "持仓看板", 5)
        check(panel is not None, "the dashboard is a panel named 持仓看板")

        def top_bar_buttons():
            bar = a11y.one("tool bar", "看板工具栏", root=panel) if panel is not None else None
            return a11y.names("push button", root=bar) if bar is not None else []

        names = wait_for(lambda: top_bar_buttons() == FULL_BUTTONS and FULL_BUTTONS, 5)
        check(names == FULL_BUTTONS, f"the top bar's buttons in order: {top_bar_buttons()}")
        tabs = a11y.names("page tab")
        check(tabs == ["持仓行情", "交易记录"], f"the tabs are page tabs: {tabs}")
        market_tab = a11y.one("page tab", "持仓行情")
        check(market_tab is not None and a11y.has_state(market_tab, "selected"), "the market tab starts selected")
        check(a11y.one("label", "持仓行情") is not None and a11y.one("label", r"3 只持仓 · 每 3 秒刷新") is not None,
              "the title and the subtitle read the tab and the holdings")
        charts = wait_for(lambda: [n for n in a11y.names("chart") if re.search(r"最新 \d", n)], 10) or []
        check(any(d == "悬停查看分时数据，点击打开雪球" for d in
                  [c.description for c in a11y.all("chart", root=panel)] if panel is not None),
              "a chart with a community page says how to use it")
        check(any(re.fullmatch(rf"贵州茅台 分时，最新 1688，今日 \+1\.50%，{PHASE}", n) for n in charts),
              f"a chart names its holding, last price, change and phase: {a11y.names('chart')}")
        tags = [n for n in a11y.names("label") if re.fullmatch(PHASE, n)]
        check(len(tags) >= 3, f"each holding has its session tag: {tags}")
        if window is not None:
            time.sleep(0.5)
            shot = os.path.join(options.artifacts, "e2e-dashboard-expanded.png")
            check(screenshot(window, shot), f"screenshot saved to {shot}")

        # ---- Each sheet of the top bar shows and goes ----
        for index, (button, title) in enumerate(SHEETS):
            trigger = a11y.one("push button", re.escape(button))
            if not check(trigger is not None, f"the {button} button is there"):
                continue
            a11y.press(trigger)
            dialog = a11y.wait("dialog", re.escape(title), 5)
            if not check(dialog is not None, f"{button} opens the sheet {title}"):
                continue
            if index % 2 == 0:
                close = a11y.one("push button", "关闭", root=dialog)
                check(close is not None, f"the sheet {title} has its close button")
                if close is not None:
                    a11y.press(close)
                how = "its close button"
            else:
                key("Escape")
                how = "Escape"
            check(wait_for(lambda: a11y.one("dialog", re.escape(title)) is None, 5) is not None,
                  f"{how} closes the sheet {title}")

        # ---- The pet shop chooses the desktop pet ----
        a11y.press(a11y.one("push button", "宠物商城"))
        shop = a11y.wait("dialog", "宠物商城", 5)
        if check(shop is not None, "宠物商城 opens the shop again"):
            in_use = a11y.button(re.escape(f"使用中：{ROBOT}"), root=shop)
            check(in_use is not None and not a11y.has_state(in_use, "enabled"),
                  f"the pet in use is marked and cannot be taken again: {ROBOT}")
            take = a11y.button(re.escape(f"免费使用：{SHOP_PET}"), root=shop)
            if check(take is not None, f"the shop offers {SHOP_PET}"):
                a11y.reveal(take, shop)
                a11y.click(take)
            check(wait_for(lambda: a11y.window_description().startswith(f"{SHOP_PET}，"), 5) is not None,
                  f"the desktop pet becomes {SHOP_PET}: {a11y.window_description()}")
            check(wait_for(lambda: session.stored_value("tallypup.appearance.v1") == SHOP_PET_ID, 3) is not None,
                  f"the choice is stored: {session.stored_value('tallypup.appearance.v1')}")
            check(wait_for(lambda: a11y.button(re.escape(f"使用中：{SHOP_PET}"), root=shop), 3) is not None
                  and a11y.button(re.escape(f"免费使用：{ROBOT}"), root=shop) is not None
                  and a11y.one("dialog", "宠物商城") is not None,
                  "its card is now the one in use, the previous pet's is free again, and the shop stays open")
            keep_screenshot(options.artifacts, "e2e-pet-shop.png", window)
            a11y.press(a11y.one("push button", "关闭", root=shop))
            check(wait_for(lambda: a11y.one("dialog", "宠物商城") is None, 5) is not None, "the shop closes")

        # ---- Tabs ----
        trades = a11y.one("page tab", "交易记录")
        if check(trades is not None, "the trade-record tab is there"):
            a11y.press(trades)
            check(wait_for(lambda: a11y.one("label", "本地记录 · 手动维护"), 5) is not None,
                  "the trade-record tab reads 本地记录 · 手动维护")
            check(a11y.has_state(a11y.one("page tab", "交易记录"), "selected"), "the trade-record tab is selected")
            a11y.press(a11y.one("page tab", "持仓行情"))

        # ---- Pin ----
        pin = a11y.one("push button", "保持置顶")
        if check(pin is not None, "the pin is offered") and window is not None:
            a11y.press(pin)
            check(wait_for(lambda: "_NET_WM_STATE_ABOVE" in window_property(window, "_NET_WM_STATE"), 3) is not None,
                  "pinning floats the dashboard")
            check(wait_for(lambda: session.stored_value("tallypup.expandedWindow.staysOnTop.v1") == "true", 3)
                  is not None, "the pin is stored")
            unpin = wait_for(lambda: a11y.one("push button", "取消置顶"), 3)
            if check(unpin is not None, "a pinned dashboard offers 取消置顶"):
                a11y.press(unpin)
                check(wait_for(lambda: "_NET_WM_STATE_ABOVE" not in window_property(window, "_NET_WM_STATE"), 3)
                      is not None, "unpinning makes it an ordinary window again")

        # ---- A small window gets the small layout ----
        if window is not None:
            resize(window, 700, 500)
            check(wait_for(lambda: top_bar_buttons() == PEEK_BUTTONS, 5) is not None,
                  f"a 700×500 window has the small layout's buttons: {top_bar_buttons()}")
            check(not a11y.all("page tab") or not any(a11y.has_state(t, "showing") for t in a11y.all("page tab")),
                  "the small layout has no tabs")
            check(a11y.one("label", "持仓设置") is not None, "the small layout is titled 持仓设置")

        # ---- 收起到宠物 brings the pet back ----
        collapse = a11y.one("push button", "收起到宠物")
        if check(collapse is not None, "the dashboard offers 收起到宠物"):
            a11y.press(collapse)
        check(frame_is((*START, *COMPACT), 5), "collapsing returns the pet to its place")

        # ---- The pet taken in the shop survives a restart ----
        check(session.quit() == 0, "the program ends cleanly")
        session.start()
        check(frame_is((*START, *COMPACT), 15), "the second run starts compact")
        check(wait_for(lambda: a11y.window_description().startswith(f"{SHOP_PET}，"), 15) is not None,
              f"{SHOP_PET} is still the desktop pet after a restart: {a11y.window_description()}")
        keep_screenshot(options.artifacts, "e2e-shop-pet-after-restart.png")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
