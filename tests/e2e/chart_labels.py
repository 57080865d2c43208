#!/usr/bin/python3
"""The intraday charts' time-window label, on the real program at one scale
(--scale 1 or 2, as QT_SCALE_FACTOR; 2x runs on a screen of twice the pixels): a holding whose line rises to its end and one whose line
falls to it, in the dashboard's rows and in the small window. In each chart the
label ("09:30–11:29", found through the accessibility bus) lies on no pixel of
the line, and the end dot shows whole and clear of it.

Usage: chart_labels.py --app PATH --artifacts DIR [--scale 1|2] (see tallypup_e2e.py).
"""

import math
import os
import re
import sys
import uuid

from tallypup_e2e import (SKIP, Reply, FakeServices, Session, accessibility_or_skip, arguments, check, finish,
                          ini_data, open_dashboard, pet_window, read_png, resize, run, wait_for)

# symbol, name, last price, shape of the morning (0 at its start, 1 at its end) -> share of the last price
HOLDINGS = [
    ("sh600519", "贵州茅台", 1688.0, lambda t: 0.97 + 0.03 * t + 0.002 * math.sin(t * 9)),
    ("sz300750", "宁德时代", 190.5, lambda t: 1.03 - 0.03 * t - 0.002 * math.sin(t * 9)),
]
MINUTES = 120
LABEL = "09:30–11:29"


def trend_route():
    shapes = {symbol: (last, shape) for symbol, _, last, shape in HOLDINGS}

    def answer(request):
        match = re.search(r"code=(\w+)", request["target"])
        if not match or match.group(1) not in shapes:
            return None
        last, shape = shapes[match.group(1)]
        rows = []
        for i in range(MINUTES):
            hour, minute = divmod(570 + i, 60)
            value = last if i == MINUTES - 1 else last * shape(i / (MINUTES - 1))
            rows.append(f"{hour:02d}{minute:02d} {value:.2f} {100 + i}")
        return Reply.json({"data": {match.group(1): {"data": {"data": rows}}}})
    return ("GET", r"^/appstock/app/minute/query\?", answer)


def is_line(pixel):
    """A pixel of a line or its dot: the gain or loss colour, nothing grey (plate, print, panel)."""
    return max(pixel) > 140 and max(pixel) - min(pixel) > 90


def capture(rect, path):
    """The screen's pixels inside rect as an 8-bit RGB PNG (ImageMagick would write few colours as a palette)."""
    x, y, w, h = rect
    run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", f"png24:{path}")
    return os.path.exists(path)


def check_charts(a11y, where, scale, folder):
    charts = wait_for(lambda: [c for c in a11y.showing(a11y.all("chart")) if re.search(r"最新 \d", c.name or "")
                               and a11y.one("label", re.escape(LABEL), root=c) is not None], 10) or []
    if not check(len(charts) == len(HOLDINGS), f"{where}: both charts show their time window: {len(charts)}"):
        return
    # The accessibility bus reports places in points; the screen is captured in pixels.
    def place(node):
        return tuple(round(value * scale) for value in a11y.extents(node))
    for chart in charts:
        name = chart.name.split(" ")[0]
        x, y, w, h = place(chart)
        path = os.path.join(folder, f"{where}-{name}.png")
        if not check(capture((x, y, w, h), path), f"{where}: {name}'s chart is captured"):
            continue
        _, _, pixel = read_png(path)
        lx, ly, lw, lh = place(a11y.one("label", re.escape(LABEL), root=chart))
        label = (lx - x, ly - y, lw, lh)
        crossed = sum(is_line(pixel(px, py)) for px in range(max(0, label[0]), min(w, label[0] + lw))
                      for py in range(max(0, label[1]), min(h, label[1] + lh)))
        check(crossed == 0, f"{where}: no pixel of {name}'s line lies under its label {label}: {crossed}")
        # The last value sits 5 points in from the right edge: down that column, the dot's run of its colour.
        column = w - 1 - int(5 * scale)
        inked = [py for py in range(h) if is_line(pixel(column, py))]
        runs, start = [], None
        for py in range(h + 1):
            if py < h and py in inked:
                start = py if start is None else start
            elif start is not None:
                runs.append((start, py - start))
                start = None
        dot = max(runs, key=lambda run: run[1], default=(0, 0))
        check(dot[1] >= int(5.5 * scale), f"{where}: {name}'s end dot shows whole, {dot[1]} pixels high at {scale}x")
        clear = (column < label[0] or column >= label[0] + lw or dot[0] + dot[1] <= label[1]
                 or dot[0] >= label[1] + lh)
        check(clear, f"{where}: {name}'s end dot (rows {dot[0]}–{dot[0] + dot[1]}) is clear of its label {label}")


def main():
    options = arguments(lambda parser: parser.add_argument("--scale", type=int, default=1))
    a11y = accessibility_or_skip()
    if a11y is None:
        return SKIP
    folder = os.path.join(options.artifacts, "chart-labels")
    os.makedirs(folder, exist_ok=True)
    positions = [{"id": str(uuid.uuid5(uuid.NAMESPACE_URL, symbol)).upper(), "name": name, "symbol": symbol,
                  "quantity": 100, "value": 100 * last, "change": 0} for symbol, name, last, _ in HOLDINGS]
    for scale in (options.scale,):
        services = FakeServices(routes=[trend_route()])
        session = Session(options.app, services, extra_environment={"QT_SCALE_FACTOR": str(scale)})
        try:
            session.start_desktop()
            session.write_settings({"tallypup.positions.v1": ini_data(positions),
                                    "tallypup.compactInteractionGuideShown.v1": "true"})
            session.start()
            if not check(wait_for(pet_window, 30) is not None, f"{scale}x: the pet shows"):
                print(session.log()[-4000:])
                continue
            panel = open_dashboard(a11y)
            if not check(panel is not None, f"{scale}x: a click on the pet opens the dashboard"):
                continue
            check_charts(a11y, f"{scale}x-opened", scale, folder)
            window = pet_window()
            if scale == 1 and window is not None:
                # The small window's layout, with its narrower charts.
                resize(window, 700, 500)
                wait_for(lambda: a11y.one("label", "持仓设置") is not None, 5)
                check_charts(a11y, f"{scale}x-small", scale, folder)
        finally:
            session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
