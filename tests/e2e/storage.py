#!/usr/bin/python3
"""The user's files end to end: the real program under an X server, under the
desktop's usual umask 022. A clean start leaves the settings file and its
folders owner-only and a last good copy beside it. A 10 MB value in the file
is set aside at the next start, which a SIGTERM while it loads ends cleanly
(exit status 0, the start's writes on disk); the start with such a value is
timed. Then the settings file is cut in half and FIFOs stand in place of the
key file and the tick file: the program still starts, restores the holdings
from the last good copy and says so, with the FIFOs, in the dashboard's storage
notice.

Usage: storage.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import os
import signal
import stat
import sys
import time

from tallypup_e2e import (SKIP, FakeServices, Session, accessibility_or_skip, arguments, check, finish, ini_data,
                          keep_screenshot, open_dashboard, pet_window, wait_for)

POSITIONS = "tallypup.positions.v1"
HIDDEN = "tallypup.hiddenNews.v1"
HOLDINGS = [{"id": "7F1C2D3E-4B5A-4C6D-8E9F-0A1B2C3D4E5F", "name": "招商银行", "value": 12000, "change": 0.5,
             "symbol": "sh600036"}]
HUGE = "x" * (10 * 1024 * 1024)


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode) if os.path.exists(path) else None


def append_line(path, line):
    with open(path, "a", encoding="utf-8") as handle:
        handle.write(line + "\n")


def main():
    options = arguments()
    a11y = accessibility_or_skip()
    if a11y is None:
        return SKIP
    os.umask(0o022)
    services = FakeServices()
    session = Session(options.app, services)
    config_dir = os.path.dirname(session.settings_file)
    try:
        session.start_desktop()

        # ---- A clean start: owner-only files, and the last good copy ----
        session.write_settings({POSITIONS: ini_data(HOLDINGS)})
        # Folders an older version (or the umask) left open to every local user.
        os.makedirs(session.data_dir)
        for folder in (config_dir, session.data_dir):
            os.chmod(folder, 0o755)
        session.start()
        check(wait_for(pet_window, 15) is not None, "the pet appears")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        for path, expected in [(session.settings_file, 0o600), (config_dir, 0o700), (session.data_dir, 0o700),
                               (session.settings_file + ".last-good", 0o600)]:
            check(mode(path) == expected, f"{path} is {oct(expected)}: {oct(mode(path) or 0)}")

        # ---- A 10 MB value, and SIGTERM while the program loads ----
        append_line(session.settings_file, f"{HIDDEN}={HUGE}")
        session.start()
        time.sleep(0.3)
        session.app.send_signal(signal.SIGTERM)
        code = session.wait_for_exit(20)
        check(code == 0, f"a SIGTERM while it starts ends it cleanly: exit status {code}")
        check(os.path.getsize(session.settings_file) < 64 * 1024,
              f"the value is out of the settings file: {os.path.getsize(session.settings_file)} bytes")
        recovery = os.path.join(session.data_dir, "recovery")
        copies = [name for name in os.listdir(recovery) if name.startswith(HIDDEN)] if os.path.isdir(recovery) else []
        check(len(copies) == 1 and os.path.getsize(os.path.join(recovery, copies[0])) == len(HUGE),
              f"and kept whole in recovery/: {copies}")
        check(session.stored_json(POSITIONS) == HOLDINGS, "the holdings are as they were")

        # ---- A start with a 10 MB value, timed ----
        append_line(session.settings_file, f"{HIDDEN}={HUGE}")
        began = time.monotonic()
        session.start()
        shown = wait_for(pet_window, 15, interval=0.02)
        print(f"start with a 10 MB value: the pet shows after {time.monotonic() - began:.2f} s")
        check(shown is not None, "the pet appears")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")

        # ---- A cut settings file, and FIFOs for the key and tick files ----
        with open(session.settings_file, "rb") as handle:
            whole = handle.read()
        with open(session.settings_file, "wb") as handle:
            handle.write(whole[:len(whole) // 2])
        fifos = [os.path.join(session.data_dir, "market-data-credentials.json"),
                 os.path.join(session.data_dir, "intraday-ticks.json")]
        for path in fifos:
            if os.path.exists(path):
                os.remove(path)
            os.mkfifo(path)
        session.start()
        check(wait_for(pet_window, 15) is not None, "the pet appears though the files are FIFOs")
        if check(open_dashboard(a11y) is not None, "the dashboard opens"):
            notice = a11y.one("label", "存储状态")
            text = (notice.description or "") if notice is not None else ""
            check("设置文件已损坏，已用上次正常启动时的副本恢复" in text, f"the notice says the file was restored: {text!r}")
            check(all(path in text for path in fifos) and text.count("不是普通文件") == 2,
                  f"and names both FIFOs: {text!r}")
            keep_screenshot(options.artifacts, "storage-notice.png")
        check(session.quit() == 0, "SIGTERM ends the program cleanly")
        check(session.stored_json(POSITIONS) == HOLDINGS, "the restored holdings are stored")
        damaged = [name for name in os.listdir(config_dir) if ".damaged-" in name]
        check(len(damaged) == 1, f"the damaged file is kept beside it: {damaged}")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
