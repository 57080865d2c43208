#!/usr/bin/python3
"""The settings window end to end: the real program under an X server, opened
from the pet's toolbar, a setting changed on each page through its controls
as a screen reader (or a user) would, then the program quit and each value
found under its key in the settings file.

Usage: preferences.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import os
import sys
import time

from tallypup_e2e import (SKIP, FakeServices, Session, accessibility_or_skip, arguments, check, finish, pet_centre,
                          pet_window, run, screenshot, wait_for, window_property, window_titled)

CONTROL_ROLES = ("push button", "check box", "radio button", "combo box", "toggle button", "slider", "text")


def stored_list(session, key):
    value = session.stored_value(key)
    return [item.strip() for item in value.split(",")] if value else None


def controls(a11y, root):
    return [node for node in a11y.find_all(root, lambda n: n.getRoleName() in CONTROL_ROLES)]


def labelled_by(node, pyatspi):
    """The names of the labels a control is labelled by."""
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def main():
    options = arguments()
    a11y = accessibility_or_skip(("openbox", "xdotool", "xprop", "xwininfo", "import"))
    if a11y is None:
        return SKIP
    import pyatspi

    services = FakeServices()
    session = Session(options.app, services)
    try:
        session.start_desktop()
        session.start()
        if wait_for(pet_window, 15) is None:
            raise RuntimeError("the pet window never showed")

        # ---- Open the settings from the pet's toolbar ----
        run("xdotool", "mousemove", *map(str, pet_centre()))
        settings_button = wait_for(lambda: a11y.one("push button", "设置"), 5)
        if not check(settings_button is not None, "hovering the pet shows the toolbar's 设置 button"):
            raise RuntimeError("no settings button")
        a11y.press(settings_button)
        window = wait_for(lambda: window_titled("设置"), 10)
        check(window is not None, "the settings window opens, titled 设置")
        if window is not None:
            state = window_property(window, "_NET_WM_STATE")
            check("SKIP_TASKBAR" not in state and "SKIP_PAGER" not in state,
                  f"the settings window is listed in the taskbar and the window switcher: {state}")
        frame = wait_for(lambda: a11y.one("frame", "设置"), 10)
        check(frame is not None, "screen readers see the settings window")
        run("xdotool", "mousemove", "10", "10")

        def radio(name):
            return wait_for(lambda: a11y.one("radio button", name, frame), 5)

        def box(name):
            return wait_for(lambda: a11y.one("check box", name, frame), 5)

        def checked(node):
            return node is not None and node.getState().contains(pyatspi.STATE_CHECKED)

        # ---- 行情与持仓: the colour convention ----
        market = radio("行情与持仓")
        check(checked(market), "the window opens on 行情与持仓")
        green_up = radio("绿涨红跌")
        if check(green_up is not None, "the colour choice 绿涨红跌 is there"):
            a11y.press(green_up)
            check(wait_for(lambda: checked(radio("绿涨红跌")), 3) is not None, "绿涨红跌 is chosen")
        if window is not None:
            shot = os.path.join(options.artifacts, "e2e-preferences-market.png")
            check(screenshot(window, shot), f"screenshot saved to {shot}")

        # ---- 资讯设置: one more news source ----
        a11y.press(radio("资讯设置"))
        eastmoney = box("东方财富")
        if check(eastmoney is not None and not checked(eastmoney), "东方财富 is offered, not selected"):
            a11y.press(eastmoney)
            check(wait_for(lambda: checked(box("东方财富")), 3) is not None, "东方财富 is selected")
        menus = [n for n in a11y.all("combo box", root=frame) if "系统通知间隔" in labelled_by(n, pyatspi)]
        check(len(menus) == 1 and menus[0].name == "不限制（发现即通知）",
              "the notification interval menu is labelled 系统通知间隔 and reads its choice")

        # ---- 宠物反馈: quick buttons always shown, a 60 s window ----
        a11y.press(radio("宠物反馈"))
        pinned = box("固定显示快捷按钮")
        if check(pinned is not None and not checked(pinned), "固定显示快捷按钮 starts off"):
            a11y.press(pinned)
            check(wait_for(lambda: checked(box("固定显示快捷按钮")), 3) is not None, "固定显示快捷按钮 is on")
        minute = radio("最近 60 秒")
        if check(minute is not None, "the 60 s window is offered"):
            a11y.press(minute)

        # ---- 隐私与数据: the statements and links ----
        a11y.press(radio("隐私与数据"))
        statement = wait_for(lambda: [n for n in a11y.all("label", r".*匿名使用事件每条只含.*", frame)], 5)
        check(bool(statement), "the privacy page says what usage events contain")
        if statement:
            check("统计地址" in statement[0].name, "and whether this run sends them")
        policy = a11y.one("push button", "隐私政策 ↗", frame)
        check(policy is not None and (policy.description or "").endswith("/tallypup/privacy"),
              "the privacy-policy link names its address")

        # ---- Everything is named for screen readers ----
        unnamed = [f"{n.getRoleName()}" for n in controls(a11y, frame) if not (n.name or "").strip()]
        check(not unnamed, f"every control of the settings window has a name: {unnamed}")

        # ---- The pinned quick buttons show without hovering ----
        run("xdotool", "mousemove", "10", "10")
        time.sleep(0.5)
        toolbar = [n for n in a11y.all("push button", "设置") if n.getState().contains(pyatspi.STATE_SHOWING)]
        check(bool(toolbar), "the pet's quick buttons stay visible once pinned")

        # ---- Quit; every change was stored under its key ----
        check(session.quit() == 0, "the program quits cleanly")
        check(session.stored_value("tallypup.priceColorStyle.v1") == "greenUpRedDown",
              "the colour convention is stored")
        check(stored_list(session, "tallypup.news.providers.v1") == ["eastMoney", "clsTelegraph", "jin10Flash"],
              f"the news sources are stored: {session.stored_value('tallypup.news.providers.v1')}")
        check(session.stored_value("tallypup.compactToolbar.alwaysVisible.v1") == "true",
              "the quick-button setting is stored")
        check(session.stored_value("tallypup.returnAnimation.interval.v1") == "60", "the animation window is stored")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
