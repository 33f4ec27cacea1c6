#!/usr/bin/env python3
"""The web app's icons, drawn from the game's own art: the figure's head, as the game starts
but in the first top, over the stage's own polka-dot background.

Reads the committed assets (run tools/artgen/main.py first) and rasterises with rsvg-convert.
Writes assets/icons/icon-192.png and icon-512.png (a rounded tile, corners clear) and
icon-maskable-192.png and icon-maskable-512.png (the background to every edge, the head
inside the middle circle of 80% that every mask keeps). The same art writes the same bytes.

Usage: python3 tools/artgen/web_icons.py [--assets assets] [--out assets/icons]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import contact_sheet as cs  # noqa: E402
import figure_bg  # noqa: E402
import lib  # noqa: E402

SIZES = (192, 512)
OUTFIT = {"tops": 1, "no_bra": True}
# The head and the hair round it on the stage at zoom 1, as (x, y, size): the icon's subject.
HEAD = (170, 34, 200)
# A maskable icon keeps only a circle of 80% of its side: the subject must lie inside it.
SAFE = 0.8


def stage(art):
    """The stage (background and figure; no logo) in stage coordinates."""
    st = {("scenario." + k): v for k, v in cs._doll_state(OUTFIT).items()}
    st["scenario.plumvex_logo"] = {"visible": False}
    return art.compose("scenario", 1, "scenario", st)


def icon_svg(art, size, maskable):
    x, y, s = HEAD
    if maskable:
        # The subject's square fits inside the safe circle when its diagonal does.
        view = s / (SAFE / 2 ** 0.5)
        x, y, s = x + s / 2 - view / 2, y + s / 2 - view / 2, view
    ground = '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (
        lib.fmt(x), lib.fmt(y), lib.fmt(s), lib.fmt(s), figure_bg.PLAIN_COLORS[0])
    body = ground + stage(art)
    if not maskable:
        clip = ('<clipPath id="tile"><rect x="%s" y="%s" width="%s" height="%s" rx="%s"/></clipPath>'
                % (lib.fmt(x), lib.fmt(y), lib.fmt(s), lib.fmt(s), lib.fmt(s * 0.22)))
        body = clip + '<g clip-path="url(#tile)">%s</g>' % body
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s %s %s %s">%s</svg>'
            % (size, size, lib.fmt(x), lib.fmt(y), lib.fmt(s), lib.fmt(s), body))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default=os.path.join(root, "assets"))
    ap.add_argument("--out", default=os.path.join(root, "assets", "icons"))
    args = ap.parse_args()
    if not shutil.which("rsvg-convert"):
        sys.exit("web_icons: rsvg-convert is missing; tools/install-deps installs librsvg2-bin")
    art = cs.Art(args.assets)
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for maskable in (False, True):
            for size in SIZES:
                name = "icon-%s%d.png" % ("maskable-" if maskable else "", size)
                svg = os.path.join(tmp, name + ".svg")
                with open(svg, "w", encoding="utf-8") as f:
                    f.write(icon_svg(art, size, maskable))
                subprocess.run(["rsvg-convert", "-o", os.path.join(args.out, name), svg], check=True)
                print(os.path.join(args.out, name))


if __name__ == "__main__":
    main()
