#!/usr/bin/python3
"""A damaged text recognition model end to end: the real program with
TALLYPUP_OCR_MODEL_DIR at a copy of its models with one byte of the detector
changed (a change that made OpenCV crash while loading it). A screenshot
dropped on the positions editor's screenshot card is refused with the
recogniser named as damaged, and the program lives on.

Usage: damaged_recogniser.py --app PATH --artifacts DIR --tool tallypup-e2e-drag
       --tool tallypup-ocr-fixtures (see tallypup_e2e.py).
"""

import os
import re
import shutil
import subprocess
import sys

from positions_editor import FIXTURE, close_editor, editor_window, open_editor
from tallypup_e2e import (SKIP, FakeServices, Session, accessibility_or_skip, arguments, check, drag_file, finish,
                          screenshot, tool, wait_for)

DAMAGED = "文字识别组件已损坏，请重新安装"
MODELS = ("text-detection.onnx", "text-recognition.onnx", "ppocr_keys_v1.txt")


def damaged_copy(app, folder):
    """The build's models (where the program finds them beside itself) copied, the detector's byte 20 flipped."""
    built = os.path.join(os.path.dirname(app), "..", "share", "tallypup", "ocr-models")
    os.makedirs(folder)
    for name in MODELS:
        shutil.copy(os.path.join(built, name), folder)
    with open(os.path.join(folder, MODELS[0]), "r+b") as model:
        model.seek(20)
        byte = model.read(1)[0]
        model.seek(20)
        model.write(bytes([byte ^ 0x10]))
    return folder


def main():
    options = arguments()
    drag_tool, fixtures_tool = tool(options, "tallypup-e2e-drag"), tool(options, "tallypup-ocr-fixtures")
    a11y = accessibility_or_skip(("openbox", "xdotool", "xprop", "xwininfo", "import"))
    if a11y is None or drag_tool is None or fixtures_tool is None:
        return SKIP

    services = FakeServices()
    session = Session(options.app, services)
    try:
        models = damaged_copy(options.app, os.path.join(session.home, "damaged-models"))
        session.environment["TALLYPUP_OCR_MODEL_DIR"] = models
        fixtures = os.path.join(session.home, "fixtures")
        subprocess.run([fixtures_tool, fixtures], check=True, capture_output=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        picture = os.path.join(fixtures, f"{FIXTURE}.png")

        session.start_desktop()
        if not check(open_editor(session, a11y), "the positions editor opens"):
            return finish()
        card = wait_for(lambda: a11y.button("上传持仓截图"), 5)
        if not check(card is not None, "the screenshot card is there"):
            return finish()
        x, y, w, h = a11y.extents(card)
        check(drag_file(drag_tool, picture, (x + w // 2, y + h // 2)) == "copied", "the card takes the dropped file")
        said = wait_for(lambda: a11y.named(re.escape(DAMAGED)) or None, 30)
        check(said is not None, f"the editor says the recogniser is damaged: {DAMAGED}")
        window = editor_window()
        if window:
            screenshot(window, os.path.join(options.artifacts, "e2e-damaged-recogniser.png"))
        check(session.app.poll() is None, "the program is still running after loading the damaged model was refused")
        check(a11y.one("dialog", "编辑持仓") is not None, "the editor is still open")
        check(close_editor(session, a11y), "the editor closes and the program ends as asked")
    finally:
        session.close()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
