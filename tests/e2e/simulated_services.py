"""Every web service of the program for a simulated day, on one local fake (tallypup_e2e.FakeServices):
batch quotes, minute trends, exchange rates, the three US fallbacks, the brokerage and the four news
sources. Prices follow slow waves and news arrives at fixed intervals, both in the program's sped-up
time, so what the program is told depends only on when it asks. Each request is recorded with when it
came and which service it was for. A fault schedule makes every service answer 500, 429, garbage, a
GBK block page or stall instead, for stretches of simulated time.
"""

import json
import math
import random
import re
import threading
import time
import urllib.parse
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

from tallypup_e2e import Reply

UTC = timezone.utc
BEIJING = timezone(timedelta(hours=8))
NEW_YORK = ZoneInfo("America/New_York")
# Prices move in waves counted from here, whenever the run starts.
WAVE_EPOCH = datetime(2026, 1, 1, tzinfo=UTC)

FAULT_MODES = ("500", "429", "garbage", "block", "stall")
# A stalled answer comes this long after the request (real seconds): past the program's transfer timeout.
STALL_SECONDS = 12.0


class SimulatedTime:
    """The program's clock under TALLYPUP_CLOCK as the test reckons it: `start` when the program started
    (begin()), running `speed` times as fast as real time."""

    def __init__(self, start, speed):
        self.start = start
        self.speed = speed
        self.origin = None

    def setting(self):
        return f"start={self.start.strftime('%Y-%m-%dT%H:%M:%SZ')},speed={self.speed:g}"

    def begin(self):
        self.origin = time.monotonic()

    def at(self, monotonic=None):
        if self.origin is None:
            return self.start
        moment = time.monotonic() if monotonic is None else monotonic
        return self.start + timedelta(seconds=(moment - self.origin) * self.speed)

    def minutes(self, monotonic=None):
        """Simulated minutes since the start."""
        return (self.at(monotonic) - self.start).total_seconds() / 60

    def real_seconds(self, simulated_seconds):
        return simulated_seconds / self.speed


class Security:
    """A quoted symbol whose price swings around `base` by `swing` (a share of it) with a period of
    `period_hours`; `base` is also the previous close, so the day's change stays within the swing."""

    def __init__(self, symbol, name, base, swing=0.02, period_hours=5.0, phase=0.0, code=None):
        self.symbol = symbol
        self.name = name
        self.base = base
        self.swing = swing
        self.period_hours = period_hours
        self.phase = phase
        self.code = code or symbol[2:].upper() if symbol.startswith("us") else (code or symbol[2:])

    def price(self, at):
        hours = (at - WAVE_EPOCH).total_seconds() / 3600
        return round(self.base * (1 + self.swing * math.sin(2 * math.pi * hours / self.period_hours + self.phase)), 2)

    def band(self):
        """The lowest and highest price this security is ever quoted at (the brokerage's bid and ask
        are 5 cents either side)."""
        return self.base * (1 - self.swing) - 0.06, self.base * (1 + self.swing) + 0.06

    def change(self, at):
        price = self.price(at)
        return price, round(price - self.base, 2), round((price - self.base) / self.base * 100, 2)


HOLDINGS = [
    Security("sh600519", "贵州茅台", 1688.00, phase=0.3),
    Security("sz300750", "宁德时代", 190.50, phase=2.1),
    Security("hk00700", "腾讯控股", 388.20, phase=4.0),
    # Rises through its base at 23:21 UTC on 2026-03-13 (US after-hours), and every five hours before and after.
    Security("usAAPL", "苹果", 190.25, phase=3.3301),
]
INDICES = [
    Security("sh000001", "上证指数", 3365.98, swing=0.01, phase=1.0),
    Security("hkHSI", "恒生指数", 17012.50, swing=0.01, phase=3.0),
    Security("usINX", "标普500", 5123.40, swing=0.01, phase=0.5),
]
SECURITIES = {security.symbol: security for security in HOLDINGS + INDICES}
MARKET_IDS = {"sh": "1", "sz": "51", "hk": "100", "us": "200"}
# Yahoo's names: "CNY=X" is dollars in yuan.
RATES = {"HKDCNY": 0.9210, "CNY": 7.1850}


# ---- Market phases, as the market calendars see them (2026 weekdays; no holidays fall in these runs) ----

def china_phase(at, close):
    local = at.astimezone(BEIJING)
    minute = local.hour * 60 + local.minute
    if local.weekday() >= 5:
        return "closed"
    if 9 * 60 + 30 <= minute < 11 * 60 + 30 or 13 * 60 <= minute < close:
        return "regular"
    if 11 * 60 + 30 <= minute < 13 * 60:
        return "midday break"
    return "closed"


def us_phase(at):
    local = at.astimezone(NEW_YORK)
    minute = local.hour * 60 + local.minute
    weekday = local.weekday()
    if minute >= 20 * 60:
        return "overnight" if weekday in (6, 0, 1, 2, 3) else "closed"
    if weekday >= 5:
        return "closed"
    if minute < 4 * 60:
        return "overnight"
    if minute < 9 * 60 + 30:
        return "pre-market"
    if minute < 16 * 60:
        return "regular"
    return "after-hours"


def phase_label(at):
    """What the held markets are doing: e.g. "A/HK regular + US overnight" or "all closed"."""
    parts = []
    china = china_phase(at, 15 * 60)
    hong_kong = china_phase(at, 16 * 60)
    if china != "closed" or hong_kong != "closed":
        parts.append("A/HK " + (china if china == hong_kong else f"{china}/{hong_kong}"))
    us = us_phase(at)
    if us != "closed":
        parts.append("US " + us)
    return " + ".join(parts) or "all closed"


def is_live(at):
    """Whether the polling loop counts a held market as live (its 3 s cadence)."""
    return (us_phase(at) != "closed" or china_phase(at, 15 * 60) in ("regular", "midday break")
            or china_phase(at, 16 * 60) in ("regular", "midday break"))


# ---- News ----

TOPICS = ["央行开展逆回购操作", "沪指午后震荡走高", "港股科技股集体拉升", "美股期货小幅上涨", "人民币汇率中间价上调",
          "原油价格回落", "北向资金净流入", "国债收益率下行", "黄金价格创新高", "半导体板块异动"]


class NewsSource:
    """One item every `every` simulated minutes, counted from the wave epoch."""

    def __init__(self, name, every):
        self.name = name
        self.every = every

    def items(self, now, count=20):
        """(number, published instant, title) of the latest items, newest first."""
        latest = int((now - WAVE_EPOCH).total_seconds() // (60 * self.every))
        out = []
        for number in range(latest, max(latest - count, 0), -1):
            published = WAVE_EPOCH + timedelta(minutes=number * self.every)
            out.append((number, published, f"【{self.name}】{TOPICS[number % len(TOPICS)]}（第{number}条）"))
        return out


NEWS = {"jin10": NewsSource("金十", 3), "cls": NewsSource("财联社", 5), "eastMoney": NewsSource("东方财富", 7),
        "sina": NewsSource("新浪", 11)}


def beijing_text(at):
    return at.astimezone(BEIJING).strftime("%Y-%m-%d %H:%M:%S")


# ---- Answers of each service ----

def quote_record(code, now):
    """One record of the batch quote service for a code of "/q=…" ("s_sh600519", "usAAPL"), or None."""
    short = code.startswith("s_")
    symbol = code[2:] if short else code
    security = SECURITIES.get(symbol)
    if security is None or (not short and not symbol.startswith("us")):
        return None
    price, change, percent = security.change(now)
    market = MARKET_IDS[symbol[:2]]
    ticker = security.code + (".OQ" if symbol.startswith("us") else "")
    if short:
        return f'v_{code}="{market}~{security.name}~{ticker}~{price:.2f}~{change:.2f}~{percent:.2f}~23456~395000~~21205.32~GP~~";'
    # The full US record: the extended-hours fields the short one lacks.
    fields = [str(i) for i in range(70)]
    fields[:8] = [market, security.name, ticker, f"{price:.3f}", f"{security.base:.2f}", f"{price:.2f}", "45678901", ""]
    for i in range(8, 30):
        fields[i] = ""
    fields[30] = beijing_text(now)
    fields[31] = f"{change:.3f}"
    fields[32] = f"{percent:.2f}"
    return f'v_{code}="{"~".join(fields)}";'


def trading_session_minutes(symbol):
    """The regular session's minutes (local "HHMM"), and its time zone."""
    def span(start, end):
        return [f"{m // 60:02d}{m % 60:02d}" for m in range(start, end + 1)]
    if symbol.startswith("us"):
        return span(9 * 60 + 30, 16 * 60), NEW_YORK
    close = 16 * 60 if symbol.startswith("hk") else 15 * 60
    return span(9 * 60 + 30, 11 * 60 + 30) + span(13 * 60 + 1, close), BEIJING


def minute_trend(symbol, now):
    security = SECURITIES.get(symbol)
    if security is None:
        return None
    minutes, zone = trading_session_minutes(symbol)
    local = now.astimezone(zone)
    day = local.date()
    first = int(minutes[0][:2]) * 60 + int(minutes[0][2:])
    if local.weekday() >= 5 or local.hour * 60 + local.minute < first:
        # Before the open: the last weekday's whole session.
        day -= timedelta(days=1)
        while day.weekday() >= 5:
            day -= timedelta(days=1)
        limit = "2400"
    else:
        limit = local.strftime("%H%M")
    rows = []
    for label in minutes:
        if label > limit:
            break
        at = datetime(day.year, day.month, day.day, int(label[:2]), int(label[2:]), tzinfo=zone)
        rows.append(f"{label} {security.price(at):.2f} {1000 + len(rows)} {123456.78 + len(rows):.2f}")
    return {"code": 0, "msg": "", "data": {symbol: {"data": {"data": rows, "date": day.strftime("%Y%m%d")},
                                                    "qt": {symbol: ["1", security.name]},
                                                    "mx_price": {"mx": [], "price": []}}}}


def rate_chart(pair, now):
    rate = RATES.get(pair)
    if rate is None:
        return None
    drift = 1 + 0.001 * math.sin((now - WAVE_EPOCH).total_seconds() / 7200)
    value = round(rate * drift, 4)
    return {"chart": {"result": [{"meta": {"regularMarketPrice": value},
                                  "indicators": {"quote": [{"close": [value, None, value]}]}}]}}


def us_chart(ticker, now):
    security = SECURITIES.get("us" + ticker)
    if security is None:
        return None
    price = security.price(now)
    stamp = int(now.timestamp())
    return {"chart": {"result": [{"meta": {"currency": "USD", "symbol": ticker, "regularMarketPrice": price,
                                           "chartPreviousClose": security.base, "previousClose": security.base},
                                  "timestamp": [stamp - 120, stamp - 60, stamp],
                                  "indicators": {"quote": [{"close": [price, price, price]}]}}], "error": None}}


def us_quote_feed(ticker, now):
    security = SECURITIES.get("us" + ticker.upper())
    if security is None:
        return None
    price, change, percent = security.change(now)
    extended = us_phase(now) in ("pre-market", "after-hours", "overnight")
    fields = [security.name, f"{price:.4f}", f"{percent:.2f}", beijing_text(now), f"{change:.4f}"] + ["0"] * 16
    fields += [f"{price:.4f}", f"{percent:.2f}", "", now.astimezone(NEW_YORK).strftime("%b %d %I:%M%p EDT") if extended else "",
               "", f"{price:.4f}", "1234567", "1", "2026"]
    return f'var hq_str_gb_{ticker.lower()}="{",".join(fields)}";'


def quote_info(ticker, now):
    security = SECURITIES.get("us" + ticker)
    if security is None:
        return None
    price, change, percent = security.change(now)
    primary = {"lastSalePrice": f"${price:,.2f}", "netChange": f"{change:+.2f}", "percentageChange": f"{percent:+.2f}%",
               "deltaIndicator": "up" if change >= 0 else "down", "isRealTime": True}
    return {"data": {"symbol": ticker, "primaryData": primary, "secondaryData": primary,
                     "marketStatus": us_phase(now)}, "message": None, "status": {"rCode": 200}}


def iso(at):
    return at.astimezone(UTC).strftime("%Y-%m-%dT%H:%M:%SZ")


def brokerage_snapshots(tickers, now):
    answer = {}
    for ticker in tickers:
        security = SECURITIES.get("us" + ticker)
        if security is None:
            continue
        price = security.price(now)
        answer[ticker] = {"latestTrade": {"t": iso(now), "p": price},
                          "latestQuote": {"t": iso(now), "ap": round(price + 0.05, 2), "bp": round(price - 0.05, 2)},
                          "minuteBar": {"t": iso(now.replace(second=0, microsecond=0)), "c": price},
                          "prevDailyBar": {"c": security.base}}
    return answer


def brokerage_bars(ticker, start, end, now):
    security = SECURITIES.get("us" + ticker)
    if security is None:
        return None
    bars = []
    at = start.replace(second=0, microsecond=0)
    while at <= min(end, now) and len(bars) < 1000:
        price = security.price(at)
        bars.append({"t": iso(at), "o": price, "h": price, "l": price, "c": price, "v": 100})
        at += timedelta(minutes=1)
    return {"bars": {ticker: bars}, "next_page_token": None}


def news_answer(source, now):
    items = NEWS[source].items(now)
    if source == "jin10":
        data = [{"id": f"2026{number:010d}", "time": beijing_text(published), "important": 0,
                 "data": {"title": "", "content": title}} for number, published, title in items]
        return Reply.json({"status": 200, "data": data})
    if source == "cls":
        roll = [{"id": 1_000_000 + number, "ctime": int(published.timestamp()), "title": title}
                for number, published, title in items]
        data = json.dumps({"props": {"initialState": {"roll_data": roll}}}, ensure_ascii=False)
        page = f'<html><body><script id="__NEXT_DATA__" type="application/json">{data}</script></body></html>'
        return Reply(200, page, "text/html; charset=utf-8")
    if source == "eastMoney":
        listed = [{"code": f"2026{number:08d}", "title": title, "summary": "", "showTime": beijing_text(published),
                   "stockList": [], "realSort": str(int(published.timestamp() * 1000)), "titleColor": 0,
                   "url": f"https://finance.eastmoney.com/a/2026{number:08d}.html"} for number, published, title in items]
        return Reply.json({"code": "1", "message": "success",
                           "data": {"index": 1, "size": 200, "total": len(listed), "fastNewsList": listed}})
    data = [{"docid": f"comos:sim{number}", "title": title, "url": f"https://finance.sina.com.cn/roll/sim{number}.shtml",
             "media_name": "新浪财经", "ctime": str(int(published.timestamp()))} for number, published, title in items]
    return Reply.json({"result": {"status": {"code": 0, "msg": "succ"}, "top": [], "data": data}})


# ---- Faults ----

BLOCK_PAGE = ("<html><head><meta charset=\"gbk\"><title>访问受限</title></head><body><h1>访问过于频繁</h1>"
              "<p>您的请求已被拦截，请稍后再试。编号 600519，参考价 1688.00，错误码 502。</p></body></html>")
NUMBER = re.compile(rb"\d+(?:\.\d+)?")


def garbage(reply, variant, numbers=True):
    """A spoilt copy of a good answer: cut short, random bytes, or (with `numbers`) every number made
    not-a-number, zero, negative or infinite. None of them may be read as a price. News keeps its numbers:
    spoilt ids and times still make a readable item, which is no garbage to its reader."""
    body = reply.body
    spoilers = [
        ("cut", lambda: body[:len(body) // 2]),
        ("random", lambda: bytes(random.Random(variant).randrange(256) for _ in range(max(len(body), 64)))),
        ("nan", lambda: NUMBER.sub(b"nan", body)),
        ("zero", lambda: NUMBER.sub(b"0", body)),
        ("negative", lambda: NUMBER.sub(lambda m: b"-" + m.group(0), body)),
        ("infinite", lambda: NUMBER.sub(b"1e999", body)),
    ]
    kind, spoil = spoilers[variant % (len(spoilers) if numbers else 2)]
    return kind, Reply(200, spoil(), reply.content_type)


def fault_reply(mode, good, variant, numbers=True):
    """(what was sent, the reply): the mode, or "garbage:<kind>" for garbage."""
    if mode == "garbage":
        kind, reply = garbage(good, variant, numbers)
        return f"garbage:{kind}", reply
    return mode, _fault_reply(mode, good)


def _fault_reply(mode, good):
    if mode == "500":
        return Reply(500, "<html><body>Internal Server Error</body></html>", "text/html")
    if mode == "429":
        return Reply(429, "Too Many Requests", headers=[("Retry-After", "120")])
    if mode == "block":
        return Reply(200, BLOCK_PAGE.encode("gbk"), "text/html; charset=GBK")
    return Reply(good.status, good.body, good.content_type, delay=STALL_SECONDS)


# ---- The fake ----

class SimulatedServices:
    """The routes for tallypup_e2e.FakeServices, answering from the simulated market and news at the
    program's time. `faults` is a list of (start minute, end minute, mode) in simulated minutes from the
    start. `requests` keeps (time.monotonic(), service, what was sent instead of the answer or None,
    target) of each request; garbage is "garbage:<kind>" (cut, random, nan, zero, negative, infinite)."""

    def __init__(self, clock, faults=()):
        self.clock = clock
        self.faults = list(faults)
        self.requests = []
        self.unknown = []
        self._lock = threading.Lock()
        self._variant = 0

    def routes(self):
        return [("GET", r"", self.answer)]

    def fault_at(self, minute):
        for start, end, mode in self.faults:
            if start <= minute < end:
                return mode
        return None

    def answer(self, request):
        arrived = time.monotonic()
        now = self.clock.at(arrived)
        target = request["target"]
        service, good = self.service_answer(target, now)
        mode = self.fault_at(self.clock.minutes(arrived)) if good is not None else None
        with self._lock:
            self._variant += 1
            variant = self._variant
        reply = good or Reply(404)
        if mode:
            mode, reply = fault_reply(mode, good, variant, not service.startswith("news:"))
        with self._lock:
            self.requests.append((arrived, service, mode, target))
            if good is None:
                self.unknown.append(target)
        return reply

    def received(self):
        with self._lock:
            return list(self.requests)

    @staticmethod
    def service_answer(target, now):
        """(service name, the good answer) for a request target; the answer is None when unknown."""
        parsed = urllib.parse.urlsplit(target)
        path, query = parsed.path, urllib.parse.parse_qs(parsed.query)
        if path.startswith("/q="):
            records = [quote_record(code, now) for code in urllib.parse.unquote(path[3:]).split(",")]
            return "quotes", Reply(200, "\n".join(r for r in records if r).encode("gbk"), "text/plain; charset=GBK")
        if path == "/appstock/app/minute/query":
            trend = minute_trend(query.get("code", [""])[0], now)
            return "minuteTrend", Reply.json(trend) if trend else None
        if path.startswith("/v8/finance/chart/"):
            name = urllib.parse.unquote(path[len("/v8/finance/chart/"):])
            if name.endswith("=X"):
                chart = rate_chart(name[:-2], now)
                return "rates", Reply.json(chart) if chart else None
            chart = us_chart(name, now)
            return "usChart", Reply.json(chart) if chart else None
        if path.startswith("/list=gb_"):
            line = us_quote_feed(path[len("/list=gb_"):], now)
            return "usQuoteFeed", Reply(200, line.encode("gbk"), "text/plain; charset=GBK") if line else None
        match = re.fullmatch(r"/api/quote/([A-Z.]+)/info", path)
        if match:
            info = quote_info(match.group(1), now)
            return "quoteInfo", Reply.json(info) if info else None
        if path == "/v2/stocks/snapshots":
            tickers = query.get("symbols", [""])[0].split(",")
            return "brokerageSnapshots", Reply.json(brokerage_snapshots(tickers, now))
        if path == "/v2/stocks/bars":
            try:
                start = datetime.fromisoformat(query["start"][0].replace("Z", "+00:00"))
                end = datetime.fromisoformat(query["end"][0].replace("Z", "+00:00"))
            except (KeyError, ValueError):
                return "brokerageBars", None
            bars = brokerage_bars(query.get("symbols", [""])[0], start, end, now)
            return "brokerageBars", Reply.json(bars) if bars else None
        news = {"/get_flash_list": "jin10", "/telegraph": "cls", "/comm/web/getFastNewsList": "eastMoney",
                "/api/roll/get": "sina"}.get(path)
        if news:
            return "news:" + news, news_answer(news, now)
        return "unknown", None
