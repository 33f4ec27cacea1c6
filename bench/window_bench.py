#!/usr/bin/env python3
"""The real game in a virtual X server: launch to the first frame presented, every frame's time
from the event to its present, resident memory and CPU with nothing moving.

For each window size it starts Xvfb and the game (dummy audio; a build configured with
-DDRESSUP_FRAME_LOG=ON, which logs each present), sizes the window, lets the logo play, then plays a session with
xdotool: the play button, the interstitial closed, every category of the bar page by page, a
run of shuffles, zoom toggles, shuffles while zoomed; then it reads the CPU time the idle game
takes over some seconds with the tune playing, the mute press's own frame in the drawer, and the
CPU again once muted. The load average closes each line.

    bench/window_bench.py [--game build/rel/dressup] [--sizes 540x960,1080x1920,2160x3840] [--runs 3]
                          [--shuffles 20]

Prints one line per size and run; the worst frame of each moment, and the median where it helps.
"""
import argparse
import os
import re
import statistics
import subprocess
import tempfile
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from title_to_stage import Layout, TITLE, run, start_xvfb  # noqa: E402

FRAME = re.compile(r"frame presented at ([\d.]+) after ([\d.]+) ms")
ARROWS = [(1, 2), (3, 4), (5, 6), (9, 10), (11, 12)]  # the bar's back and forward arrows per page
PAGES = [["hairs_bt", "hairs_hl_bt", "eyes_bt", "eyebrows_bt"],
         ["lips_bt", "skintone_bt", "tops_bt", "bottoms_bt"],
         ["skirt_bt", "shoes_bt", "socks_bt", "gloves_bt"],
         ["glasses_bt", "hat_bt", "hair_acc_bt", "mask_bt"],
         ["wings_bt", "bag_bt", "gem_bt", "weapon_bt", "bg_bt"]]
GAP = 0.3  # seconds between a player's presses


def centre(layout, steps):
    """Where a control stands on the screen: steps are (instance name, frame of its parent). Unlike
    Layout.centre it takes an animated placement where it stands on that frame, and a control that
    is a drawing placed straight on its parent."""
    cls, t = layout.root, (0.0, 0.0, 1.0, 1.0)
    for i, (name, frame) in enumerate(steps):
        item = layout._item(cls, name, frame)
        x, y, sx, sy = layout._pose(item)
        for k in item.get("keys") or []:
            if k["frame"] <= frame:
                x, y, sx, sy = k.get("x", x), k.get("y", y), k.get("sx", sx), k.get("sy", sy)
        t = (t[0] + x * t[2], t[1] + y * t[3], t[2] * sx, t[3] * sy)
        if "class" not in item:
            hit = layout.drawings[item["drawing"]]["hit"]
            return t[0] + (hit[0] + hit[2] / 2) * t[2], t[1] + (hit[1] + hit[3] / 2) * t[3]
        cls = item["class"]
    return layout._hit_centre(cls, t)


def status(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024.0  # MB
    return 0.0


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Game:
    def __init__(self, binary, env):
        self.frames = []  # (wall seconds, ms from event to present)
        self.lines = []
        self.start = time.time()
        self.proc = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stderr:
            m = FRAME.search(line)
            if m:
                self.frames.append((float(m.group(1)) / 1000.0, float(m.group(2))))
            else:
                self.lines.append(line.rstrip())

    def frames_between(self, t0, t1):
        return [ms for t, ms in self.frames if t0 <= t < t1]


def session(binary, layout, width, height, shuffles):
    xvfb, display = start_xvfb(tempfile.gettempdir(), (width + 64, height + 64))
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    game = Game(binary, env)
    out = {}
    try:
        deadline = time.time() + 10
        while not game.frames and time.time() < deadline:
            time.sleep(0.002)
        if not game.frames:
            raise RuntimeError("no frame presented (a game that logs its frames is built with "
                               "-DDRESSUP_FRAME_LOG=ON): %s" % "\n".join(game.lines))
        out["launch_ms"] = (game.frames[0][0] - game.start) * 1000
        window = None
        while window is None and time.time() < deadline:
            p = run(["xdotool", "search", "--name", "^%s$" % TITLE], env, check=False)
            window = p.stdout.split()[0] if p.stdout.split() else None
        run(["xdotool", "windowmove", window, "0", "0"], env)
        run(["xdotool", "windowsize", window, str(width), str(height)], env)
        resized = time.time()
        scale = min(width / layout.width, height / layout.height)
        ox, oy = (width - layout.width * scale) / 2, (height - layout.height * scale) / 2

        def click(steps):
            x, y = centre(layout, steps) if isinstance(steps, list) else steps
            run(["xdotool", "mousemove", "--window", window, str(int(ox + x * scale)), str(int(oy + y * scale)),
                 "click", "1"], env)

        def moment(name, actions):
            """Runs each action GAP seconds apart; the frames from the first to GAP after the last."""
            t0 = time.time()
            for a in actions:
                a()
                time.sleep(GAP)
            frames = game.frames_between(t0, time.time())
            out[name] = frames
            return frames

        # The logo plays for about 3.6 s; its frames after the resize settled, up to the title.
        time.sleep(max(0, game.start + 5.0 - time.time()))
        out["logo"] = game.frames_between(resized + 0.3, time.time())
        out["title_MB"] = status(game.proc.pid, "VmRSS")
        moment("play", [lambda: click([("intro_screen", 2), ("play_btn", 1)])])
        # The house interstitial shows once its network has an ad: the game asks again every 3 s.
        asked = time.time()
        while not game.frames_between(asked + 2.5, time.time() + 1) and time.time() < asked + 12:
            time.sleep(0.05)
        time.sleep(0.5)
        close = layout.centre("house_interstitial", [("close_btn", 1)])
        moment("ad_close", [lambda: click(close)])
        pages = []
        for p, names in enumerate(PAGES, start=1):
            for n in names:
                pages.append(lambda n=n, p=p: click([("icons_menu", 2), (n, p)]))
            if p < len(PAGES):
                fwd = "icon_btn_%02d" % ARROWS[p - 1][1]
                pages.append(lambda fwd=fwd, p=p: click([("icons_menu", 2), (fwd, p)]))
        moment("categories", pages)
        out["categories_MB"] = status(game.proc.pid, "VmRSS")
        shuffle = lambda: click([("shuffle_btn_mc", 2), ("shuffle_btn", 1)])
        moment("shuffle", [shuffle] * shuffles)
        half = lambda: click([("half_body_btn", 2)])
        full = lambda: click([("full_body_btn", 2)])
        moment("zoom", [half, full] * 3)
        half()
        time.sleep(GAP)
        moment("zoomed_shuffle", [shuffle] * 8)
        full()
        time.sleep(1)
        out["session_MB"] = status(game.proc.pid, "VmRSS")
        out["peak_MB"] = status(game.proc.pid, "VmHWM")
        c0 = cpu_seconds(game.proc.pid)
        time.sleep(5)
        out["idle_cpu_pct"] = (cpu_seconds(game.proc.pid) - c0) / 5 * 100
        click([("options_menu_open", 2), ("options_btn", 1)])
        time.sleep(1)
        # The mute press's own frame: from the click's event to its present.
        moment("mute", [lambda: click([("options_menu_open", 2), ("mySoundButton", 15)])])
        time.sleep(0.7)
        c0 = cpu_seconds(game.proc.pid)
        time.sleep(5)
        out["muted_cpu_pct"] = (cpu_seconds(game.proc.pid) - c0) / 5 * 100
        out["muted"] = any(line == "mute" for line in game.lines)
    finally:
        game.proc.terminate()
        try:
            game.proc.wait(5)
        except subprocess.TimeoutExpired:
            game.proc.kill()
        xvfb.terminate()
        xvfb.wait()
    return out


def worst(frames):
    return max(frames) if frames else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(HERE, "..", "build", "rel", "dressup"))
    ap.add_argument("--assets", default=os.path.join(HERE, "..", "assets"))
    ap.add_argument("--sizes", default="540x960,1080x1920,2160x3840")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--shuffles", type=int, default=20, help="presses of the shuffle button in a row")
    a = ap.parse_args()
    layout = Layout(a.assets)
    for size in a.sizes.split(","):
        w, h = (int(v) for v in size.split("x"))
        for i in range(a.runs):
            o = session(a.game, layout, w, h, a.shuffles)
            s = o["shuffle"]
            med = lambda v: statistics.median(v) if v else float("nan")
            fields = [
                ("launch", "%.0f ms", o["launch_ms"]),
                ("logo worst", "%.1f", worst(o["logo"])),
                ("play", "%.1f", worst(o["play"])),
                ("ad close", "%.1f", worst(o["ad_close"])),
                ("categories worst", "%.1f", worst(o["categories"])),
                ("median", "%.1f", med(o["categories"])),
                ("shuffle first", "%.1f", s[0] if s else float("nan")),
                ("worst", "%.1f", worst(s)),
                ("median", "%.1f", med(s)),
                ("over 16.7", "%s", "%d of %d" % (sum(1 for v in s if v > 16.7), len(s))),
                ("zoom worst", "%.1f", worst(o["zoom"])),
                ("median", "%.1f", med(o["zoom"])),
                ("zoomed shuffle worst", "%.1f", worst(o["zoomed_shuffle"])),
                ("median", "%.1f", med(o["zoomed_shuffle"])),
                ("MB title", "%.0f", o["title_MB"]),
                ("categories", "%.0f", o["categories_MB"]),
                ("session", "%.0f", o["session_MB"]),
                ("peak", "%.0f", o["peak_MB"]),
                ("idle CPU %", "%.2f", o["idle_cpu_pct"]),
                ("muted", "%.2f", o["muted_cpu_pct"]),
                ("mute press", "%.1f", worst(o["mute"])),
                ("load", "%s", "%.1f %.1f %.1f" % os.getloadavg()),
            ]
            print("%s run %d: %s%s" % (size, i + 1, " | ".join(n + " " + f % v for n, f, v in fields),
                                       "" if o["muted"] else " (the mute click missed)"), flush=True)


if __name__ == "__main__":
    main()
