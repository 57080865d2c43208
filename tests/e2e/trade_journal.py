#!/usr/bin/python3
"""The trade journal end to end: the real program under an X server with a
window manager, against local fakes, two trades seeded in its settings. From
the dashboard's trade tab a trade is added through the editor's widgets as a
user fills them (the date through the date field's popover by keyboard: the
year typed, the month from its menu, the day with the arrow keys; sell,
futures with preset and own reasons, name, code, prices, quantity, a note),
then edited (price and quantity); a seeded one is deleted through its
confirmation, and the note of another is edited while its long numbers stay
exact. After a restart the journal is stored as expected and the table
lists it.

Usage: trade_journal.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import datetime
import re
import sys
import time
import uuid

from tallypup_e2e import (COMPACT, SKIP, START, FakeServices, Session, accessibility_or_skip, arguments, check, finish,
                          frame_is, ini_data, keep_screenshot, keys, open_dashboard, run, wait_for, window_titled)

KEY = "tallypup.tradeRecords.v1"
# Stored dates count seconds from 2001-01-01 UTC.
REFERENCE_OFFSET = 978307200
LIVE_PET = r"上涨宠物，总收益 \+\d+\.\d\d%"
NEW_SHEET, EDIT_SHEET = "新增交易记录", "编辑交易记录"
DAY = datetime.date(2025, 3, 14)


def seeded(day, name, symbol, price, quantity, **extra):
    moment = datetime.datetime(2024, 3, day, 4, 0, tzinfo=datetime.timezone.utc).timestamp()
    record = {"id": str(uuid.uuid4()).upper(), "date": moment - REFERENCE_OFFSET, "type": "buy", "category": "spot",
              "name": name, "symbol": symbol, "price": price, "quantity": quantity, "amount": price * quantity,
              "note": ""}
    record.update(extra)
    return record


# One to delete; one whose note alone is edited, its numbers not round.
DOOMED = seeded(5, "中国平安", "sh601318", 45.6, 300)
KEPT = seeded(2, "腾讯控股", "hk00700", 388.123456789, 0.0001, note="零股")
KEPT_NOTE = "零股，留作观察"


def local_day(record):
    return datetime.datetime.fromtimestamp(record["date"] + REFERENCE_OFFSET).date()


def main():
    options = arguments()
    a11y = accessibility_or_skip()
    if a11y is None:
        return SKIP

    services = FakeServices()
    session = Session(options.app, services)

    def stored():
        return session.stored_json(KEY) or []

    def date_button(dialog):
        node = a11y.one("push button", r"日期 \d{4}-\d\d-\d\d", root=dialog)
        return node.name if node is not None else ""

    def fill(dialog, field, text):
        node = a11y.one("text", re.escape(field), root=dialog)
        if check(node is not None, f"the editor has the field {field}"):
            a11y.reveal(node, dialog)
            a11y.type_into(node, text)
            check(wait_for(lambda: a11y.text_of(node) == text, 3) is not None,
                  f"{field} holds what was typed: {a11y.text_of(node)!r}")

    def choose(dialog, name):
        """Clicks a segment or a reason chip, as a user does."""
        node = a11y.one("check box", re.escape(name), root=dialog)
        if check(node is not None, f"the editor offers {name}"):
            a11y.reveal(node, dialog)
            a11y.click(node)
            check(wait_for(lambda: a11y.is_checked(node), 3) is not None, f"{name} is chosen")

    def close_with(dialog, title, button):
        node = a11y.button(re.escape(button), root=dialog)
        if check(node is not None and a11y.has_state(node, "enabled"), f"{button} is offered and enabled"):
            a11y.press(node)
        return check(wait_for(lambda: a11y.one("dialog", title) is None, 5) is not None, f"{button} closes the sheet")

    def open_editor(row_pattern):
        row = wait_for(lambda: a11y.one_showing("table row", row_pattern), 5)
        edit = a11y.button("编辑", root=row) if row is not None else None
        if not check(edit is not None, f"the row {row_pattern} has its 编辑 button"):
            return None
        a11y.press(edit)
        return a11y.wait("dialog", EDIT_SHEET, 5)

    try:
        session.start_desktop()
        session.write_settings({KEY: ini_data([DOOMED, KEPT])})
        session.start()
        check(frame_is((*START, *COMPACT), 15), "the pet starts compact")
        wait_for(lambda: a11y.one("push button", LIVE_PET), 15)
        check(open_dashboard(a11y) is not None, "a click on the pet opens the dashboard")
        a11y.press(a11y.one("page tab", "交易记录"))
        check(wait_for(lambda: len([n for n in a11y.showing_names("table row") if n.startswith("日期 ")]) == 2, 5),
              "the two seeded trades are listed")

        # ---- A new trade, through the widgets ----
        a11y.press(a11y.button("添加交易记录"))
        dialog = a11y.wait("dialog", NEW_SHEET, 5)
        if dialog is None:
            raise RuntimeError("添加交易记录 did not open the editor")
        check(a11y.one("label", "添加交易记录", root=dialog) is not None, "the sheet is titled 添加交易记录")
        today = date_button(dialog)
        check(today == "日期 " + datetime.date.today().isoformat(), f"a new trade starts today: {today}")

        # The popover: focus starts on the chosen day; back five stops to the year field.
        a11y.click(a11y.one("push button", r"日期 .*", root=dialog))
        time.sleep(0.4)
        keys(*["shift+Tab"] * 5, "ctrl+a")
        run("xdotool", "type", "--delay", "30", str(DAY.year))
        check(wait_for(lambda: date_button(dialog).startswith(f"日期 {DAY.year}-"), 3) is not None,
              f"typing the year moves the date at once: {date_button(dialog)}")
        keys("Tab", "space")
        time.sleep(0.3)
        keys(*["Down"] * DAY.month, "Return")
        check(wait_for(lambda: date_button(dialog).startswith(f"日期 {DAY.year}-{DAY.month:02d}-"), 3) is not None,
              f"the month menu sets the month: {date_button(dialog)}")
        # On to the chosen day, then the arrows.
        keys(*["Tab"] * 4)
        shown = int(date_button(dialog)[-2:] or 0)
        keys(*["Right" if DAY.day > shown else "Left"] * abs(DAY.day - shown))
        check(wait_for(lambda: date_button(dialog) == f"日期 {DAY.isoformat()}", 3) is not None,
              f"the arrow keys pick the day: {date_button(dialog)}")
        keys("Tab", "space")
        time.sleep(0.3)

        choose(dialog, "卖出")
        choose(dialog, "期货")
        choose(dialog, "突破")
        fill(dialog, "入场理由 自行添加", "缩量企稳")
        add = a11y.button(re.escape("入场理由 添加"), root=dialog)
        if check(add is not None, "the entry reasons have their add button"):
            a11y.click(add)
            check(wait_for(lambda: a11y.one("check box", "缩量企稳", root=dialog), 3) is not None
                  and a11y.is_checked(a11y.one("check box", "缩量企稳", root=dialog)),
                  "an own reason becomes a chosen chip")
        choose(dialog, "均线破位")
        fill(dialog, "名称", "沪铜主力")
        fill(dialog, "代码", "CU2505")
        fill(dialog, "买入价", "72450")
        fill(dialog, "卖出价", "73120")
        fill(dialog, "数量", "2")
        note = a11y.one("text", "备注", root=dialog)
        if check(note is not None, "the editor has its note"):
            a11y.reveal(note, dialog)
            a11y.type_into(note, "分两笔止盈")
        check(wait_for(lambda: a11y.one("label", "备注字数 5/250", root=dialog), 3) is not None,
              "the note's counter reads 5/250")
        check(wait_for(lambda: a11y.one("label", r"参考盈亏 \+1\.34K CNY", root=dialog), 3) is not None,
              "the reference profit reads +1.34K CNY")
        keep_screenshot(options.artifacts, "e2e-trade-journal-editor.png", window_titled(NEW_SHEET))
        close_with(dialog, NEW_SHEET, "保存记录")

        def added():
            return next((r for r in stored() if r.get("name") == "沪铜主力"), None)
        record = wait_for(added, 5) or {}
        check(local_day(record) == DAY if record else False, f"the new trade is stored on {DAY}: {record}")
        check({k: record.get(k) for k in ("type", "category", "symbol", "price", "buyPrice", "sellPrice", "quantity",
                                          "amount", "entryReasons", "exitReasons", "note")}
              == {"type": "sell", "category": "futures", "symbol": "CU2505", "price": 73120, "buyPrice": 72450,
                  "sellPrice": 73120, "quantity": 2, "amount": 146240, "entryReasons": ["突破", "缩量企稳"],
                  "exitReasons": ["均线破位"], "note": "分两笔止盈"},
              f"the new trade is stored as typed: {record}")

        # ---- Edit it: price and quantity ----
        dialog = open_editor(r"日期 2025-03-14，.*沪铜主力.*")
        if check(dialog is not None, "编辑 opens the trade's editor"):
            check(date_button(dialog) == f"日期 {DAY.isoformat()}", "it opens on the trade's day")
            fill(dialog, "卖出价", "73500")
            fill(dialog, "数量", "3")
            close_with(dialog, EDIT_SHEET, "保存记录")
        edited = wait_for(lambda: (added() or {}).get("quantity") == 3 and added(), 5) or {}
        check(edited.get("id") == record.get("id") and edited.get("price") == 73500 and edited.get("sellPrice") == 73500
              and edited.get("amount") == 220500 and edited.get("buyPrice") == 72450
              and edited.get("date") == record.get("date") and edited.get("entryReasons") == ["突破", "缩量企稳"],
              f"the edit keeps the trade and changes its price and quantity: {edited}")

        # ---- Delete a seeded one, through its confirmation ----
        dialog = open_editor(r"日期 .*中国平安.*")
        if check(dialog is not None, "编辑 opens the seeded trade"):
            a11y.press(a11y.button("删除记录", root=dialog))
            confirm = a11y.wait("alert", "删除这条交易记录？", 5)
            if check(confirm is not None, "删除记录 asks first"):
                check(a11y.one("label", "删除后无法从应用内恢复。", root=confirm) is not None, "and says it is final")
                a11y.press(a11y.button("取消", root=confirm))
                check(wait_for(lambda: a11y.one("alert", "删除这条交易记录？") is None, 3) is not None
                      and a11y.one("dialog", EDIT_SHEET) is not None, "取消 keeps the sheet open")
                a11y.press(a11y.button("删除记录", root=dialog))
                confirm = a11y.wait("alert", "删除这条交易记录？", 5)
                if confirm is not None:
                    a11y.press(a11y.button("删除", root=confirm))
                check(wait_for(lambda: a11y.one("dialog", EDIT_SHEET) is None, 5) is not None, "删除 closes the sheet")
        check(wait_for(lambda: all(r.get("id") != DOOMED["id"] for r in stored()), 5) is not None,
              "the deleted trade leaves the journal")

        # ---- Only the note of a trade with long numbers: the numbers stay exact ----
        dialog = open_editor(r"日期 .*腾讯控股.*")
        if check(dialog is not None, "编辑 opens the trade with long numbers"):
            fields = {name: a11y.one("text", name, root=dialog) for name in ("买入价", "数量")}
            check({name: a11y.text_of(node) for name, node in fields.items() if node is not None}
                  == {"买入价": "388.123456789", "数量": "0.0001"}, "its numbers open whole, never rounded to 0")
            note = a11y.one("text", "备注", root=dialog)
            if note is not None:
                a11y.reveal(note, dialog)
                a11y.type_into(note, KEPT_NOTE)
            close_with(dialog, EDIT_SHEET, "保存记录")
        check(wait_for(lambda: any(r.get("note") == KEPT_NOTE for r in stored()), 5) is not None, "the new note is stored")

        # ---- After a restart ----
        check(session.quit() == 0, "the program ends cleanly")
        journal = {r.get("id"): r for r in stored()}
        check(set(journal) == {record.get("id"), KEPT["id"]}, f"the journal holds the edited and the kept trade: {journal}")
        # A save names the buy price beside the price; every number as it was.
        check(journal.get(KEPT["id"]) == dict(KEPT, note=KEPT_NOTE, buyPrice=KEPT["price"]),
              f"a trade whose note alone was edited keeps its numbers exactly: {journal.get(KEPT['id'])}")
        session.start()
        check(frame_is((*START, *COMPACT), 15), "the second run starts compact")
        wait_for(lambda: a11y.one("push button", LIVE_PET), 15)
        check(open_dashboard(a11y) is not None, "the dashboard opens again")
        a11y.press(a11y.one("page tab", "交易记录"))
        rows = wait_for(lambda: [n for n in a11y.showing_names("table row") if n.startswith("日期 ")] or None, 5) or []
        check(len(rows) == 2 and rows[1].startswith(f"日期 {local_day(KEPT)}，类型 买入，种类 现货，名称 / 代码 腾讯控股 HK00700"),
              f"the table lists two trades, newest first: {rows}")
        check(rows[:1] == ["日期 2025-03-14，类型 卖出，种类 期货，名称 / 代码 沪铜主力 CU2505，入场理由 突破、缩量企稳，"
                           "出场理由 均线破位，买入价 72450，卖出价 73500，数量 3，参考盈亏 +3.15K CNY，备注 分两笔止盈"],
              "the edited trade reads every column")
        time.sleep(0.4)
        keep_screenshot(options.artifacts, "e2e-trade-journal.png")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
