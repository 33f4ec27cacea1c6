#!/usr/bin/env python3
"""Contact sheets of the art for review: every style of every part of the figure, the
backgrounds, the figure in its start state and in full outfits at both zooms (plain and
tinted), every worn style dyed black, white and a strong colour, and every frame of every screen
clip of the game, as PNG sheets.

Reads the committed assets (run tools/artgen/main.py first), composes sheets as SVG and
rasterises them with rsvg-convert. Output: contact-sheets/*.png (not committed).

Usage: python3 tools/artgen/contact_sheet.py [--assets assets] [--out contact-sheets] [--only NAME]
(NAME: a part, parts, bg, outfits, worn, worn_PART, tinted, tinted_PART, figure, screens)
"""
import argparse
import html
import json
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import figure  # noqa: E402

CELL = 150
LABEL = 16


def zoomed(scen, zoom):
    """The composed stage with the doll at the given zoom, scaled about its origin as the game
    does."""
    at = '<g transform="translate(%d %d)">' % (figure.DOLL_X, figure.DOLL_Y)
    if at not in scen:
        raise ValueError("the doll is not where the figure module puts it")
    return scen.replace(at, at[:-2] + ' scale(%d %d)">' % (zoom, zoom), 1) if zoom != 1 else scen


def own_ids(body, tag):
    """The fragment with ids of its own: the game draws every drawing by itself, so two drawings
    may use one clip id, but a sheet puts them all in one document, where a reference would
    find the first one's clip."""
    body = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (m.group(1), tag), body)
    return re.sub(r"url\(#([^)]+)\)", lambda m: "url(#%s%s)" % (m.group(1), tag), body)


class Art:
    """The manifest and the drawings of the committed assets."""

    def __init__(self, assets):
        self.assets = assets
        with open(os.path.join(assets, "manifest.json"), encoding="utf-8") as f:
            self.doc = json.load(f)
        self.classes = self.doc["classes"]
        self.frags = {}
        for did, d in self.doc["drawings"].items():
            self.frags.setdefault(d["file"], None)
        self._load()

    def _load(self):
        self.drawing = {}
        for file in self.frags:
            with open(os.path.join(self.assets, file), encoding="utf-8") as f:
                for line in f:
                    m = re.match(r'<g id="([^"]+)">(.*)</g>$', line.rstrip("\n"))
                    if m:
                        self.drawing[m.group(1)] = m.group(2)

    placed = 0  # drawings placed on sheets so far, by every Art: each gets ids of its own

    def _own_ids(self, body):
        Art.placed += 1
        return own_ids(body, "_%d" % Art.placed)

    def compose(self, cls, frame=1, path="", state=None, depth=0):
        """SVG of one clip of class cls on the given frame. state maps a clip's path (from
        the clip composed first) to {"frame", "visible", "tint"}."""
        state = state or {}
        c = self.classes[cls]
        out = []
        for it in c["items"]:
            if not it["from"] <= frame <= it["to"]:
                continue
            if "drawing" in it:
                body = self._own_ids(self.drawing.get(it["drawing"], ""))
            else:
                name = it.get("name", "")
                sub = (path + "." + name if path else name) if name else None
                st = state.get(sub, {}) if sub else {}
                if not st.get("visible", it.get("visible", True)):
                    continue
                body = self.compose(it["class"], st.get("frame", 1), sub or path + ".?", state,
                                    depth + 1)
                if st.get("tint"):
                    fid = "tint%s" % st["tint"].lstrip("#")
                    body = '<g filter="url(#%s)">%s</g>' % (fid, body)
            if not it.get("visible", True) and "drawing" in it:
                continue
            t = []
            if it.get("x", 0) or it.get("y", 0):
                t.append("translate(%s %s)" % (it.get("x", 0), it.get("y", 0)))
            if it.get("sx", 1) != 1 or it.get("sy", 1) != 1:
                t.append("scale(%s %s)" % (it.get("sx", 1), it.get("sy", 1)))
            attr = ' transform="%s"' % " ".join(t) if t else ""
            if it.get("alpha", 1) != 1:
                attr += ' opacity="%s"' % it["alpha"]
            out.append("<g%s>%s</g>" % (attr, body) if attr else body)
        return "".join(out)


def tint_defs(colors):
    out = []
    for c in sorted(set(colors)):
        r, g, b = (int(c.lstrip("#")[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
        out.append('<filter id="tint%s" color-interpolation-filters="sRGB" x="-10%%" y="-10%%" '
                   'width="120%%" height="120%%"><feColorMatrix type="matrix" values="0 0 0 0 %.3f '
                   '0 0 0 0 %.3f 0 0 0 0 %.3f 0 0 0 1 0"/></filter>' % (c.lstrip("#"), r, g, b))
    return "<defs>%s</defs>" % "".join(out)


def svg_doc(w, h, body, bg="#f4f1f6"):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d"><rect width="100%%" height="100%%" '
            'fill="%s"/>%s</svg>' % (w, h, w, h, bg, body))


def label(x, y, text, size=12):
    return ('<text x="%s" y="%s" font-family="DejaVu Sans" font-size="%d" fill="#333">%s</text>'
            % (x, y, size, html.escape(text)))


def grid(cells, cols, cell_w=CELL, cell_h=CELL, title=""):
    """cells: list of (label, fragment-in-a-(0,0,cell_w,cell_h)-box)."""
    rows = (len(cells) + cols - 1) // cols
    top = 28 if title else 0
    w, h = cols * cell_w, top + rows * (cell_h + LABEL)
    out = [label(8, 20, title, 16)] if title else []
    for i, (lab, frag) in enumerate(cells):
        x = (i % cols) * cell_w
        y = top + (i // cols) * (cell_h + LABEL)
        out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#ffffff" stroke="#ddd"/>'
                   % (x + 2, y + 2, cell_w - 4, cell_h - 4))
        out.append('<g transform="translate(%d %d)">%s</g>' % (x, y, frag))
        out.append(label(x + 6, y + cell_h + 12, lab, 11))
    return w, h, "".join(out)


def write(out_dir, name, w, h, body):
    svg = os.path.join(out_dir, name + ".svg")
    png = os.path.join(out_dir, name + ".png")
    with open(svg, "w", encoding="utf-8") as f:
        f.write(svg_doc(w, h, body))
    subprocess.run(["rsvg-convert", "-o", png, svg], check=True)
    os.remove(svg)
    print(png)


def part_sheets(out_dir, only):
    groups = {"gloves_back": None, "bangs": None}  # drawn with their partners
    for part, layers, frames, _ in figure.PARTS:
        if part in groups or (only and only != part):
            continue
        cells = []
        for k in range(1, frames + 1):
            cells.append(("%s %d" % (part, k), own_ids(figure.thumbnail_fragment(
                part, k, (8, 8, CELL - 16, CELL - 16)), "_%d" % k)))
        w, h, body = grid(cells, 9, title="%s: %d styles" % (part, frames))
        write(out_dir, "part_" + part, w, h, body)
    if not only or only == "bg":
        cells = [("bg01 %d" % k, figure.thumbnail_fragment("bg01", k, (6, 6, 138, 138)))
                 for k in range(1, 10)]
        cells += [("bg02 %d" % k, figure.thumbnail_fragment("bg02", k, (6, 6, 138, 138)))
                  for k in range(1, 4)]
        w, h, body = grid(cells, 6, title="backgrounds")
        write(out_dir, "part_backgrounds", w, h, body)


def _doll_state(outfit, tints=None):
    """State of the scenario for an outfit {part: style}; parts not named are hidden where
    the start state hides them."""
    st = {}
    base = "doll"
    for part, layers, frames, _ in figure.PARTS:
        k = outfit.get(part)
        hide = part in ("glasses_front", "glasses_back") and k is None
        for layer in (layers or [part]):
            p = "%s.%s.%s" % (base, part, layer) if layers else "%s.%s" % (base, part)
            entry = {"frame": k or 1}
            if layer.endswith(("_hl", "_stripes")) and not outfit.get("hl"):
                entry["visible"] = False
            if layers and part in ITEMS and k is None:
                entry["visible"] = False
            st[p] = entry
        if hide:
            st["%s.%s" % (base, part)] = {"visible": False}
        if part in ("bra", "panties") and outfit.get("no_" + part):
            st["%s.%s" % (base, part)] = {"visible": False}
    for layer, color in (tints or {}).items():
        for p in st:
            if p.endswith("." + layer):
                st[p]["tint"] = color
    return st


ITEMS = ["tops", "bottoms", "skirt", "shoes", "socks", "bag", "gloves_front", "gloves_back",
         "weapon", "masks", "gem", "gem_nose", "gem_forehead", "hat", "ribbon", "wings",
         "glasses_front", "glasses_back"]

OUTFITS = [
    ("start", {}, None),
    ("casual", {"hairs": 3, "bangs": 3, "tops": 1, "bottoms": 1, "shoes": 1, "socks": 1,
                "no_bra": True, "eyes": 2, "lips": 2}, None),
    ("party", {"hairs": 7, "bangs": 7, "tops": 33, "shoes": 4, "gem": 5, "ribbon": 1,
               "no_bra": True, "hl": True, "eyes": 5, "lips": 14, "eyebrows": 2}, None),
    ("fantasy", {"hairs": 11, "bangs": 11, "tops": 17, "skirt": 4, "no_panties": True,
                 "shoes": 14, "gloves_front": 3, "gloves_back": 3, "wings": 1, "weapon": 2,
                 "gem_forehead": 6, "no_bra": True, "hl": True, "eyes": 11, "lips": 18},
     {"hair_color": "#c0c0d8", "tops_color01": "#101010", "skirt_color01": "#ffffff",
      "wings_color01": "#7a1fa2", "body_color": "#8d5a3b", "head_color": "#8d5a3b",
      "bang_color": "#c0c0d8", "eyebrows_color": "#c0c0d8", "hair_hl": "#ff4081",
      "bang_hl": "#ff4081", "eyes_color": "#ff4081"}),
    ("adventure", {"hairs": 4, "bangs": 4, "tops": 13, "bottoms": 10, "shoes": 11, "hat": 3,
                   "bag": 1, "gloves_front": 4, "gloves_back": 4, "weapon": 1, "glasses_front": 1,
                   "no_bra": True, "eyes": 4, "lips": 6, "masks": None}, None),
    ("black_white", {"hairs": 13, "bangs": 13, "tops": 26, "skirt": 2, "no_panties": True,
                     "socks": 2, "shoes": 3, "hat": 2, "masks": 1, "glasses_back": 1,
                     "no_bra": True, "eyes": 7, "lips": 8},
     {"tops_color01": "#000000", "tops_color02": "#ffffff", "skirt_color01": "#ffffff",
      "skirt_color02": "#000000", "hat_color01": "#ffffff", "hat_color02": "#000000",
      "socks_color01": "#000000", "socks_color02": "#ffffff", "shoes_color01": "#ffffff",
      "masks_color01": "#000000", "hair_color": "#111111", "bang_color": "#111111"}),
    # The ends of the colour tables: the darkest skin tone with black hair and a black top,
    # skin and hair black, skin and hair white, and blond brows on the lightest skin tone.
    ("darkest", {"hairs": 6, "bangs": 6, "tops": 5, "bottoms": 3, "shoes": 2, "no_bra": True,
                 "eyebrows": 3},
     {"body_color": "#342d27", "head_color": "#342d27", "hair_color": "#000000",
      "bang_color": "#000000", "eyebrows_color": "#000000", "tops_color01": "#000000",
      "bottoms_color01": "#000000"}),
    ("black", {"hairs": 2, "bangs": 2, "eyebrows": 4},
     {"body_color": "#000000", "head_color": "#000000", "hair_color": "#000000",
      "bang_color": "#000000", "eyebrows_color": "#000000"}),
    ("white", {"hairs": 12, "bangs": 12, "tops": 9, "skirt": 1, "eyebrows": 5},
     {"body_color": "#ffffff", "head_color": "#ffffff", "hair_color": "#ffffff",
      "bang_color": "#ffffff", "eyebrows_color": "#ffffff", "tops_color01": "#ffffff",
      "skirt_color01": "#ffffff"}),
    ("blond", {"hairs": 20, "bangs": 20, "eyebrows": 1},
     {"body_color": "#fff1dd", "head_color": "#fff1dd", "hair_color": "#ffe895",
      "bang_color": "#ffe895", "eyebrows_color": "#ffe895"}),
]


def outfit_sheet(art, out_dir, size=270, cols=4, names=None, sheet="outfits"):
    cells = []
    tints = set()
    for name, outfit, tint in OUTFITS:
        if names and name not in names:
            continue
        st = {("scenario." + k): v for k, v in _doll_state(outfit, tint).items()}
        for v in st.values():
            if v.get("tint"):
                tints.add(v["tint"])
        for zoom in (1, 2):
            scen = art.compose("scenario", 1, "scenario", st)
            scen = zoomed(scen, zoom)
            frag = ('<svg x="5" y="5" width="%d" height="%d" viewBox="0 0 540 540" '
                    'overflow="hidden">%s</svg>' % (size, size, scen))
            cells.append(("%s zoom %d" % (name, zoom), frag))
    w, h, body = grid(cells, cols, size + 10, size + 10, "outfits at zoom 1 and 2 (stage 540x540)")
    write(out_dir, sheet, w, h, tint_defs(tints) + body)


def screen_sheets(art, out_dir):
    """Every frame of every clip class outside the figure, at the screen's size."""
    skip = re.compile(r"^(fig_|scenario$|plumvex_logo$)")
    cells = []
    for cls in sorted(art.classes):
        if skip.match(cls):
            continue
        n = art.classes[cls]["frames"]
        frames = range(1, n + 1) if n <= 40 else [1, n // 4, n // 2, 3 * n // 4, n]
        for f in frames:
            body = art.compose(cls, f, cls)
            if not body:
                continue
            cells.append(("%s %d" % (cls, f),
                          '<svg x="5" y="5" width="135" height="240" viewBox="0 0 540 960">%s'
                          '</svg>' % body))
    if not cells:
        return
    per = 48
    for i in range(0, len(cells), per):
        w, h, body = grid(cells[i:i + per], 12, 145, 250, "screen clips")
        write(out_dir, "screens_%02d" % (i // per + 1), w, h, body)


WORN = ["tops", "bottoms", "skirt", "shoes", "socks", "gloves_front", "bag", "weapon", "wings",
        "hat", "ribbon", "masks", "hairs"]


def worn_sheets(art, out_dir, only):
    """Every style of a part worn on the figure, on the stage at zoom 1 (zoom 2 for the head)."""
    for part in WORN:
        if only and only != part:
            continue
        frames = dict((p[0], p[2]) for p in figure.PARTS)[part]
        cells = []
        zoom = 2 if part in ("hat", "ribbon", "masks", "hairs") else 1
        for k in range(1, frames + 1):
            outfit = {part: k}
            if part == "gloves_front":
                outfit["gloves_back"] = k
            if part == "hairs":
                outfit["bangs"] = k
            if part == "tops":
                outfit["no_bra"] = True
            if part == "skirt":
                outfit["no_panties"] = True
            st = {("scenario." + a): b for a, b in _doll_state(outfit).items()}
            scen = art.compose("scenario", 1, "scenario", st)
            scen = zoomed(scen, zoom)
            cells.append(("%s %d" % (part, k), '<svg x="3" y="3" width="174" height="174" '
                          'viewBox="0 0 540 540" overflow="hidden">%s</svg>' % scen))
        w, h, body = grid(cells, 9, 180, 180, "%s worn, zoom %d" % (part, zoom))
        write(out_dir, "worn_" + part, w, h, body)


# Dyes every worn part is tried in: black, white and a strong colour, on its first colour layer
# and (a contrast) on its second.
TINTS = [("black", "#000000", "#ffffff"), ("white", "#ffffff", "#000000"),
         ("magenta", "#e91e63", "#00bcd4")]


def _tint_layers(part):
    if part == "hairs":
        return ["hair_color", "bang_color"], []
    if part == "gloves_front":
        return ["gloves_front_color01", "gloves_back_color01"], ["gloves_front_color02"]
    return [part + "_color01"], [part + "_color02"]


def tinted_sheets(art, out_dir, only):
    """Every style of a worn part in each dye of TINTS, on the stage (zoom 1, zoom 2 for the
    head), a row a dye, so that a dye that flattens a style shows."""
    for part in WORN:
        if only and only != part:
            continue
        frames = dict((p[0], p[2]) for p in figure.PARTS)[part]
        zoom = 2 if part in ("hat", "ribbon", "masks", "hairs") else 1
        first, second = _tint_layers(part)
        cells, used = [], set()
        for name, c1, c2 in TINTS:
            for k in range(1, frames + 1):
                outfit = {part: k, "no_bra": part == "tops", "no_panties": part == "skirt"}
                if part == "gloves_front":
                    outfit["gloves_back"] = k
                if part == "hairs":
                    outfit["bangs"] = k
                tints = dict([(layer, c1) for layer in first] + [(layer, c2) for layer in second])
                used.update(tints.values())
                st = {("scenario." + a): b for a, b in _doll_state(outfit, tints).items()}
                scen = art.compose("scenario", 1, "scenario", st)
                scen = zoomed(scen, zoom)
                cells.append(("%s %d %s" % (part, k, name), '<svg x="3" y="3" width="174" '
                              'height="174" viewBox="0 0 540 540" overflow="hidden">%s</svg>'
                              % scen))
        # A dye's row (or rows) to itself: as many columns as styles, or a divisor of them.
        cols = frames if frames <= 15 else next(d for d in range(9, frames + 1) if frames % d == 0)
        w, h, body = grid(cells, cols, 180, 180,
                          "%s dyed black, white and magenta, zoom %d" % (part, zoom))
        write(out_dir, "tinted_" + part, w, h, tint_defs(used) + body)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"))
    ap.add_argument("--out", default=os.path.join(here, "..", "..", "contact-sheets"))
    ap.add_argument("--only", default="")
    args = ap.parse_args()
    if shutil.which("rsvg-convert") is None:
        sys.exit("contact_sheet: rsvg-convert is missing; tools/install-deps all installs it")
    os.makedirs(args.out, exist_ok=True)
    art = Art(os.path.normpath(args.assets))
    if args.only in ("", "parts") or args.only in figure.PART_NAMES or args.only == "bg":
        part_sheets(args.out, "" if args.only == "parts" else args.only)
    if args.only in ("", "outfits"):
        outfit_sheet(art, args.out)
    if args.only in ("", "worn") or args.only.startswith("worn_"):
        worn_sheets(art, args.out, args.only[5:] if args.only.startswith("worn_") else "")
    if args.only in ("", "tinted") or args.only.startswith("tinted_"):
        tinted_sheets(art, args.out, args.only[7:] if args.only.startswith("tinted_") else "")
    if args.only in ("", "figure"):
        outfit_sheet(art, args.out, 540, 2, ["start"], "figure_start")
        outfit_sheet(art, args.out, 540, 2, ["fantasy"], "figure_tinted")
    if args.only in ("", "screens"):
        screen_sheets(art, args.out)


if __name__ == "__main__":
    main()
