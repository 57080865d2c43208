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

    icons = os.path.join(share, "icons", "hicolor")
    for size in options.icon_sizes:
        path = os.path.join(icons, f"{size}x{size}", "apps", options.app_id + ".png")
        check(os.path.isfile(path) and png_size(path) == (size, size), f"a {size} px PNG icon")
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
