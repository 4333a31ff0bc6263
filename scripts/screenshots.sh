#!/usr/bin/env bash
# Takes the README's screenshots of the real program on a private virtual X server: the main
# window during a timed run, the statistics window after it, the ranking window with the run's
# new record marked and a name typed, the main window with a かな, a ことば and a 文章 question part
# typed, and the 検定結果 window after a 1分 検定 typed at a learner's pace (it takes a minute).
# Builds nothing.
#
#   scripts/screenshots.sh [PROGRAM]    (default: build/ci/src/yubimaru)
#
# Writes docs/images/main-window.png, statistics-window.png, ranking-window.png,
# kana-question.png, word-question.png, sentence-question.png and exam-result.png. The program
# runs in a temporary folder with a prepared "Key.conf" and the shipped word and sentence lists;
# no sound server is needed.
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
EXAM_CHECK = real_program._main_rect(real_program.STRIP_FRAME, (180, 1080, 735, 255))
EXAM_RESULT_OK = tuple(real_program.px(v) for v in ((5700 - 1575) // 2, 240 + 360 * 11, 1575, 375))


def save(window, name):
    path = os.path.join(images, name)
    x11.window_image(window).save_png(path)
    print("wrote", os.path.relpath(path, root))


def wrong_key_for(char):
    return "Q" if char != "Q" else "P"


def prepare_folder(key_conf_path):
    with open(key_conf_path, "wb") as f:
        f.write(real_program.key_conf_bytes(places, " 20 "))
    for name in ("words.txt", "sentences.txt"):
        shutil.copy(os.path.join(root, "data", name), os.path.dirname(key_conf_path))


def picture_romaji_run(kind_radio, typed, name):
    """A 練習モード run of the kind, `typed` pressed as the guide shows them, then pictured and ended."""
    program.click_main(kind_radio)
    program.click_main(real_program.SEQUENTIAL_RADIO)
    program.click_main(real_program.START_BUTTON)
    program.dismiss_message()
    press_guided_keys(typed, 0.3)
    save(program.main, name)
    program.click_main(real_program.END_BUTTON)  # 中断
    program.dismiss_message()


def press_guided_keys(count, pause, missed_at=()):
    """`count` keys pressed as the keyboard picture asks them, a wrong key first at the presses
    numbered in missed_at."""
    for number in range(count):
        image = program.wait_for_image("the guide", lambda img: len(program.asked_keys(img)) == 1)
        asked = program.asked_keys(image)[0]
        if number in missed_at:
            x11.key(real_program.KEY_NAMES[wrong_key_for(asked)])
            time.sleep(0.4)
            image = program.wait_for_image("the guide", lambda img: len(program.asked_keys(img)) == 1)
            asked = program.asked_keys(image)[0]
        x11.key(real_program.KEY_NAMES[asked])
        time.sleep(pause)


def picture_exam(name):
    """A 1分 検定 of 文章 typed at a learner's pace with a few misses, then its result window."""
    program.click_main(EXAM_CHECK)
    program.click_main(real_program.START_BUTTON)
    program.dismiss_message()
    started = time.monotonic()
    pressed = 0
    while time.monotonic() - started < 58:
        press_guided_keys(1, 0.17, missed_at={0} if pressed % 50 == 25 else ())
        pressed += 1
    program.dismiss_message(timeout=30)  # the 検定's end
    window = program.wait_for_window("検定結果")
    time.sleep(0.5)  # let it paint
    save(window, name)
    program.click_in(window, EXAM_RESULT_OK)
    program.click_main(EXAM_CHECK)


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
    # 毎朝六時に起きて、… with 毎朝 and 六時 typed and the "n" of に
    picture_romaji_run(real_program.SENTENCES_RADIO, 13, "sentence-question.png")
    picture_exam("exam-result.png")
    program.end()
finally:
    program.stop()
EOF
