#!/usr/bin/python3
"""Answers whose body never ends, end to end: the real program holding two
A-shares in a trading session, its services on a local fake that sends the
quotes (every other request), the minute trends and the flash news as chunked
bodies that go on as long as the program reads them.

Each such answer is cut off while it arrives: the program's resident memory
stays under 100 MB for a minute, and every quote request after a cut-off one
goes out when the polling back-off says (6 s after a failure, 3 s after a
success, plus the time the answers take), not when the server gives up.

Usage: endless_answers.py --app PATH --artifacts DIR [--seconds N] (see tallypup_e2e.py).
"""

import argparse
import os
import shutil
import sys
import threading
import time

from tallypup_e2e import (SKIP, FakeServices, Reply, Session, check, finish, ini_data, memory_kib, pet_window,
                          quotes_reply, wait_for)

POSITIONS = [
    {"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "name": "贵州茅台", "value": 168800, "change": 1.5,
     "symbol": "sh600519"},
    {"id": "7A2C4D1E-0B3F-4C5D-8E6F-9A0B1C2D3E4F", "name": "宁德时代", "value": 95250, "change": -0.8,
     "symbol": "sz300750"},
]
# 10:00 in Shanghai on a Tuesday: the A-share market trades, so the loop polls every 3 s.
CLOCK = "start=2026-03-10T02:00:00Z,speed=1"
LIMIT_MIB = 100
# Past this the program is stopped at once: a run that fails must not take the machine's memory with it.
STOP_MIB = 1024
# What the loop may take beyond its own wait: cutting an answer off, the trends after a good one.
SLACK_SECONDS = 4.0
CHUNK = b"x" * 1048576


class Quotes:
    """The batch quote service: endless on odd requests, a good answer on even ones. Keeps when each came."""

    def __init__(self):
        self.times = []
        self.lock = threading.Lock()

    def __call__(self, request):
        with self.lock:
            self.times.append(time.monotonic())
            endless = len(self.times) % 2 == 1
        return Reply(body=CHUNK, endless=True) if endless else quotes_reply(request["target"])

    def requests(self):
        with self.lock:
            return list(self.times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    options = parser.parse_args()
    for tool in ("openbox", "xprop", "xdotool"):
        if shutil.which(tool) is None:
            print(f"missing tool: {tool}")
            return SKIP

    quotes = Quotes()
    endless = lambda request: Reply(body=CHUNK, endless=True)
    services = FakeServices(routes=[("GET", r"^/q=", quotes),
                                    ("GET", r"^/appstock/app/minute/query\?", endless),
                                    ("GET", r"^/get_flash_list\?", endless)])
    session = Session(options.app, services, extra_environment={"TALLYPUP_CLOCK": CLOCK})
    samples = []
    try:
        session.start_desktop()
        session.write_settings({"tallypup.positions.v1": ini_data(POSITIONS),
                                "tallypup.news.providers.v1": "jin10Flash"})
        app = session.start()
        if not check(wait_for(pet_window, 20) is not None, "the pet appears"):
            return finish()
        started = time.monotonic()
        while time.monotonic() - started < options.seconds and app.poll() is None:
            samples.append((time.monotonic() - started, memory_kib(app.pid)["rss"]))
            if samples[-1][1] > STOP_MIB * 1024:
                app.kill()
                print(f"stopped after {samples[-1][0]:.1f} s at {samples[-1][1] / 1024:.0f} MiB")
                break
            time.sleep(0.5)
        check(app.poll() is None, "the program is still running")

        peak = max(rss for _, rss in samples)
        print(f"resident memory over {options.seconds:g} s: start {samples[0][1] / 1024:.1f} MiB, "
              f"peak {peak / 1024:.1f} MiB, end {samples[-1][1] / 1024:.1f} MiB; "
              f"{services.streamed / 1048576:.1f} MiB of endless bodies sent")
        with open(os.path.join(options.artifacts, "endless_answers_rss.tsv"), "w") as handle:
            handle.writelines(f"{at:.1f}\t{rss}\n" for at, rss in samples)
        check(peak < LIMIT_MIB * 1024, f"resident memory stays under {LIMIT_MIB} MB: peak {peak / 1024:.1f} MiB")

        times = quotes.requests()
        gaps = [later - earlier for earlier, later in zip(times, times[1:])]
        print("quote requests apart (s): " + ", ".join(f"{gap:.1f}" for gap in gaps))
        check(len(times) >= 6, f"the loop keeps asking for quotes: {len(times)} requests")
        # After a cut-off answer (odd requests) the loop backs off 6 s; after a good one it waits 3 s.
        late = [(i, gap) for i, gap in enumerate(gaps) if gap > (6 if i % 2 == 0 else 3) + SLACK_SECONDS]
        check(not late, f"every next quote request goes out on time: late ones {late}")
        trends = [target for target in services.targets() if target.startswith("/appstock/app/minute/query")]
        news = [target for target in services.targets() if target.startswith("/get_flash_list")]
        check(len(trends) >= 2 and len(news) >= 1,
              f"endless trends and news were asked for too: {len(trends)} and {len(news)}")
        if app.poll() is None:
            check(session.quit() == 0, "the program ends cleanly")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
