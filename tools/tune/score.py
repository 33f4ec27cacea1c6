"""The title tune as data: 24 bars of 4/4 in C major at 128 beats per minute.

128 bpm makes 24 bars exactly 45 seconds (1 984 500 samples at 44.1 kHz), so the
loop length is a whole number of samples and every bar starts on the same grid
on every pass.

Form: A (bars 1-8), B (bars 9-16), A' (bars 17-24). A' ends on G7 with a rising
A-B pickup in the melody and a walking bass, so the last bar leads back into the
C of bar 1 and the loop sounds like one piece rather than a restart.

Time is counted in steps of a sixteenth note, 16 to a bar.

Notation
- melody and bass bars: "NOTE:STEPS ..." with "-" for a rest, e.g. "C5:2 -:2 E5:4".
  Each bar must add up to 16 steps.
- bass patterns: the same, but a note may be a chord degree instead of a name:
  R = root, 3 = the chord's third, 5 = fifth, 8 = root an octave up.
- drum bars: one character per step; "X" accented hit, "x" normal hit,
  "o" open hat (hats only), "." nothing.
"""

BPM = 128
BEATS_PER_BAR = 4
STEPS_PER_BAR = 16
BARS = 24

# Chord name -> (bass root, chord tones from the root up).
CHORDS = {
    "C": ("C", ("C", "E", "G")),
    "Dm7": ("D", ("D", "F", "A", "C")),
    "Em": ("E", ("E", "G", "B")),
    "F": ("F", ("F", "A", "C")),
    "G": ("G", ("G", "B", "D")),
    "G7": ("G", ("G", "B", "D", "F")),
    "Am": ("A", ("A", "C", "E")),
}

# One entry per bar: a chord for the whole bar, or two chords of half a bar each.
_HARMONY_A = ["C", "Am", "F", "G", "C", "Am", "F G", "C"]
_HARMONY_B = ["F", "G", "Em", "Am", "F", "G", "Am", "G"]
_HARMONY_A2 = ["C", "Am", "F", "G", "C", "Am", "Dm7", "G7"]
HARMONY = _HARMONY_A + _HARMONY_B + _HARMONY_A2

# A: bouncy, mostly short notes that hop along the chord.
_MELODY_A_OPEN = [
    "C5:2 E5:2 G5:2 C6:3 G5:1 E5:2 G5:2 A5:2",
    "A5:3 G5:1 E5:4 -:2 C5:2 D5:2 E5:2",
    "F5:2 A5:2 C6:2 A5:3 G5:1 F5:2 E5:2 F5:2",
    "G5:6 -:2 D5:2 E5:2 F5:2 D5:2",
    "C5:2 E5:2 G5:2 C6:3 G5:1 E5:2 G5:2 A5:2",
    "C6:3 B5:1 A5:4 -:2 E5:2 G5:2 A5:2",
]
# First ending: settles on C, then climbs into B.
_MELODY_A_END1 = [
    "A5:2 G5:2 F5:2 A5:2 G5:2 F5:2 D5:2 B4:2",
    "C5:6 -:2 E5:2 F5:2 G5:2 A5:2",
]
# B: higher and more singing, longer notes.
_MELODY_B = [
    "A5:4 C6:2 A5:2 F5:4 G5:2 A5:2",
    "B5:4 D6:2 B5:2 G5:6 -:2",
    "G5:2 B5:2 E6:2 D6:2 B5:2 G5:2 E5:2 G5:2",
    "A5:6 -:2 C6:2 B5:2 A5:2 E5:2",
    "F5:2 A5:2 C6:2 F6:2 E6:2 C6:2 A5:2 C6:2",
    "D6:4 B5:2 G5:2 D6:4 E6:2 D6:2",
    "C6:3 B5:1 A5:2 E5:2 A5:2 B5:2 C6:2 E6:2",
    "D6:6 -:2 B5:2 G5:2 F5:2 D5:2",
]
# Second ending: stays open on G7 and runs up A4-B4 into the C5 that opens bar 1.
_MELODY_A_END2 = [
    "F5:2 A5:2 C6:2 A5:2 F5:2 D5:2 E5:2 F5:2",
    "G5:4 F5:2 D5:2 B4:4 -:2 A4:1 B4:1",
]
MELODY = _MELODY_A_OPEN + _MELODY_A_END1 + _MELODY_B + _MELODY_A_OPEN + _MELODY_A_END2

# Bass: root-fifth hops in A, octave bounce in B (more drive for the middle part).
BASS_PATTERN_A = {16: "R:3 -:1 5:2 R:2 8:3 -:1 5:2 R:2", 8: "R:3 -:1 5:2 8:2"}
BASS_PATTERN_B = {16: "R:2 8:2 R:2 8:2 R:2 8:2 5:2 8:2", 8: "R:2 8:2 R:2 8:2"}
BASS_SECTIONS = [BASS_PATTERN_A] * 8 + [BASS_PATTERN_B] * 8 + [BASS_PATTERN_A] * 8
# Bars whose bass is written out: the turnarounds at the ends of the sections.
BASS_BARS = {
    16: "G2:3 -:1 D3:2 G2:2 D3:2 E3:2 F3:2 D3:2",  # climbs, then turns down onto C3
    24: "G2:3 -:1 D3:2 G2:2 G2:2 A2:2 B2:2 D3:1 B2:1",  # walks up G-A-B into C
}

# Drums. Hats on the off-beats give the bounce; B doubles them to sixteenths.
DRUMS_A = {
    "kick": "X.......X.x.....",
    "clap": "....X.......X...",
    "hat": "x.X.x.X.x.X.x.Xo",
}
DRUMS_B = {
    "kick": "X.......X.x.....",
    "clap": "....X.......X...",
    "hat": "xxXxxxXxxxXxxxXx",
}
DRUM_SECTIONS = [DRUMS_A] * 8 + [DRUMS_B] * 8 + [DRUMS_A] * 8
# Small fills at the ends of the sections; the last one announces the loop's restart.
DRUM_BARS = {
    8: {"kick": "X.......X.x.x...", "clap": "....X.......X.xx", "hat": "x.X.x.X.x.X.x.X."},
    16: {"kick": "X.......X.x.....", "clap": "....X.......XxXx", "hat": "xxXxxxXxxxXx...."},
    24: {"kick": "X.......X...X.X.", "clap": "....X.......X.XX", "hat": "x.X.x.X.x.X.o..."},
}

# Bell arpeggio over the chord, only in A' so the return of A has something new.
# Indices into the chord's tones (one octave up past the last tone), one per eighth.
BELL_BARS = range(17, 25)
BELL_ARPEGGIO = [0, 1, 2, 3, 2, 1, 2, 1]


def parse_bar(bar, total=STEPS_PER_BAR):
    """'C5:2 -:2' -> [(0, 'C5', 2), (2, None, 2)] as (start step, note, steps).

    `total` is how many steps the line must fill: a bar, or a half-bar pattern.
    """
    events, step = [], 0
    for token in bar.split():
        name, steps = token.split(":")
        steps = int(steps)
        events.append((step, None if name == "-" else name, steps))
        step += steps
    if step != total:
        raise ValueError(f"{bar!r} has {step} steps, not {total}")
    return events


def chords_of_bar(bar_index):
    """[(start step, chord name, steps)] for bar `bar_index` (0-based)."""
    names = HARMONY[bar_index].split()
    length = STEPS_PER_BAR // len(names)
    return [(i * length, name, length) for i, name in enumerate(names)]


def check():
    """Fails loudly if the score's parts do not all have BARS bars of full length."""
    for part in (HARMONY, MELODY, BASS_SECTIONS, DRUM_SECTIONS):
        if len(part) != BARS:
            raise ValueError(f"a part has {len(part)} bars, not {BARS}")
    for bar in MELODY + list(BASS_BARS.values()):
        parse_bar(bar)
    for patterns in (BASS_PATTERN_A, BASS_PATTERN_B):
        for steps, pattern in patterns.items():
            parse_bar(pattern, steps)
    for bars in DRUM_SECTIONS + list(DRUM_BARS.values()):
        for line in bars.values():
            if len(line) != STEPS_PER_BAR:
                raise ValueError(f"drum line {line!r} is not {STEPS_PER_BAR} steps")
    for name in HARMONY:
        for chord in name.split():
            if chord not in CHORDS:
                raise ValueError(f"unknown chord {chord!r}")
