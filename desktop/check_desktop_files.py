#!/usr/bin/python3
"""Installs the desktop files of a build into a temporary prefix and checks them as the desktop reads
them: the desktop entry with desktop-file-validate (and its icon, window class and program named as
installed), or the AppStream metainfo with appstreamcli (and the entry it launches). Exits 0 when
every check passed, 1 when one failed, 77 when the validator is missing.

Usage: check_desktop_files.py --build DIR --app-id ID --wm-class CLASS --check desktop-entry|metainfo
                             --icon-sizes N…
"""

import argparse
import configparser
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from tallypup_e2e import check, finish  # noqa: E402  (the end-to-end tests' checks and verdict)


def png_size(path):
    with open(path, "rb") as handle:
        header = handle.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", header[16:24])


def rgba_pixels(path, side):
    """The PNG's pixels as (r, g, b, a) rows, 0–255, read through ImageMagick."""
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
    if len(raw) != side * side * 4:
        return None
    return [[tuple(raw[(y * side + x) * 4:(y * side + x) * 4 + 4]) for x in range(side)] for y in range(side)]


def luminance(rgb):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def over(pixel, panel):
    alpha = pixel[3] / 255
    return tuple(round(c * alpha + p * (1 - alpha)) for c, p in zip(pixel[:3], panel))


# Panels the icon must stand out on: a light theme's and a dark theme's.
PANELS = {"light": (0xf2, 0xf2, 0xf2), "dark": (0x1f, 0x1f, 0x1f)}


def check_small_icon(path, side):
    """At the sizes panels and window lists use, the icon is still the red mascot on its tile: its edge stands
    out on light and dark panels, the red body covers a good part of it, and nothing dark runs across the
    tile's margin."""
    pixels = rgba_pixels(path, side)
    if not check(pixels is not None, f"the {side} px icon reads as {side}×{side} pixels"):
        return
    middle = side // 2
    # The first opaque pixel in from the middle of each side is the tile's edge.
    edges = []
    for line in (pixels[middle], [row[middle] for row in pixels]):
        for run in (line, line[::-1]):
            edges.append(next((p for p in run if p[3] >= 128), None))
    for name, panel in PANELS.items():
        worst = min((contrast(over(p, panel), panel) for p in edges if p), default=0)
        check(worst >= 3, f"the {side} px icon's edge stands out on a {name} panel (contrast {worst:.2f}, 3 needed)")
    red = sum(1 for row in pixels for r, g, b, a in row if a >= 200 and r >= 150 and r > 1.6 * g and r > 1.6 * b)
    share = red / (side * side)
    check(share >= 0.25, f"the {side} px icon shows the red body ({share:.0%} of it red, 25% needed)")
    margin = max(2, round(side * 0.12))
    corner = round(side * 0.3)

    def in_margin(x, y):  # the band inside the tile's edge, away from the rounded corners
        return (2 <= min(x, y, side - 1 - x, side - 1 - y) < margin
                and (corner <= x < side - corner or corner <= y < side - corner))
    # Darker than the tile's own darkest blue: the mascot's outline colour.
    stray = [(x, y) for y in range(side) for x in range(side)
             if in_margin(x, y) and luminance(pixels[y][x][:3]) < 0.008]
    check(not stray, f"nothing dark crosses the {side} px icon's margin: {stray[:6]}")


def validator_passes(command):
    result = subprocess.run(command, capture_output=True, text=True)
    output = (result.stdout + result.stderr).strip()
    if output:
        print(output)
    return result.returncode == 0


def check_desktop_entry(share, options):
    entry_path = os.path.join(share, "applications", options.app_id + ".desktop")
    if not check(os.path.isfile(entry_path), f"the desktop entry is installed as {options.app_id}.desktop"):
        return
    check(validator_passes(["desktop-file-validate", entry_path]), "desktop-file-validate accepts the entry")
    parser = configparser.RawConfigParser(strict=True, delimiters=("=",))
    parser.optionxform = str
    with open(entry_path, encoding="utf-8") as handle:
        parser.read_file(handle)
    entry = parser["Desktop Entry"]
    check(entry.get("Exec", "").split(" ")[0] == "tallypup", "it starts the installed program")
    check(entry.get("Icon") == options.app_id, "its icon is named after the entry")
    check(entry.get("StartupWMClass") == options.wm_class, f"its window class is the program's: {options.wm_class}")
    for key in ("Name", "Comment", "Keywords"):
        check(entry.get(key) and entry.get(key + "[zh_CN]"), f"{key} in Chinese with an English fallback")
    for region in ("zh_TW", "zh_HK"):
        check(entry.get(f"Name[{region}]") == "豆丁夥伴", f"its name in traditional characters for {region}")
    check(entry.get("TryExec") == "tallypup", "launchers hide it when the program is gone (TryExec)")

    icons = os.path.join(share, "icons", "hicolor")
    for size in options.icon_sizes:
        path = os.path.join(icons, f"{size}x{size}", "apps", options.app_id + ".png")
        if check(os.path.isfile(path) and png_size(path) == (size, size), f"a {size} px PNG icon") and size in (16, 32, 48):
            check_small_icon(path, size)
    svg = os.path.join(icons, "scalable", "apps", options.app_id + ".svg")
    try:
        root = ElementTree.parse(svg).getroot()
        check(root.tag.endswith("svg") and root.get("viewBox"), "a scalable SVG icon")
    except (OSError, ElementTree.ParseError) as error:
        check(False, f"a scalable SVG icon ({error})")


def check_metainfo(share, options):
    path = os.path.join(share, "metainfo", options.app_id + ".metainfo.xml")
    if not check(os.path.isfile(path), f"the metainfo is installed as {options.app_id}.metainfo.xml"):
        return
    check(validator_passes(["appstreamcli", "validate", "--no-net", path]), "appstreamcli validate accepts it")
    root = ElementTree.parse(path).getroot()
    check(root.findtext("id") == options.app_id, "its id is the entry's name")
    launchable = root.find("launchable")
    check(launchable is not None and launchable.get("type") == "desktop-id"
          and launchable.text == options.app_id + ".desktop", "it launches the installed desktop entry")
    check(root.findtext("provides/binary") == "tallypup", "it provides the program")
    check(os.path.isfile(os.path.join(share, "applications", options.app_id + ".desktop")),
          "the entry it launches is installed beside it")
    check(root.findtext("developer_name"), "it names its developer")
    check((root.findtext("url[@type='homepage']") or "").startswith("https://"), "it gives its homepage")
    screenshots = root.findall("screenshots/screenshot")
    check(len(screenshots) >= 3 and sum(1 for s in screenshots if s.get("type") == "default") == 1,
          "it shows screenshots, one of them the default")
    gallery = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "gallery")
    for screenshot in screenshots:
        image = screenshot.find("image")
        name = os.path.basename(image.text or "") if image is not None else ""
        picture = os.path.join(gallery, name)
        check(screenshot.findtext("caption") and os.path.isfile(picture)
              and png_size(picture) == (int(image.get("width", 0)), int(image.get("height", 0))),
              f"screenshot {name} has a caption and is the gallery's picture at its size")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--wm-class", required=True)
    parser.add_argument("--check", choices=("desktop-entry", "metainfo"), required=True)
    parser.add_argument("--icon-sizes", type=int, nargs="+", required=True)
    options = parser.parse_args()
    tool = "desktop-file-validate" if options.check == "desktop-entry" else "appstreamcli"
    if shutil.which(tool) is None:
        print(f"missing tool: {tool}")
        return 77
    prefix = tempfile.mkdtemp(prefix="tallypup-desktop-")
    try:
        subprocess.run(["cmake", "--install", options.build, "--component", "desktop", "--prefix", prefix],
                       check=True, stdout=subprocess.DEVNULL)
        share = os.path.join(prefix, "share")
        (check_desktop_entry if options.check == "desktop-entry" else check_metainfo)(share, options)
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    return finish()


if __name__ == "__main__":
    sys.exit(main())
