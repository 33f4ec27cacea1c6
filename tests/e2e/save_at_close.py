#!/usr/bin/env python3
"""The real game in a virtual X server: a save pressed together with the close.

From launch to the stage (as title_to_stage.py goes), then a click on the save button and the
window's close sent in one go, so that the game takes them off its queue in the same turn. The
picture asked for must be saved, or the log must say it was not: one line for it either way,
and a clean exit. Screenshots and the game's log are kept in --out.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from title_to_stage import PICTURE, Failure, play, run, to_stage  # noqa: E402


def save_at_close(game):
    # To the stage: the title's play button, then the interstitial's close button.
    to_stage(game)

    save = game.layout.centre(game.layout.root, [("save_btn_mc", 2), ("save_bt", 1)])
    run([game.args.close, game.window, str(int(save[0])), str(int(save[1]))], game.env)
    status = game.ended(30, "the close")
    log = game.log()
    saved = re.findall(r"^picture saved: (.*)$", log, re.M)
    not_saved = re.findall(r"^picture not saved: .*$", log, re.M)
    if len(saved) + len(not_saved) != 1:
        raise Failure("one save asked for, %d saved and %d said not to be:\n%s" % (len(saved), len(not_saved), log))
    if saved:
        want = os.path.join(game.home, "Pictures", PICTURE)
        if saved[0] != want:
            raise Failure("the picture went to %s, not %s" % (saved[0], want))
        geometry = run(["identify", "-format", "%w %h %m", want]).stdout.split()
        if geometry != ["540", "540", "JPEG"]:
            raise Failure("the saved picture is %s, not a 540x540 JPEG" % geometry)
        print("the save pressed with the close: saved %s" % want)
    else:
        print("the save pressed with the close: %s" % not_saved[0])
    game.require_clean_end(status)


if __name__ == "__main__":
    sys.exit(play(save_at_close))
