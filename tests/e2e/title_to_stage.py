#!/usr/bin/env python3
"""The real game in a virtual X server, from launch to the stage.

Starts Xvfb and the game (dummy audio), waits for the window with the game's accessibility
title, sees the logo animation, waits for the title screen, clicks the play button where the
manifest puts it, finds the pointing hand over the house interstitial's close button and the
ad deaf to a click under it, closes it, sees the stage with the figure and the banner, zooms in
and out, saves a picture and compares it with the stage on screen, follows the drawer's link
to the maker's site into a stand-in browser, then closes the window and expects a clean exit.
Screenshots and the game's log are kept in --out.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time

TITLE = "Pellandor Tovalin Dress Up Game"
SCREEN = (720, 1280)
PICTURE = "Plumvex_Quorvane.jpg"
SKIP = 77


class Failure(Exception):
    pass


# ---- The manifest: where things stand on the screen ----

class Layout:
    def __init__(self, assets):
        with open(os.path.join(assets, "manifest.json"), encoding="utf-8") as f:
            m = json.load(f)
        self.classes = m["classes"]
        self.drawings = m["drawings"]
        self.root = m.get("root", "app_root")
        self.width = m["stage"]["width"]
        self.height = m["stage"]["height"]

    @staticmethod
    def _pose(item):
        x, y, sx, sy = item.get("x", 0), item.get("y", 0), item.get("sx", 1), item.get("sy", 1)
        keys = item.get("keys") or []
        if keys:  # where it stands on the first frame it is placed on
            k = keys[0]
            x, y, sx, sy = k.get("x", x), k.get("y", y), k.get("sx", sx), k.get("sy", sy)
        return x, y, sx, sy

    def _item(self, cls, name, frame):
        for item in self.classes[cls]["items"]:
            if item.get("name") == name and item["from"] <= frame <= item["to"]:
                return item
        raise Failure("the manifest has no %s on frame %d of %s" % (name, frame, cls))

    def _hit_centre(self, cls, t):
        """Centre of the topmost hittable drawing of a clip class on its frame 1."""
        for item in reversed(self.classes[cls]["items"]):
            if not (item["from"] <= 1 <= item["to"]) or item.get("visible", True) is False:
                continue
            x, y, sx, sy = self._pose(item)
            child = (t[0] + x * t[2], t[1] + y * t[3], t[2] * sx, t[3] * sy)
            if "class" in item:
                found = self._hit_centre(item["class"], child)
                if found:
                    return found
            else:
                hit = self.drawings[item["drawing"]].get("hit")
                if hit and hit[2] > 0 and hit[3] > 0:
                    return (child[0] + (hit[0] + hit[2] / 2) * child[2], child[1] + (hit[1] + hit[3] / 2) * child[3])
        return None

    def centre(self, root, steps):
        """Screen centre of a control: steps are (instance name, frame of its parent)."""
        cls, t = root, (0.0, 0.0, 1.0, 1.0)
        for name, frame in steps:
            item = self._item(cls, name, frame)
            x, y, sx, sy = self._pose(item)
            t = (t[0] + x * t[2], t[1] + y * t[3], t[2] * sx, t[3] * sy)
            cls = item["class"]
        c = self._hit_centre(cls, t)
        if not c:
            raise Failure("%s has nothing to click in the manifest" % ".".join(s[0] for s in steps))
        return c


# ---- Screenshots ----

def run(cmd, env=None, check=True):
    p = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=60)
    if check and p.returncode != 0:
        raise Failure("%s failed: %s" % (" ".join(cmd), p.stderr.strip()))
    return p


class Screen:
    def __init__(self, env, out):
        self.env, self.out, self.count = env, out, 0

    def shot(self, window, name):
        """The game's area of the window, as a PNG of the game's logical size."""
        g = self.geometry(window)
        scale = min(g["WIDTH"] / self.layout.width, g["HEIGHT"] / self.layout.height)
        w, h = round(self.layout.width * scale), round(self.layout.height * scale)
        x = g["X"] + (g["WIDTH"] - w) // 2
        y = g["Y"] + (g["HEIGHT"] - h) // 2
        self.count += 1
        path = os.path.join(self.out, "%02d-%s.png" % (self.count, name))
        run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
             "-resize", "%dx%d!" % (self.layout.width, self.layout.height), path], self.env)
        return path

    def geometry(self, window):
        p = run(["xdotool", "getwindowgeometry", "--shell", window], self.env)
        return {k: int(v) for k, v in re.findall(r"(\w+)=(\d+)", p.stdout)}


def region_stats(path, box):
    """Standard deviation (0..1) and number of distinct colours in a box (x, y, w, h)."""
    x, y, w, h = (int(v) for v in box)
    p = run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
             "-format", "%[fx:standard_deviation] %k", "info:"])
    sd, colours = p.stdout.split()
    return float(sd), int(colours)


def pixel(path, x, y):
    p = run(["convert", path, "-format", "%%[pixel:p{%d,%d}]" % (x, y), "info:"])
    nums = [float(v) for v in re.findall(r"[\d.]+", p.stdout)]
    if "%" in p.stdout:
        nums = [v * 2.55 for v in nums]
    return tuple(int(round(v)) for v in nums[:3])


def difference(a, b, box=None):
    """Root-mean-square difference (0..1) of two images, or of one box of them."""
    cmd = ["compare", "-metric", "RMSE"]
    if box:
        x, y, w, h = (int(v) for v in box)
        crop = "%dx%d+%d+%d" % (w, h, x, y)
        cmd = ["convert", "(", a, "-crop", crop, "+repage", ")", "(", b, "-crop", crop, "+repage", ")",
               "-metric", "RMSE", "-compare", "-format", "%[distortion]", "info:"]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
        return float(p.stdout.strip() or 1)
    p = subprocess.run(cmd + [a, b, "null:"], capture_output=True, text=True, timeout=60)
    found = re.search(r"\(([\d.e-]+)\)", p.stderr)
    if not found:
        raise Failure("compare gave no figure: " + p.stderr.strip())
    return float(found.group(1))


def near(rgb, want, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, want))


def click(window, point, env):
    run(["xdotool", "mousemove", "--window", window, str(int(point[0])), str(int(point[1])), "click", "1"], env)


def changed(screen, window, name, reference, box, differ):
    """A screenshot whose box differs from the reference's (differ) or matches it (not differ)."""
    path = screen.shot(window, name)
    d = difference(path, reference, box)
    return path if (d > 0.02 if differ else d < 0.004) else None


def our_leaks(log, source):
    """The leak reports whose allocation stacks pass through a line of the game's own sources
    (not merely through the binary, which lives in a build folder beside them)."""
    frame = re.compile(re.escape(source.rstrip("/")) + r"/(?!build)[^\s:()]+\.(?:cpp|h):\d+")
    blocks = re.split(r"\n(?=(?:Direct|Indirect) leak of)", log)
    return [b.strip() for b in blocks if re.match(r"(Direct|Indirect) leak of", b) and frame.search(b)]


def require_clean_end(log, status, source):
    """Fails unless the game ended with status 0 and leaked nothing it allocated itself."""
    ours = our_leaks(log, source)
    if ours:
        raise Failure("the game leaked memory it allocated itself:\n" + "\n\n".join(ours))
    if status != 0:
        raise Failure("the game ended with status %d:\n%s" % (status, log))


# ---- The run ----

def start_xvfb(out, size=SCREEN):
    """Starts an X server on a free display of the given size; its log goes to out/xvfb.log."""
    os.makedirs(out, exist_ok=True)
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(out, "xvfb.log"), "w"))
    os.close(w)
    number = b""
    deadline = time.time() + 20
    while not number.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    if not number.strip():
        xvfb.kill()
        raise Failure("Xvfb did not start (see xvfb.log)")
    return xvfb, ":" + number.decode().strip()


def tools_missing():
    """Says which of the X tools the run needs are not installed, if any."""
    missing = [t for t in ("Xvfb", "xdotool", "import", "convert", "compare") if not shutil.which(t)]
    if missing:
        print("skipped: %s not installed (tools/install-deps test installs them)" % ", ".join(missing))
    return missing


def game_env(out, display):
    """The game's environment on the display: no desktop session, dummy audio, a home folder of
    its own in out, and a stand-in system browser that writes down the addresses it is asked to
    open, in the file returned beside the environment."""
    home = os.path.join(out, "home")
    os.makedirs(home)
    env = {k: v for k, v in os.environ.items()
           if k not in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME")}
    bin_dir = os.path.join(out, "bin")
    opened = os.path.join(out, "opened.txt")
    os.makedirs(bin_dir)
    with open(os.path.join(bin_dir, "xdg-open"), "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % opened)
    os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
    env["PATH"] = bin_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")
    env.update(DISPLAY=display, SDL_AUDIODRIVER="dummy", HOME=home)
    if "LSAN_OPTIONS" in env or "ASAN_OPTIONS" in env:
        # In a sanitizer build the libraries SDL loads and unloads leave leaks whose stacks cannot
        # be read back; leaks are reported but judged afterwards, by whether our code made them.
        env["LSAN_OPTIONS"] = env.get("LSAN_OPTIONS", "") + ":exitcode=0"
    return env, opened


def find_window(env):
    """The id of the game's window, by its title, or None."""
    p = run(["xdotool", "search", "--name", "^%s$" % TITLE], env, check=False)
    ids = p.stdout.split()
    return ids[0] if ids else None


def wait_for(what, fn, timeout, game, log_path, step=0.25):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if game.poll() is not None:
            raise Failure("the game ended (status %s) while waiting for %s:\n%s"
                          % (game.returncode, what, open(log_path).read()))
        got = fn()
        if got:
            return got
        time.sleep(step)
    raise Failure("no %s within %d s" % (what, timeout))


class Game:
    """The game on the display, in an environment of its own (game_env), its log in out/game.log;
    launch() starts it and waits for its window."""

    def __init__(self, args, display):
        self.args = args
        self.layout = Layout(args.assets)
        self.env, self.opened = game_env(args.out, display)
        self.home = self.env["HOME"]
        self.screen = Screen(self.env, args.out)
        self.screen.layout = self.layout
        self.log_path = os.path.join(args.out, "game.log")
        self.process = None
        self.window = None

    def launch(self):
        self.started = time.time()
        self.process = subprocess.Popen([self.args.game], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=open(self.log_path, "w"))
        self.window = self.wait_for("window titled \"%s\"" % TITLE, lambda: find_window(self.env), 90)

    def wait_for(self, what, fn, timeout, step=0.25):
        """What fn returns once it is true, trying every step seconds; fails when the game ends
        first or timeout seconds pass."""
        return wait_for(what, fn, timeout, self.process, self.log_path, step)

    def shot(self, name):
        return self.screen.shot(self.window, name)

    def click(self, point):
        click(self.window, point, self.env)

    def log(self):
        return open(self.log_path).read()

    def ended(self, timeout, after):
        """The game's exit status, once it has ended within timeout seconds of what `after` says."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end within %d s of %s" % (timeout, after))

    def require_clean_end(self, status):
        """require_clean_end on the game's log, which it returns."""
        log = self.log()
        require_clean_end(log, status, self.args.source)
        return log

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def settled(game, name, last, also):
    """For wait_for: a screenshot that differs from the one before it (at first from `last`) by no
    more than noise and passes `also`, or None."""
    state = {"last": last}

    def check():
        path = game.shot(name)
        still = difference(path, state["last"]) < 0.002 and also(path)
        state["last"] = path
        return path if still else None
    return check


def to_stage(game):
    """From launch to the stage as a player goes: the title's play button once the title has
    settled, then the house interstitial's close button; returns the settled stage's shot."""
    layout = game.layout
    play = layout.centre(layout.root, [("intro_screen", 2), ("play_btn", 1)])
    button = (play[0] - 40, play[1] - 20, 80, 40)
    title = game.wait_for("title screen",
                          settled(game, "title", game.shot("start"), lambda p: region_stats(p, button)[0] > 0.02),
                          40, step=0.3)
    game.click(play)
    close = layout.centre("house_interstitial", [("close_btn", 1)])
    face = (close[0], close[1] - 16)
    game.wait_for("house interstitial", lambda: near(pixel(game.shot("ad"), *face), (0x3a, 0x24, 0x48)), 15, step=0.3)
    game.click(close)
    banner = (layout.width // 2, layout.height - 8)
    return game.wait_for("stage with the banner",
                         settled(game, "stage", title, lambda p: near(pixel(p, *banner), (0x9b, 0x5d, 0xe5))),
                         15, step=0.3)


def arguments(*also):
    """The run's command line: the game and its helper programs (--close, and those named), the
    assets, the folder for what the run leaves, and the source tree."""
    ap = argparse.ArgumentParser()
    for name in ("--game", "--close", *also, "--assets", "--out"):
        ap.add_argument(name, required=True)
    ap.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    return ap.parse_args()


def play(run, *also):
    """The exit status of a run: run(game) on the game launched on a display of its own, with
    the command line of arguments(*also); SKIP where the X tools are missing. Whatever happens,
    the game and the display are ended after it."""
    args = arguments(*also)
    if tools_missing():
        return SKIP
    shutil.rmtree(args.out, ignore_errors=True)
    xvfb, display = start_xvfb(args.out)
    game = None
    try:
        game = Game(args, display)
        game.launch()
        run(game)
        return 0
    except Failure as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        if game:
            game.kill()
        xvfb.terminate()
        xvfb.wait()


def title_to_stage(game):
    layout, env, args, home, opened = game.layout, game.env, game.args, game.home, game.opened
    window = game.window
    print("window %s after %.2f s" % (window, time.time() - game.started))

    whole = (0, 0, layout.width, layout.height)

    def drawn_logo():
        path = game.shot("logo")
        sd, colours = region_stats(path, whole)
        return path if sd > 0.02 and colours > 8 else None
    logo = game.wait_for("logo on screen", drawn_logo, 10, step=0.05)
    print("logo drawn after %.2f s: %s" % (time.time() - game.started, logo))

    # The title screen: the picture moves no more, is no longer the logo, and shows something
    # where the manifest puts the play button.
    play = layout.centre(layout.root, [("intro_screen", 2), ("play_btn", 1)])
    button = (play[0] - 40, play[1] - 20, 80, 40)
    title = game.wait_for("title screen with its play button at (%d, %d)" % play,
                          settled(game, "title", logo, lambda p: region_stats(p, button)[0] > 0.02), 30, step=0.3)
    print("title screen after %.2f s: %s, play button at (%d, %d)"
          % (time.time() - game.started, title, play[0], play[1]))
    if difference(title, logo) < 0.02:
        raise Failure("the logo animation was never seen before the title screen: " + logo)

    game.click(play)

    # The house interstitial takes the screen; its close button is where its art says.
    close = layout.centre("house_interstitial", [("close_btn", 1)])
    face = (close[0], close[1] - 16)  # the button's dark face, beside its white cross

    def ad_shown():
        path = game.shot("interstitial")
        return path if near(pixel(path, *face), (0x3a, 0x24, 0x48)) else None
    ad = game.wait_for("house interstitial", ad_shown, 15, step=0.3)
    print("interstitial: %s, close button at (%d, %d)" % (ad, close[0], close[1]))

    # Its close button asks for the pointing hand, the ad around it does not.
    def cursor_over(point):
        run(["xdotool", "mousemove", "--window", window, str(int(point[0])), str(int(point[1]))], env)
        return lambda: run([args.cursor], env).stdout.strip()
    over_close = cursor_over(close)
    game.wait_for("pointing hand over the close button", lambda: "hand" in over_close(), 5)
    over_ad = cursor_over((layout.width // 2, layout.height // 2))
    game.wait_for("arrow over the ad", lambda: "hand" not in over_ad(), 5)
    # While it shows it takes all input: a click on the zoom button under it does nothing.
    half_body = layout.centre(layout.root, [("half_body_btn", 2)])
    full_body = layout.centre(layout.root, [("full_body_btn", 2)])
    game.click(half_body)
    game.click(close)

    stage = game.wait_for("stage after the interstitial",
                          settled(game, "stage", ad, lambda p: not near(pixel(p, *face), (0x3a, 0x24, 0x48))),
                          15, step=0.3)
    sd, colours = region_stats(stage, (0, 0, layout.width, layout.width))
    if sd < 0.05 or colours < 64:
        raise Failure("the stage shows no figure (deviation %.3f, %d colours): %s" % (sd, colours, stage))
    if difference(stage, title, (play[0] - 60, play[1] - 30, 120, 60)) < 0.02:
        raise Failure("the title screen is still shown: " + stage)
    banner = pixel(stage, layout.width // 2, layout.height - 8)
    if not near(banner, (0x9b, 0x5d, 0xe5)):
        raise Failure("no banner at the bottom (%s there): %s" % (banner, stage))
    print("stage with figure: %s (deviation %.3f, %d colours), banner shown" % (stage, sd, colours))

    # The zoom buttons answer real clicks: the half-body view differs from the stage as the
    # interstitial left it (so the click under the ad did not count), the full-body view
    # brings it back.
    stage_box = (0, 0, layout.width, layout.width)
    game.click(half_body)
    zoomed = game.wait_for("half-body view", lambda: changed(game.screen, window, "zoom2", stage, stage_box, True), 10)
    game.click(full_body)
    game.wait_for("full-body view again", lambda: changed(game.screen, window, "zoom1", stage, stage_box, False), 10)
    print("zoom: %s, and back" % zoomed)

    # Saving: with no session bus and no zenity the picture goes straight into Pictures.
    if shutil.which("zenity", path=env.get("PATH")):
        print("zenity is installed: the save dialog would wait for a player, so saving is not tried")
    else:
        game.click(layout.centre(layout.root, [("save_btn_mc", 2), ("save_bt", 1)]))
        saved = os.path.join(home, "Pictures", PICTURE)
        game.wait_for("saved picture", lambda: os.path.exists(saved) and "picture saved" in game.log(), 15)
        geometry = run(["identify", "-format", "%w %h %m", saved]).stdout.split()
        if geometry != ["540", "540", "JPEG"]:
            raise Failure("the saved picture is %s, not a 540x540 JPEG" % geometry)
        # The stage on screen and the picture agree, away from the buttons along the stage's
        # edges, which stand over the stage but are not part of it.
        d = difference(saved, stage, (80, 80, 380, 460))
        if d > 0.08:
            raise Failure("the saved picture differs from the stage on screen (RMSE %.3f)" % d)
        if "picture saved: " + saved not in game.log():
            raise Failure("the log does not name the saved picture's path")
        leftovers = [n for n in os.listdir(os.path.join(home, "Pictures")) if n != PICTURE]
        if leftovers:
            raise Failure("files besides the picture in Pictures: %s" % leftovers)
        print("saved %s, matching the stage (RMSE %.3f)" % (saved, d))

    # The settings drawer's link to the maker's site opens in the system browser.
    game.click(layout.centre(layout.root, [("options_menu_open", 2), ("options_btn", 1)]))
    site = layout.centre(layout.root, [("options_menu_open", 2), ("site_btn", 15)])

    def browsed():
        game.click(site)
        time.sleep(0.3)
        return os.path.exists(opened) and open(opened).read()
    urls = game.wait_for("the site opened in the browser", browsed, 10, step=0.5)
    if "utm_source=tovalin_app_game" not in urls.splitlines()[0]:
        raise Failure("the browser was asked for %r" % urls)
    print("browser asked for: %s" % urls.splitlines()[0])

    run([args.close, window], env)
    log = game.require_clean_end(game.ended(10, "its window being closed"))
    if "url_txt:file://" not in log:
        raise Failure("the log has no url_txt line:\n" + log)
    for fault in ("cannot play", "no music named", "no audio at all"):
        if fault in log:
            raise Failure("the title tune did not play:\n" + log)
    if os.path.exists(os.path.join(home, "Documents", "somefile.txt")):
        raise Failure("somefile.txt was created")
    print("window closed, clean exit; game log:\n" + log)


if __name__ == "__main__":
    sys.exit(play(title_to_stage, "--cursor"))
