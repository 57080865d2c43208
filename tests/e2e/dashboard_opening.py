#!/usr/bin/python3
"""The dashboard opening from the pet, frame by frame: while the window grows
from the pet's size to the dashboard's, no part of it shows as a white,
unpainted rectangle, at 1x and at 2x (QT_SCALE_FACTOR=2). The window's own
pixels (xwd of the window, which a compositor's blending does not hide) are
captured as fast as the X server allows while it grows; the worst frame of each
scale is kept in the build folder.

The window manager grows its frame before the window it holds, and fills the
difference for a moment (white, in openbox's default theme; a starved machine
shows it). That fill is not the program's: it lies outside the window, so a
capture of the window leaves it out. Unpainted area inside the window shows
what lies beneath it, that same white fill, and counts.

Usage: dashboard_opening.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from tallypup_e2e import (SKIP, FakeServices, Session, accessibility_or_skip, arguments, check, finish, geometry,
                          pet_centre, pet_window, run, wait_for)

# Pure white pixels more than the pet itself shows: a strip of unpainted window is tens of thousands.
WHITE_ALLOWANCE = 3000
OPENINGS = 3
CAPTURE_SECONDS = 0.9


def white_pixels(xwd_path):
    """How many pixels of a capture are pure white (within 4 %)."""
    text = run("convert", f"xwd:{xwd_path}", "-fuzz", "4%", "-fill", "black", "+opaque", "white",
               "-format", "%[fx:round(mean*w*h)]", "info:").strip()
    return int(float(text or "0"))


def capture(folder, window, seconds):
    """Captures of the window for this long, as fast as they come; their paths in order."""
    paths = []
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        path = os.path.join(folder, f"frame{len(paths):03d}.xwd")
        # A capture that meets the window changing size fails; the next one is soon.
        subprocess.run(["xwd", "-id", window, "-silent", "-out", path], capture_output=True)
        if os.path.exists(path):
            paths.append(path)
    return paths


def is_compact(place, compact_width):
    return place is not None and place[2] == compact_width


def main():
    options = arguments()
    a11y = accessibility_or_skip(("openbox", "xdotool", "xprop", "xwininfo", "xwd", "convert"))
    if a11y is None:
        return SKIP

    for scale in (1, 2):
        services = FakeServices()
        session = Session(options.app, services, extra_environment={"QT_SCALE_FACTOR": str(scale)})
        folder = tempfile.mkdtemp(prefix="tallypup-frames-")
        try:
            session.start_desktop()
            session.start()
            compact = wait_for(lambda: (place := geometry(pet_window())) and place[2] == 208 * scale and place, 15)
            if not check(compact, f"{scale}x: the pet shows at its size"):
                continue
            window = pet_window()
            worst, worst_frame, frames = 0, None, 0
            for opening in range(OPENINGS):
                run("xdotool", "mousemove", "10", "10")
                time.sleep(0.6)
                run("xdotool", "mousemove", *map(str, pet_centre()))
                time.sleep(0.6)
                # The hovered pet with its card and toolbar, as the click finds it.
                baseline = max([white_pixels(path) for path in capture(folder, window, 0.1)] or [0])
                run("xdotool", "click", "1")
                paths = capture(folder, window, CAPTURE_SECONDS)
                frames += len(paths)
                for path in paths:
                    extra = white_pixels(path) - baseline
                    if extra > worst:
                        worst = extra
                        worst_frame = os.path.join(options.artifacts, f"e2e-dashboard-opening-{scale}x.png")
                        run("convert", f"xwd:{path}", worst_frame)
                    os.remove(path)
                expanded = wait_for(lambda: not is_compact(geometry(pet_window()), compact[2]), 5)
                check(expanded, f"{scale}x: opening {opening + 1} expands the window")
                collapse = wait_for(lambda: a11y.one("push button", "收起到宠物"), 5)
                if collapse is not None:
                    a11y.press(collapse)
                check(wait_for(lambda: is_compact(geometry(pet_window()), compact[2]), 5),
                      f"{scale}x: the dashboard collapses to the pet again")
            check(frames >= OPENINGS * 4, f"{scale}x: the openings were captured in {frames} frames")
            check(worst <= WHITE_ALLOWANCE,
                  f"{scale}x: no frame of the opening shows a white unpainted area ({worst} white pixels more than "
                  f"the pet; worst frame {worst_frame})")
        finally:
            session.close()
            shutil.rmtree(folder, ignore_errors=True)
    return finish()


if __name__ == "__main__":
    sys.exit(main())
