"""A learner answering かな and ことば questions in romaji on the real program: every spelling of
a question as the issue's rules build it from the program's own spelling table (printed by the
kana_spelling_table tool), the guide to expect before each key, and the questions and the guide
read back from the screen. Used by x11_kana_run_test.py and x11_word_run_test.py.

The rules, as a learner meets them: a question is typed stretch by stretch, each stretch a
kana, a contracted sound, or っ / ん joined to the kana after it (っ by doubling a consonant
other than n; ん as a single "n" before a consonant other than n and y, never in the last
place). At each point the guide shows the next letter of the first spelling, in the table's
order, that goes on from what was typed; a key is a hit when some spelling goes on with it."""

import html
import re
import subprocess

import accessibility
import real_program

x11 = real_program.display

VOWELS = "aiueo"


def table_of(tool):
    """The spelling table as the program holds it: {kana: [spellings, the guide's first]}."""
    out = subprocess.run([tool], check=True, stdout=subprocess.PIPE, text=True).stdout
    table = {}
    for line in out.splitlines():
        kana, spellings = line.split("\t")
        table[kana] = spellings.split()
    return table


def hiragana(text):
    """Katakana ァ..ヶ turned into the hiragana they match (ヴ into ゔ); anything else kept."""
    return "".join(chr(ord(c) - 0x60) if "\u30a1" <= c <= "\u30f6" else c for c in text)


def is_kana_text(text):
    """Hiragana, katakana and ー only: what a question box shows as the question."""
    return bool(text) and all("\u3041" <= c <= "\u3096" or "\u30a1" <= c <= "\u30fa" or c == "ー" for c in text)


class Stretch:
    """One way to type kana `start` up to `end` of a question; keys after the first belong to
    kana `rest_place` (っ and ん joined to the next kana hand over to it)."""

    def __init__(self, spelling, start, end, rest_place):
        self.spelling, self.start, self.end, self.rest_place = spelling, start, end, rest_place


class Question:
    """Every accepted spelling of one question, in the guide's order, each as its stretches."""

    def __init__(self, text, table):
        self.text = text
        self.kana = hiragana(text)
        self.table = table
        self.spellings = list(self._spell(0))
        if not self.spellings:
            raise AssertionError("the table cannot spell %r" % text)

    def _units(self, at):
        """A contracted sound first, then the kana alone."""
        units = []
        if at + 1 < len(self.kana):
            units += [Stretch(s, at, at + 2, at) for s in self.table.get(self.kana[at:at + 2], [])]
        return units + [Stretch(s, at, at + 1, at) for s in self.table.get(self.kana[at], [])]

    def _stretches(self, at):
        joined = []
        if at + 1 < len(self.kana) and self.kana[at] in "っん":
            for unit in self._units(at + 1):
                first = unit.spelling[0]
                consonant = first.isalpha() and first not in VOWELS
                if self.kana[at] == "っ" and consonant and first != "n":
                    joined.append(Stretch(first + unit.spelling, at, unit.end, at + 1))
                if self.kana[at] == "ん" and consonant and first not in "ny":
                    joined.append(Stretch("n" + unit.spelling, at, unit.end, at + 1))
        return joined + self._units(at)

    def _spell(self, at):
        if at == len(self.kana):
            yield []
            return
        for stretch in self._stretches(at):
            for rest in self._spell(stretch.end):
                yield [stretch] + rest

    @staticmethod
    def _letters(stretches):
        return "".join(s.spelling for s in stretches)

    def all_typed(self):
        """Every accepted spelling as letters, the guide's first."""
        return [self._letters(s) for s in self.spellings]

    def second_spelling(self):
        """The second accepted spelling (し "si", きゃ "kixya"), or the only one (あ "a")."""
        typed = self.all_typed()
        return typed[1] if len(typed) > 1 else typed[0]

    def guide_spelling(self):
        return self._letters(self.spellings[0])

    def accepts(self, typed, letter):
        return any(t.startswith(typed + letter) for t in self.all_typed())

    def guide(self, typed):
        """(next letter, the rest of the spelling the guide follows, the place of the kana the
        next key belongs to) after `typed`."""
        for stretches in self.spellings:
            letters = self._letters(stretches)
            if letters.startswith(typed) and len(letters) > len(typed):
                at = 0
                for stretch in stretches:
                    if len(typed) < at + len(stretch.spelling):
                        place = stretch.start if len(typed) == at else stretch.rest_place
                        return letters[len(typed)], letters[len(typed):], place
                    at += len(stretch.spelling)
        raise AssertionError("%r does not go on from %r" % (self.text, typed))

    def wrong_letter(self, typed):
        """A drill letter no spelling goes on with after `typed`."""
        for letter in "qvxzjlfpbcdgmrtwhsknyeoiua":
            if not self.accepts(typed, letter):
                return letter
        raise AssertionError("every letter goes on from %r in %r" % (typed, self.text))


def check_kept_presses(path, run_id, presses):
    """The presses of a run of text as the History.db at `path` keeps them agree with the
    presses typed, each as (asked, pressed, typed, hit, miss sounded, question, place, kana)."""
    rows = real_program.sqlite(path, "SELECT * FROM presses WHERE run_id = %d ORDER BY seq" % run_id)
    keys = real_program.KEY_CHARS
    kept = [(keys[r["asked"] - 1], keys[r["pressed"] - 1], r["typed"], bool(r["hit"]), bool(r["miss_sounded"]),
             r["question"], r["place"], r["kana"]) for r in rows]
    real_program.expect(kept == presses, "the presses kept\n  %s\nnot as typed\n  %s" % (
        "\n  ".join(map(str, kept)), "\n  ".join(map(str, presses))))


def check_sequential_run(path, kind, questions, presses):
    """History.db at `path` holds one run: a finished 練習モード run of `kind` (a KIND_CODES name)
    asking `questions` questions, untimed, whose presses were all hits and are kept as typed."""
    runs = real_program.sqlite(path, "SELECT * FROM runs ORDER BY id")
    real_program.expect(len(runs) == 1, "History.db holds %d runs after one" % len(runs))
    run = runs[0]
    real_program.expect(
        (run["mode"], run["kind"], run["question_count"], run["asked"], run["finished"], run["time"])
        == (real_program.MODE_CODES["sequential"], real_program.KIND_CODES[kind], questions, questions, 1, 0),
        "the run is kept as mode %(mode)r, kind %(kind)r, %(question_count)r questions, %(asked)r asked, "
        "finished %(finished)r, time %(time)r" % run)
    real_program.expect((run["presses"], run["hits"]) == (len(presses), len(presses)),
                        "the run counts %d presses and %d hits, all %d were hits" % (
                            run["presses"], run["hits"], len(presses)))
    check_kept_presses(path, run["id"], presses)


def key_char(letter):
    """The drill key's character for a romaji letter."""
    return letter.upper()


def key_name(letter):
    return real_program.KEY_NAMES[key_char(letter)]


# --- What the screen shows ---------------------------------------------------------------------


def label_lines(name):
    """A label's accessible name as lines of plain text: rich text loses its tags."""
    text = re.sub(r"<br\s*/?>|</p>|</div>", "\n", name, flags=re.IGNORECASE)
    text = html.unescape(re.sub(r"<[^>]*>", "", text))
    return [line.strip() for line in text.splitlines() if line.strip()]


def inside(extents, rect, slack=2):
    x, y, w, h = extents
    left, top, width, height = rect
    return (left - slack <= x and top - slack <= y and x + w <= left + width + slack
            and y + h <= top + height + slack and w > 0 and h > 0)


class QuestionScreen:
    """The main window as a learner of kana sees it: the question box, the typed box, the
    keyboard picture and the finger row. The boxes are read as a screen reader hears them; the
    labels inside each box are looked up once, then only their names are read again."""

    def __init__(self, program, bus):
        self.program, self.bus = program, bus
        self._labels = {}

    def _main_window(self):
        for window in self.bus.windows(self.program.process.pid):
            if window.name == real_program.MAIN_TITLE and window.role not in ("alert message", "dialog"):
                return window
        return None

    def _labels_inside(self, rect):
        """The showing labels inside `rect` of the main window, largest first."""
        window = self._main_window()
        if window is None:
            return []
        origin = self.program.main_origin()
        screen_rect = (origin[0] + rect[0], origin[1] + rect[1], rect[2], rect[3])
        found = []
        for node in window.descendants():
            if node.role == "label" and node.showing():
                extents = node.extents()
                if inside(extents, screen_rect):
                    found.append((extents[2] * extents[3], node))
        return [node for _, node in sorted(found, key=lambda pair: -pair[0])]

    def box_texts(self, rect):
        """The lines of every label inside `rect` of the main window, largest label first."""
        try:
            if not self._labels.get(rect):
                self._labels[rect] = self._labels_inside(rect)
            texts = [label_lines(node.current_name()) for node in self._labels[rect]]
            if not any(texts):  # perhaps not shown yet: look again next time
                self._labels.pop(rect, None)
            return texts
        except accessibility.dbus.DBusException:  # the window changed while it was read: look again
            self._labels.pop(rect, None)
            return []

    def forget_labels(self, rect):
        """Finds the labels inside `rect` anew at the next look: one hidden before may show now."""
        self._labels.pop(rect, None)

    def question(self):
        """The kana the question box shows (its last line of kana only), or None."""
        for lines in self.box_texts(real_program.QUESTION_BOX):
            kana = [line for line in lines if is_kana_text(line)]
            if kana:
                return kana[-1]
        return None

    def question_box_text(self):
        return "\n".join(line for lines in self.box_texts(real_program.QUESTION_BOX) for line in lines)

    def typed_box_text(self):
        """What the 入力された文字 box shows, blanks left out, in lower case."""
        return "".join("".join(lines) for lines in self.box_texts(real_program.TYPED_LABEL)).replace(" ", "").lower()

    def count_box_text(self):
        """What the question count box holds."""
        window = self._main_window()
        origin = self.program.main_origin()
        rect = real_program.COUNT_BOX
        screen_rect = (origin[0] + rect[0], origin[1] + rect[1], rect[2], rect[3])
        for node in window.descendants() if window else []:
            if node.role == "text" and inside(node.extents(), screen_rect):
                return node.text()
        return None

    def wait_for_question(self, what, previous):
        """The question the box shows once it is another than `previous`."""
        def changed():
            question = self.question()
            return question if question != previous else None

        return x11.wait_for(what, changed)

    def guide_shown(self, image, letter):
        """Whether the keyboard picture asks exactly `letter`'s key and the finger row inverts
        exactly its finger."""
        char = key_char(letter)
        return (self.program.asked_keys(image) == [char]
                and self.program.inverted_fingers(image) == [real_program.finger_of(char)])

    def wait_for_guide(self, question, typed, what):
        """Waits until the screen shows the guide after `typed`: the next key on the picture and
        the finger row, and the typed box the romaji typed and the rest of the spelling."""
        letter, rest, _ = question.guide(typed)
        expected_box = typed + rest

        def shown():
            image = self.program.main_image()
            return self.guide_shown(image, letter) and self.typed_box_text() == expected_box

        try:
            x11.wait_for(what, shown, timeout=10)
        except AssertionError:
            image = self.program.main_image()
            raise AssertionError("%s: %r typed of %r, the guide should show %s and the box %r; the picture asks "
                                 "%s, the fingers inverted %s, the box reads %r" % (
                                     what, typed, question.text, key_char(letter), expected_box,
                                     self.program.asked_keys(image), self.program.inverted_fingers(image),
                                     self.typed_box_text()))
