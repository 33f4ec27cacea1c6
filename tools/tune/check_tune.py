#!/usr/bin/env python3
"""Checks an encoded title tune: length, headroom and the smoothness of its loop join.

Usage: python3 tools/tune/check_tune.py [assets/sound/title.ogg]

The file is decoded with `oggdec` (vorbis-tools) and judged as a player that loops
it will hear it: the last samples followed directly by the first ones.

- length: 30 to 60 seconds;
- clipping: no sample at full scale;
- the join: the jump from the last sample to the first is no bigger than the
  biggest sample-to-sample jump anywhere inside the tune, and the high-frequency
  energy of a short window across the join (where a click would show) is no more
  than twice that of the windows just before and just after it, nor more than
  that of the busiest window inside the tune.

Exits 1 if any check fails.
"""

import math
import os
import subprocess
import sys
import tempfile
import wave
from array import array

WINDOW = 256  # samples; a click is a few samples wide, a note attack far wider
NEIGHBOURS = 6  # windows each side of the join that it is compared with


def decode(ogg_path, tmp):
    wav_path = os.path.join(tmp, "decoded.wav")
    subprocess.run(["oggdec", "--quiet", "-o", wav_path, ogg_path], check=True)
    with wave.open(wav_path, "rb") as wav:
        channels, width, rate = wav.getnchannels(), wav.getsampwidth(), wav.getframerate()
        frames = wav.readframes(wav.getnframes())
    if width != 2:
        raise SystemExit(f"expected 16-bit PCM, got {8 * width}-bit")
    pcm = array("h", frames)
    if sys.byteorder == "big":
        pcm.byteswap()
    return rate, [pcm[c::channels] for c in range(channels)]


def hf_energy(x, start):
    """Energy of the second difference over WINDOW samples: ~0 for smooth audio."""
    total = 0
    for i in range(start, start + WINDOW):
        d = x[i + 1] - 2 * x[i] + x[i - 1]
        total += d * d
    return total


def check_channel(x):
    n = len(x)
    inner_jump = max(abs(x[i + 1] - x[i]) for i in range(n - 1))
    join_jump = abs(x[0] - x[n - 1])
    # The end, then the start, as a looping player plays them; the join is at `span`.
    span = (NEIGHBOURS + 1) * WINDOW
    looped = x[n - span:] + x[:span]
    join_hf = hf_energy(looped, span - WINDOW // 2)
    around = [hf_energy(looped, span - WINDOW // 2 + k * WINDOW) for k in range(-NEIGHBOURS, NEIGHBOURS + 1) if k]
    busiest_hf = max(hf_energy(x, s) for s in range(1, n - WINDOW - 1, WINDOW // 2))
    return {
        "last": x[n - 1], "first": x[0], "join_jump": join_jump, "inner_jump": inner_jump,
        "join_hf": join_hf, "around_hf": max(around), "busiest_hf": busiest_hf,
        "ok": join_jump <= inner_jump and join_hf <= 2 * max(around) and join_hf <= busiest_hf,
    }


def main():
    ogg_path = sys.argv[1] if len(sys.argv) > 1 else "assets/sound/title.ogg"
    with tempfile.TemporaryDirectory(prefix="tune-") as tmp:
        rate, channels = decode(ogg_path, tmp)
    frames = len(channels[0])
    seconds = frames / rate
    peak = max(max(abs(v) for v in ch) for ch in channels)
    failures = []
    print(f"{ogg_path}: {len(channels)} channel(s), {rate} Hz, {frames} frames = {seconds:.3f} s")
    if not 30.0 <= seconds <= 60.0:
        failures.append("length outside 30..60 s")
    print(f"peak: {peak} of 32767 ({20 * math.log10(max(peak, 1) / 32767):.2f} dBFS)")
    if peak >= 32767:
        failures.append("clipping")
    for c, x in enumerate(channels):
        r = check_channel(x)
        print(
            f"channel {c}: last {r['last']} -> first {r['first']}: jump {r['join_jump']} "
            f"(largest inside {r['inner_jump']}); HF energy across the join {r['join_hf']}, "
            f"around it up to {r['around_hf']}, busiest window {r['busiest_hf']}"
        )
        if not r["ok"]:
            failures.append(f"channel {c}: loop join not smooth")
    if failures:
        print("FAILED: " + "; ".join(failures))
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
