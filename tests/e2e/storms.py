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
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from title_to_stage import Failure, difference, play, run, to_stage  # noqa: E402

FLOOD_CLICKS = 8000


def storms(game):
    screen, window, env = game.screen, game.window, game.env
    geometry = screen.geometry(window)

    # To the stage: the title's play button, then the interstitial's close button.
    stage = to_stage(game)
    print("stage with the banner: %s" % stage)

    # A window far larger than anything can be drawn at: the game goes on at the largest size
    # it can draw, and says so.
    run(["xdotool", "windowsize", window, "32767", "32767"], env)
    game.wait_for("word of the window kept within bounds",
                  lambda: "the window is larger than the game can draw" in game.log(), 15)
    time.sleep(2)
    if game.process.poll() is not None:
        raise Failure("the game ended after the window grew to 32767x32767:\n" + game.log())
    huge = screen.geometry(window)
    print("window of 32767x32767 asked for, kept at %dx%d; the game goes on" % (huge["WIDTH"], huge["HEIGHT"]))
    run(["xdotool", "windowsize", window, str(geometry["WIDTH"]), str(geometry["HEIGHT"])], env)
    game.wait_for("the stage at the window's own size again",
                  lambda: screen.geometry(window)["WIDTH"] == geometry["WIDTH"] and
                  difference(game.shot("back"), stage) < 0.05, 15, step=0.5)
    print("back at %dx%d, the stage as before" % (geometry["WIDTH"], geometry["HEIGHT"]))

    # A flood of clicks on the banner, and a close the moment it ends.
    banner = (game.layout.width // 2, game.layout.height - 20)
    run(["xdotool", "mousemove", "--window", window, str(banner[0]), str(banner[1])], env)
    started = time.time()
    run(["xdotool", "click", "--repeat", str(FLOOD_CLICKS), "--delay", "0", "1"], env)
    flood_s = time.time() - started
    run([game.args.close, window], env)
    closed_at = time.time()
    status = game.ended(15, "a close sent after %d clicks in %.1f s" % (FLOOD_CLICKS, flood_s))
    ended_s = time.time() - closed_at
    opened = game.opened
    opens = len(open(opened).read().splitlines()) if os.path.exists(opened) else 0
    print("%d clicks on the banner in %.1f s (%.0f a second): the browser asked %d times; the game ended "
          "%.1f s after the close" % (FLOOD_CLICKS, flood_s, FLOOD_CLICKS / flood_s, opens, ended_s))
    if not 1 <= opens <= flood_s + ended_s + 2:
        raise Failure("the browser was asked %d times for %d clicks in %.1f s" % (opens, FLOOD_CLICKS, flood_s))
    game.require_clean_end(status)


if __name__ == "__main__":
    sys.exit(play(storms))
