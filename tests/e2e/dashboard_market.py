#!/usr/bin/python3
"""The market tab, the trade-record table and the holding editor end to end: the
real program under an X server with a window manager, its quote services on a
local fake, three trade records seeded in its settings. Through the
accessibility bus: the index cards, the position rows with their figures and
session tags, the trade table's rows and buttons. From a position row the
holding editor buys and sells through its adjustment fields and saves; the
holding is found again after a restart. The price-alert editor opens from a
row with a price and is cancelled; opened again, a band set through a price
box and the slider's arrow keys is saved, kept by the store across the
restart, shown again by the editor, and deleted from it.

Usage: dashboard_market.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import datetime
import os
import re
import sys
import time
import uuid

from tallypup_e2e import (QUOTES, SKIP, FakeServices, Session, accessibility_or_skip, arguments, check, finish,
                          frame_is, ini_data, key, keys, minute_trend_route, open_dashboard, pet_window,
                          screenshot, wait_for, COMPACT, START)

PHASE = "(盘前交易|已开市|午间休市|盘后交易|隔夜交易|休市|未设置)"
LAST_PRICES = {"sh600519": 1688.0, "sz300750": 190.5, "hk00700": 388.2}
# Every default index priced, as the quote service sends them.
INDEX_QUOTES = {
    "s_sz399001": "51~深证成指~399001~10876.51~-20.10~-0.18~345678901~43210987~~",
    "s_sz399006": "51~创业板指~399006~2210.30~5.60~0.25~123456789~23456789~~",
    "s_sh000688": "1~科创50~000688~1012.45~-3.21~-0.32~23456789~3456789~~",
    "s_sh000300": "1~沪深300~000300~3921.07~8.80~0.22~98765432~12345678~~",
}
INDEX_NAMES = ("上证指数", "深证成指", "创业板指", "科创50", "沪深300")
REFERENCE_OFFSET = 978307200


def trade(day, kind, name, symbol, price, quantity, **extra):
    """One stored trade record, dated at noon Beijing time."""
    moment = datetime.datetime(2026, 3, day, 4, 0, tzinfo=datetime.timezone.utc).timestamp()
    record = {"id": str(uuid.uuid4()).upper(), "date": moment - REFERENCE_OFFSET, "type": kind, "category": "spot",
              "name": name, "symbol": symbol, "price": price, "quantity": quantity, "amount": price * quantity,
              "note": ""}
    record.update(extra)
    return record


TRADES = [
    trade(12, "sell", "贵州茅台", "sh600519", 1700, 100, buyPrice=1650, exitReasons=[" 止盈 "], note="分批卖出"),
    trade(10, "buy", "宁德时代", "sz300750", 188.5, 200, entryReasons=["突破", " 回踩 "]),
    trade(9, "buy", "沪铜主力", "", 72450, 2, category="futures"),
]


def local_day(record):
    """The record's date as the program writes it, in this machine's zone."""
    return datetime.datetime.fromtimestamp(record["date"] + REFERENCE_OFFSET).strftime("%Y-%m-%d")


def stored_moutai(session):
    positions = session.stored_json("tallypup.positions.v1") or []
    return next((p for p in positions if p.get("symbol") == "sh600519"), None)


def stored_alerts(session):
    """The stored price-alert rules by holding id, each as the fields a rule is made of."""
    rules = session.stored_json("tallypup.priceAlerts.v1") or []
    return {r.get("positionID"): {k: r.get(k) for k in ("lowerPrice", "upperPrice", "isEnabled")} for r in rules}


def main():
    options = arguments()
    a11y = accessibility_or_skip()
    if a11y is None:
        return SKIP

    services = FakeServices(routes=[minute_trend_route(LAST_PRICES)], quotes=dict(QUOTES, **INDEX_QUOTES))
    session = Session(options.app, services)
    try:
        session.start_desktop()
        session.write_settings({"tallypup.tradeRecords.v1": ini_data(TRADES)})
        session.start()
        check(frame_is((*START, *COMPACT), 15), "the pet starts compact")
        if pet_window() is None:
            raise RuntimeError("the pet window never showed")
        wait_for(lambda: a11y.one("push button", r"上涨宠物，总收益 \+\d+\.\d\d%"), 15)

        panel = open_dashboard(a11y)
        check(panel is not None, "a click on the pet opens the dashboard")

        # ---- Summary, index cards, rows ----
        labels = a11y.showing_names("label")
        check("持仓总市值" in labels and any(re.fullmatch(r"¥\d+\.\d\d万", n) for n in labels),
              f"the summary shows the total value in 万: {labels[:12]}")
        check(a11y.one("label", r"\+\d+\.\d\d%") is not None, "the summary shows today's return")
        check(wait_for(lambda: a11y.one("label", r"\d\d:\d\d:\d\d 更新"), 10) is not None,
              "the status line names the time of the last update")
        def index_cards():
            cards = [n for n in a11y.names("list item") if n.split("，")[0] in INDEX_NAMES]
            return cards if len(cards) == 5 and not cards[0].endswith("--") else None

        cards = wait_for(index_cards, 10) or []
        check(cards == ["上证指数，3365.98，+12.34  +0.37%", "深证成指，10876.51，-20.10  -0.18%",
                            "创业板指，2210.3，+5.60  +0.25%", "科创50，1012.45，-3.21  -0.32%",
                            "沪深300，3921.07，+8.80  +0.22%"], f"the index cards read name, level and change: {cards}")
        rows = wait_for(lambda: [n for n in a11y.showing_names("table row") if "最新价 1688" in n], 10) \
            and a11y.showing_names("table row")
        expected = [rf"贵州茅台 SH600519，最新价 1688，当日涨跌 \+1\.50%，{PHASE}，持仓金额 ¥5\.20万",
                    rf"宁德时代 SZ300750，最新价 190\.5，当日涨跌 -0\.80%，{PHASE}，持仓金额 ¥3\.80万",
                    rf"腾讯控股 HK00700，最新价 388\.2，当日涨跌 \+0\.60%，{PHASE}，持仓金额 ¥\d+\.\d\d万"]
        check(rows is not None and len(rows) == 3 and all(re.fullmatch(e, r) for e, r in zip(expected, rows)),
              f"each holding's row reads name, code, price, change, phase and value: {rows}")
        moutai_row = a11y.one_showing("table row", r"贵州茅台 .*")
        check(moutai_row is not None and a11y.one("chart", r"贵州茅台 分时，最新 1688，.*", root=moutai_row) is not None,
              "the row holds the holding's intraday chart")
        window = pet_window()
        if window is not None:
            time.sleep(0.6)
            shot = os.path.join(options.artifacts, "e2e-dashboard-market.png")
            check(screenshot(window, shot), f"screenshot saved to {shot}")

        # ---- The trade-record table ----
        a11y.press(a11y.one("page tab", "交易记录"))
        trade_rows = wait_for(lambda: [n for n in a11y.showing_names("table row") if n.startswith("日期 ")], 5) or []
        check(len(trade_rows) == 3, f"three trade records are listed: {trade_rows}")
        check(trade_rows[:1] == [f"日期 {local_day(TRADES[0])}，类型 卖出，种类 现货，名称 / 代码 贵州茅台 SH600519，"
                                 "入场理由 --，出场理由 止盈，买入价 1650，卖出价 1700，数量 100，参考盈亏 +5K CNY，备注 分批卖出"],
              "the newest record reads every column, its reference profit in its market's currency")
        check(any(r.startswith(f"日期 {local_day(TRADES[1])}，类型 买入，种类 现货，名称 / 代码 宁德时代 SZ300750，"
                               "入场理由 突破、回踩") for r in trade_rows), "reasons are trimmed and joined with 、")
        check(any("种类 期货，名称 / 代码 沪铜主力，" in r and "参考盈亏 --" in r for r in trade_rows),
              "a futures record without a code and without a sell price")
        if window is not None:
            time.sleep(0.4)
            shot = os.path.join(options.artifacts, "e2e-dashboard-trades.png")
            check(screenshot(window, shot), f"screenshot saved to {shot}")
        new_record = a11y.button("添加交易记录")
        if check(new_record is not None, "the table offers 添加交易记录"):
            a11y.press(new_record)
            check(a11y.wait("dialog", "新增交易记录", 5) is not None, "添加交易记录 opens the new-record sheet")
            key("Escape")
            wait_for(lambda: a11y.one("dialog", "新增交易记录") is None, 5)
        first_row = a11y.one_showing("table row", r"日期 .*贵州茅台.*")
        edit = a11y.button("编辑", root=first_row) if first_row is not None else None
        if check(edit is not None, "each record has its 编辑 button"):
            a11y.press(edit)
            check(a11y.wait("dialog", "编辑交易记录", 5) is not None, "编辑 opens the record's editor sheet")
            key("Escape")
            wait_for(lambda: a11y.one("dialog", "编辑交易记录") is None, 5)
        a11y.press(a11y.one("page tab", "持仓行情"))

        # ---- Buy and sell through the holding editor ----
        def edit_moutai(steps):
            row = wait_for(lambda: a11y.one_showing("table row", r"贵州茅台 .*"), 5)
            button = a11y.button("编辑持仓信息", root=row) if row is not None else None
            if not check(button is not None, "the row has its 编辑持仓信息 button"):
                return None
            a11y.press(button)
            dialog = a11y.wait("dialog", "调整持仓", 5)
            if not check(dialog is not None, "the edit button opens the holding editor"):
                return None
            for name, text in steps:
                if name in ("加仓", "减仓"):
                    a11y.click(a11y.button(name, root=dialog))
                    continue
                field = a11y.one("text", re.escape(name), root=dialog)
                if check(field is not None, f"the editor has the field {name}"):
                    a11y.type_into(field, text)
            return dialog

        dialog = edit_moutai([("数量", "100"), ("均价成本 CNY", "1500"), ("本次数量", "100"), ("成交价 CNY", "1600")])
        if dialog is not None:
            check(wait_for(lambda: a11y.one("label", r"保存后数量 200，均价成本 1550.*", root=dialog), 3) is not None,
                  "buying 100 at 1600 previews 200 at an average of 1550")
            a11y.press(a11y.button("保存持仓", root=dialog))
            check(wait_for(lambda: a11y.one("dialog", "调整持仓") is None, 5) is not None, "保存持仓 closes the editor")
        bought = wait_for(lambda: (stored_moutai(session) or {}).get("quantity") == 200 and stored_moutai(session), 5)
        check(bought and bought.get("costPrice") == 1550, f"the bought holding is stored: {stored_moutai(session)}")

        dialog = edit_moutai([("减仓", None), ("本次数量", "50"), ("成交价 CNY", "1700")])
        if dialog is not None:
            a11y.press(a11y.button("保存持仓", root=dialog))
            wait_for(lambda: a11y.one("dialog", "调整持仓") is None, 5)
        sold = wait_for(lambda: (stored_moutai(session) or {}).get("quantity") == 150 and stored_moutai(session), 5)
        check(sold and sold.get("costPrice") == 1550, f"selling 50 keeps the average cost: {stored_moutai(session)}")
        check(wait_for(lambda: a11y.one_showing("table row", r"贵州茅台 .*持仓金额 ¥25\.32万"), 5) is not None,
              "the row values the 150 shares at the latest price")

        # ---- The price-alert editor opens from a row with a price, and cancels ----
        row = a11y.one_showing("table row", r"贵州茅台 .*")
        bell = a11y.button("设置价格监控", root=row) if row is not None else None
        if check(bell is not None, "a row with a price offers 设置价格监控"):
            a11y.press(bell)
            alert = a11y.wait("dialog", "价格提醒", 5)
            if check(alert is not None, "the bell opens the price-alert editor"):
                a11y.press(a11y.button("取消", root=alert))
                check(wait_for(lambda: a11y.one("dialog", "价格提醒") is None, 5) is not None, "取消 closes it")

        # ---- A band set in the editor is kept by the store ----
        def alert_editor(bell_name):
            row = wait_for(lambda: a11y.one_showing("table row", r"贵州茅台 .*"), 5)
            bell = wait_for(lambda: a11y.button(bell_name, root=row), 5) if row is not None else None
            if not check(bell is not None, f"the row's bell reads {bell_name}"):
                return None
            a11y.press(bell)
            return a11y.wait("dialog", "价格提醒", 5)

        def band(dialog):
            fields = [a11y.one("text", name, root=dialog) for name in ("跌到提醒", "涨到提醒")]
            slider = a11y.one("slider", "价格监控区间", root=dialog)
            return [a11y.text_of(node) if node is not None else None for node in fields] + \
                [slider.description if slider is not None else None]

        moutai_id = (stored_moutai(session) or {}).get("id")
        alert = alert_editor("设置价格监控")
        if check(alert is not None, "the bell opens the editor again"):
            check(band(alert) == ["1637", "1739", "1637.000000 到 1739.000000"],
                  f"a new band is ±3% of 1688 in whole steps: {band(alert)}")
            a11y.type_into(a11y.one("text", "跌到提醒", root=alert), "1600")
            # Back to the slider, on its upper thumb; five steps up.
            keys("shift+Tab", *["Right"] * 5)
            check(wait_for(lambda: band(alert) == ["1600", "1744", "1600.000000 到 1744.000000"], 3) is not None,
                  f"the typed price and the slider's steps set the band: {band(alert)}")
            check(a11y.one("label", r"-5\.21%", root=alert) is not None and a11y.one("label", r"\+3\.32%", root=alert)
                  is not None, "each box reads its distance from the latest price")
            a11y.press(a11y.button("保存监控", root=alert))
            check(wait_for(lambda: a11y.one("dialog", "价格提醒") is None, 5) is not None, "保存监控 closes it")
        wanted = {"lowerPrice": 1600, "upperPrice": 1744, "isEnabled": True}
        check(wait_for(lambda: stored_alerts(session).get(moutai_id) == wanted, 5) is not None,
              f"the band is stored for the holding: {stored_alerts(session)}")
        check(wait_for(lambda: a11y.button("已开启价格监控", root=a11y.one_showing("table row", r"贵州茅台 .*")), 5)
              is not None, "the row's bell shows the alert is on")

        # ---- After a restart the holding is still there ----
        check(session.quit() == 0, "the program ends cleanly")
        check(stored_alerts(session).get(moutai_id) == wanted, "the band is in the settings file after quitting")
        session.start()
        check(frame_is((*START, *COMPACT), 15), "the second run starts compact")
        wait_for(lambda: a11y.one("push button", r"上涨宠物，总收益 \+\d+\.\d\d%"), 15)
        check(open_dashboard(a11y) is not None, "the dashboard opens again")
        check(wait_for(lambda: a11y.one_showing("table row", r"贵州茅台 SH600519，最新价 1688，.*持仓金额 ¥25\.32万"), 10)
              is not None, "after a restart the row shows the stored holding")
        dialog = edit_moutai([])
        if dialog is not None:
            quantity = a11y.one("text", "数量", root=dialog)
            cost = a11y.one("text", "均价成本 CNY", root=dialog)
            check(quantity is not None and a11y.text_of(quantity) == "150" and cost is not None
                  and a11y.text_of(cost) == "1550", "the editor opens with the stored quantity and cost")
            key("Escape")
            wait_for(lambda: a11y.one("dialog", "调整持仓") is None, 5)

        # ---- The band came back with the restart; the editor deletes it ----
        alert = alert_editor("已开启价格监控")
        if check(alert is not None, "the bell opens the editor on the stored band"):
            check(band(alert) == ["1600", "1744", "1600.000000 到 1744.000000"], f"the stored band is shown: {band(alert)}")
            remove = a11y.button("删除监控", root=alert)
            if check(remove is not None, "a stored band can be deleted"):
                a11y.press(remove)
            check(wait_for(lambda: a11y.one("dialog", "价格提醒") is None, 5) is not None, "删除监控 closes it")
        check(wait_for(lambda: moutai_id not in stored_alerts(session), 5) is not None,
              f"the deleted band leaves the store: {stored_alerts(session)}")
        check(wait_for(lambda: a11y.button("设置价格监控", root=a11y.one_showing("table row", r"贵州茅台 .*")), 5)
              is not None, "the row's bell is plain again")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
