"""Accessories: gloves, glasses, hats, hair accessories, masks, wings, bags, gems and weapons.

Every item has its whole shape on `_color01`, a second colour (trim, lining, jewel) on
`_color02` and its shading on `_shades`. Items worn on both sides are drawn for the right side
(x > 0) and mirrored.
"""
import math

from figure_body import HAND, ARM_OUT, ARM_IN, SKIN_LINE, hand
from figure_face import EYE_X, EYE_Y, _star, _heart
from figure_geom import (shape, shapes, ellipse, circle, ellipse_pts, clipped, stroke_shape,
                         path_d,
                         soft_shade, wound, mirrored, moved, rotated, ring, line_ring, lined, box_pts,
                         lerp_table,
                         SHADOW, DEEP, LINE, LIGHT, SHINE)
from figure_wear import both, item, fold

G = 2.0


def _mirror(frag):
    return '<g transform="scale(-1 1)">%s</g>' % frag


def _three(part, o1, c1, o2, c2, extra="", sid="as"):
    """The three layers from the outlines of the two colours."""
    f1 = shapes([wound(o) for o in o1], c1)
    f2 = shapes([wound(o) for o in o2], c2) if o2 else ""
    sh = soft_shade(sid, o1, dx=3.5, dy=3)
    if o2:
        sh += soft_shade(sid + "b", o2, dx=2, dy=2, light=None, line_w=1.1)
    return item(part, f1, f2 or _dot_fallback(o1, c2), sh + extra)


def _dot_fallback(o1, c2):
    raise ValueError("an item needs a second colour shape")


# --- Gloves -------------------------------------------------------------------------------

# (top of the glove on the arm, flare of the cuff, fingerless, kind, colour 1, colour 2)
GLOVES = [
    (294, 3, False, "frill", "#ffffff", "#ff9ebb"),
    (282, 1, True, "mitts", "#3b3b4f", "#ff4d88"),
    (214, 1, False, "opera", "#f8f0ff", "#b388ff"),
    (262, 9, False, "gauntlet", "#c0c8d8", "#d4a017"),
    (240, 4, False, "lace", "#1f1f2e", "#e53950"),
    (266, 4, False, "mitten", "#ff5252", "#ffffff"),
]


def _ax(table, y, d):
    return lerp_table(table, y) + d


def _glove_outline(top, flare, fingerless, kind):
    hx, hy = HAND
    pts = [(_ax(ARM_IN, top, -G - flare), top, "c"), (_ax(ARM_OUT, top, G + flare), top - 2, "c")]
    for y in (246, 270, 296):
        if y > top + 8:
            pts.append((_ax(ARM_OUT, y, G), y))
    if kind == "mitten":
        # A puffy knitted mitten, broader than the hand, with the thumb standing apart inside.
        pts += [(hx + 16, hy - 7), (hx + 19, hy + 8), (hx + 14, hy + 23), (hx + 2, hy + 28),
                (hx - 7, hy + 23), (hx - 9.5, hy + 15, "c"), (hx - 16, hy + 15), (hx - 20, hy + 7),
                (hx - 17, hy - 3)]
    elif fingerless:
        pts += [(hx + 13, hy - 2), (hx + 13, hy + 7, "c"), (hx - 11, hy + 8, "c"),
                (hx - 12, hy - 2)]
    else:
        # Fingers together and the thumb forward on the inner side, as the bare hand.
        pts += [(hx + 9, hy - 14), (hx + 15, hy - 2), (hx + 13.5, hy + 12), (hx + 5, hy + 22),
                (hx - 4, hy + 21), (hx - 9, hy + 13), (hx - 12.5, hy + 5), (hx - 13, hy - 4)]
    for y in (296, 270, 246, 222):
        if y > top + 8:
            pts.append((_ax(ARM_IN, y, -G), y))
    return pts


def _cuff(top, flare, h=9):
    return [(_ax(ARM_IN, top, -G - flare - 1), top - 1, "c"),
            (_ax(ARM_OUT, top, G + flare + 1), top - 3, "c"),
            (_ax(ARM_OUT, top + h, G + 1), top + h, "c"), (_ax(ARM_IN, top + h, -G - 1), top + h + 1, "c")]


def gloves_front(style):
    top, flare, fl, kind, c1, c2 = GLOVES[style - 1]
    o = _glove_outline(top, flare, fl, kind)
    hx, hy = HAND
    extra = ""
    if kind == "frill":
        t = []
        for i in range(7):
            x = _ax(ARM_IN, top, -G - 4) + i * 4.6
            t.append(ellipse_pts(x, top + 1, 3.2, 3.2, 8))
        sec = t
    elif kind == "mitts":
        sec = [_cuff(top, flare, 6), [(hx - 11, hy + 2, "c"), (hx + 13, hy + 1, "c"),
                                      (hx + 13, hy + 7, "c"), (hx - 11, hy + 8, "c")]]
    elif kind == "opera":
        sec = [_cuff(top, flare, 7)]
    elif kind == "gauntlet":
        sec = [_cuff(top, flare, 10), ellipse_pts(hx + 1, hy - 4, 4, 4, 8)]
        extra = fold([(hx - 6, hy + 2), (hx, hy + 6), (hx + 8, hy + 2)], 1.8, LIGHT)
    elif kind == "lace":
        b = top + 10
        bx = _ax(ARM_OUT, b, 2)
        sec = [[(bx, b), (bx + 10, b - 8, "c"), (bx + 10, b + 8, "c")],
               [(bx, b), (bx - 10, b - 8, "c"), (bx - 10, b + 8, "c")],
               _cuff(top, flare, 5)]
    else:
        return _mitten(o, top, flare, c1, c2)
    o1 = both(o)
    o2 = []
    for s in sec:
        o2 += both(s)
    if not fl and kind != "mitten":
        extra += fold([(hx - 3, hy + 4), (hx - 2, hy + 14)], 1.5) + fold(
            [(hx + 4, hy + 4), (hx + 5, hy + 13)], 1.5)
    res = _three("gloves_front", o1, c1, o2, c2, "", "gf")
    if extra:
        res["gloves_front_shades"] += extra + _mirror(extra)
    return res


def _fur_cuff(top, flare, h=15, n=4):
    """One fluffy band round the wrist: scalloped along both edges, outlined as a whole."""
    xi, xo = _ax(ARM_IN, top, -G - flare - 1), _ax(ARM_OUT, top, G + flare + 1)
    step = (xo - xi) / n
    pts = [(xi - 2, top + 1)]
    for i in range(n):
        x = xi + step * i
        pts += [(x + step * 0.15, top - 2.5), (x + step * 0.5, top - 4.5), (x + step * 0.85, top - 2.5),
                (x + step, top, "c")]
    pts += [(xo + 3, top + h * 0.5), (xo, top + h, "c")]
    for i in range(n, 0, -1):
        x = xi + step * i
        pts += [(x - step * 0.15, top + h + 2.5), (x - step * 0.5, top + h + 4.5),
                (x - step * 0.85, top + h + 2.5), (x - step, top + h, "c")]
    pts += [(xi - 3, top + h * 0.5)]
    return pts


def _mitten(outline, top, flare, c1, c2):
    """The mitten: a fur cuff and a knitted band across the back of the hand, kept inside it."""
    hx, hy = HAND
    cuff = _fur_cuff(top, flare)
    band = [(hx - 24, hy + 2), (hx + 24, hy - 2), (hx + 24, hy + 5), (hx - 24, hy + 9)]
    o1 = both(outline)
    f1 = shapes([wound(o) for o in o1], c1)
    f2 = shapes([wound(o) for o in both(cuff)], c2) + clipped("gk", o1, shapes(
        [wound(o) for o in both(band)], c2))
    # The mitten's own outline and shadow stop under the cuff, which covers its top.
    below = box_pts(-120, top + 15, 240, 200)
    sh = clipped("gs", [below], soft_shade("gf", o1, dx=3.5, dy=3), smooth=False) + soft_shade("gfb", both(cuff), dx=2, dy=2, light=None,
                                                         line_w=1.1)
    tufts = "".join(fold([(x, top + 3), (x + 1, top + 9)], 1.2) for x in
                    (_ax(ARM_IN, top, 2), lerp_table(ARM_IN, top) + 9, _ax(ARM_OUT, top, -3)))
    knit = clipped("gkl", o1, fold([(hx - 24, hy + 2), (hx + 24, hy - 2)], 1.1) +
                   fold([(hx - 24, hy + 9), (hx + 24, hy + 5)], 1.1))
    thumb = fold([(hx - 9.5, hy + 15), (hx - 6, hy + 7)], 1.6)
    sh += _mirror_both(tufts + knit + thumb)
    return item("gloves_front", f1, f2, sh)


def _mirror_both(frag):
    return frag + _mirror(frag)


def gloves_back(style):
    """The cuffs' lining and back rim, which stand behind the arms."""
    top, flare, fl, kind, c1, c2 = GLOVES[style - 1]
    cx = (lerp_table(ARM_IN, top) + lerp_table(ARM_OUT, top)) / 2
    hw = (lerp_table(ARM_OUT, top) - lerp_table(ARM_IN, top)) / 2 + G + flare + 2
    rim = ellipse_pts(cx, top - 1, hw + 1.5, 5 + flare * 0.3, 12)
    lining = ellipse_pts(cx, top, hw - 1, 3 + flare * 0.25, 12)
    return _three("gloves_back", both(rim), c1, both(lining), c2, "", "gb")


# --- Wings --------------------------------------------------------------------------------

WING_SCALE = 1.25


def wings(style):
    """Wings, spread wide enough to show past long hair."""
    art = _wings(style)
    return {k: '<g transform="translate(0 200) scale(%s) translate(0 -200)">%s</g>' % (WING_SCALE, v)
            for k, v in art.items()}


def _wings(style):
    if style == 1:   # fairy: two rounded lobes a side, veined
        up = [(10, 200), (60, 120), (130, 96), (150, 130), (120, 190), (30, 214)]
        lo = [(10, 214), (90, 226), (118, 270), (96, 300), (50, 280), (16, 226)]
        o1 = both(up) + both(lo)
        inner = [moved(_shrink(up, 0.55), 18, -12), moved(_shrink(lo, 0.55), 14, 6)]
        o2 = []
        for p in inner:
            o2 += both(p)
        ex = "".join(shape(stroke_shape(v, 1.6), (255, 255, 255, 0.6)) for v in
                     ([(14, 206), (70, 150), (126, 112)], [(14, 214), (60, 240), (100, 282)]))
        f1 = shapes([wound(o) for o in o1], (174, 226, 255, 0.85))
        res = item("wings", f1, shapes([wound(o) for o in o2], (255, 182, 230, 0.8)),
                   soft_shade("ws", o1, dx=5, dy=4, line_w=1.4) + ex + _mirror(ex))
        return res
    if style == 2:   # angel: rows of rounded feathers, longest at the wing's tip
        def wing(scale, dx, dy, n=9, reach=1.0):
            top = [(12, 196), (40, 150), (90, 112), (150, 92), (182, 96, "c")]
            a, b = (182, 96), (26, 262)
            edge, notches = [], []

            def along(t, out):
                # The trailing edge bows out; a feather's tip stands out past it.
                return (a[0] + (b[0] - a[0]) * t + (40 + out) * math.sin(math.pi * t) * reach,
                        a[1] + (b[1] - a[1]) * t + (30 + out) * math.sin(math.pi * t) * reach)
            for i in range(n):
                t0, t1 = i / n, (i + 1) / n
                tip = along((t0 + t1) / 2, 14 - 6 * (t0 + t1) / 2)
                edge.append(tip)
                if i < n - 1:
                    notch = along(t1, -6) + ("c",)
                    edge.append(notch)
                    notches.append(notch)
            pts = top + edge + [(14, 236)]

            def place(p):
                return (12 + (p[0] - 12) * scale + dx, 196 + (p[1] - 196) * scale + dy) + tuple(p[2:])
            return [place(p) for p in pts], [place(p) for p in notches]
        outer, cuts = wing(1.0, 0, 0)
        inner, cuts2 = wing(0.6, 6, -6, 6)
        # Each feather parts from the next along a fine line from the notch towards the root.
        shafts = []
        for (x, y, _), k in [(c, 0.42) for c in cuts] + [(c, 0.5) for c in cuts2]:
            rx, ry = 12 + (x - 12) * k, 196 + (y - 196) * k
            shafts.append(stroke_shape([(x, y), ((x + rx) / 2 + 2, (y + ry) / 2 + 3), (rx, ry)],
                                       1.8))
        ex = shapes(shafts, (90, 80, 130, 0.32))
        ex += shapes([stroke_shape([(24, 200), (80, 140), (150, 104)], 4)], (255, 255, 255, 0.3))
        res = _three("wings", both(outer), "#ffffff", both(inner), "#fff1c1", "", "ws")
        res["wings_shades"] += ex + _mirror(ex)
        return res
    # bat wings
    pts = [(10, 196), (60, 150), (150, 110, "c"), (140, 170), (120, 160, "c"), (110, 216),
           (84, 196, "c"), (74, 246), (50, 226, "c"), (16, 232)]
    bones = []
    for a, b in (((20, 200), (148, 114)), ((60, 160), (118, 162)), ((60, 170), (86, 200)),
                 ((50, 180), (52, 226))):
        bones.append(stroke_shape([a, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2 - 4), b], 4.5))
    o2 = []
    for b in bones:
        o2 += both(b)
    return _three("wings", both(pts), "#4a2c6b", o2, "#b48fd6", "", "ws")


def _shrink(pts, f):
    cx = sum(p[0] for p in pts) / len(pts)
    cy = sum(p[1] for p in pts) / len(pts)
    return [(cx + (p[0] - cx) * f, cy + (p[1] - cy) * f) for p in pts]


# --- Bags ---------------------------------------------------------------------------------

def _handle(cx, cy, rx, ry, w):
    """A bag's handle: an even band along the upper half of an ellipse."""
    outer, inner = [], []
    for i in range(9):
        a = math.pi + math.pi * i / 8
        outer.append((cx + (rx + w / 2) * math.cos(a), cy + (ry + w / 2) * math.sin(a)))
        inner.append((cx + (rx - w / 2) * math.cos(a), cy + (ry - w / 2) * math.sin(a)))
    outer[0] += ("c",)
    outer[-1] += ("c",)
    return outer + [p + ("c",) if i in (0, 8) else p for i, p in reversed(list(enumerate(inner)))]


def _in_hand(art, side):
    """The layers with what lies over the bare hand left out, so that a handle or a grip
    passes behind the fingers and the hand holds it."""
    box = box_pts(-300, -200, 600, 800)
    d = path_d(box) + path_d(hand(side))
    return {k: '<clipPath id="ih"><path d="%s" clip-rule="evenodd"/></clipPath>'
               '<g clip-path="url(#ih)">%s</g>' % (d, v) for k, v in art.items()}


def bag(style):
    """A bag; one carried in the hand hangs from the fingers."""
    art = _bag(style)
    return art if style == 1 else _in_hand(art, 1)


def _bag(style):
    hx, hy = HAND
    if style == 1:   # satchel worn across the body
        strap = [(-34, 174, "c"), (-24, 172, "c"), (48, 272, "c"), (40, 278, "c")]
        body = [(24, 270, "c"), (62, 268, "c"), (64, 306, "c"), (22, 308, "c")]
        flap = [(23, 268, "c"), (63, 266, "c"), (63, 286), (43, 292, "c"), (23, 286)]
        res = _three("bag", [strap, body], "#b5651d", [flap], "#f0c070",
                     circle(43, 288, 3, (255, 240, 180, 0.95)), "bg")
        return res
    if style == 2:   # heart purse in the hand
        h = _heart(hx + 2, hy + 36, 20)
        handle = _handle(hx + 2, hy + 24, 11, 24, 3.5)
        return _three("bag", [h, handle], "#ff4f8b", [_heart(hx + 2, hy + 36, 11)], "#ffd1e1",
                      "", "bg")
    # tote bag hanging from the hand
    body = [(hx - 20, hy + 16, "c"), (hx + 24, hy + 16, "c"), (hx + 28, hy + 62, "c"),
            (hx - 24, hy + 62, "c")]
    handles = [_handle(hx - 4, hy + 18, 9, 22, 3.5), _handle(hx + 9, hy + 18, 9, 22, 3.5)]
    stripe = [(hx - 22, hy + 34, "c"), (hx + 26, hy + 34, "c"), (hx + 26.8, hy + 44, "c"),
              (hx - 22.8, hy + 44, "c")]
    return _three("bag", [body] + handles, "#f5f0e1", [stripe], "#2e7d5b", "", "bg")


# --- Weapons (held in the figure's right hand, on the left of the picture) ------------------

WEAPON_LEAN = -8  # degrees; the top leans a little away from the body
# The middle of the closed hand, which every weapon's grip runs through: the grip is drawn
# behind the hand, so it comes out of the fist above and below and nowhere beside it.
FIST = (-HAND[0], HAND[1] + 4)


def weapon(style):
    """A weapon held upright in the hand, its grip through the fist."""
    art = _weapon(style)
    hx, hy = FIST
    held = _in_hand({k: '<g transform="rotate(%d %s %s)">%s</g>' % (WEAPON_LEAN, hx, hy, v)
                     for k, v in art.items()}, -1)
    # The fingers curled round the grip, over the hand: the hand reads as closed on it.
    creases = [stroke_shape([(hx - 11 + i, y - 1.5), (hx - 3, y + 1), (hx + 6 - i, y - 0.5)], 1.5)
               for i, y in enumerate((hy - 3, hy + 3.5, hy + 10))]
    held["weapon_shades"] += lined(creases, SKIN_LINE)
    return held


def _weapon(style):
    hx, hy = FIST
    if style == 1:   # sword
        blade = [(hx - 5.5, hy - 16, "c"), (hx - 5.5, hy - 148), (hx, hy - 166, "c"),
                 (hx + 5.5, hy - 148), (hx + 5.5, hy - 16, "c")]
        guard = [(hx - 16, hy - 18, "c"), (hx + 16, hy - 18, "c"), (hx + 14, hy - 10, "c"),
                 (hx - 14, hy - 10, "c")]
        grip = box_pts(hx - 3.5, hy - 12, 7, 34)
        pommel = ellipse_pts(hx, hy + 24, 5, 5, 8)
        ex = shape([(hx, hy - 150), (hx + 1.5, hy - 150), (hx + 1.5, hy - 20), (hx, hy - 20)],
                   (255, 255, 255, 0.55), smooth=False)
        return _three("weapon", [blade, grip], "#d8e0ea", [guard, pommel], "#e0b030", ex, "wp")
    if style == 2:   # magic wand
        stick = box_pts(hx - 3, hy - 60, 6, 84)
        star = _star(hx, hy - 72, 17, 7)
        ex = circle(hx - 4, hy - 78, 3, SHINE)
        return _three("weapon", [stick], "#f0f0ff", [star], "#ffd740", ex, "wp")
    if style == 3:   # staff with an orb
        staff = [(hx - 4.5, hy - 170, "c"), (hx + 4.5, hy - 170, "c"), (hx + 3.5, hy + 120, "c"),
                 (hx - 3.5, hy + 120, "c")]
        cradle = [(hx - 14, hy - 190), (hx - 4, hy - 166, "c"), (hx + 4, hy - 166, "c"),
                  (hx + 14, hy - 190), (hx + 8, hy - 176), (hx - 8, hy - 176)]
        orb = ellipse_pts(hx, hy - 192, 13, 13, 12)
        ex = circle(hx - 4, hy - 197, 4, SHINE)
        return _three("weapon", [staff, cradle], "#8d6e63", [orb], "#7fdbff", ex, "wp")
    if style == 4:   # bow, held at its grip, the string on the outer side
        arc = stroke_shape([(hx - 37, hy - 130), (hx - 1, hy - 60), (hx + 1, hy),
                            (hx - 1, hy + 40), (hx - 37, hy + 110)], 10)
        string = box_pts(hx - 37.6, hy - 128, 1.6, 236)
        grip = box_pts(hx - 5, hy - 18, 10, 36)
        return _three("weapon", [arc, string], "#a0522d", [grip], "#f5deb3", "", "wp")
    if style == 5:   # trident
        shaft = box_pts(hx - 4, hy - 120, 8, 240)
        head = [(hx - 22, hy - 170, "c"), (hx - 18, hy - 132), (hx - 4, hy - 126), (hx - 3, hy - 178, "c"),
                (hx, hy - 190, "c"), (hx + 3, hy - 178, "c"), (hx + 4, hy - 126), (hx + 18, hy - 132),
                (hx + 22, hy - 170, "c"), (hx + 24, hy - 120, "c"), (hx - 24, hy - 120, "c")]
        return _three("weapon", [shaft], "#6d4c41", [head], "#4dd0e1", "", "wp")
    # toy mallet
    handle = box_pts(hx - 3.5, hy - 80, 7, 110)
    headm = [(hx - 30, hy - 104, "c"), (hx + 30, hy - 104, "c"), (hx + 32, hy - 70, "c"),
             (hx - 32, hy - 70, "c")]
    bands = [box_pts(hx - 24, hy - 106, 8, 38), box_pts(hx + 16, hy - 106, 8, 38)]
    return _three("weapon", [handle, headm], "#ff6f91", bands, "#ffe066", "", "wp")


# --- Face items ---------------------------------------------------------------------------

def _eye_holes():
    return [ellipse_pts(EYE_X + 1, EYE_Y, 16, 15, 12), ellipse_pts(-EYE_X - 1, EYE_Y, 16, 15, 12)]


def masks(style):
    y = EYE_Y
    if style == 1:   # masquerade
        half = [(0, y - 8), (20, y - 20), (48, y - 20), (64, y - 28, "c"), (60, y - 4),
                (50, y + 18), (26, y + 18), (8, y + 10), (0, y + 12)]
        from figure_geom import sym
        o = sym(half)
        gems = [_star(52, y - 18, 7, 3), _star(-52, y - 18, 7, 3)]
        f1 = shapes([wound(o)] + [wound(h) for h in reversed(_eye_holes())], "#7b1fa2",
                    evenodd=True)
        sh = clipped("ms", [wound(o)], shapes([box_pts(-90, 60, 180, 100),
                                              moved(o, -3, -3)], SHADOW, evenodd=True))
        sh += line_ring(o, 1.4, LINE) + "".join(line_ring(h, 1.2, LINE) for h in _eye_holes())
        return item("masks", f1, shapes([wound(g) for g in gems], "#ffd740"),
                    sh + soft_shade("mg", gems, dx=1.5, dy=1.5, light=None, line_w=1))
    if style == 2:   # fox half mask
        from figure_geom import sym
        half = [(0, y - 40), (30, y - 34), (50, y - 60, "c"), (62, y - 14), (66, y + 10),
                (40, y + 24), (10, y + 20), (0, y + 26)]
        o = sym(half)
        ears = both([(34, y - 36), (48, y - 54, "c"), (54, y - 20)])
        marks = both([(36, y + 16), (52, y + 4), (58, y + 12, "c")]) + [
            [(-6, y - 30), (0, y - 38, "c"), (6, y - 30), (0, y - 18, "c")]]
        f1 = shapes([wound(o)] + [wound(h) for h in reversed(_eye_holes())], "#fff8f0",
                    evenodd=True)
        sh = line_ring(o, 1.4, LINE) + "".join(line_ring(h, 1.2, LINE) for h in _eye_holes())
        return item("masks", f1, shapes([wound(p) for p in ears + marks], "#e53950"), sh)
    # butterfly mask
    from figure_geom import sym
    half = [(0, y - 2), (22, y - 30), (56, y - 34), (70, y - 10), (58, y + 14), (40, y + 26),
            (20, y + 20), (0, y + 8)]
    o = sym(half)
    spots = both(ellipse_pts(54, y - 22, 7, 5, 8)) + both(ellipse_pts(44, y + 18, 5, 4, 8))
    f1 = shapes([wound(o)] + [wound(h) for h in reversed(_eye_holes())], "#26c6da", evenodd=True)
    sh = clipped("ms", [wound(o)], shapes([box_pts(-90, 60, 180, 100), moved(o, -3, -3)],
                                         SHADOW, evenodd=True))
    sh += line_ring(o, 1.4, LINE) + "".join(line_ring(h, 1.2, LINE) for h in _eye_holes())
    return item("masks", f1, shapes([wound(p) for p in spots], "#ffeb3b"), sh)


def _frames(kind):
    """(frame outlines, lens outlines) of a pair of glasses."""
    y = EYE_Y
    if kind == "round":
        lens = ellipse_pts(EYE_X + 1, y, 17, 16, 14)
    elif kind == "star":
        lens = _star(EYE_X + 1, y, 23, 12)
    else:
        lens = _heart(EYE_X + 1, y + 2, 19)
    outer = [(EYE_X + 1 + (p[0] - EYE_X - 1) * 1.18, y + (p[1] - y) * 1.18) + tuple(p[2:])
             for p in lens]
    ring_r = [wound(outer), list(reversed(wound(lens)))]
    bridge = [(-8, y - 6, "c"), (8, y - 6, "c"), (8, y - 2, "c"), (-8, y - 2, "c")]
    temple = [(EYE_X + 18, y - 6, "c"), (66, y - 8, "c"), (66, y - 4, "c"), (EYE_X + 18, y - 2, "c")]
    return ring_r, lens, bridge, temple


def _glasses(part, kind, c1, c2, lens_alpha):
    ring_r, lens, bridge, temple = _frames(kind)
    ring_l = [wound(mirrored(p)) if i == 0 else list(reversed(wound(mirrored(p))))
              for i, p in enumerate([ring_r[0], lens])]
    frame = shapes(ring_r + ring_l + [wound(bridge)] + both(temple), c1, evenodd=False)
    lenses = shapes([wound(lens), wound(mirrored(lens))], c2[:3] + (lens_alpha,))
    sh = (clipped("gl", [wound(lens), wound(mirrored(lens))],
                  shape([(-80, 60, "c"), (80, 60, "c"), (80, 96, "c"), (-80, 112, "c")],
                        (255, 255, 255, 0.35))) +
          line_ring(ring_r[0], 1.0, LINE) + line_ring(mirrored(ring_r[0]), 1.0, LINE))
    return item(part, frame, lenses, sh)


def glasses_back(style):
    return _glasses("glasses_back", "round", "#5d4037", (200, 230, 255, 1), 0.3)


def glasses_front(style):
    if style == 1:
        return _glasses("glasses_front", "star", "#ff4f8b", (60, 20, 80, 1), 0.7)
    return _glasses("glasses_front", "heart", "#ffd740", (255, 80, 120, 1), 0.55)


# --- Gems ---------------------------------------------------------------------------------

# Where an earring comes out from under the hair: every hairstyle's sidelock covers the ear,
# its outer edge passing here, so each earring hangs on a hook that runs out from under that
# edge, never from the lock itself.
EAR = (76, 119)


def _hook(x, y, drop):
    """The hook from under the lock's edge at (x, y), out and down to (x + 2.5, y + drop)."""
    return stroke_shape([(x, y - 3), (x + 2, y - 2), (x + 3.2, y + drop * 0.45),
                         (x + 2.5, y + drop + 0.8)], 2.2)


def gem(style):
    """Earrings: (first colour: the metal, second: the stone)."""
    x, y = EAR
    hx = x + 2.5  # where the hook ends and what hangs from it starts
    if style == 1:
        # A pearl on a short hook, the hook running into its top.
        o1 = [_hook(x, y, 5), ellipse_pts(hx, y + 6, 1.6, 1.4, 8)]
        o2 = [ellipse_pts(hx, y + 10.5, 4.5, 4.8, 10)]
        shine = [(hx - 1.4, y + 9, 1.4)]
    elif style == 2:
        # One broad drop under a cap.
        o1 = [_hook(x, y, 4), [(hx - 3.2, y + 4.5, "c"), (hx + 3.2, y + 4.5, "c"),
                               (hx + 2.2, y + 8, "c"), (hx - 2.2, y + 8, "c")]]
        o2 = [[(hx, y + 6.5), (hx + 8, y + 17), (hx + 5, y + 26), (hx, y + 29, "c"), (hx - 5, y + 26),
               (hx - 8, y + 17)]]
        shine = [(hx - 3, y + 15, 1.8)]
    elif style == 3:
        o1 = [ellipse_pts(hx, y + 11, 9, 10, 12)]
        o2 = [ellipse_pts(hx, y + 21, 3, 3, 8)]
        shine = []
    elif style == 4:
        o1 = [_hook(x, y, 6), box_pts(hx - 1, y + 5, 2, 6)]
        o2 = [_star(hx, y + 17, 9, 4)]
        shine = [(hx - 1.5, y + 15, 1.5)]
    elif style == 5:
        # A chandelier: a long bar, a crossbar and three slim drops fanned under it.
        o1 = [_hook(x, y, 4), box_pts(hx - 1.3, y + 4, 2.6, 18),
              [(hx - 8, y + 21, "c"), (hx + 8, y + 21, "c"), (hx + 7, y + 24, "c"),
               (hx - 7, y + 24, "c")]]
        o2 = [[(dx + hx, y + 23), (dx + hx + 2.6, y + 29 + ln * 0.5), (dx + hx, y + 29 + ln, "c"),
               (dx + hx - 2.6, y + 29 + ln * 0.5)] for dx, ln in ((-6, 6), (0, 12), (6, 6))]
        shine = [(hx - 0.8, y + 33, 1.0)]
    else:
        o1 = [_hook(x, y, 4), box_pts(hx - 1, y + 4, 2, 5)]
        o2 = [_heart(hx, y + 14, 8)]
        shine = [(hx - 2, y + 12, 1.5)]
    a1, a2 = [], []
    for o in o1:
        a1 += both(o)
    for o in o2:
        a2 += both(o)
    if style == 3:
        hole = [wound(ellipse_pts(hx, y + 11, 6.5, 7.5, 12))]
        hole = hole + [wound(mirrored(hole[0]))]
        f1 = shapes(a1 + [list(reversed(h)) for h in hole], "#ffd740", evenodd=True)
        res = item("gem", f1, shapes([wound(o) for o in a2], "#e91e63"),
                   "".join(line_ring(o, 1, LINE) for o in a1) + soft_shade("gm", a2, 1, 1, light=None))
        return res
    res = _three("gem", a1, "#ffd740", a2, "#4fc3f7", "", "gm")
    res["gem_shades"] += "".join(circle(sx * cx, cy, r, SHINE) for cx, cy, r in shine
                                 for sx in (1, -1))
    return res


def gem_nose(style):
    x, y = 6, 125
    if style == 1:
        o1, o2 = [ellipse_pts(x, y, 3.2, 3.2, 8)], [ellipse_pts(x - 0.3, y - 0.3, 2, 2, 8)]
    elif style == 2:
        o1, o2 = [_star(x, y, 5, 2.3)], [ellipse_pts(x, y, 1.4, 1.4, 6)]
    else:
        o1 = [ellipse_pts(2, 129.5, 4, 4, 10)]
        o2 = [ellipse_pts(2, 133.5, 2, 2, 6)]
    f1 = shapes([wound(o) for o in o1], "#ffd740")
    if style == 3:
        hole = list(reversed(wound(ellipse_pts(2, 129.5, 2.7, 2.7, 10))))
        f1 = shapes([wound(o1[0]), hole], "#ffd740", evenodd=True)
    f2 = shapes([wound(o) for o in o2], "#ff4081")
    sh = "".join(ring(o, 0.7, (90, 50, 20, 0.55)) for o in o1 + o2)
    sh += circle(o2[0][0][0] - 2.2, o2[0][0][1] - 1.2, 0.7, SHINE)
    return item("gem_nose", f1, f2, sh)


def gem_forehead(style):
    x, y = 0, 66
    if style == 1:
        o1, o2 = [[(x, y - 8), (x + 6, y + 2), (x, y + 10, "c"), (x - 6, y + 2)]], \
            [ellipse_pts(x, y + 2, 3, 4, 8)]
    elif style == 2:
        o1 = [[(x, y - 9, "c"), (x + 8, y, "c"), (x, y + 9, "c"), (x - 8, y, "c")]]
        o2 = [[(x, y - 4, "c"), (x + 4, y, "c"), (x, y + 4, "c"), (x - 4, y, "c")]]
    elif style == 3:
        o1, o2 = [_heart(x, y, 9)], [_heart(x, y, 4.5)]
    elif style == 4:
        o1, o2 = [_star(x, y, 10, 4.5)], [ellipse_pts(x, y, 2.4, 2.4, 8)]
    elif style == 5:
        moon = [(x + 2, y - 10), (x + 10, y - 2), (x + 6, y + 8), (x - 4, y + 10),
                (x + 1, y + 4), (x + 3, y - 2)]
        o1, o2 = [moon], [_star(x - 6, y - 4, 4, 1.8)]
    else:
        # A circlet across the forehead with a jewel at its centre.
        band = stroke_shape([(-66, 76), (-40, 62), (0, 56), (40, 62), (66, 76)], 5)
        o1 = [band, [(x, y - 20, "c"), (x + 9, y - 8), (x, y + 4, "c"), (x - 9, y - 8)]]
        o2 = [[(x, y - 14, "c"), (x + 5, y - 8), (x, y - 1, "c"), (x - 5, y - 8)],
              ellipse_pts(-30, 62, 3, 3, 8), ellipse_pts(30, 62, 3, 3, 8)]
    res = _three("gem_forehead", o1, "#ffd740", o2, "#e040fb",
                 circle(x - 2, y - 3 - (10 if style == 6 else 0), 1.2, SHINE), "gf")
    return res


# --- Head wear ----------------------------------------------------------------------------

def hat(style):
    if style == 1:   # beret
        crown = [(-86, 36), (-60, 0), (0, -14), (60, -8), (92, 20), (80, 38), (0, 30)]
        stem = [(6, -12, "c"), (12, -24, "c"), (16, -22, "c"), (12, -10, "c")]
        # The band follows the crown's rim round the head.
        band = [(-84, 31), (-44, 25), (0, 23), (44, 26), (86, 32, "c"), (82, 40, "c"), (44, 34),
                (0, 32), (-44, 34), (-82, 39, "c")]
        return _three("hat", [crown, stem], "#d32f2f", [band], "#2b2b3a", fold(
            [(-40, 10), (0, 2), (40, 8)], 2.4, LIGHT), "ht")
    if style == 2:   # witch hat
        brim = ellipse_pts(0, 30, 110, 18, 16)
        # The tip bends over to the side, so that the hat stays on the stage.
        cone = [(-56, 28), (-30, -14), (6, -30), (44, -34), (70, -20, "c"), (36, -14), (56, 28)]
        band = [(-52, 12, "c"), (52, 12, "c"), (54, 26, "c"), (-54, 26, "c")]
        buckle = box_pts(-8, 10, 16, 18)
        under = clipped("hu", [wound(brim)], shape(ellipse_pts(0, 40, 112, 12, 16), SHADOW))
        return _three("hat", [brim, cone], "#3c2a5a", [band, buckle], "#ffb300", under, "ht")
    # sun hat
    brim = ellipse_pts(0, 34, 126, 24, 18)
    crown = [(-62, 32), (-56, -4), (0, -22), (56, -4), (62, 32)]
    band = [(-60, 16, "c"), (60, 16, "c"), (61, 30, "c"), (-61, 30, "c")]
    flower = [ellipse_pts(52 + 7 * math.cos(a), 22 + 7 * math.sin(a), 6, 6, 8)
              for a in [i * 2 * math.pi / 5 for i in range(5)]]
    # The brim's underside in shadow, and the straw's weave as faint rings round the crown.
    under = clipped("hu", [wound(brim)], shape(ellipse_pts(0, 44, 124, 14, 18), SHADOW))
    weave = "".join(shape(stroke_shape([(-100 + i * 4, 34 + i * 0.0), (0, 50 - i * 3),
                                        (100 - i * 4, 34)], 1.4), (120, 80, 30, 0.25))
                    for i in (0, 5, 10))
    return _three("hat", [brim, crown], "#f3e2b3", [band] + flower, "#ff6f91",
                  under + weave + circle(52, 22, 3.5, (255, 230, 120, 0.95)), "ht")


def _bow_loops(cx, cy, reach, h):
    """A bow's two loops: soft rounded lobes that pinch to a point at the knot (cx, cy)."""
    right = [(cx, cy, "c"), (cx + reach * 0.45, cy - h * 1.1), (cx + reach * 0.95, cy - h * 1.05),
             (cx + reach * 1.05, cy - h * 0.1), (cx + reach * 0.85, cy + h * 0.75),
             (cx + reach * 0.4, cy + h * 0.6)]
    return mirrored(right, cx), right


def ribbon(style):
    if style == 1:   # big bow on top
        cx, cy = 40, 8
        l, r = _bow_loops(cx, cy, 34, 20)
        knot = ellipse_pts(cx, cy, 8, 9, 10)
        tails = [[(cx - 2, cy + 6), (cx - 16, cy + 36, "c"), (cx - 8, cy + 38, "c"), (cx + 2, cy + 8)],
                 [(cx + 2, cy + 6), (cx + 16, cy + 36, "c"), (cx + 24, cy + 34, "c"), (cx + 4, cy + 6)]]
        return _three("ribbon", [l, r] + tails, "#ff4f8b", [knot], "#ffd1e1",
                      fold([(cx - 24, cy - 8), (cx - 10, cy - 2)], 2, DEEP) +
                      fold([(cx + 24, cy - 8), (cx + 10, cy - 2)], 2, DEEP), "rb")
    if style == 2:   # headband with a bow at the side
        band = stroke_shape([(-70, 64), (-56, 28), (0, 10), (56, 28), (70, 64)], 9)
        cx, cy = -40, 20
        l, r = _bow_loops(cx, cy, 25, 15)
        return _three("ribbon", [band], "#4fc3f7", [l, r, ellipse_pts(cx, cy, 6.5, 7, 8)],
                      "#ff6f91", fold([(cx - 18, cy - 4), (cx - 8, cy)], 1.8, DEEP) +
                      fold([(cx + 18, cy - 4), (cx + 8, cy)], 1.8, DEEP), "rb")
    # a cluster of flowers at the side
    petals, hearts = [], []
    for cx, cy, r in ((62, 52, 11), (48, 30, 8), (74, 76, 7)):
        petals += [ellipse_pts(cx + r * math.cos(a), cy + r * math.sin(a), r * 0.75, r * 0.75, 10)
                   for a in [i * 2 * math.pi / 5 - math.pi / 2 for i in range(5)]]
        hearts.append(ellipse_pts(cx, cy, r * 0.55, r * 0.55, 10))
    return _three("ribbon", petals, "#ff9ec4", hearts, "#ffe066", "", "rb")
