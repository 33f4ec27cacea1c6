"""The 27 hairstyles: back hair (`hairs`, behind the head and body) and bangs (`bangs`, the hair
over the scalp and the fringe, in front of the face). Each style is one row: a back shape and a
fringe. Highlights and stripes are bands clipped to the style's own outline, so they follow it.
"""
import math

from figure_body import face_outline
from figure_geom import (path_d, shape, shapes, ellipse_pts, clipped, stroke_shape, soft_shade, wound,
                         mirrored, moved, sym, rotated, box_pts, ring, line_ring, lined, SHADOW, DEEP, LINE,
                         LIGHT)

HAIR = "#8b5a3c"
HL = "#ffe6a6"
STRIPES = "#ff6fae"
STRAND = (40, 14, 30, 0.35)
BACK_SHADOW = (30, 10, 40, 0.2)

# (back hair, fringe, which side a one-sided back hair leans to). A fringe is (kind, variant,
# the side it sweeps to): every style has a front of its own, so that it is known by its face
# as well as by its back, and many leave the brows bare.
STYLES = [
    ("long", ("straight", 0, 1), 1), ("bob", ("blunt", 0, 1), 1), ("twintails", ("m", 0, 1), 1),
    ("ponytail", ("parted", 0, 1), 1), ("bun", ("none", 0, 1), 1), ("short", ("spiky", 0, 1), 1),
    ("wavy", ("parted", 1, 1), 1), ("hime", ("hime", 0, 1), 1), ("spacebuns", ("short", 0, 1), 1),
    ("braids", ("sidepart", 0, 1), 1), ("drills", ("curly", 0, 1), 1), ("side", ("swept", 0, -1), -1),
    ("curly", ("curly", 1, 1), 1), ("lowtails", ("wispy", 0, 1), 1), ("long", ("long", 0, 1), 1),
    ("bob", ("blunt", 1, 1), 1), ("twintails", ("sidepart", 0, -1), -1), ("ponytail", ("none", 1, 1), -1),
    ("wavy", ("long", 1, 1), 1), ("short", ("choppy", 0, -1), -1), ("bun", ("short", 1, 1), 1),
    ("hime", ("straight", 1, 1), 1), ("spacebuns", ("m", 1, 1), 1), ("braids", ("wispy", 1, 1), 1),
    ("side", ("spiky", 1, 1), 1), ("drills", ("swept", 0, 1), 1), ("curly", ("long", 1, -1), 1),
]


# The one-tailed styles by cut: the tail (root x, y, tip x, y, widths, bow) and its tie (x, y,
# radii). A ponytail at the side of the crown, or high from the crown, long behind the shoulder;
# a side tail behind the ear, or low and brought forward over the shoulder. The high one springs
# from the top of the crown and is thrown out wide before it falls.
ONE_TAIL = {
    "ponytail": [((40, 20, 104, 280, 24, 12, 26), (44, 24, 26, 20)),
                 ((12, -8, 96, 262, 34, 9, 78), (12, -2, 26, 18))],
    "side": [((70, 90, 84, 300, 26, 14, 26), (72, 92, 22, 20)),
             ((66, 140, 58, 330, 30, 12, 18), (68, 142, 20, 18))],
}


def cut_of(style):
    """Which of its back hair's two cuts a style wears: the first style of a back hair wears
    the first cut, the next one the second."""
    kind = STYLES[style - 1][0]
    return min(1, sum(1 for st in STYLES[:style - 1] if st[0] == kind))


def _cap_top():
    """The hair's outer edge over the crown, right side from the top centre to the temple."""
    return [(0, 6), (36, 11), (62, 32), (75, 66), (77, 96)]


def _tail(x0, y0, x1, y1, w0, w1, bend):
    """A tapering lock from (x0, y0) to (x1, y1), widths w0 at the root and w1 near the tip,
    bowed sideways by bend."""
    pts_l, pts_r = [], []
    n = 6
    for i in range(n + 1):
        t = i / n
        x = x0 + (x1 - x0) * t + bend * math.sin(math.pi * t)
        y = y0 + (y1 - y0) * t
        w = w0 + (w1 - w0) * t
        if i == n:
            w = w1 * 0.3
        pts_l.append((x - w, y))
        pts_r.append((x + w, y))
    return pts_l + list(reversed(pts_r))


DRILL_TURNS = 6
# The ringlets of each cut: (x, top, length, width at the top, tie x, tie y). The first hang by
# the cheeks from behind the ears; the second spring from ties high on the crown and hang clear
# of the head.
DRILLS = [(82, 60, 240, 21, 70, 56), (100, 30, 214, 20, 62, 18)]


def _drill_w(t, w0):
    # Round at each turn, pinched between turns, tapering to the tip.
    return w0 * (1 - 0.72 * t) * (0.62 + 0.42 * math.sin(math.pi * ((t * DRILL_TURNS) % 1.0)))


def _drill(x, y0, length, w0):
    """A ringlet: a lock wound into a spiral, each turn a round bulge, tapering to a point."""
    left, right = [], []
    n = DRILL_TURNS * 4
    for i in range(n + 1):
        t = i / n
        y = y0 + length * t
        w = _drill_w(t, w0)
        # The far side of the spiral sits half a turn lower than the near side.
        wr = _drill_w(min(1.0, t + 0.5 / DRILL_TURNS), w0) if i < n else w
        left.append((x - w, y) + (("c",) if i % 4 == 0 and 0 < i < n else ()))
        right.append((x + wr, y + length * 0.5 / DRILL_TURNS * 0.4))
    right[-1] = (x, y0 + length + 4)
    left[-1] = (x, y0 + length + 4)
    return left + list(reversed(right[:-1]))


def _drill_turns(x, y0, length, w0):
    """The spiral's turns: a dark band slanting under each turn, a light one over it."""
    dark, light = [], []
    for j in range(DRILL_TURNS):
        t = (j + 0.9) / DRILL_TURNS
        w = _drill_w(t - 0.4 / DRILL_TURNS, w0)
        y = y0 + length * t
        dark.append(stroke_shape([(x - w, y - w * 0.55), (x, y + w * 0.05), (x + w * 1.05,
                                                                             y + w * 0.5)], 3.4))
        t2 = (j + 0.35) / DRILL_TURNS
        w2 = _drill_w(t2, w0)
        y2 = y0 + length * t2
        light.append(stroke_shape([(x - w2 * 0.55, y2 - w2 * 0.3), (x + w2 * 0.1, y2),
                                   (x + w2 * 0.6, y2 + w2 * 0.2)], 2.6))
    return dark, light


# The plaits of each cut: (root x, y, where the plait ends x, y, its width at the root and at
# the end, lobes, the tassel's length and width). Thick plaits tied off at the chest with a
# full tassel; thin ones from high at the temples, swinging out past the arms to the hips with a
# short brush of an end.
BRAIDS = [(74, 124, 84, 256, 32, 25, 5, 34, 30), (70, 76, 104, 338, 19, 13, 11, 16, 15)]


def _braid(plait, side):
    """One plait as a single outline (its lobes scalloping both edges, the left lobes half a lobe
    below the right ones, as three strands cross), with the tie's narrow neck and the tassel
    below it; and the creases between its lobes, and the tie, as strokes for the shading."""
    x0, y0, x1, y1, w0, w1, n, tassel, tw = plait
    bend = 6.0

    def at(t):
        return (x0 + (x1 - x0) * t + bend * math.sin(math.pi * t), y0 + (y1 - y0) * t)

    def normal(t):
        (ax, ay), (bx, by) = at(max(0.0, t - 0.01)), at(min(1.0, t + 0.01))
        ln = math.hypot(bx - ax, by - ay)
        return (by - ay) / ln, -(bx - ax) / ln  # to the plait's outer side

    def edge(t, d, sharp=False):
        (x, y), (nx, ny) = at(t), normal(t)
        return (x + nx * d, y + ny * d) + (("c",) if sharp else ())

    def half(t):
        return (w0 + (w1 - w0) * t) / 2

    outer, inner, creases = [], [], []
    for i in range(n):
        a, m, b = i / n, (i + 0.5) / n, (i + 1) / n
        outer += [edge(a, half(a) * 0.7, i > 0), edge(m, half(m))]
        inner += [edge(m, -half(m) * 0.7, True), edge(b, -half(b))]
        # A crease from each pinch in to the middle, half a lobe lower: the strands' crossings.
        if i:  # the first lobe comes out from under the mass
            creases.append([edge(a, half(a) * 0.66), edge((a + m) / 2 - 0.1 / n, half(a) * 0.12),
                            edge(m, -half(m) * 0.3)])
        creases.append([edge(m, -half(m) * 0.66), edge((m + b) / 2 - 0.1 / n, -half(m) * 0.12),
                        edge(b, half(b) * 0.3)])
    # The tie: a narrow neck, then the tassel flaring and ending in three points.
    (ex, ey), tie = at(1.0), w1 * 0.32
    neck = [(ex + tie, ey + 1, "c"), (ex + tie, ey + 6, "c")]
    tips = [(ex + tw * 0.42, ey + tassel * 0.45), (ex + tw * 0.46, ey + tassel * 0.8),
            (ex + tw * 0.3, ey + tassel, "c"), (ex + tw * 0.14, ey + tassel * 0.9),
            (ex, ey + tassel + 2, "c"), (ex - tw * 0.16, ey + tassel * 0.9),
            (ex - tw * 0.32, ey + tassel, "c"), (ex - tw * 0.48, ey + tassel * 0.8),
            (ex - tw * 0.44, ey + tassel * 0.45)]
    neck_in = [(ex - tie, ey + 6, "c"), (ex - tie, ey + 1, "c")]
    top = [edge(0.0, -half(0.0)), (at(0.0)[0], y0 - half(0.0) * 0.8), edge(0.0, half(0.0))]
    pts = top[1:] + outer[1:] + neck + tips + neck_in + list(reversed(inner)) + top[:1]
    band = [(ex - tie - 2, ey - 0.5, "c"), (ex + tie + 2, ey - 0.5, "c"), (ex + tie + 2, ey + 7.5, "c"),
            (ex - tie - 2, ey + 7.5, "c")]
    strands = [[(ex + tw * f * 0.9, ey + 9), (ex + tw * f, ey + tassel * 0.75)]
               for f in (-0.22, 0.02, 0.24)]
    if side < 0:
        pts = mirrored(pts)
        creases = [[(-p[0], p[1]) for p in c] for c in creases]
        band = mirrored(band)
        strands = [[(-p[0], p[1]) for p in c] for c in strands]
    return pts, creases, band, strands


def back_outlines(kind, lean, cut=0):
    """Outlines of the back hair (several may overlap); cut picks one of a back hair's two
    cuts."""
    cap = _cap_top()
    o = []

    def body(length, width, wave=0, bottom="round"):
        half = list(cap) + [(width, 130), (width + 2, (130 + length) / 2)]
        if wave:
            ys = range(150, int(length) - 10, 30)
            half = list(cap) + [(width + (wave if i % 2 else -wave * 0.3), y)
                                for i, y in enumerate(ys)]
        if bottom == "blunt":
            half += [(width - 4, length, "c"), (0, length, "c")]
        else:
            half += [(width - 8, length - 4), (width * 0.5, length + 4), (0, length + 6)]
        r = half
        left = [(-p[0], p[1]) + tuple(p[2:]) for p in reversed(r[1:-1])]
        return r + left

    # Each back hair comes in two cuts (cut 0 and cut 1), so that no two styles share a shape.
    if kind == "long":
        o.append(body(300, 86) if not cut else body(336, 92, bottom="blunt"))
    elif kind == "bob":
        if not cut:
            o.append(body(158, 82, bottom="blunt"))
        else:
            # A longer bob whose ends flick outwards.
            half = list(cap) + [(84, 130), (90, 166), (102, 184), (88, 190, "c"), (0, 186, "c")]
            o.append(sym(half))
    elif kind == "hime":
        o.append(body(292, 80, bottom="blunt") if not cut else body(232, 86, bottom="blunt"))
    elif kind == "wavy":
        o.append(body(310, 88, wave=10) if not cut else body(250, 96, wave=16))
    elif kind == "short":
        if not cut:
            o.append(body(118, 76))
        else:
            # A shag: layers cut at three lengths, each flicking out to a point.
            half = list(cap) + [(80, 106), (98, 118, "c"), (82, 124), (96, 142, "c"), (78, 146),
                                (84, 164, "c"), (56, 154), (34, 166, "c"), (14, 152), (0, 160, "c")]
            o.append(sym(half))
    elif kind == "curly":
        if not cut:
            # A cloud of round curls around the head, over a full mass.
            o.append(ellipse_pts(0, 104, 94, 100, 16))
            for i in range(15):
                a = math.pi * 2 * i / 15 - math.pi / 2
                r = 22 + 4 * (i % 2)
                o.append(ellipse_pts(98 * math.cos(a) * 0.95, 104 + 98 * math.sin(a), r, r, 10))
        else:
            # Long curls: narrow at the crown and widening to the chest, a triangle of hair
            # edged with tight curls down its sides and along its foot.
            half = list(cap) + [(84, 100), (98, 160), (114, 220), (120, 252), (60, 262), (0, 264)]
            o.append(sym(half))
            edge = [(78, 96), (86, 124), (93, 152), (100, 180), (107, 206), (114, 232), (116, 256),
                    (90, 264), (62, 266), (32, 268), (0, 269)]
            for i, (x, y) in enumerate(edge):
                r = 14 + 3 * (i % 2)
                o.append(ellipse_pts(x, y, r, r, 10))
                if x:
                    o.append(ellipse_pts(-x, y, r, r, 10))
    elif kind in ("twintails", "lowtails", "drills"):
        o.append(body(130, 78))
        y0 = 52 if kind != "lowtails" else 128
        for s in (1, -1):
            if kind == "drills":
                x, top, length, w0, tx, ty = DRILLS[cut]
                o.append(_drill(s * x, top, length, w0))
                o.append(ellipse_pts(s * tx, ty, 20, 16, 10))
            elif cut:
                # High bunches, shorter, curving out and back in.
                o.append(_tail(s * 64, 34, s * 112, 262, 24, 12, s * 36))
                o.append(ellipse_pts(s * 64, 38, 20, 16, 10))
            else:
                o.append(_tail(s * 70, y0, s * 96, 330 if kind == "twintails" else 310,
                               22, 14, s * 22))
                o.append(ellipse_pts(s * 70, y0 + 4, 20, 16, 10))
    elif kind in ("ponytail", "side"):
        # One tail and its tie, on the side the style leans to.
        o.append(body(126, 78))
        (x0, y0, x1, y1, w0, w1, bend), (tx, ty, rx, ry) = ONE_TAIL[kind][cut]
        o.append(_tail(x0 * lean, y0, x1 * lean, y1, w0, w1, bend * lean))
        o.append(ellipse_pts(tx * lean, ty, rx, ry, 10))
    elif kind == "bun":
        o.append(body(124, 77))
        if not cut:
            o.append(ellipse_pts(0, 2, 30, 26, 12))
        else:
            # A top knot: a tall bun with a smaller one on it.
            o.append(ellipse_pts(0, 6, 24, 22, 12))
            o.append(ellipse_pts(0, -17, 16, 14, 10))
    elif kind == "spacebuns":
        o.append(body(150, 80))
        for s in (1, -1):
            if not cut:
                o.append(ellipse_pts(s * 52, 10, 26, 24, 12))
            else:
                # Buns lower on the sides, each with a lock hanging from it.
                o.append(_tail(s * 74, 40, s * 88, 216, 13, 7, s * 10))
                o.append(ellipse_pts(s * 66, 26, 27, 25, 12))
    elif kind == "braids":
        o.append(body(126, 78))
        for s in (1, -1):
            o.append(_braid(BRAIDS[cut], s)[0])
    else:
        raise ValueError("no back hair " + kind)
    return o


# How far the sidelocks reach down the cheeks, by back hair: short cuts keep them short.
LOCKS = {"short": 146, "bob": 152, "bun": 150, "spacebuns": 156, "ponytail": 160, "side": 162,
         "twintails": 166, "lowtails": 168, "braids": 164, "drills": 170, "long": 178,
         "hime": 176, "wavy": 182, "curly": 158}
# Styles whose sidelocks are their own: the top knot leaves two long tendrils down to the chest.
STYLE_LOCKS = {21: 236}


def lock_of(style):
    return STYLE_LOCKS.get(style, LOCKS[STYLES[style - 1][0]])


def _tips(x0, x1, n, low, high):
    """A row of n locks from x0 to x1 (right to left): a sharp tip at `low` for each lock, a
    soft valley at `high` between two; low and high may be functions of x."""
    at = (lambda v: v) if callable(low) else (lambda v: (lambda x: v))
    lo, hi = at(low), at(high)
    out = []
    for i in range(n):
        xa = x0 + (x1 - x0) * (i + 0.5) / n
        out.append((xa, lo(xa), "c"))
        if i < n - 1:
            xb = x0 + (x1 - x0) * (i + 1) / n
            out.append((xb, hi(xb)))
    return out


def _fringe(kind, variant, lean):
    """The fringe's edge from the right temple (x = 56) to the left one, for a sweep to the
    right (lean 1); lean -1 mirrors it. The brows stand at y 72 to 84, the eyes below."""
    if kind == "straight":
        # A full fringe of locks coming to points at the brows; variant 1 a shorter, finer one.
        fr = [(56, 76)] + (_tips(48, -48, 5, 84, 72) if not variant else _tips(50, -50, 7, 70, 62))
        fr.append((-56, 76 if not variant else 66))
    elif kind == "blunt":
        # Cut straight across, at the brows or, shorter, above them.
        y = 74 if not variant else 56
        fr = [(56, y + 4, "c"), (30, y + 1), (-30, y + 1), (-56, y + 4, "c")]
    elif kind == "swept":
        # One sweep from high on one side to the brow on the other, in three long locks.
        fr = [(56, 58), (36, 62, "c"), (30, 50), (6, 74, "c"), (0, 56), (-24, 88, "c"), (-30, 64),
              (-48, 92, "c"), (-54, 70)]
    elif kind == "parted":
        if not variant:
            # Parted in the middle, falling away to the temples.
            fr = [(56, 84), (44, 72), (24, 56), (7, 44, "c"), (0, 48), (-7, 44, "c"), (-24, 56),
                  (-44, 72), (-56, 84)]
        else:
            # Curtains: parted high, each side a long lock curving out past the brows.
            fr = [(56, 104), (50, 100, "c"), (40, 80), (22, 52), (4, 36, "c"), (0, 40), (-4, 36, "c"),
                  (-22, 52), (-40, 80), (-50, 100, "c"), (-56, 104)]
    elif kind == "sidepart":
        # Parted off the middle: a small lock on the near side, the rest swept across.
        fr = [(56, 66), (40, 54, "c"), (22, 40, "c"), (8, 56), (-14, 72), (-34, 84, "c"),
              (-40, 76), (-50, 90, "c"), (-56, 80)]
    elif kind == "short":
        # Baby bangs high on the forehead: wavy, or in small points.
        if not variant:
            fr = [(56, 56)] + _tips(46, -46, 4, 58, 50) + [(-56, 56)]
        else:
            fr = [(56, 50), (28, 54), (0, 50), (-28, 54), (-56, 50)]
    elif kind == "none":
        # No fringe: the hair combed back from a bare forehead, or from a peak at the middle.
        if not variant:
            fr = [(58, 70), (44, 48), (22, 36), (0, 33), (-22, 36), (-44, 48), (-58, 70)]
        else:
            fr = [(58, 72), (44, 50), (20, 40), (0, 46, "c"), (-20, 40), (-44, 50), (-58, 72)]
    elif kind == "spiky":
        if not variant:
            fr = [(54, 62)] + _tips(42, -46, 6, 86, 58) + [(-56, 66)]
        else:
            # Three big spikes, the middle one longest.
            fr = [(54, 60), (36, 82, "c"), (22, 54), (2, 94, "c"), (-16, 54), (-36, 82, "c"),
                  (-56, 62)]
    elif kind == "wispy":
        if not variant:
            fr = [(56, 62)] + _tips(46, -48, 5, 86, 56) + [(-56, 62)]
        else:
            # A few fine strands over a bare forehead.
            fr = [(56, 58), (44, 50)] + _tips(30, -30, 3, 80, 44) + [(-44, 50), (-56, 58)]
    elif kind == "curly":
        if not variant:
            fr = [(56, 70)] + [(x, 72 if i % 2 else 64) for i, x in enumerate(range(44, -50, -12))] + \
                [(-56, 70)]
        else:
            # Big round curls, high over the brows.
            fr = [(56, 62)]
            for i, x in enumerate((38, 14, -12, -36)):
                fr += [(x + 9, 62), (x, 70 - (i % 2) * 4), (x - 9, 62, "c")]
            fr.append((-56, 62))
    elif kind == "m":
        if not variant:
            fr = [(56, 70), (40, 84, "c"), (26, 58), (0, 80, "c"), (-26, 58), (-40, 84, "c"),
                  (-56, 70)]
        else:
            # A wide M: two long points at the sides, a short one in the middle.
            fr = [(56, 92, "c"), (42, 60), (0, 66, "c"), (-42, 60), (-56, 92, "c")]
    elif kind == "long":
        if not variant:
            # Long locks past the brows to the eyes, parted a little off the middle.
            fr = [(56, 102, "c"), (46, 80), (36, 96, "c"), (24, 60), (12, 40, "c"), (2, 62),
                  (-10, 96, "c"), (-18, 70), (-32, 100, "c"), (-42, 78), (-56, 104, "c")]
        else:
            # One long sweep across the forehead, over the far eye's corner.
            fr = [(56, 56), (40, 44, "c"), (20, 56), (-8, 70), (-30, 84), (-47, 101, "c"),
                  (-50, 86), (-56, 92)]
    elif kind == "choppy":
        # Uneven short and long locks, cut at odd lengths.
        fr = [(56, 64), (46, 80, "c"), (38, 60), (26, 70, "c"), (18, 54), (4, 86, "c"), (-4, 58),
              (-18, 66, "c"), (-26, 52), (-40, 78, "c"), (-46, 62), (-56, 70)]
    elif kind == "hime":
        fr = [(56, 64, "c"), (-56, 64, "c")]
    else:
        raise ValueError("no fringe " + kind)
    if lean < 0:
        fr = [(-p[0], p[1]) + tuple(p[2:]) for p in reversed(fr)]
    return _clear_brows(fr)


# The brows stand at x 15 to 43 either side of the middle, from y 68 down: a fringe stays above
# BROW_CLEAR over them and may fall lower only between them and at the temples.
BROW_CLEAR = 62
HAIRLINE = 40


def _over_brow(x):
    """How much of a fringe's edge at x lies over a brow: 1 over it, 0 between the brows and
    past their outer ends, ramping in between."""
    a = abs(x)
    ramp = lambda v, lo, hi: max(0.0, min(1.0, (v - lo) / (hi - lo)))
    return ramp(a, 5, 14) * (1 - ramp(a, 45, 53))


def _clear_brows(fr):
    """The fringe's locks shortened over the brows, each in proportion, so that a fringe keeps
    its pattern of points and waves and the brows show whole under it."""
    deep = max([p[1] for p in fr if _over_brow(p[0]) > 0.5] + [BROW_CLEAR])
    k = (BROW_CLEAR - HAIRLINE) / float(deep - HAIRLINE)
    out = []
    for p in fr:
        w = _over_brow(p[0])
        y = p[1]
        if y > HAIRLINE:
            y = HAIRLINE + (y - HAIRLINE) * (1 - w * (1 - k))
        out.append((p[0], y) + tuple(p[2:]))
    return out


def fringe_outline(cut, lock=170):
    """The bangs: scalp cap, fringe and sidelocks, as one outline running from the left
    temple over the crown to the right temple and back along the fringe."""
    kind, variant, lean = cut
    right = _hime_right() if kind == "hime" else (
        list(_cap_top()) + [(76, 122), (71, lock - 14), (62, lock, "c"), (58, lock - 22), (60, 112),
                            (58, 84)])
    top = [(-p[0], p[1]) + tuple(p[2:]) for p in reversed(right[1:])] + right
    return top + _fringe(kind, variant, lean)


def _hime_right():
    return list(_cap_top()) + [(76, 120), (74, 152, "c"), (58, 152, "c"), (58, 84)]


def _hl_band(y, thick, rx):
    """The shine across the crown: tapered arcs following the head's roundness, broken where
    the locks part."""
    out = []
    for a0, a1 in ((-62, -34), (-26, 2), (10, 40)):
        pts = []
        for i in range(7):
            a = math.radians(a0 + (a1 - a0) * i / 6)
            pts.append((rx * math.sin(a), y - 18 * math.cos(a) + 18))
        out.append(stroke_shape(pts, thick))
    return out


def _strands(outlines, ys, count, width, color):
    out = []
    for o in outlines:
        xs = [p[0] for p in o]
        x0, x1 = min(xs), max(xs)
        y0 = min(p[1] for p in o)
        y1 = max(p[1] for p in o)
        for i in range(count):
            x = x0 + (x1 - x0) * (i + 1) / (count + 1)
            out.append(stroke_shape([(x * 0.9, y0 + (y1 - y0) * ys[0]),
                                     (x, y0 + (y1 - y0) * 0.5),
                                     (x * 1.04, y0 + (y1 - y0) * ys[1])], width))
    return lined(out, color)


def _outside(outlines, frag, cid="bo", box=None):
    """frag drawn only outside the given outlines, within box (by default the outlines' own,
    with a margin)."""
    xs = [p[0] for o in outlines for p in o]
    ys = [p[1] for o in outlines for p in o]
    if box is None:
        box = box_pts(min(xs) - 60, min(ys) - 60, max(xs) - min(xs) + 120, max(ys) - min(ys) + 120)
    d = "".join(path_d(p) for p in [box] + [list(reversed(wound(o))) for o in outlines])
    return ('<clipPath id="%s"><path d="%s" clip-rule="evenodd"/></clipPath>'
            '<g clip-path="url(#%s)">%s</g>' % (cid, d, cid, frag))


def back(style):
    kind, _, lean = STYLES[style - 1]
    cut = cut_of(style)
    outs = [wound(o) for o in back_outlines(kind, lean, cut)]
    color = shapes(outs, HAIR)
    # Highlights (long shine streaks) and stripes (coloured locks) down each long lock of the
    # hair, clipped to it; small curls and ties carry none of their own.
    hl, st = [], []
    for o in outs:
        xs = [p[0] for p in o]
        ys = [p[1] for p in o]
        cx = (min(xs) + max(xs)) / 2
        w = max(xs) - min(xs)
        y0, y1 = min(ys), max(ys)
        if y1 - y0 < 60:
            continue
        for f in (-0.25, 0.22):
            hl.append(stroke_shape([(cx + w * f, y0 + (y1 - y0) * 0.3),
                                    (cx + w * f * 1.1, y0 + (y1 - y0) * 0.55),
                                    (cx + w * f, y0 + (y1 - y0) * 0.8)], max(3, w * 0.07)))
        for f in (-0.36, 0.05, 0.36):
            st.append(stroke_shape([(cx + w * f, y0 - 4), (cx + w * f * 1.2, (y0 + y1) / 2),
                                    (cx + w * f, y1 + 4)], max(4, w * 0.12)))
    hl_frag = clipped("hc", outs, shapes(hl, HL))
    st_frag = clipped("sc", outs, shapes(st, STRIPES))
    big = [o for o in outs if max(p[1] for p in o) - min(p[1] for p in o) >= 60]
    small = [o for o in outs if o not in big]
    plaits = big[1:] if kind == "braids" else []
    big = [o for o in big if o not in plaits]
    # A curly mass is ringed by its curls, so its own shadow and light would draw an arc
    # inside the hair; the curls carry its shading.
    sh = (shapes(outs, BACK_SHADOW) +
          (soft_shade("bs", big, dx=4, dy=3) if kind != "curly" else "") +
          clipped("bl", outs, _strands(big, (0.2, 0.95), 3, 2.2, STRAND)))
    if small:
        # Curls and ties: shaded each, outlined only where they stand out of the mass.
        sh += soft_shade("bt", small, dx=3, dy=3, light=None, rim=False)
        mass = [o for o in big]
        hull = box_pts(-300, -120, 600, 620)
        rims = "".join(line_ring(o, 1.6, LINE) for o in small)
        sh += clipped("br", [hull], '<g>%s</g>' % rims) if not mass else _outside(mass, rims)
    if plaits:
        # The plaits come out from under the mass: shaded and outlined all along below it, with
        # their crossings and ties drawn as lines (with their pale side, so they read in black
        # hair too).
        creases, ties = [], []
        for side in (1, -1):
            _, c, band, strands = _braid(BRAIDS[cut], side)
            creases += [stroke_shape(p, 2.4) for p in c] + [stroke_shape(p, 1.6) for p in strands]
            ties.append(band)
        sh += _outside(big, soft_shade("bp", plaits, dx=3, dy=3) + lined(creases, LINE) +
                       "".join(shape(t, DEEP) + line_ring(t, 1.2, LINE) for t in ties),
                       "bp", box_pts(-300, -120, 600, 620))
    if kind == "drills":
        dark, light = [], []
        for s in (1, -1):
            x, top, length, w0 = DRILLS[cut][:4]
            d, li = _drill_turns(s * x, top, length, w0)
            dark += d
            light += li
        sh += shapes(dark, DEEP) + shapes(light, LIGHT)
    return {"hair_color": color, "hair_hl": hl_frag, "hair_stripes": st_frag, "hair_shades": sh}


def bangs(style):
    back_kind, cut, _ = STYLES[style - 1]
    lock = lock_of(style)
    o = wound(fringe_outline(cut, lock))
    color = shape(o, HAIR)
    # Highlights run down the locks from the crown, fine streaks like the back hair's, so that
    # they read as lightened strands of the hair and not as shapes laid on it.
    hl = [stroke_shape([(x * 0.5, 10), (x * 0.88, 42), (x, 100)], 7) for x in (-50, -20, 12, 44)]
    for s in (1, -1):
        hl.append(stroke_shape([(s * 61, 88), (s * 66, 124), (s * 63, lock - 6)], 5))
    hl_frag = clipped("hc", [o], shapes(hl, HL))
    locks = []
    for x in (-40, -8, 26):
        locks.append(stroke_shape([(x * 0.6, 8), (x * 0.95, 40), (x, 90)], 13))
    for s in (1, -1):
        locks.append(stroke_shape([(s * 64, 70), (s * 68, 120), (s * 64, lock + 2)], 9))
    st_frag = clipped("sc", [o], shapes(locks, STRIPES))
    lines = []
    for x in (-46, -30, -14, 2, 18, 34, 50):
        lines.append(stroke_shape([(x * 0.5, 14), (x * 0.85, 40), (x * 0.98, 74)], 2.2))
    for s in (1, -1):
        lines.append(stroke_shape([(s * 62, 90), (s * 67, 124), (s * 64, lock - 10)],
                                  2.0))
    # The fringe casts a soft shadow just under its edge onto the brow, which gives it depth.
    face = face_outline()
    cast = clipped("bc", [face], shapes([moved(o, 1, 5), o], (90, 40, 50, 0.16), evenodd=True))
    # A soft sheen round the crown keeps dark hair from looking flat (the highlights layer is
    # off at the start).
    sheen = clipped("bh", [o], shapes(_hl_band(31, 9, 60), (255, 255, 255, 0.13)))
    sh = (cast + soft_shade("bs", [o], dx=4, dy=4) + clipped("bl", [o], lined(lines, STRAND)) +
          sheen)
    return {"bang_color": color, "bang_hl": hl_frag, "bang_stripes": st_frag, "bang_shades": sh}
