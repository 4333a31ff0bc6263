#!/usr/bin/env bash
# Takes the README's screenshots of the real program on a private virtual X server: the main
# window during a timed run, the statistics window after it, the ranking window with the run's
# new record marked and a name typed, and the main window with a かな and a ことば question part
# typed. Builds nothing.
#
#   scripts/screenshots.sh [PROGRAM]    (default: build/ci/src/yubimaru)
#
# Writes docs/images/main-window.png, statistics-window.png, ranking-window.png,
# kana-question.png and word-question.png. The program runs in a temporary folder with a
# prepared "Key.conf" and the shipped word list; no sound server is needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/ci/src/yubimaru}
if [ ! -x "$program" ]; then
    echo "screenshots.sh: no program at $program (build it first, e.g. cmake --build --preset ci)" >&2
    exit 1
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
mkdir -p "$root/docs/images"

# No sound server: the program plays nothing and the pictures do not wait for it.
unset PULSE_SERVER
exec "$root/tests/support/with_xvfb.sh" python3 -B - "$program" "$root" <<'EOF'
import os
import shutil
import sys
import time

program_path, root = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(root, "tests", "ui"))
import real_program  # noqa: E402
import x11_display as x11  # noqa: E402

images = os.path.join(root, "docs", "images")
places = [("佐藤", " 2.4 "), ("山田", " 48.5 "), ("鈴木", " 63.2 "), ("Smith", " 75 ")]
questions = 20
missed_at = {2, 9}       # a wrong key first at these questions, so some accuracies fall below 1
pictured_at = 12         # the main window's picture, with this question asked


def save(window, name):
    path = os.path.join(images, name)
    x11.window_image(window).save_png(path)
    print("wrote", os.path.relpath(path, root))


def wrong_key_for(char):
    return "Q" if char != "Q" else "P"


def prepare_folder(key_conf_path):
    with open(key_conf_path, "wb") as f:
        f.write(real_program.key_conf_bytes(places, " 20 "))
    shutil.copy(os.path.join(root, "data", "words.txt"), os.path.dirname(key_conf_path))


def picture_romaji_run(kind_radio, typed, name):
    """A 練習モード run of the kind, `typed` pressed as the guide shows them, then pictured and ended."""
    program.click_main(kind_radio)
    program.click_main(real_program.SEQUENTIAL_RADIO)
    program.click_main(real_program.START_BUTTON)
    program.dismiss_message()
    for count in range(typed):
        image = program.wait_for_image("the guide", lambda img: len(program.asked_keys(img)) == 1)
        x11.key(real_program.KEY_NAMES[program.asked_keys(image)[0]])
        time.sleep(0.3)
    save(program.main, name)
    program.click_main(real_program.END_BUTTON)  # 中断
    program.dismiss_message()


program = real_program.Program(program_path, os.path.join(root, "data"), prepare_folder)
try:
    program.wait_for_main_window()
    program.click_main(real_program.START_BUTTON)
    program.dismiss_message()

    previous = None
    for number in range(1, questions + 1):
        image = program.wait_for_image(
            "question %d" % number,
            lambda img: len(program.asked_keys(img)) == 1 and program.asked_keys(img) != [previous])
        asked = program.asked_keys(image)[0]
        time.sleep(0.2)  # a person's pace, so the clocks and times look like a real run
        if number in missed_at:
            x11.key(real_program.KEY_NAMES[wrong_key_for(asked)])
            time.sleep(0.3)
        if number == pictured_at:
            save(program.main, "main-window.png")
        x11.key(real_program.KEY_NAMES[asked])
        previous = asked

    program.dismiss_message()
    statistics = program.wait_for_window(real_program.STATISTICS_TITLE)
    time.sleep(0.3)  # let it paint
    save(statistics, "statistics-window.png")
    x11.click(*real_program.centre(x11.geometry(statistics)[:2], real_program.STATISTICS_OK))

    ranking = program.wait_for_window(real_program.RANKING_TITLE)
    x11.click(*real_program.centre(x11.geometry(ranking)[:2], real_program.NAME_BOX))
    x11.focus(ranking)
    x11.type_text("田中")
    time.sleep(0.3)
    save(ranking, "ranking-window.png")
    x11.click(*real_program.centre(x11.geometry(ranking)[:2], real_program.RANKING_OK))
    x11.wait_for("the main window back", program.main_visible)

    picture_romaji_run(real_program.KANA_RADIO, 6, "kana-question.png")   # あ い う え お, then か with k typed
    picture_romaji_run(real_program.WORDS_RADIO, 1, "word-question.png")  # 朝 あさ with a typed
    program.end()
finally:
    program.stop()
EOF
