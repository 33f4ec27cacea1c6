"""A very small synthesiser for the title tune, standard library only.

Sounds are made from one-period wavetables (built additively, so they stay free of
aliasing for the pitches the tune uses), shaped by envelopes, and mixed into a
LoopBuffer: a stereo buffer exactly one loop long in which every write wraps around.
A note that rings past the end of the loop therefore continues at its start, which
is what makes the loop seamless - the buffer holds one period of an endless signal.

Everything is deterministic: there is no clock, no global random state, and noise
comes from a fixed-seed xorshift generator.
"""

import math
from array import array

SAMPLE_RATE = 44100
TABLE_SIZE = 2048

_NOTE_OFFSETS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_to_midi(name):
    """'C5', 'F#4', 'Bb3' -> MIDI number (C4 = 60)."""
    letter, rest = name[0].upper(), name[1:]
    semitone = _NOTE_OFFSETS[letter]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + semitone


def midi_to_freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


# --- wavetables -------------------------------------------------------------------------


def harmonic_table(amplitudes):
    """One period summed from harmonics; amplitudes[k] belongs to harmonic k + 1.

    The table is normalised to peak 1 and carries one guard sample (a copy of the
    first) so that linear interpolation never has to wrap its index.
    """
    table = []
    for i in range(TABLE_SIZE):
        x = 2.0 * math.pi * i / TABLE_SIZE
        table.append(sum(a * math.sin((k + 1) * x) for k, a in enumerate(amplitudes)))
    peak = max(abs(v) for v in table)
    table = [v / peak for v in table]
    table.append(table[0])
    return table


SINE = harmonic_table([1.0])
# Odd harmonics only, rolled off faster than a real square: a rounded, toy-like square.
SOFT_SQUARE = harmonic_table([(1.0 / n) * 0.8 ** (n - 1) if n % 2 else 0.0 for n in range(1, 13)])
# A triangle (odd harmonics, 1/n^2, alternating sign) with a little extra fundamental
# so the bass keeps its weight on small speakers.
TRIANGLE = harmonic_table(
    [1.6 if n == 1 else ((-1) ** ((n - 1) // 2)) / (n * n) if n % 2 else 0.0 for n in range(1, 10)]
)
# A saw with its top cut away: warm enough for chords without getting in the melody's way.
MELLOW_SAW = harmonic_table([(1.0 / n) * 0.72 ** (n - 1) for n in range(1, 11)])


def oscillator(table, freq, count, vibrato_depth=0.0, vibrato_rate=5.5, vibrato_delay=0.0):
    """`count` samples of `table` played at `freq` Hz, starting at phase 0.

    Vibrato (depth as a fraction of the frequency) fades in after `vibrato_delay`
    seconds, as a singer's would, so short notes stay straight.
    """
    out = [0.0] * count
    step = freq * TABLE_SIZE / SAMPLE_RATE
    phase = 0.0
    if vibrato_depth == 0.0:
        for i in range(count):
            k = int(phase)
            a = table[k]
            out[i] = a + (table[k + 1] - a) * (phase - k)
            phase += step
            if phase >= TABLE_SIZE:
                phase -= TABLE_SIZE
        return out
    delay = int(vibrato_delay * SAMPLE_RATE)
    fade = int(0.15 * SAMPLE_RATE)
    w = 2.0 * math.pi * vibrato_rate / SAMPLE_RATE
    for i in range(count):
        k = int(phase)
        a = table[k]
        out[i] = a + (table[k + 1] - a) * (phase - k)
        depth = 0.0
        if i > delay:
            depth = vibrato_depth * min(1.0, (i - delay) / fade)
        phase += step * (1.0 + depth * math.sin(w * i))
        if phase >= TABLE_SIZE:
            phase -= TABLE_SIZE
    return out


# --- envelopes --------------------------------------------------------------------------


class Envelope:
    """Attack / decay / sustain / release, times in seconds.

    The attack starts from exactly 0 and the release ends at exactly 0 with a flat
    slope, so no note can click in or out.
    """

    def __init__(self, attack, decay, sustain, release):
        self.attack = attack
        self.decay = decay
        self.sustain = sustain
        self.release = release

    def render(self, gate):
        """Levels for a note held `gate` samples, followed by its release."""
        attack = max(1, int(self.attack * SAMPLE_RATE))
        decay = max(1e-9, self.decay * SAMPLE_RATE)
        release = max(1, int(self.release * SAMPLE_RATE))
        levels = []
        level = 0.0
        for i in range(gate):
            if i < attack:
                # A raised-cosine attack: smooth at both ends.
                level = 0.5 - 0.5 * math.cos(math.pi * i / attack)
            else:
                level = self.sustain + (1.0 - self.sustain) * math.exp(-(i - attack) / decay)
            levels.append(level)
        for i in range(release):
            x = i / release
            levels.append(level * (1.0 - x) * (1.0 - x))
        return levels


# --- instruments ------------------------------------------------------------------------


class Tone:
    """A pitched instrument: a wavetable, an envelope and optional layers.

    `layers` is a list of (detune in cents, pan, gain). Two layers detuned a few cents
    apart and panned apart give the chord pad its width without any reverb.
    """

    def __init__(self, table, envelope, layers=((0.0, 0.0, 1.0),), vibrato=0.0, vibrato_delay=0.2):
        self.table = table
        self.envelope = envelope
        self.layers = layers
        self.vibrato = vibrato
        self.vibrato_delay = vibrato_delay
        self._cache = {}

    def render(self, midi, gate):
        """[(samples, pan, gain)] for one note; identical notes are rendered once."""
        key = (midi, gate)
        if key not in self._cache:
            env = self.envelope.render(gate)
            parts = []
            for cents, pan, gain in self.layers:
                freq = midi_to_freq(midi) * 2.0 ** (cents / 1200.0)
                wave = oscillator(
                    self.table, freq, len(env), self.vibrato, vibrato_delay=self.vibrato_delay
                )
                parts.append(([w * e for w, e in zip(wave, env)], pan, gain))
            self._cache[key] = parts
        return self._cache[key]


class Bell:
    """A glockenspiel-like tone: a sine with two inharmonic partials, all decaying.

    The partials die faster than the fundamental, so the strike is bright and the
    tail is a pure, soft ping.
    """

    PARTIALS = ((1.0, 1.0, 0.9), (2.76, 0.35, 0.25), (5.40, 0.15, 0.12))  # ratio, gain, decay s

    def __init__(self, length=1.0):
        self.length = length
        self._cache = {}

    def render(self, midi, gate):
        if midi not in self._cache:
            count = int(self.length * SAMPLE_RATE)
            attack = int(0.002 * SAMPLE_RATE)
            out = [0.0] * count
            base = midi_to_freq(midi)
            for ratio, gain, decay in self.PARTIALS:
                wave = oscillator(SINE, base * ratio, count)
                tau = decay * SAMPLE_RATE
                for i in range(count):
                    out[i] += gain * wave[i] * math.exp(-i / tau)
            for i in range(attack):
                out[i] *= i / attack
            # Fade the last 10 % to exactly zero: the decay alone never gets there.
            tail = count // 10
            for i in range(tail):
                out[count - 1 - i] *= i / tail
            self._cache[midi] = [(out, 0.0, 1.0)]
        return self._cache[midi]


class Noise:
    """Deterministic white noise in [-1, 1] (xorshift32, fixed seed)."""

    def __init__(self, seed=0x2F6E2B1):
        self.state = seed

    def samples(self, count):
        out = []
        x = self.state
        for _ in range(count):
            x ^= (x << 13) & 0xFFFFFFFF
            x ^= x >> 17
            x ^= (x << 5) & 0xFFFFFFFF
            out.append(x / 2147483648.0 - 1.0)
        self.state = x
        return out


def one_pole_lowpass(samples, cutoff, circular=False):
    """A gentle 6 dB/octave lowpass.

    With `circular`, the filter first runs once over the whole input so that it
    starts in the state the end of the input leaves it in: for a loop this is
    exactly the state it has on every pass after the first.
    """
    a = math.exp(-2.0 * math.pi * cutoff / SAMPLE_RATE)
    y = 0.0
    if circular:
        for s in samples:
            y = (1.0 - a) * s + a * y
    out = []
    for s in samples:
        y = (1.0 - a) * s + a * y
        out.append(y)
    return out


def one_pole_highpass(samples, cutoff):
    low = one_pole_lowpass(samples, cutoff)
    return [s - l for s, l in zip(samples, low)]


def kick(length=0.28):
    """A soft, round kick: a sine whose pitch falls from 160 Hz to 50 Hz."""
    count = int(length * SAMPLE_RATE)
    out, phase = [], 0.0
    for i in range(count):
        t = i / SAMPLE_RATE
        freq = 50.0 + 110.0 * math.exp(-t / 0.035)
        phase += 2.0 * math.pi * freq / SAMPLE_RATE
        amp = math.exp(-t / 0.09) * min(1.0, i / 40.0) * (1.0 - i / count)
        out.append(amp * math.sin(phase))
    return out


def clap(noise, length=0.22):
    """A light clap: band-limited noise with a short tonal body, for beats 2 and 4."""
    count = int(length * SAMPLE_RATE)
    band = one_pole_lowpass(one_pole_highpass(noise.samples(count), 900.0), 5000.0)
    out = []
    for i in range(count):
        t = i / SAMPLE_RATE
        body = 0.35 * math.sin(2.0 * math.pi * 210.0 * t) * math.exp(-t / 0.03)
        amp = math.exp(-t / 0.06) * min(1.0, i / 30.0) * (1.0 - i / count)
        out.append(amp * (2.2 * band[i] + body))
    return out


def hat(noise, length):
    """A hi-hat: noise with everything below 7 kHz taken away, decaying over `length`."""
    count = int(length * SAMPLE_RATE)
    bright = one_pole_highpass(one_pole_highpass(noise.samples(count), 7000.0), 7000.0)
    tau = length / 4.0 * SAMPLE_RATE
    return [
        b * math.exp(-i / tau) * min(1.0, i / 20.0) * (1.0 - i / count)
        for i, b in enumerate(bright)
    ]


# --- mixing -----------------------------------------------------------------------------


def pan_gains(pan):
    """Equal-power pan: -1 is left, 0 centre, +1 right."""
    angle = (pan + 1.0) * math.pi / 4.0
    return math.cos(angle), math.sin(angle)


class LoopBuffer:
    """A stereo buffer one loop long; writes past the end continue at the start."""

    def __init__(self, length):
        self.length = length
        self.left = array("d", bytes(8 * length))
        self.right = array("d", bytes(8 * length))

    def add(self, start, samples, gain=1.0, pan=0.0):
        gl, gr = pan_gains(pan)
        gl *= gain
        gr *= gain
        left, right, n = self.left, self.right, self.length
        pos = start % n
        for s in samples:
            left[pos] += gl * s
            right[pos] += gr * s
            pos += 1
            if pos == n:
                pos = 0

    def mix_in(self, other, gain=1.0):
        for i in range(self.length):
            self.left[i] += gain * other.left[i]
            self.right[i] += gain * other.right[i]

    def peak(self):
        return max(max(map(abs, self.left)), max(map(abs, self.right)))


def ping_pong_echo(send, delay, feedback, cutoff):
    """A circular ping-pong echo of a mono send (taken from `send.left`).

    Echoes bounce left, right, left, ... each one quieter and duller. The delay
    lines are circular like the buffer, and run over the loop twice: after the first
    pass the lines hold what the end of the loop left in them, so the second pass
    is exactly what an endless repetition would sound like (the error is
    feedback ** (loop / delay), far below one bit).
    """
    n = send.length
    dry = one_pole_lowpass(send.left, cutoff, circular=True)
    line_l = [0.0] * n  # what enters each delay line
    line_r = [0.0] * n
    for i in range(2 * n):
        k = i % n
        j = (k - delay) % n
        line_l[k] = dry[k] + feedback * line_r[j]
        line_r[k] = feedback * line_l[j]
    wet = LoopBuffer(n)
    for k in range(n):
        j = (k - delay) % n
        wet.left[k] = line_l[j]
        wet.right[k] = line_r[j]
    return wet
