#!/usr/bin/env python3
"""The real game in a virtual X server under storms a player or a window manager can make.

From launch to the stage (as title_to_stage.py goes), then: the window resized to 32767x32767
pixels, which must not end the game (it keeps the largest size it can draw and goes on, and says
so); back to its size, a flood of thousands of clicks on the house banner, which must open the
stand-in browser about once a second, not once per click; and a close sent the moment the flood
ends, which must end the game within seconds, with a clean exit. Screenshots and the game's log
are kept in --out.
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from title_to_stage import (SKIP, TITLE, Failure, Layout, Screen, arguments, click, difference, find_window,  # noqa: E402
                            game_env, require_clean_end, run, start_xvfb, to_stage, tools_missing, wait_for)

FLOOD_CLICKS = 8000


def main():
    args = arguments()
    if tools_missing():
        return SKIP
    shutil.rmtree(args.out, ignore_errors=True)
    layout = Layout(args.assets)
    xvfb, display = start_xvfb(args.out)
    game = None
    try:
        env, opened = game_env(args.out, display)
        screen = Screen(env, args.out)
        screen.layout = layout
        log_path = os.path.join(args.out, "game.log")
        game = subprocess.Popen([args.game], env=env, stdout=subprocess.DEVNULL, stderr=open(log_path, "w"))
        window = wait_for("window titled \"%s\"" % TITLE, lambda: find_window(env), 90, game, log_path)
        geometry = screen.geometry(window)

        # To the stage: the title's play button, then the interstitial's close button.
        stage = to_stage(screen, window, layout, env, game, log_path)
        print("stage with the banner: %s" % stage)

        # A window far larger than anything can be drawn at: the game goes on at the largest size
        # it can draw, and says so.
        run(["xdotool", "windowsize", window, "32767", "32767"], env)
        wait_for("word of the window kept within bounds",
                 lambda: "the window is larger than the game can draw" in open(log_path).read(), 15, game, log_path)
        time.sleep(2)
        if game.poll() is not None:
            raise Failure("the game ended after the window grew to 32767x32767:\n" + open(log_path).read())
        huge = screen.geometry(window)
        print("window of 32767x32767 asked for, kept at %dx%d; the game goes on" % (huge["WIDTH"], huge["HEIGHT"]))
        run(["xdotool", "windowsize", window, str(geometry["WIDTH"]), str(geometry["HEIGHT"])], env)
        wait_for("the stage at the window's own size again",
                        lambda: screen.geometry(window)["WIDTH"] == geometry["WIDTH"] and
                        difference(screen.shot(window, "back"), stage) < 0.05, 15, game, log_path, step=0.5)
        print("back at %dx%d, the stage as before" % (geometry["WIDTH"], geometry["HEIGHT"]))

        # A flood of clicks on the banner, and a close the moment it ends.
        banner = (layout.width // 2, layout.height - 20)
        run(["xdotool", "mousemove", "--window", window, str(banner[0]), str(banner[1])], env)
        started = time.time()
        run(["xdotool", "click", "--repeat", str(FLOOD_CLICKS), "--delay", "0", "1"], env)
        flood_s = time.time() - started
        run([args.close, window], env)
        closed_at = time.time()
        try:
            status = game.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end within 15 s of a close sent after %d clicks in %.1f s"
                          % (FLOOD_CLICKS, flood_s))
        ended_s = time.time() - closed_at
        opens = len(open(opened).read().splitlines()) if os.path.exists(opened) else 0
        print("%d clicks on the banner in %.1f s (%.0f a second): the browser asked %d times; the game ended "
              "%.1f s after the close" % (FLOOD_CLICKS, flood_s, FLOOD_CLICKS / flood_s, opens, ended_s))
        if not 1 <= opens <= flood_s + ended_s + 2:
            raise Failure("the browser was asked %d times for %d clicks in %.1f s" % (opens, FLOOD_CLICKS, flood_s))
        log = open(log_path).read()
        require_clean_end(log, status, args.source)
        return 0
    except Failure as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        if game and game.poll() is None:
            game.kill()
            game.wait()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
