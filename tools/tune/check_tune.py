#!/usr/bin/env python3
"""Checks an encoded title tune: length, headroom and the smoothness of its loop join.

Usage: python3 tools/tune/check_tune.py [assets/sound/title.ogg ...]   (.ogg or .mp3)

An OGG is decoded with `oggdec` (vorbis-tools), an MP3 with `lame --decode`, which
drops the encoder's delay and padding as its header records them, as browsers do. Each
is judged as a player that loops it will hear it: the last samples followed directly by
the first ones. Without arguments both committed files are checked.

- length: exactly the score's loop (24 bars at 128 bpm), so the beat never stumbles
  at the join;
- clipping: no sample at full scale;
- the join: the step from the last sample to the first must be an ordinary one,
  no bigger than the 99th percentile of the sample steps within JOIN_SPAN samples
  on either side of it. A loop whose note tails were cut off instead of wrapped,
  or whose end was trimmed by even a couple of milliseconds, fails this; the hats
  make big steps common, which is why the join is judged against its own
  neighbourhood and not against silence.
The energy of the windows either side of the join is printed for comparison.

Exits 1 if any check fails.
"""

import math
import os
import subprocess
import sys
import tempfile
import wave
from array import array

from make_tune import LOOP_SAMPLES

JOIN_SPAN = 2048  # samples each side of the join (46 ms): a beat's worth of context
ENERGY_WINDOW = 1024


def decode(path, tmp):
    wav_path = os.path.join(tmp, "decoded.wav")
    if path.endswith(".mp3"):
        subprocess.run(["lame", "--quiet", "--decode", path, wav_path], check=True)
    else:
        subprocess.run(["oggdec", "--quiet", "-o", wav_path, path], check=True)
    with wave.open(wav_path, "rb") as wav:
        channels, width, rate = wav.getnchannels(), wav.getsampwidth(), wav.getframerate()
        frames = wav.readframes(wav.getnframes())
    if width != 2:
        raise SystemExit(f"expected 16-bit PCM, got {8 * width}-bit")
    pcm = array("h", frames)
    if sys.byteorder == "big":
        pcm.byteswap()
    return rate, [pcm[c::channels] for c in range(channels)]


def rms(samples):
    return math.sqrt(sum(v * v for v in samples) / len(samples))


def check_channel(x):
    n = len(x)
    looped = x[n - JOIN_SPAN:] + x[:JOIN_SPAN]  # the end, then the start, as a loop plays
    steps = [abs(looped[i + 1] - looped[i]) for i in range(len(looped) - 1)]
    join = steps[JOIN_SPAN - 1]
    others = sorted(steps[: JOIN_SPAN - 1] + steps[JOIN_SPAN:])
    p99 = others[int(0.99 * len(others))]
    return {
        "last": x[n - 1], "first": x[0], "join": join, "p99": p99,
        "rms_end": rms(x[n - ENERGY_WINDOW:]), "rms_start": rms(x[:ENERGY_WINDOW]),
        "ok": join <= p99,
    }


def main():
    paths = sys.argv[1:] or ["assets/sound/title.ogg", "assets/sound/title.mp3"]
    failed = [p for p in paths if not check(p)]
    if failed:
        sys.exit(1)


def check(ogg_path):
    """Prints the checks of one file; whether it passed them all."""
    with tempfile.TemporaryDirectory(prefix="tune-") as tmp:
        rate, channels = decode(ogg_path, tmp)
    frames = len(channels[0])
    seconds = frames / rate
    peak = max(max(abs(v) for v in ch) for ch in channels)
    failures = []
    print(f"{ogg_path}: {len(channels)} channel(s), {rate} Hz, {frames} frames = {seconds:.3f} s")
    if frames != LOOP_SAMPLES:
        failures.append(f"{frames} frames, the loop is {LOOP_SAMPLES}")
    if not 30.0 <= seconds <= 60.0:
        failures.append("length outside 30..60 s")
    print(f"peak: {peak} of 32767 ({20 * math.log10(max(peak, 1) / 32767):.2f} dBFS)")
    if peak >= 32767:
        failures.append("clipping")
    for c, x in enumerate(channels):
        r = check_channel(x)
        print(
            f"channel {c}: last {r['last']} -> first {r['first']}: step {r['join']} "
            f"(99th percentile nearby {r['p99']}); RMS of last/first {ENERGY_WINDOW} "
            f"samples {r['rms_end']:.0f}/{r['rms_start']:.0f}"
        )
        if not r["ok"]:
            failures.append(f"channel {c}: loop join not smooth")
    if failures:
        print("FAILED: " + "; ".join(failures))
        return False
    print("ok")
    return True


if __name__ == "__main__":
    main()
