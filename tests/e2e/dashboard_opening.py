#!/usr/bin/python3
"""The dashboard opening from the pet, frame by frame: while the window grows
from the pet's size to the dashboard's, every frame shows either the pet as it
was before the click or a wholly painted dashboard, at 1x and at 2x
(QT_SCALE_FACTOR=2). The window's own pixels (xwd of the window, which a
compositor's blending does not hide) are captured as fast as the X server allows
while it grows; the worst frame of each scale is kept in the build folder.

What no frame may show:
- white: the window manager grows its frame before the window it holds and
  fills the difference for a moment (openbox's default theme; a starved machine
  shows it). That fill lies outside the window, so a capture of the window
  leaves it out; unpainted area inside the window that lets it through counts.
- black: area of the window nobody painted (see-through until the program draws
  it), beyond the dashboard's own rounded corners. A frame that keeps an earlier,
  smaller picture in its corner (the pet, or the dashboard at an earlier size, at
  the place the window had before it moved) has such area beside it.
- the pet and the dashboard at once: a frame at the pet's size is the pet as
  before the click (its see-through surroundings about as many pixels as then)
  or the dashboard (no more see-through than its corners), nothing between.
- a layout other than the final one: a growing frame is the dark panel alone
  (no light text or symbols) or, at the dashboard's final size, its final
  layout (about as much light text as the grown dashboard at rest). The
  small-window layout at a size passed on the way (its title "持仓设置", no tabs)
  has light text at a size that is not the final one.

Usage: dashboard_opening.py --app PATH --artifacts DIR [--scale 1|2] (see tallypup_e2e.py).
"""

import ctypes
import ctypes.util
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
# See-through pixels of a painted dashboard at 1x: its four corners outside the
# rounded panel (radius 22) come to about 420; a strip of unpainted window is tens of thousands.
BLACK_ALLOWANCE = 1200
# How far the pet's own see-through surroundings may differ from before the click
# (its idle animation moves it), as a share of them.
PET_TOLERANCE = 0.2
OPENINGS = 3
CAPTURE_SECONDS = 0.9
# Light pixels (text and symbols, brighter than 55 % grey) a dark-filled panel may show at 1x: its
# outline is far darker; one line of the small window's title alone is hundreds.
LIGHT_ALLOWANCE = 40
# A frame at the final size is the final layout when it has at least this share of the light pixels
# of the dashboard at rest (its values and charts move a little).
FINAL_SHARE = 0.6


def measure(xwd_path):
    """A capture's width, height, pure white pixels (within 4 %), black (see-through, within 1 %) pixels
    and light pixels (brighter than 55 % grey)."""
    text = run("convert", f"xwd:{xwd_path}",
               "(", "+clone", "-fuzz", "4%", "-fill", "black", "+opaque", "white",
               "-format", "%[fx:round(mean*w*h)] ", "-write", "info:", "+delete", ")",
               "(", "+clone", "-alpha", "off", "-colorspace", "gray", "-threshold", "55%",
               "-format", "%[fx:round(mean*w*h)] ", "-write", "info:", "+delete", ")",
               "-fuzz", "1%", "-fill", "white", "+opaque", "black",
               "-format", "%w %h %[fx:round((1-mean)*w*h)]", "info:").split()
    if len(text) != 5:
        return None
    white, light, width, height, black = (int(float(value)) for value in text)
    return width, height, white, black, light


def fault(measured, pet, scale, final):
    """What is wrong with a frame after the click, or None: `pet` is (width, height, white, black, light)
    of the hovered pet before it, `final` that of the grown dashboard at rest."""
    width, height, white, black, light = measured
    if white - pet[2] > WHITE_ALLOWANCE:
        return f"{white - pet[2]} white pixels more than the pet"
    corners = BLACK_ALLOWANCE * scale * scale
    if black > corners:
        if (width, height) == pet[:2]:
            if abs(black - pet[3]) <= PET_TOLERANCE * pet[3]:
                return None
            return f"the pet and the dashboard at once ({black} see-through pixels, the pet alone had {pet[3]})"
        return f"{black} see-through pixels in a {width}x{height} frame (its corners allow {corners})"
    if light <= LIGHT_ALLOWANCE * scale * scale:
        return None
    # The layout shows once the window is within a pixel of its size, one frame before the last.
    if abs(width - final[0]) <= scale and abs(height - final[1]) <= scale:
        if light >= FINAL_SHARE * final[4]:
            return None
        return f"the final layout partly drawn ({light} light pixels, at rest {final[4]})"
    return f"a layout other than the final one: {light} light pixels in a {width}x{height} frame"


class WindowSizes:
    """The size the X server has for a window now, asked over a connection of our own (a round trip,
    no process started between two captures)."""

    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        # A window that has just gone is no reason to end the test (Xlib's default handler exits).
        handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self.ignore = handler(lambda display, error: 0)
        self.x11.XSetErrorHandler(self.ignore)
        self.display = self.x11.XOpenDisplay(None)

    def size(self, window):
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = (ctypes.c_uint() for _ in range(4))
        if not self.display or not self.x11.XGetGeometry(
                self.display, int(window, 0), *map(ctypes.byref, (root, x, y, width, height, border, depth))):
            return None
        return width.value, height.value


def capture(folder, window, seconds, sizes):
    """Captures of the window for this long, as fast as they come; their paths in order.

    xwd asks the window's size and then its pixels: a window that grows between the two gives the
    corner of a later picture. Only captures with the window at one size just before and just after
    are kept (it only grows or only shrinks meanwhile)."""
    paths = []
    start = time.monotonic()
    before = sizes.size(window)
    while time.monotonic() - start < seconds:
        path = os.path.join(folder, f"frame{len(paths):03d}.xwd")
        # A capture that meets the window shrinking fails; the next one is soon.
        subprocess.run(["xwd", "-id", window, "-silent", "-out", path], capture_output=True)
        after = sizes.size(window)
        if os.path.exists(path):
            if before is not None and before == after:
                paths.append(path)
            else:
                os.remove(path)
        before = after
    return paths


def is_compact(place, compact_width):
    return place is not None and place[2] == compact_width


def main():
    options = arguments(lambda parser: parser.add_argument("--scale", type=int, default=1))
    a11y = accessibility_or_skip(("openbox", "xdotool", "xprop", "xwininfo", "xwd", "convert"))
    if a11y is None:
        return SKIP

    sizes = WindowSizes()
    for scale in (options.scale,):
        services = FakeServices()
        session = Session(options.app, services, extra_environment={"QT_SCALE_FACTOR": str(scale)})
        folder = tempfile.mkdtemp(prefix="tallypup-frames-")
        try:
            session.start_desktop()
            session.start()
            compact = wait_for(lambda: (place := geometry(pet_window())) and place[2] == 208 * scale and place, 15)
            if not check(compact, f"{scale}x: the pet shows at its size: {geometry(pet_window())}"):
                print(session.log()[-3000:])
                continue
            window = pet_window()
            faults, worst_frame, frames, steady = [], None, 0, None
            for opening in range(OPENINGS):
                run("xdotool", "mousemove", "10", "10")
                time.sleep(0.6)
                run("xdotool", "mousemove", *map(str, pet_centre()))
                time.sleep(0.6)
                # The hovered pet with its card and toolbar, as the click finds it.
                before = [m for m in map(measure, capture(folder, window, 0.1, sizes)) if m]
                if not check(before, f"{scale}x: the pet is captured before opening {opening + 1}"):
                    continue
                pet = max(before, key=lambda m: m[2])
                run("xdotool", "click", "1")
                paths = capture(folder, window, CAPTURE_SECONDS, sizes)
                frames += len(paths)
                expanded = wait_for(lambda: not is_compact(geometry(pet_window()), compact[2]), 5)
                check(expanded, f"{scale}x: opening {opening + 1} expands the window")
                # The grown dashboard at rest: no more see-through than its corners.
                time.sleep(0.5)
                steady = steady or [m for m in map(measure, capture(folder, window, 0.05, sizes)) if m]
                final = steady[0] if steady else (0, 0, 0, 0, 0)
                for index, path in enumerate(paths):
                    measured = measure(path)
                    wrong = measured and fault(measured, pet, scale, final)
                    if wrong:
                        faults.append(f"opening {opening + 1}, frame {index + 1}: {wrong}")
                        if worst_frame is None:
                            worst_frame = os.path.join(options.artifacts, f"e2e-dashboard-opening-{scale}x.png")
                            run("convert", f"xwd:{path}", worst_frame)
                    os.remove(path)
                collapse = wait_for(lambda: a11y.one("push button", "收起到宠物"), 5)
                if collapse is not None:
                    a11y.press(collapse)
                check(wait_for(lambda: is_compact(geometry(pet_window()), compact[2]), 5),
                      f"{scale}x: the dashboard collapses to the pet again")
            check(frames >= OPENINGS * 4, f"{scale}x: the openings were captured in {frames} frames")
            check(steady and steady[0][3] <= BLACK_ALLOWANCE * scale * scale,
                  f"{scale}x: the dashboard at rest shows only its corners see-through: {steady}")
            check(not faults, f"{scale}x: every frame of the opening is the pet, the dark panel or the final layout; "
                              f"{len(faults)} are not (first kept as {worst_frame}): {'; '.join(faults[:6])}")
        finally:
            session.close()
            shutil.rmtree(folder, ignore_errors=True)
    return finish()


if __name__ == "__main__":
    sys.exit(main())
