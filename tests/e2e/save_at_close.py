#!/usr/bin/env python3
"""The real game in a virtual X server: a save pressed together with the close.

From launch to the stage (as title_to_stage.py goes), then a click on the save button and the
window's close sent in one go, so that the game takes them off its queue in the same turn. The
picture asked for must be saved, or the log must say it was not: one line for it either way,
and a clean exit. Screenshots and the game's log are kept in --out.
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from title_to_stage import (PICTURE, SKIP, TITLE, Failure, Layout, Screen, arguments, find_window, game_env,  # noqa: E402
                            require_clean_end, run, start_xvfb, to_stage, tools_missing, wait_for)


def main():
    args = arguments()
    if tools_missing():
        return SKIP
    shutil.rmtree(args.out, ignore_errors=True)
    layout = Layout(args.assets)
    xvfb, display = start_xvfb(args.out)
    game = None
    try:
        env, _ = game_env(args.out, display)
        home = env["HOME"]
        screen = Screen(env, args.out)
        screen.layout = layout
        log_path = os.path.join(args.out, "game.log")
        game = subprocess.Popen([args.game], env=env, stdout=subprocess.DEVNULL, stderr=open(log_path, "w"))
        window = wait_for("window titled \"%s\"" % TITLE, lambda: find_window(env), 90, game, log_path)

        # To the stage: the title's play button, then the interstitial's close button.
        to_stage(screen, window, layout, env, game, log_path)

        save = layout.centre(layout.root, [("save_btn_mc", 2), ("save_bt", 1)])
        run([args.close, window, str(int(save[0])), str(int(save[1]))], env)
        try:
            status = game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end within 30 s of the close")
        log = open(log_path).read()
        saved = re.findall(r"^picture saved: (.*)$", log, re.M)
        not_saved = re.findall(r"^picture not saved: .*$", log, re.M)
        if len(saved) + len(not_saved) != 1:
            raise Failure("one save asked for, %d saved and %d said not to be:\n%s" % (len(saved), len(not_saved), log))
        if saved:
            want = os.path.join(home, "Pictures", PICTURE)
            if saved[0] != want:
                raise Failure("the picture went to %s, not %s" % (saved[0], want))
            geometry = run(["identify", "-format", "%w %h %m", want]).stdout.split()
            if geometry != ["540", "540", "JPEG"]:
                raise Failure("the saved picture is %s, not a 540x540 JPEG" % geometry)
            print("the save pressed with the close: saved %s" % want)
        else:
            print("the save pressed with the close: %s" % not_saved[0])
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
