#!/usr/bin/python3
"""The Debian package end to end: builds it with CPack from the build folder, checks what it declares and
holds and that lintian accepts it (no error, no warning), installs it (as root with dpkg, removed again at the
end; otherwise, or when a copy is already installed, unpacked into a throwaway root), asks the installed program
for its help and version as a terminal user would, and starts it under the X server: its window shows with the
window class its desktop entry names, a second launch completes the launcher's startup notification, and it ends
cleanly.

Usage: installed_package.py --build DIR --artifacts DIR [--unpack]
"""

import argparse
import configparser
import glob
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from tallypup_e2e import (SKIP, FakeServices, Session, check, finish, pet_window, run, wait_for,
                          window_property)

APP_ID = "app.tallypup.Tallypup"
# Read at run time, so no library dependency shows them: what the pet needs to start is depended on; what
# only text recognition, speech, image plugins and links use is recommended.
RUNTIME_DEPENDS = ("tzdata", "fonts-noto-cjk", "fonts-dejavu-core", "qt6-translations-l10n")
RUNTIME_RECOMMENDS = ("qt6-speech-speechd-plugin", "speech-dispatcher", "speech-dispatcher-espeak-ng",
                      "qt6-image-formats-plugins", "xdg-utils")
# The libraries only the recogniser and the modules link.
MODULE_LIBRARIES = ("libopencv-dnn406", "libopencv-imgproc406", "libopencv-core406", "libqt6texttospeech6", "libpulse0")
INSTALLED_FILES = ("usr/bin/tallypup", f"usr/share/applications/{APP_ID}.desktop",
                   f"usr/share/metainfo/{APP_ID}.metainfo.xml", f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                   f"usr/share/icons/hicolor/512x512/apps/{APP_ID}.png", f"usr/share/icons/hicolor/16x16/apps/{APP_ID}.png",
                   "usr/share/man/man1/tallypup.1.gz", "usr/share/doc/tallypup/copyright",
                   "usr/share/doc/tallypup/changelog.gz",
                   # The text recogniser, started for an import; speech and the audio route, loaded on first use.
                   "usr/lib/x86_64-linux-gnu/tallypup/tallypup-recognizer",
                   "usr/lib/x86_64-linux-gnu/tallypup/tallypup-speech.so",
                   "usr/lib/x86_64-linux-gnu/tallypup/tallypup-audio-route.so",
                   # The text recogniser's models.
                   "usr/share/tallypup/ocr-models/text-detection.onnx",
                   "usr/share/tallypup/ocr-models/text-recognition.onnx",
                   "usr/share/tallypup/ocr-models/ppocr_keys_v1.txt",
                   "usr/share/tallypup/ocr-models/ocr-models.b2")


def field(deb, name):
    return run("dpkg-deb", "-f", deb, name).strip()


def alternatives(relation):
    """[[package, …], …]: each entry of a Depends line, as its alternatives, versions left out."""
    return [[re.sub(r"\s*\(.*\)", "", choice).strip() for choice in entry.split("|")]
            for entry in relation.split(",") if entry.strip()]


def installed(package):
    status = subprocess.run(["dpkg-query", "-W", "-f", "${Status}", package], capture_output=True, text=True)
    return status.returncode == 0 and "install ok installed" in status.stdout


def dpkg(*arguments):
    """dpkg, waiting up to two minutes for another package manager's lock."""
    deadline = time.monotonic() + 120
    while True:
        result = subprocess.run(["dpkg", *arguments], capture_output=True, text=True)
        if result.returncode == 0 or "lock" not in result.stderr or time.monotonic() > deadline:
            return result
        time.sleep(2)


def startup_completed(program, environment, startup_id):
    """Launches the program again with a startup id while xev watches the root window for the message that
    completes it."""
    watcher = subprocess.Popen(["xev", "-root", "-event", "property"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    try:
        time.sleep(0.5)
        second = subprocess.run([program], env=dict(environment, DESKTOP_STARTUP_ID=startup_id),
                                capture_output=True, text=True, timeout=20)
        time.sleep(0.5)
    finally:
        watcher.terminate()
    seen = watcher.communicate()[0]
    return second.returncode == 0 and "_NET_STARTUP_INFO_BEGIN" in seen


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--unpack", action="store_true", help="unpack into a throwaway root even as root")
    options = parser.parse_args()
    for tool in ("cpack", "dpkg-deb", "lintian", "xdotool", "xprop", "openbox", "xev"):
        if shutil.which(tool) is None:
            print(f"missing tool: {tool}")
            return SKIP

    work = tempfile.mkdtemp(prefix="tallypup-package-")
    services = FakeServices()
    session = None
    installed_here = False
    try:
        # ---- The package as CPack builds it ----
        built = subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(options.build, "CPackConfig.cmake"),
                                "-B", work], capture_output=True, text=True)
        debs = glob.glob(os.path.join(work, "*.deb"))
        if not check(built.returncode == 0 and len(debs) == 1, f"cpack builds one .deb: {built.stderr[-1500:]}"):
            return finish()
        deb = debs[0]
        shutil.copy(deb, options.artifacts)
        depends = alternatives(field(deb, "Depends"))
        recommends = alternatives(field(deb, "Recommends"))
        named = {choice for entry in depends for choice in entry}
        recommended = {choice for entry in recommends for choice in entry}
        check(set(RUNTIME_DEPENDS) <= named, f"it depends on the data it reads at run time: {field(deb, 'Depends')}")
        check(any(name.startswith("libqt6widgets6") for name in named) and "libc6" in named,
              "the libraries the program links are found by dpkg-shlibdeps")
        check(not (set(MODULE_LIBRARIES) | set(RUNTIME_RECOMMENDS)) & named,
              f"it depends on nothing only its modules use: {field(deb, 'Depends')}")
        check((set(MODULE_LIBRARIES) | set(RUNTIME_RECOMMENDS)) <= recommended,
              f"it recommends what recognition, speech, the audio route, images and links use: "
              f"{field(deb, 'Recommends')}")
        listing = run("dpkg-deb", "-c", deb)
        for path in INSTALLED_FILES:
            check(f"./{path}" in listing, f"it holds /{path}")
        # Debian's own checks: no error and no warning (informational notes are allowed).
        linted = subprocess.run(["lintian", "--fail-on", "error,warning", "--no-tag-display-limit", deb],
                                capture_output=True, text=True)
        check(linted.returncode == 0 and not re.search(r"^[EW]: ", linted.stdout, re.MULTILINE),
              f"lintian accepts it: {linted.stdout[-2500:]}{linted.stderr[-500:]}")
        size = int(field(deb, "Installed-Size") or 0)
        check(0 < size < 50_000, f"the program goes in stripped ({size} KiB installed)")

        # ---- Installed on this machine (as root), or unpacked into a throwaway root ----
        missing = [entry for entry in depends if not any(installed(choice) for choice in entry)]
        check(not missing, f"everything it depends on is installed here: missing {missing}")
        if os.geteuid() == 0 and not options.unpack and not installed("tallypup") and not missing:
            result = dpkg("-i", deb)
            installed_here = check(result.returncode == 0, f"dpkg installs it: {result.stderr[-1500:]}")
            root = "/"
        else:
            root = os.path.join(work, "root")
            check(subprocess.run(["dpkg-deb", "-x", deb, root]).returncode == 0, "dpkg-deb unpacks it")
        program = os.path.join(root, "usr/bin/tallypup")
        if not check(os.access(program, os.X_OK), f"the program is at {program}"):
            return finish()
        entry = configparser.RawConfigParser(delimiters=("=",))
        entry.optionxform = str
        entry.read(os.path.join(root, f"usr/share/applications/{APP_ID}.desktop"), encoding="utf-8")
        window_class = entry.get("Desktop Entry", "StartupWMClass", fallback=None)

        # ---- Asked from a terminal, without a display ----
        quiet = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
        version = field(deb, "Version")
        for arguments, status, out, err in ((["--help"], 0, r"^Usage: tallypup \[OPTION\]\.\.\.\n(.|\n)*--version", ""),
                                            (["--version"], 0, rf"^Tallypup {re.escape(version)}\n", ""),
                                            (["--bogus"], 2, "", r"unknown option '--bogus'"),
                                            (["extra"], 2, "", r"unexpected argument 'extra'")):
            asked = subprocess.run([program, *arguments], env=quiet, capture_output=True, text=True, timeout=20)
            check(asked.returncode == status and re.search(out, asked.stdout) and
                  (re.search(err, asked.stderr) if err else asked.stderr == ""),
                  f"tallypup {' '.join(arguments)} exits {asked.returncode} (expected {status}): "
                  f"{asked.stdout[:300]!r} {asked.stderr[:300]!r}")
        manual = run("sh", "-c", f"zcat {os.path.join(root, 'usr/share/man/man1/tallypup.1.gz')}")
        check("\\-\\-help" in manual and "\\-\\-version" in manual, "the manual page documents --help and --version")

        # ---- Its text recogniser runs where the program finds it, on the models the package carries ----
        recognizer = os.path.join(root, "usr/lib/x86_64-linux-gnu/tallypup/tallypup-recognizer")
        models = os.path.join(root, "usr/share/tallypup/ocr-models")
        blank = b"TPO1" + struct.pack("<II", 64, 64) + b"\xff" * (64 * 64)
        read = subprocess.run([recognizer, "--models", models, "--parent", str(os.getpid())], input=blank,
                              capture_output=True, timeout=60)
        check(read.returncode == 0 and json.loads(read.stdout or b"{}") == {"fragments": []},
              f"the installed recogniser reads a blank page: status {read.returncode}, {read.stdout[:200]!r} "
              f"{read.stderr[-500:]!r}")

        # ---- The installed program starts ----
        share = os.path.join(root, "usr/share")
        session = Session(program, services, extra_environment={
            "XDG_DATA_DIRS": share + ":" + os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share")})
        session.start_desktop()
        app = session.start()
        window = wait_for(pet_window, 20)
        if check(window is not None, "the installed program's pet window shows"):
            classes = re.findall(r'"([^"]*)"', window_property(window, "WM_CLASS"))
            check(window_class is not None and window_class in classes[1:],
                  f"its window class {classes} is the one its desktop entry names ({window_class})")
            check("_NET_WM_ICON(CARDINAL)" in window_property(window, "_NET_WM_ICON"), "its window carries the icon")
            shot = os.path.join(options.artifacts, "e2e-installed-package.png")
            run("import", "-window", window, shot)
            # A launcher starts a second copy with a startup id and shows a busy cursor until it is completed.
            check(startup_completed(program, session.environment, "tallypup-e2e-second-launch_TIME0"),
                  "a second launch completes the launcher's startup notification")
        check(session.quit() == 0 and app.returncode == 0, "the installed program ends cleanly")
        check(not re.search(r"could not (load|find) the Qt platform plugin", session.log()),
              "the installed program finds its platform plugin")
    finally:
        if session is not None:
            session.close()
        else:
            services.shutdown()
        if installed_here:
            removed = dpkg("-r", "tallypup")
            check(removed.returncode == 0 and not os.path.exists("/usr/bin/tallypup"),
                  f"dpkg removes it again: {removed.stderr[-500:]}")
        shutil.rmtree(work, ignore_errors=True)
    return finish()


if __name__ == "__main__":
    sys.exit(main())
