"""The colour menu: `all_colors_menu` with its 34 palette holders, their palettes and pagers,
and the two colour-layer switches.

The game's own tables are the one source of what is drawn: the swatch colours come from
colors/color_tables.h and the holders, classes and frames from the rows of
colors/palette_table.cpp, so a swatch always shows the colour that its press applies and every
class stands where the game looks for it.

Layout of the palette row (lib.PALETTE, y 774-900): the colour-layer switch as a tab along the
top, the back arrow, the five round swatches of a page and the forward arrow below it.
"""
import os
import re

import lib
from figure_geom import circle, rect, shape

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TABLES = os.path.join(ROOT, "colors", "color_tables.h")
ROWS = os.path.join(ROOT, "colors", "palette_table.cpp")

MENU = "all_colors_menu"
MENU_FRAMES = 36
PAGES = 16
PER_PAGE = 5
FILE = "colors"

PX, PY, PW, PH = lib.PALETTE
SWATCH_Y = PY + 88          # centre line of the swatches and arrows
SWATCH_R = 30               # a 60 px disc; its ring makes the hit circle 66 px across
RING_R = 33
SWATCH_X0, SWATCH_DX = 110, 80
ARROW_W, ARROW_H = 48, 64
ARROW_X = (PX + 36, PX + PW - 36)
SWITCH = (195, PY + 4, 150, 46)  # x, y, w, h of the colour-layer switch tab

INK = "#4b3b63"
PAPER = "#f6f0fb"
BUTTON = "#ffffff"
ACCENT = "#b784d8"

SWITCHES = [  # class, button, layer of the frames it stands on, direction it points
    ("color01_switch_mc", "color01_btn", "kFirst", 1),
    ("color02_switch_mc", "color02_btn", "kSecond", -1),
]


def _literals(text, name):
    """The hex literals inside the braces that follow `name =` in the C++ tables."""
    m = re.search(r"\b%s\s*=\s*\{([^}]*)\}" % re.escape(name), text)
    if not m:
        raise ValueError("colors/color_tables.h has no table %s" % name)
    return [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{6})\b", m.group(1))]


def color_tables():
    with open(TABLES, encoding="utf-8") as f:
        text = f.read()
    standard = _literals(text, "standard_colors")
    tones = _literals(text, "skin_tones")
    if len(standard) != PAGES * PER_PAGE or len(tones) != PER_PAGE:
        raise ValueError("colors/color_tables.h: expected 80 colours and 5 skin tones")
    return {"kStandard": standard, "kSkin": standard[:-PER_PAGE] + tones}


ROW_RE = re.compile(r'\{"(\w+)", (\d+), "(\w+)", "(\w+)", "(\w+)", (k\w+), (k\w+), (\d+), \{([^}]*)\}\}')


def palette_rows():
    with open(ROWS, encoding="utf-8") as f:
        text = f.read()
    rows = []
    for m in ROW_RE.finditer(text):
        holder, frame, palette, pager, _prefix, layer, table, _page, _targets = m.groups()
        rows.append({"holder": holder, "frame": int(frame), "palette": palette, "pager": pager,
                     "layer": layer, "table": table})
    if len(rows) != 34:
        raise ValueError("colors/palette_table.cpp: expected 34 palette rows, read %d" % len(rows))
    return rows


def swatch_class(m, rgb):
    """One clip class per colour: a disc in exactly that colour on a thin dark ring, which
    keeps white and the palest tones visible on the light row."""
    name = "swatch_%06X" % rgb
    if not m.has_class(name):
        art = circle(0, 0, RING_R, INK) + circle(0, 0, SWATCH_R, "#%06X" % rgb)
        d = m.drawing(name, art, FILE, hit=[-RING_R, -RING_R, 2 * RING_R, 2 * RING_R], shape="ellipse")
        m.clip_class(name).place(drawing=d)
    return name


def arrow_class(m, name, direction):
    w, h = ARROW_W, ARROW_H
    tip = 12 * direction
    tri = [(-tip, -14, "c"), (tip, 0, "c"), (-tip, 14, "c")]
    art = rect(-w / 2, -h / 2, w, h, INK, rx=14) + rect(-w / 2 + 3, -h / 2 + 3, w - 6, h - 6, BUTTON, rx=11) \
        + shape(tri, INK, smooth=False)
    d = m.drawing(name, art, FILE, hit=[-w / 2, -h / 2, w, h])
    m.clip_class(name).place(drawing=d)
    return name


def switch_art(direction):
    """A tab showing two stacked layers and which way the button steps: on to the second layer
    (direction 1) or back to the first (-1)."""
    x, y, w, h = SWITCH
    cx, cy = x + w / 2, y + h / 2
    near, far = (cx - 34, cx + 34) if direction > 0 else (cx + 34, cx - 34)
    art = rect(x, y, w, h, INK, rx=h / 2) + rect(x + 3, y + 3, w - 6, h - 6, BUTTON, rx=h / 2 - 3)
    art += circle(near, cy, 9, "#d9cce6") + circle(far, cy, 13, ACCENT)
    tri = [(cx - 7 * direction, cy - 9, "c"), (cx + 7 * direction, cy, "c"), (cx - 7 * direction, cy + 9, "c")]
    return art + shape(tri, INK, smooth=False)


def build(m):
    tables = color_tables()
    rows = palette_rows()

    back = arrow_class(m, "palette_back_arrow", -1)
    forward = arrow_class(m, "palette_forward_arrow", 1)
    card = rect(PX + 4, PY + 2, PW - 8, PH - 4, "#e3d6ee", rx=18) + rect(PX + 6, PY + 4, PW - 12, PH - 8, PAPER, rx=16)
    backdrop = m.drawing("palette_backdrop", card, FILE)

    for cls, button, _layer, direction in SWITCHES:
        d = m.drawing(button, switch_art(direction), FILE, hit=list(SWITCH))
        m.clip_class(button + "_face").place(drawing=d)
        m.clip_class(cls).place(clip_class=button + "_face", name=button)

    menu = m.clip_class(MENU, frames=MENU_FRAMES)
    # The eyebrows and the lips have no palette of their own; their frames say why, so that the
    # row below the panel is not left blank.
    for frame, words in ((5, "The eyebrows take the hair's colour"), (6, "The lips keep their own colours")):
        note = m.drawing("palette_note_%d" % frame, card
                         + '<text x="%d" y="%d" text-anchor="middle" font-family="DejaVu Sans, sans-serif" '
                           'font-size="20" fill="#6a4f7d">%s</text>' % (PX + PW // 2, PY + PH // 2 + 7, words),
                         FILE)
        menu.place(drawing=note, frames=frame)
    for row in rows:
        colours = tables[row["table"]]
        palette = m.clip_class(row["palette"], frames=PAGES)
        for k in range(1, PAGES * PER_PAGE + 1):
            page, slot = (k - 1) // PER_PAGE + 1, (k - 1) % PER_PAGE
            palette.place(clip_class=swatch_class(m, colours[k - 1]), name="color%02d" % k, frames=page,
                          x=SWATCH_X0 + SWATCH_DX * slot, y=SWATCH_Y)

        pager = m.clip_class(row["pager"])
        pager.place(clip_class=back, name="opt_btn_01", x=ARROW_X[0], y=SWATCH_Y)
        pager.place(clip_class=forward, name="opt_btn_02", x=ARROW_X[1], y=SWATCH_Y)

        holder = m.clip_class(row["holder"])
        holder.place(drawing=backdrop)
        holder.place(clip_class=row["palette"], name="color_menu")
        holder.place(clip_class=row["pager"], name="arrow_btns")
        menu.place(clip_class=row["holder"], name=row["holder"], frames=row["frame"])

    # Each switch stands on the frames of its own layer alone, so one step never leaves the
    # category: the first layer's frame steps on, the second layer's steps back.
    for cls, _button, layer, _direction in SWITCHES:
        for row in rows:
            if row["layer"] == layer:
                menu.place(clip_class=cls, name=cls, frames=row["frame"])
