#!/usr/bin/env python3
"""Generates assets/manifest.json and assets/art/*.svg from code. Deterministic.

Usage: python3 tools/artgen/main.py [--out assets]
"""
import argparse
import importlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lib  # noqa: E402

# Each module adds the clip classes and drawings of one part of the game.
MODULES = ["figure", "styles_art", "category_bar_art", "colors_art", "shell_art", "buttons_art",
           "drawer_art", "ads_art"]


def build_root(m):
    root = m.clip_class("app_root", frames=2, labels={"Scene 2": 2})
    root.place(clip_class="logo_screen", name="logo_screen", frames=1)
    # Below the stage the rows of controls stand on one opaque ground, so that the figure, which
    # reaches past the stage when zoomed, never shows between or behind them.
    x, y, w, h = lib.STAGE
    ground = m.drawing("controls_ground", '<rect x="0" y="%d" width="%d" height="%d" fill="#fdf1f5"/>'
                       % (y + h, lib.SCREEN_W, lib.SCREEN_H - (y + h)), "root")
    for name, cls in lib.APP_ROOT_GAME_FRAME:
        root.place(clip_class=cls, name=name, frames=2)
        if name == "scenario":
            root.place(drawing=ground, frames=2)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
    args = ap.parse_args()
    m = lib.Manifest()
    for name in MODULES:
        try:
            mod = importlib.import_module(name)
        except ModuleNotFoundError as e:
            if e.name != name:
                raise
            print("artgen: module %s is not written yet" % name, file=sys.stderr)
            continue
        mod.build(m)
    build_root(m)
    missing = sorted({p["class"] for c in m.classes.values() for p in c.data["items"]
                      if "class" in p and p["class"] not in m.classes})
    for cls in missing:
        print("artgen: clip class %s is not drawn yet; an empty one stands in" % cls, file=sys.stderr)
        m.clip_class(cls)
    m.write(os.path.normpath(args.out))


if __name__ == "__main__":
    main()
