#!/usr/bin/python3
"""The user's files end to end: the real program under an X server, under the
desktop's usual umask 022. A clean start leaves the settings file and its
folders owner-only and a last good copy beside it. A 10 MB value in the file
is set aside at the next start, which a SIGTERM while it loads ends cleanly
(exit status 0, the start's writes on disk); the start with such a value is
timed. A byte flipped inside the holdings, the journal and the alerts (the
file itself still reads whole) is mended from the last good copy. One bit
flipped in the holdings' key name brings the holdings back from the last good
copy, which that start leaves as it is; the next start says nothing and takes
the copy again, holdings and all. Then the
settings file is cut in half and FIFOs stand in place of the key file and the
tick file: the program still starts, restores the holdings from the last good
copy and says so, with the FIFOs, in the dashboard's storage notice. Last,
FIFOs in place of the settings file and its lock: the program starts within
seconds, says so, and ends on SIGTERM. Then, on holdings of which one has a
price alert: that holding deleted in the positions editor is gone from the
last good copy at once, and a bit flipped in the holdings' key brings back
the two left, not the deleted one; a bit flipped in a key name into a
character the file writes escaped ('a' → '`') is no damage at the start
after the file was written back that way, and a holding deleted meanwhile
stays deleted; a flipped value of the colours and of the notification
switch the user chose is restored from the copy with a notice naming each.
Last, the program is killed (SIGKILL) ten times at moments from 0 to 0.5 s
after a holding with a price alert is deleted in the editor: each time the
settings file and its copy decode whole (tallypup-settings-file check), and
the next start finds nothing damaged, no alert without its holding, and
takes the file for the copy, lists and all.

Usage: storage.py --app PATH --artifacts DIR --tool tallypup-settings-file (see tallypup_e2e.py).
"""

import datetime
import json
import os
import signal
import stat
import subprocess
import sys
import time

from tallypup_e2e import (SKIP, FakeServices, Session, accessibility_or_skip, arguments, check, finish, ini_data,
                          ini_value, keep_screenshot, open_dashboard, pet_window, tool, wait_for)

POSITIONS = "tallypup.positions.v1"
# "p" (0x70) with its lowest bit flipped.
POSITIONS_FLIPPED = "tallypup.qositions.v1"
HIDDEN = "tallypup.hiddenNews.v1"
HOLDINGS = [{"id": "7F1C2D3E-4B5A-4C6D-8E9F-0A1B2C3D4E5F", "name": "招商银行", "value": 12000, "change": 0.5,
             "symbol": "sh600036"}]
HUGE = "x" * (10 * 1024 * 1024)
TRADES_KEY = "tallypup.tradeRecords.v1"
ALERTS_KEY = "tallypup.priceAlerts.v1"
# Dates count seconds from 2001-01-01 UTC.
TRADES = [{"id": "2B4E6A8C-1D3F-4A5B-9C7D-8E9F0A1B2C3D",
           "date": datetime.datetime(2026, 3, 10, 4, 0, tzinfo=datetime.timezone.utc).timestamp() - 978307200,
           "type": "buy", "category": "spot", "name": "招商银行", "symbol": "sh600036", "price": 40, "quantity": 300,
           "amount": 12000, "note": ""}]
ALERTS = [{"positionID": HOLDINGS[0]["id"], "lowerPrice": 20, "upperPrice": 80, "isEnabled": True}]
# Three holdings, the first with a price alert, and an installation id whose key a flipped bit escapes.
YANGTZE = {"id": "1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D", "name": "长江电力", "value": 30000, "change": 0.2,
           "symbol": "sh600900"}
PINGAN = {"id": "2B3C4D5E-6F7A-4B8C-9D0E-1F2A3B4C5D6E", "name": "中国平安", "value": 20000, "change": -0.4,
          "symbol": "sh601318"}
THREE = [YANGTZE, PINGAN, HOLDINGS[0]]
YANGTZE_ALERT = [{"positionID": YANGTZE["id"], "lowerPrice": 20, "upperPrice": 30, "isEnabled": True}]
ANALYTICS = "tallypup.analytics.installationID.v1"
# 'a' (0x61) with its lowest bit flipped is '`', which the file writes as %60.
ANALYTICS_FLIPPED = "tallypup.`nalytics.installationID.v1"
COLOURS = "tallypup.priceColorStyle.v1"
NOTIFICATIONS = "tallypup.notifications.enabled.v1"
# Seconds between the press of a delete button and the kill: the deletion's writes and the copy's fall in the first.
KILL_DELAYS = [0.0, 0.005, 0.01, 0.02, 0.03, 0.045, 0.06, 0.1, 0.2, 0.5]


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode) if os.path.exists(path) else None


def append_line(path, line):
    with open(path, "a", encoding="utf-8") as handle:
        handle.write(line + "\n")


def flip_a_byte(path, key):
    """Turns the first ':' inside a stored JSON value into ';': the line still reads, the JSON does not."""
    with open(path, encoding="utf-8") as handle:
        lines = handle.read().split("\n")
    for n, line in enumerate(lines):
        if line.startswith(key + "="):
            at = line.index(":", line.index("@ByteArray("))
            lines[n] = line[:at] + ";" + line[at + 1:]
    with open(path, "w", encoding="utf-8") as handle:
        handle.write("\n".join(lines))


def rename_key(path, key, name):
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text.replace("\n" + key + "=", "\n" + name + "=", 1))


def value_in(path, key):
    """A value stored in any settings file (the last good copy, say), as text; None when absent."""
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            if line.startswith(key + "="):
                return ini_value(line.rstrip("\n").split("=", 1)[1])
    return None


def json_in(path, key):
    """A JSON value stored in any settings file; None when absent."""
    text = value_in(path, key)
    return None if text is None else json.loads(text)


def read_bytes(path):
    with open(path, "rb") as handle:
        return handle.read()


def storage_notice(a11y):
    notice = a11y.one("label", "存储状态")
    return (notice.description or "") if notice is not None else ""


def same_alerts(stored):
    return [{k: rule.get(k) for k in ALERTS[0]} for rule in stored or []] == ALERTS


def replace_in_file(path, old, new):
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text.replace(old, new, 1))


def names(holdings):
    return [holding["name"] for holding in holdings or []]


def start_to_dashboard(session, a11y):
    """Starts the program and opens its dashboard; True once it shows."""
    session.start()
    check(wait_for(pet_window, 15) is not None, "the pet appears")
    return check(open_dashboard(a11y) is not None, "the dashboard opens")


def delete_first_holding(a11y):
    """Opens the positions editor from the dashboard and deletes its first row; True once pressed."""
    add = a11y.wait("push button", "添加股票", 10)
    if add is None:
        return False
    a11y.press(add)
    deletes = wait_for(lambda: a11y.showing(a11y.all("push button", "删除持仓")), 10)
    if not deletes:
        return False
    a11y.press(deletes[0])
    return True


def decodes(settings_tool, path):
    """Whether every key of a settings file decodes as the program reads it, and the report."""
    answer = subprocess.run([settings_tool, "check", path], capture_output=True, text=True)
    return answer.returncode == 0, answer.stdout[:600]


def main():
    options = arguments()
    settings_tool = tool(options, "tallypup-settings-file")
    a11y = accessibility_or_skip()
    if a11y is None or settings_tool is None:
        return SKIP
    os.umask(0o022)
    services = FakeServices()
    session = Session(options.app, services)
    config_dir = os.path.dirname(session.settings_file)
    try:
        session.start_desktop()

        # ---- A clean start: owner-only files, and the last good copy ----
        session.write_settings({POSITIONS: ini_data(HOLDINGS), TRADES_KEY: ini_data(TRADES),
                                ALERTS_KEY: ini_data(ALERTS)})
        # Folders an older version (or the umask) left open to every local user.
        os.makedirs(session.data_dir)
        for folder in (config_dir, session.data_dir):
            os.chmod(folder, 0o755)
        session.start()
        check(wait_for(pet_window, 15) is not None, "the pet appears")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        for path, expected in [(session.settings_file, 0o600), (config_dir, 0o700), (session.data_dir, 0o700),
                               (session.settings_file + ".last-good", 0o600)]:
            check(mode(path) == expected, f"{path} is {oct(expected)}: {oct(mode(path) or 0)}")

        # ---- A 10 MB value, and SIGTERM while the program loads ----
        append_line(session.settings_file, f"{HIDDEN}={HUGE}")
        session.start()
        time.sleep(0.3)
        session.app.send_signal(signal.SIGTERM)
        code = session.wait_for_exit(20)
        check(code == 0, f"a SIGTERM while it starts ends it cleanly: exit status {code}")
        check(os.path.getsize(session.settings_file) < 64 * 1024,
              f"the value is out of the settings file: {os.path.getsize(session.settings_file)} bytes")
        recovery = os.path.join(session.data_dir, "recovery")
        copies = [name for name in os.listdir(recovery) if name.startswith(HIDDEN)] if os.path.isdir(recovery) else []
        check(len(copies) == 1 and os.path.getsize(os.path.join(recovery, copies[0])) == len(HUGE),
              f"and kept whole in recovery/: {copies}")
        check(session.stored_json(POSITIONS) == HOLDINGS, "the holdings are as they were")

        # ---- A start with a 10 MB value, timed ----
        append_line(session.settings_file, f"{HIDDEN}={HUGE}")
        began = time.monotonic()
        session.start()
        shown = wait_for(pet_window, 15, interval=0.02)
        print(f"start with a 10 MB value: the pet shows after {time.monotonic() - began:.2f} s")
        check(shown is not None, "the pet appears")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")

        # ---- A byte flipped inside the holdings, the journal and the alerts ----
        for key in (POSITIONS, TRADES_KEY, ALERTS_KEY):
            flip_a_byte(session.settings_file, key)
        if start_to_dashboard(session, a11y):
            text = storage_notice(a11y)
            for what in ("持仓数据", "交易记录", "价格提醒"):
                check(f"{what}无法读取，已用上次完整保存的副本恢复" in text, f"the notice says {what} was restored: {text!r}")
            check(wait_for(lambda: a11y.named(".*招商银行.*"), 5), "the restored holding is shown")
            keep_screenshot(options.artifacts, "storage-notice-restored-values.png")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        check(session.stored_json(POSITIONS) == HOLDINGS, "the holdings are stored as the copy had them")
        check([{k: t.get(k) for k in TRADES[0]} for t in session.stored_json(TRADES_KEY) or []] == TRADES,
              "and the journal")
        check(same_alerts(session.stored_json(ALERTS_KEY)), "and the alerts")
        copies = os.listdir(recovery)
        check(all(any(name.startswith(key) for name in copies) for key in (POSITIONS, TRADES_KEY, ALERTS_KEY)),
              f"the unreadable values are kept in recovery/: {copies}")

        # ---- One bit flipped in the holdings' key name ----
        last_good = session.settings_file + ".last-good"
        copy_before = read_bytes(last_good)
        check(json_in(last_good, POSITIONS) == HOLDINGS, "the last good copy holds the holdings")
        rename_key(session.settings_file, POSITIONS, POSITIONS_FLIPPED)
        if start_to_dashboard(session, a11y):
            text = storage_notice(a11y)
            check("设置文件中找不到持仓数据，已用上次完整保存的副本恢复 1 条" in text,
                  f"the notice says the holdings were restored: {text!r}")
            check(wait_for(lambda: a11y.named(".*招商银行.*"), 5), "the user's holding is shown")
            check(not a11y.named(".*宁德时代.*"), "and no built-in one")
            keep_screenshot(options.artifacts, "storage-notice-restored-key.png")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        check(session.stored_json(POSITIONS) == HOLDINGS, "the holdings are stored under their key again")
        check(read_bytes(last_good) == copy_before, "the last good copy is as it was")
        # The second start in a row finds everything where it belongs.
        if start_to_dashboard(session, a11y):
            text = storage_notice(a11y)
            check("持仓数据" not in text, f"the next start has nothing to restore: {text!r}")
            check(wait_for(lambda: a11y.named(".*招商银行.*"), 5), "the holding is shown")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        check(session.stored_json(POSITIONS) == HOLDINGS, "the holdings are stored")
        check(json_in(last_good, POSITIONS) == HOLDINGS, "and the last good copy, taken again, holds them")

        # ---- A cut settings file, and FIFOs for the key and tick files ----
        with open(session.settings_file, "rb") as handle:
            whole = handle.read()
        with open(session.settings_file, "wb") as handle:
            handle.write(whole[:len(whole) // 2])
        fifos = [os.path.join(session.data_dir, "market-data-credentials.json"),
                 os.path.join(session.data_dir, "intraday-ticks.json")]
        for path in fifos:
            if os.path.exists(path):
                os.remove(path)
            os.mkfifo(path)
        session.start()
        check(wait_for(pet_window, 15) is not None, "the pet appears though the files are FIFOs")
        if check(open_dashboard(a11y) is not None, "the dashboard opens"):
            notice = a11y.one("label", "存储状态")
            text = (notice.description or "") if notice is not None else ""
            check("设置文件已损坏，已用上次完整保存的副本恢复" in text, f"the notice says the file was restored: {text!r}")
            check(all(path in text for path in fifos) and text.count("不是普通文件") == 2,
                  f"and names both FIFOs: {text!r}")
            keep_screenshot(options.artifacts, "storage-notice.png")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        check(session.stored_json(POSITIONS) == HOLDINGS, "the restored holdings are stored")
        damaged = [name for name in os.listdir(config_dir) if ".damaged-" in name]
        check(len(damaged) == 1, f"the damaged file is kept beside it: {damaged}")

        # ---- FIFOs in place of the settings file and of its lock ----
        for path in (session.settings_file, session.settings_file + ".lock"):
            if os.path.exists(path):
                os.remove(path)
            os.mkfifo(path)
        session.start()
        check(wait_for(pet_window, 15) is not None, "the pet appears though the settings file and its lock are FIFOs")
        if check(open_dashboard(a11y) is not None, "the dashboard opens"):
            text = storage_notice(a11y)
            check(f"设置文件 {session.settings_file} 不是普通文件" in text and "已用上次完整保存的副本恢复" in text,
                  f"the notice names the settings file and says it was restored: {text!r}")
            check(f"设置文件的锁 {session.settings_file}.lock 不是普通文件" in text, f"and names the lock: {text!r}")
            keep_screenshot(options.artifacts, "storage-notice-settings-fifo.png")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        check(stat.S_ISREG(os.stat(session.settings_file).st_mode), "a regular settings file is back in place")
        check(session.stored_json(POSITIONS) == HOLDINGS, "holding the holdings of the last good copy")

        # ---- A holding with a price alert deleted, then a bit flipped in the holdings' key ----
        os.remove(last_good)
        session.write_settings({POSITIONS: ini_data(THREE), ALERTS_KEY: ini_data(YANGTZE_ALERT),
                                ANALYTICS: "6F9619FF-8B86-D011-B42D-00C04FC964FF", COLOURS: "greenUpRedDown",
                                NOTIFICATIONS: "false"})
        if start_to_dashboard(session, a11y):
            check(delete_first_holding(a11y), "长江电力 is deleted in the positions editor")
        check(wait_for(lambda: names(session.stored_json(POSITIONS)) == ["中国平安", "招商银行"], 5) is not None,
              f"the deletion is stored: {names(session.stored_json(POSITIONS))}")
        check(wait_for(lambda: names(json_in(last_good, POSITIONS)) == ["中国平安", "招商银行"]
                       and json_in(last_good, ALERTS_KEY) == [], 5) is not None,
              f"and the last good copy follows at once: {names(json_in(last_good, POSITIONS))}, "
              f"{json_in(last_good, ALERTS_KEY)}")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        rename_key(session.settings_file, POSITIONS, POSITIONS_FLIPPED)
        if start_to_dashboard(session, a11y):
            text = storage_notice(a11y)
            check("设置文件中找不到持仓数据，已用上次完整保存的副本恢复 2 条。" in text,
                  f"the notice says the two holdings were restored: {text!r}")
            check(wait_for(lambda: a11y.named(".*中国平安.*"), 5), "the holdings left are shown")
            check(not a11y.named(".*长江电力.*"), "and not the deleted one")
            keep_screenshot(options.artifacts, "storage-notice-deleted-stays-deleted.png")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        check(names(session.stored_json(POSITIONS)) == ["中国平安", "招商银行"], "the two are stored under their key")

        # ---- A bit flipped into a character the file writes escaped ----
        rename_key(session.settings_file, ANALYTICS, ANALYTICS_FLIPPED)
        if start_to_dashboard(session, a11y):
            check(delete_first_holding(a11y), "中国平安 is deleted in the positions editor")
        check(wait_for(lambda: names(session.stored_json(POSITIONS)) == ["招商银行"], 5) is not None,
              f"the deletion is stored: {names(session.stored_json(POSITIONS))}")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        with open(session.settings_file, encoding="utf-8") as handle:
            check("\ntallypup.%60nalytics.installationID.v1=" in handle.read(), "the file holds the key escaped")
        if start_to_dashboard(session, a11y):
            text = storage_notice(a11y)
            check("设置文件已损坏" not in text, f"the escaped key is no damage: {text!r}")
            check(wait_for(lambda: a11y.named(".*招商银行.*"), 5), "the holding left is shown")
            check(not a11y.named(".*中国平安.*"), "and not the one deleted the run before")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        check(names(session.stored_json(POSITIONS)) == ["招商银行"], "one holding is stored")

        # ---- Values the user chose, one bit flipped in each ----
        replace_in_file(session.settings_file, f"\n{COLOURS}=greenUpRedDown", f"\n{COLOURS}=greenUqRedDown")
        replace_in_file(session.settings_file, f"\n{NOTIFICATIONS}=false", f"\n{NOTIFICATIONS}=falme")
        if start_to_dashboard(session, a11y):
            text = storage_notice(a11y)
            for title in ("涨跌颜色", "推送通知"):
                check(f"「{title}」无法读取，已用上次完整保存的副本恢复" in text, f"the notice names {title}: {text!r}")
            keep_screenshot(options.artifacts, "storage-notice-restored-choices.png")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        check(session.stored_value(COLOURS) == "greenUpRedDown", f"the colours are stored: {session.stored_value(COLOURS)}")
        check(session.stored_value(NOTIFICATIONS) == "false",
              f"and the notifications stay off: {session.stored_value(NOTIFICATIONS)}")
        check(value_in(last_good, COLOURS) == "greenUpRedDown" and value_in(last_good, NOTIFICATIONS) == "false",
              "and so does the last good copy")

        # ---- Killed while a holding with an alert is deleted ----
        os.remove(last_good)
        many = [{"id": f"3C4D5E6F-7A8B-4C9D-8E0F-{n:012X}", "name": f"股票{n}", "value": 1000 + n, "change": 0.1,
                 "symbol": f"sh60{n:04d}"} for n in range(len(KILL_DELAYS) + 2)]
        session.write_settings({POSITIONS: ini_data(many), ALERTS_KEY: ini_data(
            [{"positionID": h["id"], "lowerPrice": 0.01, "upperPrice": 1e6, "isEnabled": True} for h in many])})
        for run, delay in enumerate(KILL_DELAYS + [None]):
            logged = len(session.log())
            session.start()
            check(wait_for(pet_window, 15) is not None, f"kill {run}: the pet appears")
            if run > 0:
                # The start found the file as the kill left it, and took it for the copy.
                check("is damaged" not in session.log()[logged:], f"kill {run}: nothing is damaged")
                held = {h["id"] for h in session.stored_json(POSITIONS) or []}
                alerted = {rule["positionID"] for rule in session.stored_json(ALERTS_KEY) or []}
                check(alerted <= held, f"kill {run}: no alert without its holding")
                for key in (POSITIONS, ALERTS_KEY):
                    check(json_in(last_good, key) == session.stored_json(key), f"kill {run}: the copy holds the file's {key}")
            if delay is None:
                check(session.quit() == 0, "SIGTERM ends the program cleanly")
                break
            check(open_dashboard(a11y) is not None and delete_first_holding(a11y),
                  f"kill {run}: a holding is deleted in the positions editor")
            time.sleep(delay)
            session.app.send_signal(signal.SIGKILL)
            session.wait_for_exit(10)
            for path in (session.settings_file, last_good):
                whole, report = decodes(settings_tool, path)
                check(whole, f"kill {run} ({delay} s after the press): {os.path.basename(path)} decodes: {report}")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
