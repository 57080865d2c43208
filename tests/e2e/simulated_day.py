#!/usr/bin/python3
"""A stretch of a day of use in minutes: the real program under Xvfb against local fakes of every service
(simulated_services.py) with its clock sped up (TALLYPUP_CLOCK), a fake notification server on the session
bus and a fake logind on a private system bus that puts the system to sleep once. It measures the
program's memory (RSS and PSS at 10 simulated minutes and at the end), its CPU share, the requests per
service per market phase and how often each file is written, and checks that nothing is polled beyond its
cadence or while asleep, that no file is written more often than its rule allows, that every stored key
decodes at the end and that nothing the user entered is lost. With --faults the fakes answer 500, 429,
garbage, GBK block pages and stalls for stretches, and the configuration and data folders are unwritable
for a while: no crash, no price outside the fakes' range, no false alert, the failure visible, and
everything written once the folders are back.

Usage: simulated_day.py --app PATH --artifacts DIR --settings-tool PATH [--hours H] [--speed S]
       [--start ISO] [--faults] [--memory-goal PERCENT] [--expect-alerts]
(see tallypup_e2e.py; bench/simulated_day runs a whole day). Figures go to <artifacts>/simulated-day*.json.
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import urllib.parse
from collections import defaultdict
from datetime import datetime, timedelta, timezone

from simulated_services import (FAULT_MODES, HOLDINGS, INDICES, SECURITIES, SimulatedServices, SimulatedTime,
                                is_live, phase_label, us_phase)
from tallypup_e2e import (SKIP, FakeLogind, FakeServices, FileWrites, NotificationServer, PrivateBus, Session,
                          accessibility_or_skip, check, cpu_seconds, finish, memory_kib, pet_centre, pet_window,
                          run, wait_for)

NEWS_CATEGORY = "x-tallypup.stock-news"
ALERT_CATEGORY = "x-tallypup.price-alert"
STORAGE_FAILURE = "设置无法写入磁盘"
MARKET_FAILURE = "行情连接失败，正在展示上次数据"
SETTINGS_FILE = "tallypup.conf"
TICKS_FILE = "intraday-ticks.json"
# The holdings' day changes stay within their swing (2 %), so any total return beyond this is false.
RETURN_LIMIT = 2.6

# The user's own data, as a previous run stored it.
POSITION_IDS = {"sh600519": "6E1F8A52-0C3B-4D8E-9A41-3F2B7C5D1E01", "sz300750": "6E1F8A52-0C3B-4D8E-9A41-3F2B7C5D1E02",
                "hk00700": "6E1F8A52-0C3B-4D8E-9A41-3F2B7C5D1E03", "usAAPL": "6E1F8A52-0C3B-4D8E-9A41-3F2B7C5D1E04"}
QUANTITIES = {"sh600519": (100, 1500.0), "sz300750": (300, 200.0), "hk00700": (200, 350.0), "usAAPL": (50, 150.0)}
# The US holding's band: crossed upwards ten minutes into the short runs and every five hours in a whole day, while
# its market is live; a false price of zero, say, would cross the lower side.
ALERT_SYMBOL = "usAAPL"
ALERT_UPPER = round(SECURITIES[ALERT_SYMBOL].base * 1.004, 2)
ALERT_LOWER = round(SECURITIES[ALERT_SYMBOL].base * 0.9, 2)
USER_DATA = {
    "tallypup.positions.v1": [
        {"id": POSITION_IDS[s.symbol], "name": s.name, "value": round(s.base * QUANTITIES[s.symbol][0], 2), "change": 0,
         "symbol": s.symbol, "quantity": QUANTITIES[s.symbol][0], "costPrice": QUANTITIES[s.symbol][1]}
        for s in HOLDINGS],
    # Newest first, as the journal keeps them.
    "tallypup.tradeRecords.v1": [
        {"id": "0B1C2D3E-4F50-4617-8293-A4B5C6D7E802", "date": 794800740, "type": "sell", "category": "spot",
         "name": "腾讯控股", "symbol": "hk00700", "price": 360, "sellPrice": 395, "quantity": 100, "amount": 39500,
         "note": "止盈"},
        {"id": "0B1C2D3E-4F50-4617-8293-A4B5C6D7E801", "date": 794714340, "type": "buy", "category": "spot",
         "name": "贵州茅台", "symbol": "sh600519", "price": 1500, "quantity": 100, "amount": 150000, "note": "分批建仓"},
    ],
    "tallypup.priceAlerts.v1": [{"positionID": POSITION_IDS[ALERT_SYMBOL], "lowerPrice": ALERT_LOWER,
                                 "upperPrice": ALERT_UPPER, "isEnabled": True}],
    "tallypup.watchIndices.v1": [{"symbol": s.symbol, "name": s.name} for s in INDICES],
    "tallypup.news.providers.v1": ["eastMoney", "clsTelegraph", "jin10Flash", "sinaFinance"],
    "tallypup.newsPushInterval.v1": 1,
    "tallypup.priceColorStyle.v1": "greenUpRedDown",
    "tallypup.returnAnimation.interval.v1": 60,
    "tallypup.includeUSInReturn.v1": True,
    # No speech on the test machine.
    "tallypup.broadcast.enabled.v1": False,
    "tallypup.broadcast.returnsEnabled.v1": False,
}
# What the program may rewrite of the user's data: the holdings' last known value and change, an alert's last side.
PROGRAM_FIELDS = {"tallypup.positions.v1": ("value", "change"), "tallypup.priceAlerts.v1": ("triggeredBoundary",)}

# Fault runs: one cycle of faults (simulated minutes from its start; read-only: the folders unwritable), repeated.
FAULT_CYCLE = [(8, 13, "500"), (13, 18, "429"), (18, 24, "garbage"), (24, 29, "block"), (44, 46, "stall")]
READ_ONLY = (30, 42)
FAULT_CYCLE_MINUTES = 75


class Run:
    """What happens when in one run, in simulated minutes from the start."""

    def __init__(self, options):
        self.minutes = options.hours * 60
        self.faults = []
        self.read_only = []
        if options.faults:
            cycles = range(0, int(self.minutes - FAULT_CYCLE_MINUTES) + 1, 8 * 60) if self.minutes > 2 * 60 else [0]
            for offset in cycles:
                self.faults += [(offset + a, offset + b, mode) for a, b, mode in FAULT_CYCLE]
                self.read_only.append((offset + READ_ONLY[0], offset + READ_ONLY[1]))
        # The system sleeps once: 45 minutes in the evening of a whole day, 10 minutes in a short run.
        self.sleep = None
        if self.minutes >= 20 * 60:
            self.sleep = (15 * 60, 15 * 60 + 45)
        elif not options.faults:
            self.sleep = (self.minutes * 0.25, self.minutes * 0.25 + 10)


def seed(session, settings_tool):
    os.makedirs(os.path.dirname(session.settings_file), exist_ok=True)
    subprocess.run([settings_tool, "seed", session.settings_file, json.dumps(USER_DATA, ensure_ascii=False)],
                   check=True)
    os.makedirs(session.data_dir, exist_ok=True)
    keys = os.path.join(session.data_dir, "market-data-credentials.json")
    with open(os.open(keys, os.O_WRONLY | os.O_CREAT, 0o600), "w") as handle:
        json.dump({"apiKey": "PKSIMULATED0001", "apiSecret": "simulated-secret"}, handle)


class PetReturn:
    """The return the pet's button says: a number, "--" while it has none, None when the button cannot be read.
    The button is looked up once and then only asked for its name: walking the whole tree each time held this
    process for long enough to delay the fakes' answers, which the speed-up turns into simulated seconds."""

    def __init__(self, a11y):
        self.a11y = a11y
        self.node = None

    def __call__(self):
        name = None
        try:
            name = self.node.name if self.node is not None else None
        except Exception:
            self.node = None
        if not name or "宠物" not in name:
            self.node = self.a11y.one("push button", r"(上涨|下跌)宠物，.*")
            name = self.node.name if self.node is not None else None
        if name is None:
            return None
        match = re.search(r"([+-]?\d+\.\d+)%", name)
        return float(match.group(1)) if match else "--"


def set_writable(folders, writable):
    """Unwritable even for root: a plain file takes each folder's place; writable: the folder comes back."""
    for folder in folders:
        away = folder + ".away"
        if writable:
            if os.path.isfile(folder):
                os.remove(folder)
            if os.path.isdir(away):
                os.rename(away, folder)
        elif os.path.isdir(folder):
            os.rename(folder, away)
            with open(folder, "w"):
                pass


class Dashboard:
    """The expanded window, opened by a click on the pet and closed with its own button. Its storage notice is
    looked up once and then only read (walking the tree holds this process, and so the fakes, up)."""

    def __init__(self, a11y, pet):
        self.a11y = a11y
        self.pet = pet
        self.notice = None

    def open(self):
        run("xdotool", "mousemove", *map(str, pet_centre()), "click", "1")
        opened = wait_for(lambda: self.a11y.button("收起到宠物"), 10) is not None
        self.notice = self.a11y.one("label", "存储状态") if opened else None
        return opened

    def storage_notice(self):
        """What the storage notice says while it shows, else ""."""
        try:
            shows = self.notice is not None and self.a11y.has_state(self.notice, "showing")
            return (self.notice.description or "") if shows else ""
        except Exception:
            return ""

    def says(self, text):
        """Whether anything in the window is named with this text (a walk over the whole tree)."""
        return bool(self.a11y.named(rf".*{re.escape(text)}.*"))

    def close(self):
        button = self.a11y.button("收起到宠物")
        if button is not None:
            self.a11y.press(button)
        run("xdotool", "mousemove", "10", "10")
        return wait_for(lambda: self.pet() is not None, 10) is not None


# ---- What the run leaves to look at ----

def requests_by_phase(requests, clock, asleep):
    """{phase: {service: count}} and {phase: simulated minutes}."""
    table = defaultdict(lambda: defaultdict(int))
    for arrived, service, _, _ in requests:
        at = clock.at(arrived)
        phase = "asleep" if asleep(at) else phase_label(at)
        table[phase][service.split(":")[0] if service.startswith("news:") else service] += 1
    return table


def phase_minutes(clock, minutes, asleep):
    spans = defaultdict(float)
    for minute in range(int(minutes)):
        at = clock.start + timedelta(minutes=minute + 0.5)
        spans["asleep" if asleep(at) else phase_label(at)] += 1
    return spans


def gaps(times):
    return [b - a for a, b in zip(times, times[1:])]


def cadence_findings(requests, clock, run_plan, sleep_window):
    """The shortest gap (simulated seconds) between requests of each kind, outside faults and phase changes,
    against the least the program's rules allow."""
    def quiet(at):
        minute = (at - clock.start).total_seconds() / 60
        # After a fault the failure back-off resets; the first answers after one may come early.
        return not any(start - 1 <= minute < end + 15 for start, end, _ in run_plan.faults)

    def near_a_change(a, b):
        # The program's clock starts a moment after the test's, so its phases change some seconds later.
        return len({phase_label(a + timedelta(seconds=d)) for d in (-60, 0, 60)}
                   | {phase_label(b + timedelta(seconds=d)) for d in (-60, 0, 60)}) > 1

    # Requests are kept as their answers finish, so they are put in the order they came first. A refresh asks
    # for its minute trends together; each is timed from the first of its pass, since this process (which hosts
    # the fakes) may take a moment to take the others, and the speed-up turns that moment into simulated
    # seconds. A pass ends where a code is asked a second time.
    pass_start, pass_codes = None, set()
    series = defaultdict(list)
    for arrived, service, _, target in sorted(requests, key=lambda request: request[0]):
        at = clock.at(arrived)
        if service == "minuteTrend":
            code = target.split("code=")[-1]
            if pass_start is None or code in pass_codes:
                pass_start, pass_codes = at, set()
            pass_codes.add(code)
            at = pass_start
        if not quiet(at):
            continue
        if service == "minuteTrend":
            service += ":" + code
        elif service == "rates":
            service += ":" + urllib.parse.unquote(target.split("/chart/")[-1].split("?")[0])
        series[service].append(at)

    findings = {}
    for service, times in series.items():
        for a, b in zip(times, times[1:]):
            if near_a_change(a, b) or (sleep_window and sleep_window[0] <= b <= sleep_window[1] + timedelta(minutes=2)):
                continue
            least = least_gap(service, a)
            if least is None:
                continue
            name = service + (" while live" if service == "quotes" and is_live(a) else
                              " while closed" if service == "quotes" else "")
            gap = (b - a).total_seconds()
            finding = findings.setdefault(name, {"shortestGapSeconds": gap, "leastAllowedSeconds": least, "gaps": []})
            finding["shortestGapSeconds"] = round(min(finding["shortestGapSeconds"], gap), 1)
            finding["gaps"].append(gap)
    for finding in findings.values():
        gaps_seen = sorted(finding.pop("gaps"))
        finding["medianGapSeconds"] = round(gaps_seen[len(gaps_seen) // 2], 1)
    return findings


def least_gap(service, at):
    """Half the rule's interval (the measured arrival times jitter by a few real milliseconds, which the speed-up
    turns into simulated seconds)."""
    if service == "quotes":
        return 1.5 if is_live(at) else 30
    if service.startswith("news:"):
        return 30
    if service.startswith("minuteTrend"):
        return 15
    if service.startswith("rates"):
        return 15 * 60
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--settings-tool", required=True)
    parser.add_argument("--hours", type=float, default=1.0)
    parser.add_argument("--speed", type=float, default=100.0)
    parser.add_argument("--start", default="2026-03-13T23:20:00Z")
    parser.add_argument("--faults", action="store_true")
    parser.add_argument("--memory-goal", type=float, default=20.0,
                        help="largest growth of resident memory from 10 simulated minutes to the end, in %%")
    parser.add_argument("--expect-alerts", action="store_true", help="fail when no price alert is posted")
    options = parser.parse_args()

    a11y = accessibility_or_skip(("openbox", "xdotool", "xprop", "xwininfo", "dbus-daemon"))
    if a11y is None:
        return SKIP
    start = datetime.fromisoformat(options.start.replace("Z", "+00:00")).astimezone(timezone.utc)
    clock = SimulatedTime(start, options.speed)
    plan = Run(options)
    market = SimulatedServices(clock, plan.faults)
    services = FakeServices(routes=market.routes())
    system_bus = PrivateBus()
    logind = FakeLogind(system_bus)
    notifications = NotificationServer()
    session = Session(options.app, services, extra_environment={"TALLYPUP_CLOCK": clock.setting(),
                                                                "DBUS_SYSTEM_BUS_ADDRESS": system_bus.address})
    config_dir = os.path.dirname(session.settings_file)
    folders = [config_dir, session.data_dir]
    seed(session, options.settings_tool)
    writes = FileWrites(folders)
    name = "simulated-day" + ("-faults" if options.faults else "")
    report = {"start": options.start, "hours": options.hours, "speed": options.speed, "faults": plan.faults,
              "readOnly": plan.read_only, "sleep": plan.sleep}
    samples = []          # (simulated minute, the pet's return)
    memory = []           # (simulated minute, {"rss", "pss"})
    events = {}           # what happened when (time.monotonic())
    seen_storage_failure = False
    seen_market_failure = False
    storage_failure_cleared = False
    try:
        session.start_desktop()
        clock.begin()
        app = session.start()
        check(wait_for(pet_window, 20) is not None, "the pet window shows")
        real_start = time.monotonic()
        cpu_start = cpu_seconds(app.pid)
        pet = PetReturn(a11y)
        dashboard = Dashboard(a11y, pet)
        dashboard_open = False
        dashboard_for = None  # "market" while a market fault shows in it, "storage" for the folders
        next_sample = 0.0
        memory_marks = sorted({10, plan.minutes / 2} | set(range(60, int(plan.minutes), 60)))
        read_only_now = None
        asleep_now = False
        while clock.minutes() < plan.minutes:
            if app.poll() is not None:
                check(False, f"the program keeps running (it ended with {app.returncode} at minute "
                             f"{clock.minutes():.0f}): {session.log()[-2000:]}")
                break
            minute = clock.minutes()
            # Memory at 10 simulated minutes, then every simulated hour.
            if memory_marks and minute >= memory_marks[0]:
                memory.append((round(minute, 1), memory_kib(app.pid)))
                memory_marks.pop(0)
            # The system sleeps once; half-way the process is frozen, as a suspended machine's is.
            if plan.sleep:
                if not asleep_now and "sleep" not in events and minute >= plan.sleep[0]:
                    logind.prepare_for_sleep(True)
                    events["sleep"] = time.monotonic()
                    asleep_now = True
                    time.sleep(clock.real_seconds((plan.sleep[1] - plan.sleep[0]) * 60) / 3)
                    os.kill(app.pid, signal.SIGSTOP)
                    time.sleep(clock.real_seconds((plan.sleep[1] - plan.sleep[0]) * 60) / 3)
                    os.kill(app.pid, signal.SIGCONT)
                    continue
                if asleep_now and minute >= plan.sleep[1]:
                    logind.prepare_for_sleep(False)
                    events["wake"] = time.monotonic()
                    asleep_now = False
            # The 429s with the dashboard open, to read the failure there (the 500s are the pet's to show).
            market_fault = any(a <= minute < b for a, b, mode in plan.faults if mode == "429")
            if market_fault and not dashboard_open:
                dashboard_open = check(dashboard.open(), "the dashboard opens from the pet")
                dashboard_for = "market"
            # The folders unwritable for a while, with the dashboard open to show it.
            window = next(((a, b) for a, b in plan.read_only if a <= minute < b), None)
            if window != read_only_now:
                if window:
                    if not dashboard_open:
                        dashboard_open = check(dashboard.open(), "the dashboard opens from the pet")
                    dashboard_for = "storage"
                    set_writable(folders, False)
                    events.setdefault("readOnly", time.monotonic())
                else:
                    set_writable(folders, True)
                    events["writable"] = time.monotonic()
                read_only_now = window
            if dashboard_open:
                notice = dashboard.storage_notice()
                seen_storage_failure |= read_only_now is not None and STORAGE_FAILURE in notice
                if dashboard_for == "market":
                    # Reading every name walks the whole tree; cadences are not measured around faults.
                    seen_market_failure |= dashboard.says(MARKET_FAILURE)
                    if not market_fault:
                        check(dashboard.close(), "the dashboard goes back to the pet")
                        dashboard_open, dashboard_for = False, None
                elif read_only_now is None and "writable" in events:
                    if STORAGE_FAILURE not in notice:
                        storage_failure_cleared = True
                        check(dashboard.close(), "the dashboard goes back to the pet")
                        dashboard_open, dashboard_for = False, None
                    elif clock.minutes() - clock.minutes(events["writable"]) > 10:
                        dashboard.close()
                        dashboard_open, dashboard_for = False, None
            elif time.monotonic() >= next_sample:
                value = pet()
                if value is not None:
                    samples.append((round(minute, 1), value))
                next_sample = time.monotonic() + 2.0
            time.sleep(0.25)
        if plan.read_only:
            set_writable(folders, True)

        alive = app.poll() is None
        check(alive, "the program runs to the end")
        if alive:
            memory.append((round(clock.minutes(), 1), memory_kib(app.pid)))
            cpu = cpu_seconds(app.pid) - cpu_start
            real = time.monotonic() - real_start
            report["cpu"] = {"seconds": round(cpu, 1), "realSeconds": round(real, 1),
                             "shareOfOneCore": round(cpu / real, 3),
                             "secondsPerSimulatedHour": round(cpu / (plan.minutes / 60), 2)}
        events["quit"] = time.monotonic()
        check(session.quit() == 0, "the program ends cleanly when the session ends")
        time.sleep(0.5)
        writes.close()

        # ---- Memory ----
        report["memory"] = [{"minute": m, **values} for m, values in memory]
        if len(memory) >= 2 and alive:
            first, last = memory[0][1], memory[-1][1]
            growth = {kind: round((last[kind] - first[kind]) / first[kind] * 100, 1) for kind in first}
            report["memoryGrowthPercent"] = growth
            # On a plain run (a fault run opens the dashboard half-way): resident memory against the goal
            # (PSS moves with other programs mapping the same libraries), and no growth of the heap in the
            # second half, once the first half has warmed the caches up.
            if not plan.faults:
                check(growth["rss"] <= options.memory_goal,
                      f"resident memory at the end is within +{options.memory_goal:g} % of 10 minutes in: "
                      f"{first['rss']} KiB -> {last['rss']} KiB ({growth['rss']:+.1f} %)")
                # A leak grows with every request; a thread's allocator arena touching its pages for the
                # first time is one step of about 130 KiB, which on a short run can fall in the second half.
                half = next(values for minute, values in memory if minute >= plan.minutes / 2)
                grown = last["anonymous"] - half["anonymous"]
                later = grown / half["anonymous"] * 100
                report["anonymousGrowthSecondHalfPercent"] = round(later, 1)
                allowed = max(256, half["anonymous"] * 0.02)
                check(grown <= allowed, f"the heap does not grow in the second half: {half['anonymous']} KiB -> "
                                        f"{last['anonymous']} KiB ({grown:+d} KiB, {later:+.1f} %; "
                                        f"at most {allowed:.0f} KiB)")

        # ---- Requests ----
        requests = market.received()
        sleep_window = None
        if "sleep" in events and "wake" in events:
            sleep_window = (clock.at(events["sleep"]), clock.at(events["wake"]))

        def asleep(at):
            return sleep_window is not None and sleep_window[0] <= at < sleep_window[1]

        table = requests_by_phase(requests, clock, asleep)
        report["requestsByPhase"] = {phase: dict(counts) for phase, counts in table.items()}
        report["phaseMinutes"] = phase_minutes(clock, plan.minutes, asleep)
        check(not market.unknown, f"every request is for a known service: {sorted(set(market.unknown))[:5]}")
        findings = cadence_findings(requests, clock, plan, sleep_window)
        report["cadence"] = findings
        for service, finding in sorted(findings.items()):
            check(finding["shortestGapSeconds"] >= finding["leastAllowedSeconds"],
                  f"{service} is asked no more often than its cadence allows "
                  f"(shortest gap {finding['shortestGapSeconds']} s)")
        quotes = sum(counts.get("quotes", 0) for counts in table.values())
        check(quotes > 0, f"quotes are asked ({quotes} requests)")
        if sleep_window:
            # A request already on its way when the sleep was announced may still arrive just after.
            grace = clock.at(events["sleep"] + 1.5)
            during = [(service, clock.at(arrived)) for arrived, service, _, _ in requests
                      if grace <= clock.at(arrived) < sleep_window[1]]
            report["requestsWhileAsleep"] = len(during)
            check(not during, f"nothing is asked while the system sleeps: {during[:5]}")
            after = [arrived for arrived, _, _, _ in requests if arrived >= events["wake"]]
            check(bool(after) and clock.at(after[0]) - sleep_window[1] < timedelta(minutes=2),
                  "polling resumes on waking")
        brokerage_out_of_phase = [clock.at(arrived) for arrived, service, _, _ in requests
                                  if service == "brokerageSnapshots"
                                  and us_phase(clock.at(arrived) - timedelta(minutes=1)) != "overnight"
                                  and us_phase(clock.at(arrived) + timedelta(minutes=1)) != "overnight"]
        check(not brokerage_out_of_phase, "the brokerage prices only the overnight session")

        # ---- Files ----
        file_report = {}
        for file_name in (SETTINGS_FILE, TICKS_FILE):
            times = [clock.at(t) for t in writes.times(file_name) if t < events["quit"]]
            between = gaps(times)
            file_report[file_name] = {"writes": len(times),
                                      "shortestGapSeconds": round(min(between).total_seconds(), 1) if between else None,
                                      "perHour": round(len(times) / max(plan.minutes / 60, 1e-9), 1)}
        report["fileWrites"] = file_report
        forced = [events[k] for k in ("sleep",) if k in events]
        tick_times = [t for t in writes.times(TICKS_FILE) if t < events["quit"]
                      and not any(abs(t - f) < 1.0 for f in forced)]
        tick_gaps = [g.total_seconds() for g in gaps([clock.at(t) for t in tick_times])]
        check(not tick_gaps or min(tick_gaps) >= 50,
              f"the tick file is written at most once a minute (shortest gap {min(tick_gaps, default=0):.0f} s)")
        # Each settings write follows something worth keeping: news that arrived, new rates, the start.
        news_rounds = len({int(clock.minutes(arrived)) for arrived, service, mode, _ in requests
                           if service.startswith("news:") and mode is None})
        rate_answers = sum(1 for _, service, mode, _ in requests if service == "rates" and mode is None)
        settings_writes = file_report[SETTINGS_FILE]["writes"]
        check(settings_writes <= news_rounds + rate_answers + 10,
              f"the settings file is written only when something changed: {settings_writes} writes for "
              f"{news_rounds} news rounds and {rate_answers} rate answers")

        # ---- What is stored at the end ----
        stored = subprocess.run([options.settings_tool, "check", session.settings_file, "--ticks",
                                 os.path.join(session.data_dir, TICKS_FILE)], capture_output=True, text=True)
        decoded = json.loads(stored.stdout or "{}")
        check(stored.returncode == 0, f"every stored key decodes: {stored.stdout[:600]} {stored.stderr[:300]}")
        keys = decoded.get("keys", {})
        for key, value in USER_DATA.items():
            kept = keys.get(key, {}).get("value")
            check(strip(key, kept) == strip(key, value), f"{key} is kept as the user entered it")
        ticks = decoded.get("ticks", {})
        low, high = SECURITIES["usAAPL"].band()
        recorded = [p for book in ticks.values() if isinstance(book, dict)
                    for session_name, prices in book.items() if session_name != "tradingDayKey" for p in prices]
        report["recordedTicks"] = len(recorded)
        outside = sorted({p for p in recorded if not low <= p <= high})
        check(not outside, f"every recorded extended-hours price is one the fakes quoted ({len(recorded)} ticks, "
                           f"{low:.2f}…{high:.2f}): outside {outside[:3]}…{outside[-3:]}")

        # ---- What the user saw ----
        numbers = [(m, v) for m, v in samples if isinstance(v, float)]
        report["returnSamples"] = len(samples)
        check(len(numbers) >= len(samples) // 2 and numbers, f"the pet shows a return ({len(numbers)} samples)")
        false = [(m, v) for m, v in numbers if abs(v) > RETURN_LIMIT]
        check(not false, f"the pet never shows a return the quotes cannot give: {false[:5]}")
        first_number = numbers[0][0] if numbers else 0
        # A cut-short quote answer is taken for what it prices: while a market is live, a holding it leaves
        # out shows no price (the refresh rule) until an answer prices it again.
        excused, cut_at = [], None
        for arrived, service, mode, _ in requests:
            if service == "quotes":
                if mode == "garbage:cut" and cut_at is None:
                    cut_at = clock.minutes(arrived)
                elif mode is None and cut_at is not None:
                    excused.append((cut_at, clock.minutes(arrived) + 0.5))
                    cut_at = None
        if cut_at is not None:
            excused.append((cut_at, float("inf")))
        blanks = [m for m, v in samples if v == "--" and m > first_number]
        unexcused = [m for m in blanks if not any(a <= m <= b for a, b in excused)]
        report["blankAfterCutShortAnswer"] = len(blanks) - len(unexcused)
        check(not unexcused, f"once it has data the pet keeps showing it: blank at minutes {unexcused[:5]}")
        for a, b, mode in plan.faults:
            if mode == "500":
                during = {v for m, v in numbers if a + 1 <= m < b}
                check(len(during) <= 1, f"during the 500s at minute {a} the last good return stays: {sorted(during)}")
        news = notifications.received(NEWS_CATEGORY)
        report["newsNotifications"] = len(news)
        check(len(news) > 0, f"news arriving becomes notifications ({len(news)})")
        check(all(n["hints"].get("desktop-entry") == "app.tallypup.Tallypup" for n in notifications.received()),
              "every notification names the installed desktop entry")
        alerts = notifications.received(ALERT_CATEGORY)
        report["alertNotifications"] = len(alerts)
        if alerts:
            # Checked once the program posts alerts: each one a true crossing of the band's upper side.
            security = SECURITIES[ALERT_SYMBOL]
            for alert in alerts:
                at = clock.at(alert["at"])
                prices = [security.price(at + timedelta(minutes=d)) for d in (-3, 0, 3)]
                check(alert["summary"] == f"{security.name} · 价格监控" and max(prices) >= ALERT_UPPER,
                      f"the alert at {at:%H:%M} follows a crossing: {alert['summary']} {alert['body']}")
            crossings = sum(1 for minute in range(int(plan.minutes))
                            if security.price(clock.start + timedelta(minutes=minute)) < ALERT_UPPER
                            <= security.price(clock.start + timedelta(minutes=minute + 1)))
            check(len(alerts) <= crossings, f"no more alerts than crossings: {len(alerts)} for {crossings}")
        elif options.expect_alerts:
            check(False, "the band's crossings become price-alert notifications")
        else:
            print("note    no price-alert notification was posted (the build evaluates no alerts yet)")
        if plan.read_only:
            check(seen_storage_failure, "the dashboard says the settings cannot be written while the folder is gone")
            check(storage_failure_cleared, "the notice goes once everything is written")
            back = events.get("writable", 0)
            written = [t for t in writes.times(SETTINGS_FILE) if back <= t]
            check(bool(written) and clock.minutes(written[0]) - clock.minutes(back) <= 2,
                  "what waited in memory is written within two minutes of the folders' return")
        served = defaultdict(int)
        for _, _, mode, _ in requests:
            if mode:
                served[mode] += 1
        report["faultsServed"] = dict(served)
        if plan.faults:
            report["marketFailureShown"] = seen_market_failure
            check(seen_market_failure, f"the dashboard shows the market failure: {MARKET_FAILURE}")

        report["notices"] = [line for line in session.log().splitlines() if "tallypup" in line.lower()][:20]
        # Everything that happened, in simulated minutes, for a closer look.
        with open(os.path.join(options.artifacts, name + "-events.json"), "w") as handle:
            json.dump({"requests": [(round(clock.minutes(t), 3), service, mode, target)
                                    for t, service, mode, target in requests],
                       "writes": {file_name: [round(clock.minutes(t), 3) for t in writes.times(file_name)]
                                  for file_name in (SETTINGS_FILE, TICKS_FILE)},
                       "notifications": [(round(clock.minutes(n["at"]), 3), n["hints"].get("category"), n["summary"],
                                          n["body"]) for n in notifications.received()],
                       "events": {k: round(clock.minutes(v), 3) for k, v in events.items()}},
                      handle, ensure_ascii=False, indent=0)
        print_report(report)
        with open(os.path.join(options.artifacts, name + ".json"), "w") as handle:
            json.dump(report, handle, ensure_ascii=False, indent=1, default=str)
    finally:
        set_writable(folders, True)
        for helper in (notifications, logind, system_bus):
            helper.close()
        session.close()
    return finish()


def strip(key, value):
    """The user's part of a stored value: what the program may update itself left out."""
    fields = PROGRAM_FIELDS.get(key)
    if not fields or not isinstance(value, list):
        return value
    return [{k: v for k, v in item.items() if k not in fields} if isinstance(item, dict) else item for item in value]


def print_report(report):
    print(f"\n---- {report['hours']:g} simulated hours from {report['start']} at {report['speed']:g}x ----")
    if "cpu" in report:
        cpu = report["cpu"]
        print(f"CPU: {cpu['seconds']} s in {cpu['realSeconds']} s real = {cpu['shareOfOneCore'] * 100:.1f} % of one core "
              f"({cpu['secondsPerSimulatedHour']} s per simulated hour)")
    for mark in report.get("memory", []):
        print(f"memory at minute {mark['minute']:>6}: RSS {mark['rss']:>7} KiB  PSS {mark['pss']:>7} KiB  "
              f"anonymous {mark['anonymous']:>7} KiB")
    if "memoryGrowthPercent" in report:
        print(f"growth from 10 minutes to the end: {report['memoryGrowthPercent']}")
    services = sorted({s for counts in report["requestsByPhase"].values() for s in counts})
    print("requests per service per phase (simulated minutes in the phase):")
    for phase, counts in sorted(report["requestsByPhase"].items()):
        listed = ", ".join(f"{s} {counts[s]}" for s in services if counts.get(s))
        print(f"  {phase} ({report['phaseMinutes'].get(phase, 0):.0f} min): {listed}")
    print(f"shortest gaps: {report['cadence']}")
    print(f"file writes: {report['fileWrites']}")
    print(f"notifications: news {report['newsNotifications']}, alerts {report['alertNotifications']}")
    if report.get("faultsServed"):
        print(f"faults served: {report['faultsServed']}")


if __name__ == "__main__":
    sys.exit(main())
