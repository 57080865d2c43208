#!/usr/bin/python3
"""The pet stage on its tool (no window of the program shows it): under an X
server with a window manager, against local fakes. The stage shows the live
return; resting the real pointer on the pet brings up the card of the main
holdings, with each holding's stored value and today's change; "晒收益" opens
the share sheet over the stage with nothing revealed. The share page itself is
tested from the program's dashboard (share_poster.py).

Usage: pet_stage.py --app PATH-TO-tallypup-stageview --artifacts DIR (see tallypup_e2e.py).
"""

import os
import sys
import time

from tallypup_e2e import (SKIP, FakeServices, Session, accessibility_or_skip, arguments, check, finish, key, run,
                          screenshot, wait_for, window_titled)

PROGRAM = "tallypup-stageview"
STAGE_TITLE = "宠物舞台"
SHEET_TITLE = "收益海报"


def main():
    options = arguments()
    a11y = accessibility_or_skip(program=PROGRAM)
    if a11y is None:
        return SKIP

    session = Session(options.app, FakeServices())
    try:
        session.start_desktop()
        session.start()
        stage = wait_for(lambda: window_titled(STAGE_TITLE, PROGRAM), 15)
        check(stage is not None, "the stage window opens")
        check(wait_for(lambda: a11y.one("label", r"总收益 \+\d+\.\d\d%"), 15) is not None,
              "the stage shows the live total return from the fake quotes")

        # ---- Resting on the pet brings up the main holdings ----
        pet = wait_for(lambda: a11y.one("filler", "宠物") or a11y.one("panel", "宠物"), 5)
        if check(pet is not None, "the pet area is there"):
            run("xdotool", "mousemove", *map(str, a11y.centre_of(pet)))
            card = wait_for(lambda: [n for n in a11y.named("主要持仓", r"filler|panel") if a11y.is_showing(n)], 5)
            check(card is not None, "the card of the main holdings rises while the pointer rests on the pet")
            check(wait_for(lambda: a11y.named(r"贵州茅台，市值 ¥\d+，今日 [+-]\d+\.\d\d%"), 5) is not None,
                  "its rows name the holding, its stored value and today's change")
            time.sleep(0.4)
            if stage is not None:
                shot = os.path.join(options.artifacts, "e2e-pet-stage.png")
                check(screenshot(stage, shot), f"screenshot of the stage saved to {shot}")
            run("xdotool", "mousemove", "5", "5")
            check(wait_for(lambda: not [n for n in a11y.named("主要持仓", r"filler|panel") if a11y.is_showing(n)], 5),
                  "the card goes when the pointer leaves the pet")

        # ---- The stage's share button opens the share sheet ----
        share = wait_for(lambda: a11y.button("晒收益"), 5)
        if check(share is not None, "the stage offers 晒收益"):
            a11y.press(share)
        dialog = a11y.wait("dialog", SHEET_TITLE, 5)
        if check(dialog is not None, "晒收益 opens the share sheet over the stage"):
            switch = a11y.one("check box", "显示前三持仓", root=dialog)
            check(switch is not None and not a11y.is_checked(switch), "it opens with the holdings hidden")
            key("Escape")
            check(wait_for(lambda: a11y.one("dialog", SHEET_TITLE) is None, 5) is not None, "Escape closes the sheet")
        check(session.quit() == 0, "the tool ends cleanly")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
