#!/usr/bin/python3
"""Typing a price band end to end: the real program with one holding of
贵州茅台 quoted at ¥1688, its services on a local fake. In the price-alert
editor a text that is no price stays as typed with its reason and keeps
保存监控 off; then 2500, above the slider's top (about 2026), is typed into
涨到提醒 key by key and saved without leaving the box: the stored band ends
at 2500, not at 2, 25 or 250 on the way, nor at the slider's end.

Usage: alert_band_typing.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import os
import sys

from tallypup_e2e import (SKIP, FakeServices, Session, accessibility_or_skip, arguments, check, finish, ini_data,
                          open_dashboard, pet_window, screen_region, wait_for)

POSITION_ID = "6F9619FF-8B86-D011-B42D-00C04FC964FF"
POSITION = {"id": POSITION_ID, "name": "贵州茅台", "value": 168800, "change": 1.5, "symbol": "sh600519",
            "quantity": 100}


def stored_band(session):
    rules = session.stored_json("tallypup.priceAlerts.v1") or []
    return next(((r.get("lowerPrice"), r.get("upperPrice")) for r in rules if r.get("positionID") == POSITION_ID),
                None)


def main():
    options = arguments()
    a11y = accessibility_or_skip()
    if a11y is None:
        return SKIP

    session = Session(options.app, FakeServices())
    try:
        session.start_desktop()
        session.write_settings({"tallypup.positions.v1": ini_data([POSITION])})
        session.start()
        if not check(wait_for(pet_window, 20) is not None, "the pet shows"):
            return finish()
        check(open_dashboard(a11y) is not None, "a click on the pet opens the dashboard")
        row = wait_for(lambda: a11y.one_showing("table row", r"贵州茅台 .*最新价 1688.*"), 15)
        bell = wait_for(lambda: a11y.button("设置价格监控", root=row), 5) if row is not None else None
        if not check(bell is not None, "the quoted holding offers 设置价格监控"):
            return finish()
        a11y.press(bell)
        dialog = a11y.wait("dialog", "价格提醒", 5)
        if not check(dialog is not None, "the bell opens the price-alert editor"):
            return finish()
        upper = a11y.one("text", "涨到提醒", root=dialog)
        save = a11y.button("保存监控", root=dialog)
        if not check(upper is not None and save is not None, "the editor has 涨到提醒 and 保存监控"):
            return finish()

        def shoot(name):
            path = os.path.join(options.artifacts, name)
            check(screen_region(a11y.extents(dialog), path), f"screenshot saved to {path}")

        a11y.type_into(upper, "25x0")
        check(wait_for(lambda: a11y.one("label", "不是数字", root=dialog), 3) is not None,
              "a stray letter is refused with its reason under the box")
        check(a11y.text_of(upper) == "25x0", f"and stays as typed: {a11y.text_of(upper)}")
        check(not a11y.has_state(save, "enabled"), "保存监控 is off while a price is refused")
        shoot("e2e-alert-band-refused.png")

        a11y.type_into(upper, "2500")
        check(wait_for(lambda: a11y.one("label", r"\+48\.10%", root=dialog), 3) is not None,
              "the box reads 2500's distance from 1688")
        check(a11y.has_state(save, "enabled"), "a price above the slider's top may be saved")
        shoot("e2e-alert-band-typed.png")
        a11y.press(save)
        check(wait_for(lambda: a11y.one("dialog", "价格提醒") is None, 5) is not None, "保存监控 closes the editor")
        band = wait_for(lambda: stored_band(session), 5)
        check(band == (1637, 2500), f"the stored band ends at the typed 2500: {band}")
        check(session.quit() == 0, "the program ends cleanly")
        check(stored_band(session) == (1637, 2500), f"and the band is in the settings file: {stored_band(session)}")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
