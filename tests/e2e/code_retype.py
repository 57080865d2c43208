#!/usr/bin/python3
"""Retyping a holding's code in the positions editor end to end: the real
program with a holding and its price band stored, its services on a local
fake. In the editor's code field one digit of "sh600519" is deleted (the
holding is stored with "sh60051" meanwhile) and typed again, the field is
left and the program ends; after a restart the band is still stored, since
the code ended as it began.

Usage: code_retype.py --app PATH --artifacts DIR (see tallypup_e2e.py).
"""

import sys
import time

from positions_editor import close_editor, open_editor
from tallypup_e2e import (SKIP, FakeServices, Session, accessibility_or_skip, arguments, check, finish,
                          ini_data, keys, pet_window, wait_for)

POSITION_ID = "6F9619FF-8B86-D011-B42D-00C04FC964FF"
POSITION = {"id": POSITION_ID, "name": "贵州茅台", "value": 168800, "change": 1.5, "symbol": "sh600519"}
# The quoted price (1688) lies inside the band: nothing fires, the band stays as it was stored.
BAND = {"positionID": POSITION_ID, "lowerPrice": 1500, "upperPrice": 1900, "isEnabled": True}


def stored_code(session):
    positions = session.stored_json("tallypup.positions.v1")
    return positions[0].get("symbol") if isinstance(positions, list) and positions else None


def stored_bands(session):
    return [(band.get("positionID"), band.get("lowerPrice"), band.get("upperPrice"))
            for band in session.stored_json("tallypup.priceAlerts.v1") or []]


def main():
    options = arguments()
    a11y = accessibility_or_skip()
    if a11y is None:
        return SKIP

    session = Session(options.app, FakeServices())
    band = [(POSITION_ID, 1500, 1900)]
    try:
        session.start_desktop()
        session.write_settings({"tallypup.positions.v1": ini_data([POSITION]),
                                "tallypup.priceAlerts.v1": ini_data([BAND])})
        if not check(open_editor(session, a11y), "the positions editor opens"):
            return finish()
        field = a11y.wait("text", "证券代码", 10)
        if not check(field is not None and a11y.text_of(field) == "sh600519", "the code field shows sh600519"):
            return finish()
        # The field shows each edit before the store is asked about it: keys a busy X server
        # dropped are sent again, so what is checked is what the program did with them.
        for _attempt in range(3):
            a11y.focus(field)
            keys("End", "BackSpace")
            if wait_for(lambda: a11y.text_of(field) == "sh60051", 3) is not None:
                break
        check(wait_for(lambda: stored_code(session) == "sh60051", 5) is not None,
              f"the shortened code is stored as it is typed: {stored_code(session)}")
        for _attempt in range(3):
            if a11y.text_of(field) == "sh60051":
                a11y.focus(field)
                keys("End", "9")
            if wait_for(lambda: a11y.text_of(field) == "sh600519", 3) is not None:
                break
        keys("Tab")
        check(wait_for(lambda: stored_code(session) == "sh600519", 5) is not None,
              f"the code is sh600519 again: {stored_code(session)}")
        check(close_editor(session, a11y), "the editor closes and the program ends")
        check(stored_bands(session) == band, f"the band is still stored: {stored_bands(session)}")

        session.start()
        check(wait_for(pet_window, 20) is not None, "the program starts again")
        time.sleep(2)
        check(session.quit() == 0, "and ends cleanly")
        check(stored_bands(session) == band, f"after the restart the band is there: {stored_bands(session)}")
        check(stored_code(session) == "sh600519", f"on the same code: {stored_code(session)}")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
