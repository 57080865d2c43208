#!/usr/bin/python3
"""Price alerts and news notifications end to end: the real program on a
private session bus with a stand-in notification server, its quote and news
services on a local fake, and a stand-in for the browser.

A holding with a price band: its first quote of 0 (an auction price) posts
nothing; a price below the band posts one alert (title, body, identifier as
the program names them) and the pet runs for 3 s; the same price at the next
refresh posts nothing. A new flash item posts the news notification; both its
click and its "打开" button open the article. With notifications switched off,
nothing is posted at all, while the pet still runs and the news counts as told.

Usage: alerts.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import os
import re
import sys
import time

from tallypup_e2e import (QUOTES, SKIP, TITLE, FakeServices, NotificationServer, Reply, Session, UrlCapture,
                          accessibility_or_skip, arguments, check, finish, ini_data, pet_window, screenshot,
                          wait_for)

POSITION_ID = "6F9619FF-8B86-D011-B42D-00C04FC964FF"
POSITION = {"id": POSITION_ID, "name": "贵州茅台", "value": 168800, "change": 1.5, "symbol": "sh600519"}
BAND = {"positionID": POSITION_ID, "lowerPrice": 1700, "upperPrice": 1800, "isEnabled": True}
ALERT_TITLE = "贵州茅台 · 价格监控"
ALERT_BODY = "最新价 1688.0，已下穿目标价 1700.0。宠物正在奔跑提醒你。"
ALERT_IDENTIFIER = re.compile(rf"^price-alert-{POSITION_ID}-lower-[0-9A-F]{{8}}(-[0-9A-F]{{4}}){{3}}-[0-9A-F]{{12}}$")
RUNNING = "价格提醒：奔跑"

FLASH_ID = "20240313150000001"
FLASH_TITLE = "美联储宣布维持利率不变"
QUIET_FLASH_ID = "20240313150000002"

# The holding quoted at 0 (an auction or pre-open price), then at 1688.
ZERO_QUOTES = dict(QUOTES, s_sh600519="1~贵州茅台~600519~0.00~0.00~0.00~0~0~~21205.32~GP-A~~")


def beijing(seconds_ago):
    return time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(time.time() - seconds_ago + 8 * 3600))


class FlashNews:
    """The flash-news service: the items of `ids`, each important."""

    def __init__(self, ids):
        self.ids = ids

    def __call__(self, request):
        titles = {FLASH_ID: FLASH_TITLE, QUIET_FLASH_ID: "欧洲央行按兵不动"}
        data = [{"id": item, "time": beijing(60), "important": 1, "data": {"content": titles[item]}}
                for item in self.ids]
        return Reply.json({"status": 200, "data": data})


def batch_requests(services):
    return [target for target in services.targets() if target.startswith("/q=")]


def settings(notifications_on, news_ids=()):
    """A holding with its band (armed), the flash news alone, and news already baselined."""
    values = {
        "tallypup.positions.v1": ini_data([POSITION]),
        "tallypup.priceAlerts.v1": ini_data([BAND]),
        "tallypup.news.providers.v1": "jin10Flash",
        "tallypup.news.baselineEstablished.v1": "true",
        "tallypup.notifications.enabled.v1": "true" if notifications_on else "false",
    }
    if news_ids:
        values["tallypup.news.notifiedIDs.v1"] = ", ".join(news_ids)
    return values


def alert_posts(server):
    return [n for n in server.notifications() if n["summary"] == ALERT_TITLE]


def next_refresh(services, timeout=75):
    """Waits for the market loop's next quote request (60 s apart while no market trades), then a moment
    for the program to take its answer in."""
    seen = len(batch_requests(services))
    done = wait_for(lambda: len(batch_requests(services)) > seen, timeout) is not None
    time.sleep(2)
    return done


def pet_frame(a11y):
    """The pet window's accessible node, found once: reading it again is cheap, searching is not."""
    return wait_for(lambda: a11y.one("frame", TITLE) or a11y.one("window", TITLE), 10)


def described_running(node):
    try:
        return RUNNING in (node.description or "")
    except Exception:
        return False


def main():
    options = arguments()
    a11y = accessibility_or_skip()
    if a11y is None:
        return SKIP

    flash = FlashNews([FLASH_ID])
    services = FakeServices(routes=[("GET", r"^/get_flash_list\?", flash)], quotes=ZERO_QUOTES)
    server = NotificationServer()
    opener = UrlCapture()
    session = Session(options.app, services, extra_environment=opener.environment)
    try:
        session.start_desktop()

        # ---- Notifications on ----
        session.write_settings(settings(True))
        session.start()
        check(wait_for(pet_window, 15) is not None, "the pet appears")
        pet = pet_frame(a11y)

        news = wait_for(lambda: [n for n in server.notifications() if n["summary"] == "金十快讯 · 最新资讯"], 20)
        if check(news is not None and len(news) == 1, f"one news notification: {server.notifications()}"):
            posted = news[0]
            check(posted["body"] == FLASH_TITLE, f"its body is the headline: {posted['body']}")
            hints = posted["hints"]
            check(hints.get("x-tallypup-identifier") == f"stock-news-jin10-{FLASH_ID}",
                  f"its identifier: {hints.get('x-tallypup-identifier')}")
            check(hints.get("urgency") == 0 and hints.get("category") == "x-tallypup.stock-news"
                  and hints.get("desktop-entry") == "app.tallypup.Tallypup", f"news goes at low urgency: {hints}")
            check(posted["actions"] == ["default", "打开", "open", "打开"], f"a click and an 打开 button: {posted['actions']}")
            link = f"{services.base_url}/detail/{FLASH_ID}"
            server.invoke(posted["id"], "default")
            check(wait_for(lambda: opener.opened() == [link], 5) is not None,
                  f"a click opens the article: {opener.opened()}")
            server.invoke(posted["id"], "open")
            check(wait_for(lambda: opener.opened() == [link, link], 5) is not None,
                  f"the 打开 button opens it too: {opener.opened()}")
            server.invoke(posted["id"] + 100, "default")
            time.sleep(1)
            check(len(opener.opened()) == 2, "a click on a notification that is not ours opens nothing")

        # The first quote is 0: nothing fires.
        check(wait_for(lambda: batch_requests(services), 15) is not None, "the quotes are asked for")
        time.sleep(2)
        check(not alert_posts(server), "a price of 0 posts no alert")
        check(pet is not None and not described_running(pet), "and the pet does not run")

        services.quotes = QUOTES
        # The next refresh comes within a minute; the pet starts running as it posts the alert.
        started = wait_for(lambda: described_running(pet) and time.monotonic(), 75) if pet is not None else None
        if check(started is not None, "a price below the band makes the pet run"):
            window = pet_window()
            shot = os.path.join(options.artifacts, "e2e-alerts-pet-running.png")
            check(window is not None and screenshot(window, shot), f"screenshot saved to {shot}")
            stopped = wait_for(lambda: not described_running(pet) and time.monotonic(), 10, interval=0.05)
            ran = (stopped - started) if stopped else float("inf")
            check(2.0 <= ran <= 4.0, f"for about 3 s: {ran:.2f} s")
        alerts = wait_for(lambda: alert_posts(server), 10)
        if check(alerts is not None and len(alerts) == 1, f"and posts one alert: {alerts}"):
            alert = alerts[0]
            check(alert["body"] == ALERT_BODY, f"the alert's body: {alert['body']}")
            identifier = alert["hints"].get("x-tallypup-identifier", "")
            check(ALERT_IDENTIFIER.match(identifier) is not None, f"the alert's identifier: {identifier}")
            check(alert["hints"].get("urgency") == 1 and alert["hints"].get("category") == "x-tallypup.price-alert",
                  f"alerts go at normal urgency: {alert['hints']}")
            check(alert["actions"] == [], "an alert has no link to open")

        check(next_refresh(services), "the market is refreshed once more")
        check(len(alert_posts(server)) == 1, f"the same price again posts nothing: {alert_posts(server)}")
        check(session.quit() == 0, "the program ends cleanly")
        stored = session.stored_json("tallypup.priceAlerts.v1") or []
        check(stored and stored[0].get("triggeredBoundary") == "lower", f"the fired band is stored: {stored}")

        # ---- Notifications off ----
        before = len(server.calls())
        flash.ids = [FLASH_ID, QUIET_FLASH_ID]
        session.write_settings(settings(False, [f"jin10-{FLASH_ID}"]))
        session.start()
        check(wait_for(pet_window, 15) is not None, "the pet appears again")
        pet = pet_frame(a11y)
        check(pet is not None and wait_for(lambda: described_running(pet), 20) is not None,
              "with notifications off the pet still runs for the alert")
        wait_for(lambda: session.stored_value("tallypup.news.notifiedIDs.v1") and
                 QUIET_FLASH_ID in session.stored_value("tallypup.news.notifiedIDs.v1"), 15)
        check(QUIET_FLASH_ID in (session.stored_value("tallypup.news.notifiedIDs.v1") or ""),
              "the new flash counts as told, so it is not announced later")
        time.sleep(2)
        check(server.calls()[before:] == [], f"nothing is posted: {server.calls()[before:]}")
        check(session.quit() == 0, "the program ends cleanly again")
    finally:
        session.close()
        server.stop()
        opener.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
