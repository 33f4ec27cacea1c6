"""The face: 12 eyes, 6 eyebrows and 18 mouths (`lips`, one untinted drawing per style).

Each eye is drawn for the right side of the face (x > 0) and mirrored: the white, the iris on
`eyes_color` (clipped to the white), and pupil, lashes, lid shadow and shine on `eyes_shades`.
"""
import math

from figure_geom import (shape, shapes, ellipse, circle, ellipse_pts, clipped, stroke_shape,
                         wound, mirrored, ring, offset, SHADOW, SHINE)

EYE_Y = 106
EYE_X = 28
BROW_Y = 80
MOUTH_Y = 136
LASH = (34, 20, 38, 0.95)
PUPIL = (20, 10, 30, 0.9)
IRIS_EDGE = (20, 10, 40, 0.45)
WHITE = "#fffdfb"

# (half width, half height, outer corner lift, lower lid lift, iris radius, kind, iris colour)
# The iris colours sit far apart from each other so that the styles differ in colour too.
EYES = [
    (12, 14, 0, 0, 9.5, "round", "#4a90d9"),
    (14, 9, 2, 0, 8, "almond", "#2e9a4c"),
    (13, 12, -7, 0, 9, "droopy", "#8a5a3c"),
    (13, 10, 6, 0, 8.5, "cat", "#d6b11a"),
    (10.5, 16, 0, 0, 9, "sparkle", "#9b59d0"),
    (13, 11, 0, 0, 8.5, "sleepy", "#8a929c"),
    (13, 15, 1, 0, 10, "lashes", "#e0489a"),
    (13, 10, 0, 5, 9, "smile", "#30c0b8"),
    (12, 14, 0, 0, 9.5, "heart", "#d42a3a"),
    (12, 13, 0, 0, 9.5, "star", "#ef7d1a"),
    (15, 17, 1, 0, 11.5, "anime", "#25307f"),
    (13, 11, 0, 1, 8.5, "bold", "#98c83a"),
]


def sclera(w, h, lift, low, kind):
    cx, cy = EYE_X, EYE_Y
    inner = (cx - w, cy + 1)
    outer = (cx + w, cy - lift)
    sharp = kind in ("almond", "cat", "bold")
    top = [(cx - w * 0.55, cy - h * 0.95), (cx + w * 0.1, cy - h * 1.02),
           (cx + w * 0.7, cy - h * 0.82 - lift * 0.6)]
    if kind == "sleepy":
        # Half closed: the lid lies flat across the top of the iris.
        top = [(cx - w * 0.6, cy - h * 0.3), (cx + w * 0.1, cy - h * 0.36), (cx + w * 0.7, cy - h * 0.26)]
    bottom = [(cx + w * 0.6, cy + h * 0.8 - low - lift * 0.4), (cx, cy + h - low * 1.6),
              (cx - w * 0.6, cy + h * 0.82 - low)]
    pts = [inner + (("c",) if sharp else ())] + top + [outer + (("c",) if sharp else ())] + bottom
    return pts


def _star(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a), "c"))
    return pts


def _heart(cx, cy, s):
    return [(cx, cy - s * 0.3), (cx + s * 0.5, cy - s * 0.8), (cx + s, cy - s * 0.3),
            (cx, cy + s * 0.9, "c"), (cx - s, cy - s * 0.3), (cx - s * 0.5, cy - s * 0.8)]


def _both_frags(frag):
    return frag + '<g transform="scale(-1 1)">%s</g>' % frag


def eyes(style):
    w, h, lift, low, ir, kind, iris = EYES[style - 1]
    s = sclera(w, h, lift, low, kind)
    sl = wound(s)
    sr = wound(mirrored(s))
    cx, cy = EYE_X + 1, EYE_Y + 1
    white = shapes([sl, sr], WHITE)
    iris_pts = ellipse_pts(cx, cy, ir * 0.92, ir, 12)
    ir_l, ir_r = iris_pts, mirrored(iris_pts)
    color = clipped("ec", [sl, sr], shapes([wound(ir_l), wound(ir_r)], iris))
    # Shading, drawn for the right eye and mirrored.
    parts = []
    parts.append(clipped("es", [sl], shape(
        [(cx - 20, cy - h - 4), (cx + 20, cy - h - 4), (cx + 20, cy - h * 0.35),
         (cx - 20, cy - h * 0.35)], (60, 40, 90, 0.22))))
    parts.append(clipped("ei", [sl], ring(iris_pts, 1.8, IRIS_EDGE) +
                         shape(ellipse_pts(cx, cy - ir * 0.25, ir * 0.8, ir * 0.7, 10),
                               (10, 0, 30, 0.22)) +
                         shape(ellipse_pts(cx, cy + ir * 0.45, ir * 0.6, ir * 0.35, 10),
                               (255, 255, 255, 0.3))))
    if kind == "star":
        pupil = _star(cx, cy, ir * 0.55, ir * 0.24)
    elif kind == "heart":
        pupil = _heart(cx, cy, ir * 0.42)
    elif kind == "cat":
        pupil = ellipse_pts(cx, cy, ir * 0.17, ir * 0.78, 10)
    else:
        pupil = ellipse_pts(cx, cy, ir * 0.42, ir * 0.5, 10)
    parts.append(clipped("ep", [sl], shape(pupil, PUPIL)))
    # Shine.
    if kind == "sparkle":
        parts.append(shape(_star(cx - ir * 0.35, cy - ir * 0.4, 4.5, 1.4, 4, 0), SHINE))
        parts.append(circle(cx + ir * 0.4, cy + ir * 0.45, 1.6, SHINE))
    elif kind == "heart":
        parts.append(shape(_heart(cx - ir * 0.35, cy - ir * 0.35, 3.2), SHINE))
    elif kind == "sleepy":  # the lid covers where the light would catch higher up
        parts.append(circle(cx - ir * 0.4, cy, ir * 0.26, SHINE))
        parts.append(circle(cx + ir * 0.35, cy + ir * 0.45, ir * 0.14, SHINE))
    else:
        parts.append(circle(cx - ir * 0.35, cy - ir * 0.4, ir * 0.3, SHINE))
        parts.append(circle(cx + ir * 0.35, cy + ir * 0.4, ir * 0.14, SHINE))
    if kind == "anime":
        parts.append(circle(cx + ir * 0.3, cy - ir * 0.55, ir * 0.14, SHINE))
    # Upper lash line along the top of the white.
    top_line = [s[0]] + s[1:4] + [s[4]]
    thick = {"sleepy": 4.5, "lashes": 4.2, "bold": 5.0, "anime": 4.2}.get(kind, 3.4)
    parts.append(shape(stroke_shape([(p[0], p[1] - 0.6) for p in top_line], thick * 1.5), LASH))
    ox, oy = s[4][0], s[4][1]
    if kind == "lashes":
        # Three long lashes curling up and out from the outer half of the lid, two under it.
        for t, ln in ((0.5, 7), (0.72, 8), (0.9, 9)):
            bx = cx - w + 2 * w * t
            by = cy - h * (0.98 - 0.3 * t * t) - lift * t
            parts.append(shape(stroke_shape([(bx - 1.5, by + 1.5), (bx + ln * 0.2, by - ln * 0.6),
                                             (bx + ln * 0.8, by - ln * 0.75)], 2.8), LASH))
        for (px, py), (qx, qy) in ((s[5], s[6]), (s[4], s[5])):
            bx, by = (px * 2 + qx) / 3, (py * 2 + qy) / 3
            parts.append(shape(stroke_shape([(bx - 0.5, by - 1.5), (bx + 0.8, by + 1), (bx + 2.2, by + 2.6)],
                                            1.9), LASH))
    elif kind == "cat":
        # A winged liner flicked up past the outer corner.
        parts.append(shape([(ox - 6, oy - 2.5), (ox + 8, oy - 7.5, "c"), (ox - 1, oy + 1.5)], LASH))
    elif kind in ("anime",):
        for i, (dx, dy) in enumerate(((7, -7), (8, -2))):
            parts.append(shape(stroke_shape([(ox - 3 - i * 3, oy - 1 - i), (ox + dx - i * 3,
                                                                              oy + dy)], 3.2),
                               LASH))
    elif kind == "bold":
        # Lined all round, as heavily under the eye as over it.
        parts.append(shapes([wound(offset(s, -2.6)), list(reversed(sl))], LASH))
    elif kind == "droopy":
        # The lid runs on down past the outer corner, a crease over it.
        parts.append(shape(stroke_shape([(ox - 5, oy - 2), (ox + 1, oy), (ox + 5, oy + 5)], 3.4), LASH))
    else:
        parts.append(shape(stroke_shape([(ox - 4, oy - 1), (ox + 2.5, oy - 3)], 2.6), LASH))
    if kind in ("sleepy", "droopy"):
        crease = [(p[0] + (p[0] - cx) * 0.05, p[1] - thick - 2.5) for p in top_line[1:]]
        parts.append(shape(stroke_shape(crease, 2), SHADOW))
    # Lower lash hint.
    b = s[5:]
    parts.append(shape(stroke_shape([(b[0][0], b[0][1]), (b[1][0], b[1][1] + 0.5),
                                     (b[2][0], b[2][1])], 1.6), (60, 30, 50, 0.5)))
    if kind == "smile":
        parts.append(shape(stroke_shape([(cx - 8, cy + h + 1), (cx, cy + h - 3),
                                         (cx + 8, cy + h + 1)], 1.8), (120, 60, 70, 0.5)))
    sh = _both_frags("".join(parts))
    return {"eyes_white": white, "eyes_color": color, "eyes_shades": sh}


BROWS = ["arched", "straight", "round", "angled", "worried", "wavy"]
BROW_COLOR = "#6b4330"
BROW_LINE = (30, 10, 20, 0.8)
BROW_PALE = (255, 255, 255, 0.5)
BROW_SHEEN = (255, 255, 255, 0.2)


def _brow(kind):
    """A brow's outline and the line along its middle where light catches its hairs."""
    x0, x1 = EYE_X - 12, EYE_X + 13
    y = BROW_Y
    if kind == "arched":
        spine = [(x0, y + 2), (EYE_X, y - 4), (x1, y + 1)]
        return stroke_shape(spine, 4.6), spine
    if kind == "straight":
        return ([(x0, y - 2.5, "c"), (x1, y - 1.5), (x1 + 1, y + 2.5, "c"), (x0, y + 3.5, "c")],
                [(x0 + 1, y + 0.5), (EYE_X, y + 0.5), (x1 - 1, y + 0.5)])
    if kind == "round":
        return ellipse_pts(EYE_X - 2, y, 6, 3.5, 10), [(EYE_X - 6, y), (EYE_X - 2, y - 0.5), (EYE_X + 2, y)]
    if kind == "angled":
        # A bold brow that rises to a sharp peak near its outer end: thick at the nose.
        return ([(x0 - 1, y + 2, "c"), (EYE_X + 5, y - 6, "c"), (x1 + 2, y + 1, "c"), (EYE_X + 4, y + 0.5),
                 (x0 + 1, y + 9, "c")],
                [(x0 + 1, y + 4), (EYE_X + 1, y - 1), (EYE_X + 5, y - 3)])
    if kind == "worried":
        # Short, lifted high at the nose and falling away outwards; wide enough that its dye
        # shows inside its line.
        spine = [(x0 + 2, y - 7), (x0 + 6, y - 8), (EYE_X + 2, y - 4), (x1 - 3, y + 1.5)]
        return stroke_shape(spine, 5.2), spine
    # wavy: thick and rising in two swells, no twin of the thin arch
    spine = [(x0 - 1, y + 1.5), (x0 + 7, y - 2.5), (EYE_X + 2, y - 0.5), (x1 - 4, y - 3.5), (x1 + 2, y + 0.5)]
    return stroke_shape(spine, 5), spine


def eyebrows(style):
    pts, spine = _brow(BROWS[style - 1])
    sl = wound(pts)
    color = shapes([sl, wound(mirrored(pts))], BROW_COLOR)
    # The brows take the hair's colour, which may be the skin's own (blond on fair skin, black
    # on the darkest): a firm dark edge, a pale line inside it and a sheen along the middle keep
    # them visible over any, while the dye shows over most of the brow.
    # The lines are thinner than the body's, as a brow is only a few pixels wide.
    sh = _both_frags(shapes([offset(pts, -0.5), offset(pts, 0.5)], BROW_LINE, evenodd=True) +
                     shapes([offset(pts, 0.5), offset(pts, 0.95)], BROW_PALE, evenodd=True) +
                     clipped("bs", [sl], shape(stroke_shape(spine, 2.4), BROW_SHEEN)))
    return {"eyebrows_color": color, "eyebrows_shades": sh}


# --- Mouths -------------------------------------------------------------------------------

LIP = "#e86a7c"
MOUTH = "#8e2f45"
TONGUE = "#ff8b9a"
TEETH = "#ffffff"
OUTLINE = (110, 30, 50, 0.9)


def _line(pts, w, color=OUTLINE):
    return shape(stroke_shape(pts, w), color)


def lips(style):
    y = MOUTH_Y
    k = style
    if k == 1:    # small smile
        art = _line([(-8, y - 1), (0, y + 3), (8, y - 1)], 2.6)
    elif k == 2:  # open smile
        o = [(-10, y - 2, "c"), (10, y - 2, "c"), (6, y + 5), (0, y + 7), (-6, y + 5)]
        art = shape(o, MOUTH) + shape([(-5, y + 4), (0, y + 1.5), (5, y + 4), (0, y + 6.5)],
                                      TONGUE) + ring(o, 1.2, OUTLINE)
    elif k == 3:  # pout: a small round bud of rosy lips, pushed forward
        top = [(-5, y - 0.5), (-2.5, y - 4.5), (0, y - 3, "c"), (2.5, y - 4.5), (5, y - 0.5), (0, y + 0.3)]
        bot = [(-5, y), (0, y + 0.6), (5, y), (3.5, y + 4.5), (0, y + 6), (-3.5, y + 4.5)]
        art = (shapes([top, bot], LIP) + ring(wound(top), 0.9, OUTLINE) + ring(wound(bot), 0.9, OUTLINE) +
               ellipse(-1.5, y + 3.2, 1.6, 1, (255, 255, 255, 0.65)))
    elif k == 4:  # cat mouth
        art = _line([(-9, y - 2), (-4, y + 2), (0, y - 1), (4, y + 2), (9, y - 2)], 2.4)
    elif k == 5:  # surprised
        o = ellipse_pts(0, y + 1, 4.5, 5.5, 10)
        art = shape(o, MOUTH) + ring(o, 1.2, OUTLINE) + ellipse(0, y + 3.5, 2.5, 1.5, TONGUE)
    elif k == 6:  # smirk
        art = _line([(-7, y + 1), (2, y + 1), (8, y - 3)], 2.4)
    elif k == 7:  # big grin with teeth
        o = [(-13, y - 3, "c"), (13, y - 3, "c"), (8, y + 6), (0, y + 8), (-8, y + 6)]
        art = shape(o, MOUTH) + shape([(-12, y - 2.5, "c"), (12, y - 2.5, "c"), (10, y + 0.5),
                                       (-10, y + 0.5)], TEETH) + ring(o, 1.2, OUTLINE)
    elif k == 8:  # red lipstick
        top = [(-10, y), (-4, y - 4), (0, y - 2.5), (4, y - 4), (10, y), (0, y + 0.8)]
        bot = [(-10, y), (0, y + 1), (10, y), (5, y + 5), (0, y + 6), (-5, y + 5)]
        art = shapes([top, bot], "#d81b3c") + ellipse(-3, y + 3, 2.4, 1, (255, 255, 255, 0.55))
    elif k == 9:  # kiss
        o = ellipse_pts(0, y, 4, 4, 10)
        art = shape(o, LIP) + ring(o, 1.4, OUTLINE) + _line([(-2, y), (2, y)], 1.2) + \
            shape([(14, y - 8), (17, y - 11), (20, y - 8, "c"), (17, y - 4, "c")], "#ff5c8a")
    elif k == 10:  # tongue out
        art = (_line([(-9, y - 1), (0, y + 2), (9, y - 1)], 2.4) +
               shape([(-4, y + 1), (4, y + 1), (4.5, y + 6), (0, y + 8.5), (-4.5, y + 6)], TONGUE) +
               _line([(0, y + 2), (0, y + 6)], 1) + ring([(-4, y + 1), (4, y + 1), (4.5, y + 6),
                                                         (0, y + 8.5), (-4.5, y + 6)], 1, OUTLINE))
    elif k == 11:  # tiny dot
        art = shape(ellipse_pts(0, y + 1, 2.6, 2, 8), MOUTH)
    elif k == 12:  # wide closed smile on a full pink lower lip, dimples at the corners
        low = [(-14, y - 2, "c"), (0, y + 1), (14, y - 2, "c"), (8, y + 5), (0, y + 6.5), (-8, y + 5)]
        art = (shape(low, LIP) + _line([(-14, y - 2), (0, y + 1.5), (14, y - 2)], 2.4) +
               _line([(-15, y - 4.5), (-14, y - 1), (-15.5, y + 1)], 1.2) +
               _line([(15, y - 4.5), (14, y - 1), (15.5, y + 1)], 1.2) +
               ellipse(-3, y + 4, 2.4, 0.9, (255, 255, 255, 0.55)))
    elif k == 13:  # fang smile
        o = [(-9, y - 2, "c"), (9, y - 2, "c"), (0, y + 6)]
        art = shape(o, MOUTH) + shape([(3, y - 2, "c"), (7, y - 2, "c"), (5, y + 2, "c")],
                                      TEETH) + ring(o, 1.2, OUTLINE)
    elif k == 14:  # glossy pink lips, full and parted on a glint of teeth
        top = [(-10, y - 0.5, "c"), (-4.5, y - 4.5), (0, y - 3), (4.5, y - 4.5), (10, y - 0.5, "c"),
               (0, y - 1)]
        gap = [(-9, y - 0.5, "c"), (0, y - 1.2), (9, y - 0.5, "c"), (0, y + 2.2)]
        bot = [(-10, y - 0.5, "c"), (0, y + 1.8), (10, y - 0.5, "c"), (5, y + 6), (0, y + 7), (-5, y + 6)]
        art = (shape(gap, MOUTH) + shape([(-5, y - 1), (5, y - 1), (4, y + 0.8), (-4, y + 0.8)], TEETH) +
               shapes([top, bot], "#ff7aa8") + ellipse(2.5, y + 4, 3.4, 1.3, (255, 255, 255, 0.8)) +
               ellipse(-3, y - 2.6, 1.6, 0.7, (255, 255, 255, 0.7)))
    elif k == 15:  # laughing: opened wide and deep, upper teeth and tongue showing
        o = [(-10, y - 4, "c"), (10, y - 4, "c"), (9, y + 4), (4, y + 11), (-4, y + 11), (-9, y + 4)]
        art = shape(o, MOUTH) + shape([(-9.5, y - 3.5, "c"), (9.5, y - 3.5, "c"), (8.5, y - 0.5),
                                       (-8.5, y - 0.5)], TEETH) + \
            shape(ellipse_pts(0, y + 8, 5.5, 3, 10), TONGUE) + ring(o, 1.2, OUTLINE)
    elif k == 16:  # nervous grimace: clenched teeth bared in a wide, wobbly mouth
        o = [(-10, y - 3, "c"), (-3, y - 4), (3, y - 2.5), (10, y - 3.5, "c"), (10, y + 3.5, "c"),
             (3, y + 2.5), (-3, y + 4), (-10, y + 3, "c")]
        art = (shape(o, TEETH) + _line([(-9.5, y), (-3, y + 0.5), (3, y - 0.5), (9.5, y)], 1.2) +
               _line([(-5, y - 3.5), (-5, y + 3.5)], 0.9) + _line([(0, y - 3), (0, y + 3)], 0.9) +
               _line([(5, y - 3), (5, y + 3)], 0.9) + ring(o, 1.3, OUTLINE))
    elif k == 17:  # purple lips in a crescent smile, the corners turned right up
        o = [(-11, y - 5, "c"), (-5, y - 0.5), (0, y), (5, y - 0.5), (11, y - 5, "c"), (6, y + 3.5),
             (0, y + 5), (-6, y + 3.5)]
        art = (shape(o, "#9c3fa8") + _line([(-10.5, y - 4.5), (-5, y + 0.8), (0, y + 1.4), (5, y + 0.8),
                                           (10.5, y - 4.5)], 1.3, (60, 10, 60, 0.85)) +
               ellipse(-2, y + 3.3, 2.2, 0.9, (255, 255, 255, 0.55)))
    else:         # 18: sweet smile, the tip of the tongue out at one corner, blush hearts
        art = (shape([(3, y + 1.5), (7.5, y + 0.5), (8.5, y + 4.5), (5, y + 5.5)], TONGUE) +
               ring(wound([(3, y + 1.5), (7.5, y + 0.5), (8.5, y + 4.5), (5, y + 5.5)]), 0.9, OUTLINE) +
               _line([(-7, y - 1), (0, y + 3.5), (8, y - 1)], 2.4) +
               shape([(-38, y - 12), (-35, y - 15), (-32, y - 12, "c"), (-35, y - 8, "c")],
                     "#ff6f91") +
               shape([(32, y - 12), (35, y - 15), (38, y - 12, "c"), (35, y - 8, "c")],
                     "#ff6f91"))
    return {"lips": art}
