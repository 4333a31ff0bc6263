#!/usr/bin/env python3
"""The sentence strip on a real X server with a 1024x600 screen: 文章 clicked in the 出題 frame
grows the main window by the strip, still inside the screen with room for a panel of 32 and a
title bar of 30; よみを表示 clicked there goes to "Options.conf", and the next start shows the
strip at once.

    x11_sentence_strip_test.py PROGRAM DATA_DIR

Run it through tests/support/with_xvfb.sh --screen 1024x600x24."""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402
from real_program import _main_rect, expect, inside_corner, px  # noqa: E402

x11 = real_program.display

READING_CHECK = _main_rect(real_program.STRIP_FRAME, (180, 300, 1635, 255))
WITH_STRIP = (px(10350), px(5550) + px(2070))
PANEL, TITLE_BAR = 32, 30


def main_size(program):
    return tuple(x11.geometry(program.main)[2:])


def check_on_screen(program):
    width, height = x11.display_size()
    left, top, frame_width, frame_height = x11.frame_geometry(program.main)
    expect(left >= 0 and top >= 0 and left + frame_width <= width and top + frame_height <= height,
           "the main window at %d,%d %dx%d is not wholly on the %dx%d screen" % (
               left, top, frame_width, frame_height, width, height))
    expect(frame_height + TITLE_BAR + PANEL <= 600, "the main window, %d high, leaves no room for a title bar"
           " and a panel on a screen 600 high" % frame_height)


def panel_painted(program):
    image = program.main_image()
    return image.pixel(*inside_corner(program.main_origin(), real_program.SENTENCE_PANEL)) == real_program.WHITE


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    folder = real_program.make_folder(data_dir, real_program.key_conf_bytes([], " 30 "))
    options = os.path.join(folder, "Options.conf")
    try:
        program = real_program.Program(binary, data_dir, None, folder=folder)
        try:
            program.wait_for_main_window()
            expect(main_size(program) == real_program.MAIN_SIZE, "the window is %dx%d" % main_size(program))
            program.click_main(real_program.SENTENCES_RADIO)
            x11.wait_for("the window grown by the strip", lambda: main_size(program) == WITH_STRIP)
            check_on_screen(program)
            x11.wait_for("the strip's room painted", lambda: panel_painted(program))
            program.click_main(READING_CHECK)
            expected = b"kind=sentences\nreading=no\nromaji=yes\nexam=no\nexamMinutes=1\nsentences=bundled\n"

            def remembered():
                with open(options, "rb") as f:
                    return f.read() == expected
            x11.wait_for("よみを表示 off in Options.conf", remembered)
            program.end()
        finally:
            program.stop()

        program = real_program.Program(binary, data_dir, None, folder=folder)
        try:
            program.wait_for_main_window()
            expect(main_size(program) == WITH_STRIP, "the next start's window is %dx%d" % main_size(program))
            check_on_screen(program)
            program.end()
        finally:
            program.stop()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("the sentence strip on a 1024x600 screen, its option kept: ok")


if __name__ == "__main__":
    main()
