#!/usr/bin/env python3
"""Renders the title tune from score.py and encodes it to OGG Vorbis and to MP3.

Usage (from the repository root):
    python3 tools/tune/make_tune.py [--out assets/sound/title.ogg] [--wav keep.wav]

The MP3 is written beside the OGG with the same name (title.mp3), from the same render,
for browsers that play no Vorbis. The synthesis uses only the Python standard library;
the encoding needs `oggenc` (Debian package vorbis-tools) and `lame` (package lame), both
installed by tools/install-deps. The output is byte-for-byte reproducible: the render is
deterministic, oggenc is given a fixed stream serial number, which it would otherwise pick
at random, and lame writes no date.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import wave
from array import array

import score
import synth
from synth import SAMPLE_RATE, Envelope, LoopBuffer, Tone, note_to_midi

SAMPLES_PER_STEP = SAMPLE_RATE * 60.0 / score.BPM / (score.STEPS_PER_BAR // score.BEATS_PER_BAR)
LOOP_SAMPLES = round(score.BARS * score.STEPS_PER_BAR * SAMPLES_PER_STEP)

# Peak level of the final mix: 1 dB below full scale, because lossy encoding can
# overshoot the original peaks a little.
PEAK = 10 ** (-1.0 / 20)
# Vorbis quality 3 (about 110 kbit/s for this stereo mix) keeps the 45 s loop
# around half a megabyte while the hats stay crisp.
OGG_QUALITY = 3
OGG_SERIAL = 20250101
# MP3 at a constant 128 kbit/s. lame records its encoder delay and padding in the file's
# header, so a decoder that reads it (browsers' do) gives back exactly the loop's samples.
MP3_KBPS = 128

# Instruments. Envelope times are in seconds.
LEAD = Tone(synth.SOFT_SQUARE, Envelope(0.006, 0.14, 0.55, 0.09), vibrato=0.004, vibrato_delay=0.18)
BASS = Tone(synth.TRIANGLE, Envelope(0.004, 0.18, 0.45, 0.06))
# Two layers 7 cents either side of the pitch, panned apart: a wide, gently beating pad.
PAD = Tone(
    synth.MELLOW_SAW,
    Envelope(0.09, 0.6, 0.7, 0.35),
    layers=((-7.0, -0.7, 0.5), (7.0, 0.7, 0.5)),
)
BELL = synth.Bell(length=1.0)

# Mix levels (before the final normalisation) and stereo positions.
LEAD_GAIN = 0.32
ECHO_GAIN = 0.22
BASS_GAIN = 0.42
PAD_GAIN = 0.16
BELL_GAIN = 0.11
BELL_PAN = -0.35
KICK_GAIN = 0.55
CLAP_GAIN = 0.20
CLAP_PAN = -0.1
HAT_GAIN = 0.07
HAT_PAN = 0.35
VELOCITY = {"X": 1.0, "x": 0.6, "o": 0.8}

# Short melody notes are released early so the tune hops; long ones sing on.
LEAD_GAP_STEPS = 0.35
BASS_GAP_STEPS = 0.4
# Chord ranges, as MIDI numbers: pad tones close around middle C, bell tones higher.
PAD_LOW, PAD_HIGH = note_to_midi("G3"), note_to_midi("G4")
BASS_LOW, BASS_HIGH = note_to_midi("E2"), note_to_midi("E3")
BELL_ROOT_LOW = note_to_midi("G5")


def at(bar, step):
    """Sample position of `step` (sixteenths) into `bar` (0-based)."""
    return round((bar * score.STEPS_PER_BAR + step) * SAMPLES_PER_STEP)


def length(steps):
    return round(steps * SAMPLES_PER_STEP)


def in_range(pitch_class, low, high):
    """The MIDI note of `pitch_class` ('C', 'F#'...) in [low, high)."""
    midi = note_to_midi(pitch_class + "0")
    while midi < low:
        midi += 12
    return midi if midi < high else midi - 12


def add_tone(buf, instrument, midi, start, gate, gain, pan=0.0):
    for samples, layer_pan, layer_gain in instrument.render(midi, gate):
        buf.add(start, samples, gain * layer_gain, max(-1.0, min(1.0, pan + layer_pan)))


def render_melody(buf, echo_send):
    for bar, line in enumerate(score.MELODY):
        for step, note, steps in score.parse_bar(line):
            if note is None:
                continue
            gate = length(steps - LEAD_GAP_STEPS)
            midi = note_to_midi(note)
            add_tone(buf, LEAD, midi, at(bar, step), gate, LEAD_GAIN)
            add_tone(echo_send, LEAD, midi, at(bar, step), gate, 1.0, pan=-1.0)


def bass_note(token, chord):
    root, tones = score.CHORDS[chord]
    if token == "R":
        return in_range(root, BASS_LOW, BASS_HIGH)
    if token == "5":
        return in_range(root, BASS_LOW, BASS_HIGH) + 7
    if token == "8":
        return in_range(root, BASS_LOW, BASS_HIGH) + 12
    if token == "3":
        return in_range(tones[1], in_range(root, BASS_LOW, BASS_HIGH), 128)
    return note_to_midi(token)


def render_bass(buf):
    for bar in range(score.BARS):
        written = score.BASS_BARS.get(bar + 1)
        if written:
            # A written-out bar is played over its first chord.
            segments = [(0, score.chords_of_bar(bar)[0][1], score.parse_bar(written))]
        else:
            segments = [
                (start, chord, score.parse_bar(score.BASS_SECTIONS[bar][steps], steps))
                for start, chord, steps in score.chords_of_bar(bar)
            ]
        for start, chord, notes in segments:
            for step, token, steps in notes:
                if token is None:
                    continue
                gate = length(steps - BASS_GAP_STEPS)
                add_tone(buf, BASS, bass_note(token, chord), at(bar, start + step), gate, BASS_GAIN)


def render_pad(buf):
    for bar in range(score.BARS):
        for step, chord, steps in score.chords_of_bar(bar):
            for tone in score.CHORDS[chord][1]:
                midi = in_range(tone, PAD_LOW, PAD_HIGH)
                add_tone(buf, PAD, midi, at(bar, step), length(steps - 0.5), PAD_GAIN)


def render_bell(buf):
    for bar_number in score.BELL_BARS:
        bar = bar_number - 1
        for step, chord, steps in score.chords_of_bar(bar):
            root, tones = score.CHORDS[chord]
            base = in_range(root, BELL_ROOT_LOW, BELL_ROOT_LOW + 12)
            ladder = [in_range(t, base, base + 12) for t in tones]
            for eighth in range(steps // 2):
                index = score.BELL_ARPEGGIO[(step // 2 + eighth) % len(score.BELL_ARPEGGIO)]
                midi = ladder[index] if index < len(ladder) else ladder[index - len(ladder)] + 12
                add_tone(buf, BELL, midi, at(bar, step + 2 * eighth), 0, BELL_GAIN, BELL_PAN)


def render_drums(buf):
    noise = synth.Noise()
    # One sample of each drum: the hits are meant to sound alike, and it saves time.
    sounds = {
        "kick": (synth.kick(), KICK_GAIN, 0.0),
        "clap": (synth.clap(noise), CLAP_GAIN, CLAP_PAN),
        "hat": (synth.hat(noise, 0.05), HAT_GAIN, HAT_PAN),
        "open": (synth.hat(noise, 0.22), HAT_GAIN, HAT_PAN),
    }
    for bar in range(score.BARS):
        lines = score.DRUM_BARS.get(bar + 1, score.DRUM_SECTIONS[bar])
        for drum, line in lines.items():
            for step, mark in enumerate(line):
                if mark == ".":
                    continue
                name = "open" if mark == "o" else drum
                samples, gain, pan = sounds[name]
                buf.add(at(bar, step), samples, gain * VELOCITY[mark], pan)


def render():
    """The whole loop as a LoopBuffer, normalised to PEAK."""
    score.check()
    mix = LoopBuffer(LOOP_SAMPLES)
    echo_send = LoopBuffer(LOOP_SAMPLES)
    render_melody(mix, echo_send)
    render_bass(mix)
    render_pad(mix)
    render_bell(mix)
    render_drums(mix)
    # A dotted-eighth echo on the melody only: it fills the gaps of the hopping notes.
    echo = synth.ping_pong_echo(echo_send, length(3), feedback=0.38, cutoff=3500.0)
    mix.mix_in(echo, ECHO_GAIN * LEAD_GAIN)
    scale = PEAK / mix.peak()
    for i in range(mix.length):
        mix.left[i] *= scale
        mix.right[i] *= scale
    return mix


def write_wav(path, buf):
    pcm = array("h", bytes(4 * buf.length))
    for i in range(buf.length):
        pcm[2 * i] = round(buf.left[i] * 32767)
        pcm[2 * i + 1] = round(buf.right[i] * 32767)
    if sys.byteorder == "big":
        pcm.byteswap()
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(pcm.tobytes())


def mp3_path(ogg_path):
    """Where the MP3 of an OGG goes: beside it, with the same name."""
    return os.path.splitext(ogg_path)[0] + ".mp3"


def encode(wav_path, ogg_path):
    for tool, package in (("oggenc", "vorbis-tools"), ("lame", "lame")):
        if shutil.which(tool) is None:
            sys.exit(f"make_tune: {tool} not found; run tools/install-deps (package {package})")
    subprocess.run(
        ["oggenc", "--quiet", "-q", str(OGG_QUALITY), "-s", str(OGG_SERIAL),
         "-t", "Title Tune", "-o", ogg_path, wav_path],
        check=True,
    )
    subprocess.run(
        ["lame", "--quiet", "-b", str(MP3_KBPS), "--noreplaygain", "--tt", "Title Tune",
         wav_path, mp3_path(ogg_path)],
        check=True,
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="assets/sound/title.ogg", help="OGG file to write")
    parser.add_argument("--wav", help="also keep the rendered 16-bit WAV here")
    args = parser.parse_args()

    buf = render()
    out_dir = os.path.dirname(os.path.abspath(args.out))
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="tune-") as tmp:
        wav_path = args.wav or os.path.join(tmp, "title.wav")
        write_wav(wav_path, buf)
        encode(wav_path, args.out)
    seconds = LOOP_SAMPLES / SAMPLE_RATE
    for path in (args.out, mp3_path(args.out)):
        print(f"{path}: {seconds:.3f} s, {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
