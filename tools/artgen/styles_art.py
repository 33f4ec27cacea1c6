"""The style options menu `options_menu` and its 21 style panels.

`options_menu` has 21 frames; frame n holds the panel of category n, placed on that frame alone
so that the panel is made afresh on its page 1 whenever its category comes back. A panel has one
frame per page: page N holds the option buttons 3N-2..3N and, on a panel of several pages, the
back arrow 2N-1 and the forward arrow 2N, each on that page alone; `trash_btn` lasts across all
pages. Each option button shows a picture of the style it gives.

Also the tile and picture helpers the category bar's icons share (tile, picture).
"""
import figure
import lib

PANEL_X, PANEL_Y, PANEL_W, PANEL_H = lib.STYLE_PANEL

# The panels: (class, category frame, options, what option k shows: a function k -> (part,
# style) for the figure's picture, or None for a panel that draws its own buttons).
_ITEM = lambda part: (lambda k: (part, k))  # noqa: E731
_GLASSES = [("glasses_back", 1), ("glasses_front", 1), ("glasses_front", 2)]
_GEMS = [("gem", 1), ("gem", 2), ("gem_nose", 1), ("gem", 4), ("gem", 5), ("gem_forehead", 6)]
PANELS = [
    ("bang_options", 1, 27, _ITEM("hairs")),
    ("hair_hl_options", 2, 2, None),
    ("eyes_options", 3, 12, _ITEM("eyes")),
    ("eyebrows_options", 4, 6, _ITEM("eyebrows")),
    ("lips_options", 5, 18, _ITEM("lips")),
    ("skintone_options", 6, 0, None),
    ("tops_options", 7, 33, _ITEM("tops")),
    ("bottoms_options", 8, 15, _ITEM("bottoms")),
    ("dress_options", 9, 6, _ITEM("skirt")),
    ("shoes_options", 10, 15, _ITEM("shoes")),
    ("socks_options", 11, 3, _ITEM("socks")),
    ("gloves_options", 12, 6, _ITEM("gloves_front")),
    ("glasses_options", 13, 3, lambda k: _GLASSES[k - 1]),
    ("hat_options", 14, 3, _ITEM("hat")),
    ("bow_options", 15, 3, _ITEM("ribbon")),
    ("mask_options", 16, 3, _ITEM("masks")),
    ("wings_options", 17, 3, _ITEM("wings")),
    ("bag_options", 18, 3, _ITEM("bag")),
    ("gem_options", 19, 6, lambda k: _GEMS[k - 1]),
    ("weapon_options", 20, 6, _ITEM("weapon")),
    ("bg_options", 21, 12, lambda k: ("bg01", k) if k <= 9 else ("bg02", k - 9)),
]

# The highlights panel's two toggles, drawn here: one of its own in place of a hairstyle picture.
_TOGGLES = ["highlights", "stripes"]

# Colours of the menu's furniture.
INK = "#a23f7e"
BORDER = "#d68cbc"
FACE = "#fffafd"
BACKDROP = "#f8e6f1"
DOT_OFF = "#e6bcd7"

# Where the buttons stand on a page, in the panel's coordinates (x, y, w, h).
OPTION_BOXES = [(62, 18, 108, 108), (178, 18, 108, 108), (294, 18, 108, 108)]
BACK_BOX = (6, 32, 48, 80)
FORWARD_BOX = (410, 32, 48, 80)
TRASH_BOX = (470, 40, 64, 64)
DOTS_Y = 138


def pages_of(options):
    return max(1, (options + 2) // 3)


def two(prefix, n):
    return "%s%02d" % (prefix, n)


def rect(x, y, w, h, fill, r=0):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (
        lib.fmt(x), lib.fmt(y), lib.fmt(w), lib.fmt(h), lib.fmt(r), fill)


def tile(w, h, inner=None):
    """A button face of w x h: a rounded border drawn as two fills, with inner on top."""
    return rect(0, 0, w, h, BORDER, 14) + rect(3, 3, w - 6, h - 6, FACE, 11) + (inner or "")


def picture(part, style, box):
    """The figure's picture of a part's style, fitted into box and cut to it."""
    return figure.thumbnail_fragment(part, style, box)


def _arrow(w, h, forward):
    # A chevron drawn as one filled outline.
    cx, cy, s = w / 2, h / 2, min(w, h) * 0.28
    d = -1 if forward else 1
    pts = [(cx + d * s * 0.6, cy - s), (cx - d * s * 0.5, cy), (cx + d * s * 0.6, cy + s),
           (cx + d * s * 0.1, cy + s), (cx - d * s * 1.0, cy), (cx + d * s * 0.1, cy - s)]
    path = "M" + " L".join("%s %s" % (lib.fmt(round(x, 1)), lib.fmt(round(y, 1))) for x, y in pts) + "Z"
    return tile(w, h, '<path d="%s" fill="%s"/>' % (path, INK))


def _trash(w, h):
    # A bin: lid, handle and body with three slots.
    body = (rect(w * 0.28, h * 0.36, w * 0.44, h * 0.42, INK, 4) + rect(w * 0.22, h * 0.26, w * 0.56, h * 0.07, INK, 2)
            + rect(w * 0.42, h * 0.19, w * 0.16, h * 0.07, INK, 2))
    slots = "".join(rect(w * x, h * 0.42, w * 0.05, h * 0.3, FACE, 1) for x in (0.355, 0.475, 0.595))
    return tile(w, h, body + slots)


def _toggle(kind, box):
    # A lock of hair with light streaks (highlights) or bands across it (stripes).
    x, y, w, h = box
    lock = ('<path d="M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %sZ" fill="#8a5a3c"/>' % tuple(
        lib.fmt(round(v, 1)) for v in (x + w * 0.35, y + h * 0.08, x + w * 0.1, y + h * 0.4, x + w * 0.3,
                                       y + h * 0.8, x + w * 0.5, y + h * 0.95, x + w * 0.85, y + h * 0.7,
                                       x + w * 0.8, y + h * 0.3, x + w * 0.6, y + h * 0.08)))
    if kind == "highlights":
        marks = "".join(rect(x + w * dx, y + h * 0.2, w * 0.06, h * 0.6, "#f4d49a", 3) for dx in (0.38, 0.52, 0.64))
    else:
        marks = "".join(rect(x + w * 0.2, y + h * dy, w * 0.62, h * 0.08, "#f07aa8", 3) for dy in (0.3, 0.5, 0.7))
    return lock + marks


def _dots(pages, page):
    r, gap = 4, 14
    x0 = (PANEL_W - (pages - 1) * gap) / 2
    return "".join('<circle cx="%s" cy="%s" r="%d" fill="%s"/>' % (
        lib.fmt(x0 + i * gap), lib.fmt(DOTS_Y), r, INK if i + 1 == page else DOT_OFF) for i in range(pages))


def _shared(m):
    """Drawings every panel shares: backdrop, arrows, clear button, page dots."""
    m.drawing("panel_backdrop", rect(0, 0, PANEL_W, PANEL_H, BACKDROP), "panels")
    for name, box, forward in (("panel_back", BACK_BOX, False), ("panel_forward", FORWARD_BOX, True)):
        m.drawing(name, _arrow(box[2], box[3], forward), "panels", hit=[0, 0, box[2], box[3]])
    m.drawing("panel_trash", _trash(TRASH_BOX[2], TRASH_BOX[3]), "panels", hit=[0, 0, TRASH_BOX[2], TRASH_BOX[3]])
    for pages in sorted({pages_of(p[2]) for p in PANELS if pages_of(p[2]) > 1}):
        for page in range(1, pages + 1):
            m.drawing("panel_dots_%d_%d" % (pages, page), _dots(pages, page), "panels")


def _option_face(cls, k, shows):
    w, h = OPTION_BOXES[0][2], OPTION_BOXES[0][3]
    inner = (8, 8, w - 16, h - 16)
    if shows is None:
        return tile(w, h, _toggle(_TOGGLES[k - 1], inner))
    part, style = shows(k)
    return tile(w, h, picture(part, style, inner))


def build_panel(m, cls, options, shows):
    pages = pages_of(options)
    panel = m.clip_class(cls, frames=pages)
    panel.place(drawing="panel_backdrop")
    for page in range(1, pages + 1):
        if pages > 1:
            panel.place(drawing="panel_dots_%d_%d" % (pages, page), frames=page)
            for n, name, box in ((2 * page - 1, "panel_back", BACK_BOX), (2 * page, "panel_forward", FORWARD_BOX)):
                panel.place(drawing=name, name=two("opt_btn_", n), frames=page, x=box[0], y=box[1])
        for slot, k in enumerate(range(3 * page - 2, min(3 * page, options) + 1)):
            did = m.drawing("%s_%s" % (cls, two("opt", k)), _option_face(cls, k, shows), "panel_" + cls,
                            hit=[0, 0, OPTION_BOXES[slot][2], OPTION_BOXES[slot][3]])
            box = OPTION_BOXES[slot]
            panel.place(drawing=did, name=two("opt", k), frames=page, x=box[0], y=box[1])
    if options == 0:
        # Nothing to choose here: the skin takes its colour from the palette below, and the
        # picture (no button face, so it reads as no button) says so.
        x, y, w, h = OPTION_BOXES[1]
        hint = picture("head", 1, (x, y - 6, w, h - 14)) + _pointer_down(x + w / 2, y + h - 8)
        panel.place(drawing=m.drawing(cls + "_hint", hint, "panel_" + cls))
    panel.place(drawing="panel_trash", name="trash_btn", x=TRASH_BOX[0], y=TRASH_BOX[1])


def _pointer_down(cx, top):
    pts = [(cx - 14, top), (cx + 14, top), (cx, top + 14)]
    return '<path d="M%s Z" fill="%s"/>' % (" L".join("%s %s" % (lib.fmt(x), lib.fmt(y)) for x, y in pts), INK)


def build(m):
    _shared(m)
    menu = m.clip_class("options_menu", frames=len(PANELS))
    for cls, frame, options, shows in PANELS:
        build_panel(m, cls, options, shows)
        menu.place(clip_class=cls, name=cls, frames=frame, x=PANEL_X, y=PANEL_Y)
