"""A learner typing 文章 questions on the real program: the sentences as a "sentences.txt" holds
them, every accepted spelling of a sentence's reading by the rules of romaji_answers (searched
along what was typed, as a sentence has too many spellings to list), and the sentence strip read
back from the screen: its three lines as a screen reader hears them and the typed colour they are
marked in. Used by x11_sentence_run_test.py and x11_exam_test.py."""

import time

import accessibility
import real_program
from romaji_answers import Question, QuestionScreen, hiragana, inside, key_char, key_name

x11 = real_program.display


class Sentence:
    """One line of a sentence list: its parts as (written, reading), a reading of "" shown and
    passed over, a part without a bar plain kana typed as written."""

    def __init__(self, line):
        self.parts = []
        for part in line.split(" "):
            written, bar, reading = part.partition("|")
            self.parts.append((written, reading if bar else written))
        self.written = "".join(written for written, _ in self.parts)
        self.reading = "".join(reading for _, reading in self.parts)

    def characters_done(self, reading_done):
        """The written characters of the parts whose reading ends within the first `reading_done`
        characters of the whole reading; a part passed over never counts."""
        done, end = 0, 0
        for written, reading in self.parts:
            end += len(reading)
            if reading and end <= reading_done:
                done += len(written)
        return done

    def parts_done(self, reading_done):
        """How many parts, from the first, have their reading typed in full (passed over ones too)."""
        done, end = 0, 0
        for _, reading in self.parts:
            end += len(reading)
            if end > reading_done:
                break
            done += 1
        return done


def read_sentence_list(path):
    with open(path, encoding="utf-8") as f:
        return [Sentence(line) for line in f.read().splitlines() if line and not line.startswith("#")]


class SentenceReading(Question):
    """A sentence's reading as a question: the spellings that go on from what was typed are
    searched for as needed, in the guide's order, rather than listed."""

    def __init__(self, text, table):  # Question's would list every spelling
        self.text = text
        self.kana = hiragana(text)
        self.table = table
        if self._first(0, "") is None:
            raise AssertionError("the table cannot spell %r" % text)

    def _first(self, at, typed):
        """The first spelling from kana `at` on, as stretches, whose letters start with `typed`."""
        if at == len(self.kana):
            return [] if typed == "" else None
        for stretch in self._stretches(at):
            letters = stretch.spelling
            if typed.startswith(letters):
                rest = self._first(stretch.end, typed[len(letters):])
            elif letters.startswith(typed):
                rest = self._first(stretch.end, "")
            else:
                continue
            if rest is not None:
                return [stretch] + rest
        return None

    def guide_spelling(self):
        return self._letters(self._first(0, ""))

    def accepts(self, typed, letter):
        return self._first(0, typed + letter) is not None

    def guide(self, typed):
        stretches = self._first(0, typed)
        if stretches is None or len(self._letters(stretches)) <= len(typed):
            raise AssertionError("%r does not go on from %r" % (self.text, typed))
        letters, at = self._letters(stretches), 0
        for stretch in stretches:
            if len(typed) < at + len(stretch.spelling):
                place = stretch.start if len(typed) == at else stretch.rest_place
                return letters[len(typed)], letters[len(typed):], place
            at += len(stretch.spelling)
        raise AssertionError("unreachable")


def is_typed_colour(colour):
    """The typed colour (0x0000FF), edges blended with white or black left out."""
    return colour & 0xFF >= 0xC0 and colour >> 16 <= 0x40 and (colour >> 8) & 0xFF <= 0x40


def typed_ink(image, extents):
    """The pixels of a screen rectangle drawn in the typed colour."""
    x0, y0, w, h = extents
    return sum(is_typed_colour(image.pixel(x, y)) for y in range(y0, y0 + h) for x in range(x0, x0 + w))


def split_reading(image, extents):
    """The rectangle of the written and reading lines of a sentence on one row cut in two, where
    the first row of white under the reading's ink is: (the reading's, the written line's)."""
    x0, y0, w, h = extents
    inked = [any(image.pixel(x, y) != real_program.WHITE for x in range(x0, x0 + w)) for y in range(y0, y0 + h)]
    first = inked.index(True)
    gap = inked.index(False, first)
    return (x0, y0, w, gap), (x0, y0 + gap, w, h - gap)


class StripScreen(QuestionScreen):
    """The main window with the sentence strip, as a learner of sentences sees it: the strip's
    lines read as a screen reader hears them, and the question box. The written and the reading
    line share the upper rectangle of the strip's white room (the reading stands over each
    written part), the romaji line lies below them."""

    def __init__(self, program, bus):
        super().__init__(program, bus)
        self._lines = None

    def line_labels(self):
        """([the written and the reading line's labels], the romaji line's label), looked up once."""
        if self._lines is None:
            window = x11.wait_for("the main window on the accessibility bus", self._main_window)
            origin = self.program.main_origin()
            x, y, w, h = real_program.SENTENCE_PANEL
            panel_rect = (origin[0] + x, origin[1] + y, w, h)
            panels = [n for n in window.descendants() if n.role == "filler" and inside(n.extents(), panel_rect)
                      and n.extents()[2] >= w - 4]
            real_program.expect(len(panels) == 1, "%d rooms of the sentence's lines" % len(panels))
            labels = sorted((n for n in panels[0].children() if n.role == "label"), key=lambda n: n.extents()[1])
            real_program.expect(len(labels) == 3 and labels[0].extents() == labels[1].extents()
                                and labels[2].extents()[1] > labels[0].extents()[1],
                                "the sentence's room holds labels at %s" % [n.extents() for n in labels])
            self._lines = (labels[:2], labels[2])
        return self._lines

    def lines(self):
        """The texts of the written and the reading line, as a set, and of the romaji line; None
        while the window changes."""
        try:
            parts, romaji = self.line_labels()
            return {label.current_name() for label in parts}, romaji.current_name()
        except accessibility.dbus.DBusException:
            return None

    def wait_for_sentence(self, what, sentences, previous):
        """The sentence of `sentences` the strip shows once it shows one other than `previous`."""
        def changed():
            lines = self.lines()
            for sentence in sentences:
                if lines and lines[0] == {sentence.written, sentence.reading} and sentence is not previous:
                    return sentence
            return None

        try:
            return x11.wait_for(what, changed)
        except AssertionError:
            raise AssertionError("%s: the strip reads %r" % (what, self.lines()))

    def ink(self, image):
        """The typed colour's pixels in the reading, the written and the romaji line, for a
        sentence on one row."""
        parts, romaji = self.line_labels()
        reading, written = split_reading(image, parts[0].extents())
        return typed_ink(image, reading), typed_ink(image, written), typed_ink(image, romaji.extents())

    def wait_for_guide(self, sentence, question, typed, what):
        """Waits until the keyboard picture and the finger row show the guide's next key after
        `typed`, the romaji line reads the romaji typed and the rest of the spelling, and the
        other lines the sentence written and read. Returns the main window's picture."""
        letter, rest, _ = question.guide(typed)
        expected = ({sentence.written, sentence.reading}, typed + rest)
        seen = {}

        def shown():
            image = self.program.main_image()
            seen["lines"] = self.lines()
            return image if self.guide_shown(image, letter) and seen["lines"] == expected else None

        try:
            return x11.wait_for(what, shown, timeout=10)
        except AssertionError:
            image = self.program.main_image()
            raise AssertionError("%s: the guide should show %s and the lines %r; the picture asks %s, the lines "
                                 "read %r" % (what, key_char(letter), expected, self.program.asked_keys(image),
                                              seen.get("lines")))


class TypedSentence:
    """What was typed of one sentence: the presses as History.db is to keep them (asked,
    pressed, typed, hit, miss sounded, question, place, kana), the written characters
    completed, and whether the whole sentence was typed."""

    def __init__(self):
        self.presses = []
        self.characters = 0
        self.finished = False


def type_sentence(screen, sentence, table, what, miss_at=None, half=False, until=None, check_ink=True):
    """Types `sentence` as the guide spells it, only the first half of its keys with `half`, and
    no key due after time.monotonic() `until`; before the key at `miss_at` a wrong key first,
    after which the guide stands still. Before
    every key the guide is waited for (wait_for_guide); with check_ink, where a part has just
    been typed in full, the typed colour has grown in each line and the question box shows the
    next part to type. Returns a TypedSentence."""
    question = SentenceReading(sentence.reading, table)
    spelling = question.guide_spelling()
    keys = len(spelling) // 2 if half else len(spelling)
    result = TypedSentence()
    ink_before = None
    parts_before = None
    typed = ""
    for at, letter in enumerate(spelling[:keys]):
        if until is not None and time.monotonic() > until:
            break
        typed = spelling[:at]
        step = "%s after %r" % (what, typed)
        image = screen.wait_for_guide(sentence, question, typed, step)
        place = question.guide(typed)[2]
        parts = sentence.parts_done(place)
        if check_ink and parts != parts_before:
            ink = screen.ink(image)
            if ink_before is not None:
                for line, now, before in zip(("reading", "written", "romaji"), ink, ink_before):
                    real_program.expect(now > before, "%s: the %s line has %d pixels of the typed colour, %d before "
                                        "the part was typed" % (step, line, now, before))
            written = [w for w, r in sentence.parts[parts:] if r][0]
            # The box's written line is hidden for a part of plain kana, so the labels found in
            # the box before may lack it: look for them again until it shows.
            deadline = time.monotonic() + 5
            box = screen.question_box_text()
            while written not in box and time.monotonic() < deadline:
                time.sleep(0.05)
                screen.forget_labels(real_program.QUESTION_BOX)
                box = screen.question_box_text()
            real_program.expect(written in box, "%s: the question box shows %r, not the part %s" % (step, box, written))
            ink_before, parts_before = ink, parts
        char = key_char(letter)
        if at == miss_at:
            wrong = question.wrong_letter(typed)
            x11.key(key_name(wrong))
            result.presses.append((char, key_char(wrong), key_char(wrong), False, True, sentence.written, place,
                                   question.kana[place]))
            screen.wait_for_guide(sentence, question, typed, step + " and a miss")
        x11.key(key_name(letter))
        result.presses.append((char, char, char, True, False, sentence.written, place, question.kana[place]))
        typed = spelling[:at + 1]
    result.finished = typed == spelling
    reading_done = len(question.kana) if result.finished else question.guide(typed)[2]
    result.characters = sentence.characters_done(reading_done)
    return result
