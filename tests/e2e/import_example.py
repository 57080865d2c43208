#!/usr/bin/python3
"""Applying the import example over real holdings end to end: the real program
with an A-share (quantity, cost and a price band), a Hong Kong and a US holding
stored. In the positions editor 查看免登录示例 fills the review; 更新仓位（保留美股）
would put made-up rows in place of the A-share and the Hong Kong holding, so
it asks first, naming them and saying the rows are made up. 取消 keeps every
holding, also after a restart; asked again, 删除 writes the example's rows and
keeps the US holding after them, and the status says they are made up.

Usage: import_example.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import os
import re
import sys
import time

from positions_editor import close_editor, editor_window, open_editor, row_names
from tallypup_e2e import (SKIP, FakeServices, Session, accessibility_or_skip, arguments, check, finish, ini_data,
                          pet_window, screenshot, wait_for)

MOUTAI_ID = "6F9619FF-8B86-D011-B42D-00C04FC964FF"
HOLDINGS = [
    {"id": MOUTAI_ID, "name": "贵州茅台", "value": 168800, "change": 1.5, "symbol": "sh600519",
     "quantity": 100, "costPrice": 1500},
    {"id": "7A9619FF-8B86-D011-B42D-00C04FC964FF", "name": "腾讯控股", "value": 30000, "change": -1,
     "symbol": "hk00700", "quantity": 100, "costPrice": 300},
    {"id": "8B9619FF-8B86-D011-B42D-00C04FC964FF", "name": "苹果", "value": 2000, "change": 0.5,
     "symbol": "usAAPL", "quantity": 10, "costPrice": 150},
]
BAND = {"positionID": MOUTAI_ID, "lowerPrice": 1500, "upperPrice": 1900, "isEnabled": True}
QUESTION = "删除 2 条持仓？"
APPLY = "更新仓位（保留美股）"


def stored(session):
    """(name, symbol, quantity, cost) of the stored holdings, in order."""
    positions = session.stored_json("tallypup.positions.v1")
    if not isinstance(positions, list):
        return None
    return [(p.get("name"), p.get("symbol"), p.get("quantity"), p.get("costPrice")) for p in positions]


def stored_bands(session):
    return [band.get("positionID") for band in session.stored_json("tallypup.priceAlerts.v1") or []]


def ask(a11y):
    """Loads the example and presses apply; the question that comes up, or None."""
    example = a11y.wait("push button", "查看免登录示例", 10)
    if not check(example is not None, "the screenshot card offers the example"):
        return None
    a11y.press(example)
    apply = wait_for(lambda: (a11y.showing(a11y.named(re.escape(APPLY), "push button")) or [None])[0], 10)
    if not check(apply is not None, "the review offers to apply the example"):
        return None
    a11y.press(apply)
    return a11y.wait("alert", re.escape(QUESTION), 5)


def main():
    options = arguments()
    a11y = accessibility_or_skip(("openbox", "xdotool", "xprop", "xwininfo", "import"))
    if a11y is None:
        return SKIP

    session = Session(options.app, FakeServices())
    held = [(p["name"], p["symbol"], p["quantity"], p["costPrice"]) for p in HOLDINGS]
    try:
        session.start_desktop()
        session.write_settings({"tallypup.positions.v1": ini_data(HOLDINGS),
                                "tallypup.priceAlerts.v1": ini_data([BAND])})
        if not check(open_editor(session, a11y), "the positions editor opens"):
            return finish()

        question = ask(a11y)
        if not check(question is not None, "applying the example asks first"):
            return finish()
        check(a11y.one("label", r"将用虚构示例替换「贵州茅台、腾讯控股」.*", root=question) is not None,
              "the question names the holdings that would go, and says what replaces them is made up")
        check(a11y.button("删除", root=question) is not None and a11y.button("取消", root=question) is not None,
              "it offers 删除 and 取消")
        time.sleep(0.3)
        window = editor_window()
        check(window is not None and screenshot(window, os.path.join(options.artifacts, "e2e-import-example-confirm.png")),
              "the question is kept as a picture")
        a11y.press(a11y.button("取消", root=question))
        check(wait_for(lambda: a11y.one("alert", re.escape(QUESTION)) is None, 3) is not None, "取消 closes the question")
        check(a11y.showing(a11y.named(re.escape(APPLY), "push button")), "and the review stays")
        check(row_names(a11y)[-3:] == ["贵州茅台", "腾讯控股", "苹果"], f"the holdings stay as rows: {row_names(a11y)}")
        check(close_editor(session, a11y), "the editor closes and the program ends")
        check(stored(session) == held, f"every holding is stored as it was: {stored(session)}")

        # ---- After a restart ----
        session.start()
        check(wait_for(pet_window, 20) is not None, "the program starts again")
        time.sleep(2)
        check(session.quit() == 0, "and ends cleanly")
        check(stored(session) == held, f"after the restart every holding is there: {stored(session)}")
        check(stored_bands(session) == [MOUTAI_ID], f"with its price band: {stored_bands(session)}")

        # ---- Asked again, 删除 applies ----
        if check(open_editor(session, a11y), "the editor opens again"):
            question = ask(a11y)
            if check(question is not None, "the example asks again"):
                a11y.press(a11y.button("删除", root=question))
                expected = [("纳指科技ETF景顺", "sz159509", None, None), ("纳指ETF广发", "sz159941", None, None),
                            ("中概互联网ETF", "sh513050", None, None), held[2]]
                check(wait_for(lambda: stored(session) == expected, 5) is not None,
                      f"删除 writes the example's rows, then the US holding: {stored(session)}")
                check(a11y.wait("label", re.escape("已用虚构示例替换旧仓位，并保留 1 条美股仓位"), 5) is not None,
                      "the status says the holdings were replaced by made-up ones")
            close_editor(session, a11y)
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
