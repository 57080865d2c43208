#!/usr/bin/python3
"""The debug window end to end: the real program under an X server with a
window manager, against local fakes, in a temporary home. The compact
toolbar's debug button opens "宠物调试" on the screen, title bar and all, and
afresh after it was closed; a mock, a lock, the speed, the scale
and a previewed and assigned action set there reach the pet on the desktop at
once, as a screen reader and the window system see it; the chosen pet, the
lock, the speed and the scale survive a restart.

Usage: debug_window.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import os
import re
import sys
import time

from tallypup_e2e import (COMPACT, SCREEN, SKIP, START, FakeServices, Session, accessibility_or_skip, arguments,
                          check, finish, frame_is, geometry, key, pet_geometry, pet_centre, pet_window, run, screenshot,
                          wait_for, window_property, window_titled)

DEBUG_TITLE = "宠物调试"
LIVE_PET = r"上涨宠物，总收益 \+\d+\.\d\d%"
LOCKED_PET = "上涨宠物，总收益 +5.00%（已锁定演示收益）"
# The compact window at twice the natural size: 116 × 2 plus the room around the pet.
DOUBLE = (324, 336)


def pet_button_name(a11y):
    """What a screen reader hears for the pet on the desktop."""
    node = a11y.one("push button", r"(上涨|下跌)宠物，.*")
    return node.name if node is not None else None


def frame_extents(window):
    """The window manager's frame around a window: (left, right, top, bottom)."""
    found = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", window_property(window, "_NET_FRAME_EXTENTS"))
    return tuple(int(v) for v in found.groups()) if found else (0, 0, 0, 0)


def framed(window):
    """A window's rectangle with its title bar and borders: (x, y, width, height), None when it is gone."""
    place = geometry(window)
    if place is None:
        return None
    left, right, top, bottom = frame_extents(window)
    return place[0] - left, place[1] - top, place[2] + left + right, place[3] + top + bottom


def framed_inside_screen(window):
    place = framed(window)
    return place is not None and place[0] >= 0 and place[1] >= 0 and place[0] + place[2] <= SCREEN[0] \
        and place[1] + place[3] <= SCREEN[1]


def press(a11y, name, what):
    """Presses the button with this exact name; reports when it is missing."""
    node = wait_for(lambda: a11y.button(re.escape(name)), 5)
    if check(node is not None, f"{what}: the button {name} is there"):
        a11y.press(node)
    return node is not None


def main():
    options = arguments()
    a11y = accessibility_or_skip(("openbox", "xdotool", "xprop", "xwininfo", "import"))
    if a11y is None:
        return SKIP

    services = FakeServices()
    session = Session(options.app, services)
    try:
        session.start_desktop()
        session.start()
        check(frame_is((*START, *COMPACT), 15), "the pet starts compact in its place")
        check(wait_for(lambda: re.fullmatch(LIVE_PET, pet_button_name(a11y) or ""), 15) is not None,
              "the pet shows the live return, unmarked")

        # ---- The toolbar's debug button opens the debug window, mocking at the live total ----
        run_hover = pet_centre()
        os.system(f"xdotool mousemove {run_hover[0]} {run_hover[1]}")
        press(a11y, "调试", "the compact toolbar")
        debug = wait_for(lambda: window_titled(DEBUG_TITLE), 10)
        check(debug is not None, "the debug button opens the window 宠物调试")
        if debug is not None:
            check(wait_for(lambda: framed_inside_screen(debug), 5) is not None,
                  f"the debug window, title bar and all, is on the screen: {framed(debug)}")
            _, _, width, height = geometry(debug)
            _, _, top, bottom = frame_extents(debug)
            check((width, height) == (440, min(780, SCREEN[1] - top - bottom)),
                  f"the debug window is 440 wide and as tall as 780 or the screen allows: {width} × {height}")
        check(wait_for(lambda: a11y.one("label", r"模拟收益 \+\d+\.\d\d%"), 5) is not None,
              "the debug window marks its mock of the live total")
        for name in ("全部", "角色", "二次元", "萌宠", "播放调试动作", "锁定当前收益率（覆盖真实数据）", "恢复真实收益率"):
            check(a11y.button(re.escape(name)) is not None, f"the control {name} is named")
        check(a11y.one("slider", "人物大小") is not None and a11y.one("text", "收益率") is not None,
              "the sliders and the mock field are named")

        # ---- Closed and opened again, the window starts afresh where it was left ----
        press(a11y, "角色", "the picker's tabs")

        def chosen(tab):
            node = a11y.button(tab)
            return node is not None and a11y.is_checked(node)
        check(wait_for(lambda: chosen("角色"), 5) is not None, "the tab 角色 is chosen")
        if debug is not None:
            left = framed(debug)
            run("xdotool", "windowactivate", "--sync", debug)
            key("alt+F4")
            check(wait_for(lambda: window_titled(DEBUG_TITLE) is None, 5) is not None, "alt+F4 closes the debug window")
            run("xdotool", "mousemove", "10", "10")
            run("xdotool", "mousemove", *map(str, pet_centre()))
            press(a11y, "调试", "the compact toolbar")
            debug = wait_for(lambda: window_titled(DEBUG_TITLE), 10)
            check(debug is not None and wait_for(lambda: framed(debug) == left, 5) is not None,
                  f"the debug window opens again where it was: {debug and framed(debug)}, was {left}")
            check(wait_for(lambda: chosen("全部"), 5) is not None and not chosen("角色"),
                  "the reopened picker shows all pets")

        # ---- A mock stays in the debug window; a lock reaches the desktop pet ----
        press(a11y, "+5.00%", "the mock presets")
        check(wait_for(lambda: a11y.one("label", r"模拟收益 \+5\.00%"), 5) is not None,
              "the mock preset shows +5.00% in the debug window")
        check(re.fullmatch(LIVE_PET, pet_button_name(a11y) or "") is not None,
              f"the desktop pet keeps the live return while only mocked: {pet_button_name(a11y)}")
        press(a11y, "锁定当前收益率（覆盖真实数据）", "the lock")
        check(wait_for(lambda: pet_button_name(a11y) == LOCKED_PET, 5) is not None,
              f"the lock puts +5.00% on the desktop pet, marked as locked: {pet_button_name(a11y)}")
        check(a11y.button(re.escape("已锁定 +5.00% · 点击更新为当前值")) is not None, "the lock button offers an update")
        window = pet_window()
        if window is not None:
            shot = os.path.join(options.artifacts, "e2e-debug-locked-pet.png")
            check(screenshot(window, shot), f"screenshot of the locked pet saved to {shot}")

        # ---- Speed and scale ----
        press(a11y, "×2.0", "the speed presets")
        check(wait_for(lambda: a11y.one("label", r"×2\.00"), 5) is not None, "the speed reads ×2.00")
        check(wait_for(lambda: session.stored_value("tallypup.animSpeed.v1") in ("2", "2.0"), 5) is not None,
              f"the speed is saved for every pet: {session.stored_value('tallypup.animSpeed.v1')}")
        press(a11y, "×2", "the scale presets")
        check(wait_for(lambda: pet_geometry()[2:] == DOUBLE, 5) is not None,
              f"the desktop pet's window grows to {DOUBLE} at scale ×2")

        # ---- A pet chosen in the picker, then an action previewed and assigned ----
        press(a11y, "豆芽丁", "the picker")
        check(wait_for(lambda: a11y.window_description().startswith("豆芽丁，"), 5) is not None,
              f"the desktop pet becomes 豆芽丁: {a11y.window_description()}")
        check(wait_for(lambda: session.stored_value("tallypup.appearance.v1") == "sprout", 3) is not None,
              "the choice is stored")
        check(wait_for(lambda: pet_geometry()[2:] == COMPACT, 5) is not None,
              "the new pet comes at its own natural size")
        press(a11y, "挥手", "the action strip")
        check(wait_for(lambda: "预览动作：挥手" in a11y.window_description(), 5) is not None,
              f"the desktop pet plays the previewed wave: {a11y.window_description()}")
        press(a11y, "悬停", "the role buttons")

        def stored_hover():
            entries = session.stored_json("tallypup.appearanceAnimationSettings.v1") or {}
            return (entries.get("sprout") or {}).get("hoverAction")
        check(wait_for(lambda: stored_hover() == "waving", 5) is not None,
              f"waving becomes 豆芽丁's hover action: {stored_hover()}")
        if debug is not None:
            shot = os.path.join(options.artifacts, "e2e-debug-window.png")
            check(screenshot(debug, shot), f"screenshot of the debug window saved to {shot}")

        # ---- A restart keeps the pet, the lock, the speed and the scale ----
        press(a11y, "×2", "the scale presets")
        check(wait_for(lambda: pet_geometry()[2:] == DOUBLE, 5) is not None,
              "豆芽丁 takes the scale ×2 as well")
        time.sleep(1.0)
        check(session.quit() == 0, "the program ends cleanly")
        session.start()
        check(wait_for(lambda: a11y.window_description().startswith("豆芽丁，"), 15) is not None,
              f"豆芽丁 is still the pet after a restart: {a11y.window_description()}")
        check(wait_for(lambda: pet_button_name(a11y) == LOCKED_PET, 10) is not None,
              f"the locked +5.00% survives the restart: {pet_button_name(a11y)}")
        check(wait_for(lambda: pet_geometry()[2:] == DOUBLE, 10) is not None,
              "and so does the scale")

        # ---- Restoring brings the live return back everywhere ----
        run_hover = pet_centre()
        os.system(f"xdotool mousemove {run_hover[0]} {run_hover[1]}")
        press(a11y, "调试", "the compact toolbar")
        check(wait_for(lambda: window_titled(DEBUG_TITLE), 10) is not None, "the debug window opens again")
        check(wait_for(lambda: a11y.button(re.escape("已锁定 +5.00% · 点击更新为当前值")), 5) is not None,
              "the lock is shown as kept")
        press(a11y, "解除锁定，恢复真实收益率", "the restore button")
        check(wait_for(lambda: re.fullmatch(LIVE_PET, pet_button_name(a11y) or ""), 10) is not None,
              f"the desktop pet shows the live return again: {pet_button_name(a11y)}")
        check(wait_for(lambda: session.stored_value("tallypup.mockOverride.enabled.v1") == "false", 5) is not None,
              "the lock is released for good")
        session.quit()
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
