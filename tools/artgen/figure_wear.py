"""Garments: underwear, tops, bottoms, skirts, shoes and socks, fitted to the figure of
figure_body. Each style is a row of a table of parameters; the outlines are built from the
body's edges so that every garment sits on the figure at both zooms.

The first colour layer carries the garment's whole shape, the second its trim or pattern, and
the shading layer translucent shadows, lights, folds and outlines that read over any colour.
"""
import math

from figure_body import (TORSO_EDGE, ARM_OUT, ARM_IN, LEG_OUT, LEG_IN, ANKLE_Y, SOLE_Y,
                         KNEE_Y, arm, hand)
from figure_geom import (shape, shapes, ellipse, circle, ring, line_ring, moved, mirrored, sym, box_pts,
                         clipped, stroke_shape, soft_shade, lerp_table, wound, ellipse_pts, offset,
                         rotated, path_d, n1, SHADOW, DEEP, LINE, LIGHT, SHINE)

G = 2.5  # how far cloth stands off the skin


def both(pts):
    """The right-side outline and its mirror image on the left."""
    return [wound(pts), wound(mirrored(pts))]


def _shade(cid, outlines, lit):
    """soft_shade of the outlines; an outline paired in lit with another is lit as that one
    would be and outlined as itself."""
    lit = [(o, l) for o, l in lit if any(o is x for x in outlines)]
    plain = [o for o in outlines if not any(o is a for a, _ in lit)]
    out = soft_shade(cid, plain) if plain else ""
    for i, (o, l) in enumerate(lit):
        out += _clip_all("%sl%d" % (cid, i), [o], soft_shade("%sm%d" % (cid, i), [l], rim=False))
        out += line_ring(wound(o), 1.6, LINE)
    return out


def cloth(c1_outlines, c1, c2_frag, shade_id, extra_shade="", c2_outlines=None, over=None,
          lit=(), on_top=None):
    """The three layers of a garment from its outlines: color01 the whole shape, color02 the
    given fragment, shades the soft shading of both plus extra lines.

    over: the outlines among c1_outlines that lie over the others (sleeves over the bodice):
    the shading of the others stops at them, so that the cloth on top is opaque.
    lit: (outline, outline it is shaded as) pairs: a neckline cut square into the bodice would
    cast its shadow and light as hard-edged boxes, so the bodice is shaded as if uncut.
    on_top: outlines of the second colour that lie over the first's edge (a bow on the
    neckline): the first's line work stops at them."""
    if over:
        under = [o for o in c1_outlines if o not in over]
        sh = outside("%so" % shade_id, over, _shade(shade_id, under, lit)) + \
            soft_shade(shade_id + "s", over)
    else:
        sh = _shade(shade_id, c1_outlines, lit)
    if on_top:
        sh = outside("%st" % shade_id, on_top, sh)
    if c2_outlines:
        sh += soft_shade(shade_id + "b", c2_outlines, dx=3, dy=3, light=None, line_w=1.2)
    return shapes([wound(o) for o in c1_outlines], c1), c2_frag, sh + extra_shade


def outside(cid, outlines, frag):
    """frag drawn only outside the given outlines."""
    box = box_pts(-400, -200, 800, 900)
    d = "".join(path_d(p) for p in [box] + [list(reversed(wound(o))) for o in outlines])
    return ('<clipPath id="%s"><path d="%s" clip-rule="evenodd"/></clipPath>'
            '<g clip-path="url(#%s)">%s</g>' % (cid, d, cid, frag))


def clear_of_arms(cid, y0, frag):
    """frag with the arms and hands below y0 cut out of it. The arms hang in front of whatever
    is worn below the waist, so a skirt or a dress cut round them leaves the skin (its own
    outline included) in front, as a glove in front of the skirt is. The cut stays a hair inside
    the skin's edge, so no seam of what lies under shows between them; above y0 (the sleeves,
    the shoulders under a bodice) the garment stays whole."""
    # One path a clip, its parts wound so that the non-zero rule adds them up: the box and the
    # band above y0 one way, the limbs the other, so a limb counts out only below y0. (Clips of
    # several shapes are not combined alike by every renderer.)
    keep = [box_pts(-400, -200, 800, 900), box_pts(-400, -200, 800, y0 + 200)]
    for k, limb in enumerate((arm, hand)):
        cut = keep + [list(reversed(wound(offset(limb(s), 0.4)))) for s in (1, -1)]
        frag = ('<clipPath id="%s%d"><path d="%s"/></clipPath><g clip-path="url(#%s%d)">%s</g>'
                % (cid, k, "".join(path_d(p) for p in cut), cid, k, frag))
    return frag


def item_clear_of_arms(art, y0):
    return {layer: clear_of_arms("ca", y0, frag) for layer, frag in art.items()}


def fold(pts, w=2.2, color=SHADOW):
    return shape(stroke_shape(pts, w), color)


def item(part, c1, c2, sh):
    return {part + "_color01": c1, part + "_color02": c2, part + "_shades": sh}


# --- Underwear ------------------------------------------------------------------------------

def bra(style):
    half = [(0, 196), (8, 186), (22, 180), (38, 184), (44, 196), (43, 212), (30, 214),
            (14, 212), (0, 206)]
    o = sym(half)
    strap = [(20, 182), (24, 172, "c"), (28, 172, "c"), (25, 183)]
    art = (shapes([o] + both(strap), "#ffffff") +
           shapes([o], (255, 182, 206, 1)) +
           shape(stroke_shape([(4, 199), (12, 190), (24, 188), (34, 192)], 1.6), DEEP) +
           shape(stroke_shape([(-4, 199), (-12, 190), (-24, 188), (-34, 192)], 1.6), DEEP) +
           shapes(both([(20, 182), (24, 172, "c"), (28, 172, "c"), (25, 183)]), "#f48fb1") +
           line_ring(o, 1.4, LINE) + circle(0, 202, 3, "#ffffff") +
           shape(stroke_shape([(-30, 209), (0, 211), (30, 209)], 2), LIGHT))
    return {"bra": art}


def panties(style):
    half = [(0, 274), (34, 272), (41, 280), (36, 290), (20, 302), (9, 314), (0, 316)]
    o = sym(half)
    art = (shapes([o], (255, 182, 206, 1)) +
           clipped("pw", [o], shapes([box_pts(-40, 272, 80, 5)], "#f48fb1")) +
           shape(stroke_shape([(10, 300), (14, 310), (18, 300)], 1.5), SHADOW) +
           line_ring(o, 1.4, LINE) + circle(0, 278, 2.6, "#ffffff"))
    return {"panties": art}


# --- Tops ---------------------------------------------------------------------------------

def tx(y):
    return lerp_table(TORSO_EDGE, y) + G


def arm_out(y):
    return lerp_table(ARM_OUT, y) + G


def arm_in(y):
    return lerp_table(ARM_IN, y) - G


NECKS = {
    # center (0, y) and where the neckline meets the shoulder
    "crew": [(0, 178), (15, 169)],
    "v": [(0, 206, "c"), (14, 168)],
    "scoop": [(0, 196), (20, 180), (22, 170)],
    "boat": [(0, 177), (30, 173)],
    "turtle": [(0, 147), (12, 147, "c"), (13, 166)],
    "square": [(0, 194, "c"), (17, 194, "c"), (17, 171, "c")],
    "collar": [(0, 184, "c"), (13, 167)],
    "halter": [(0, 200), (12, 186), (10, 160, "c"), (15, 160, "c")],
    "off": [(0, 196), (30, 192)],
    "strap": [(0, 196), (30, 192)],
}


def top_outline(neck, sleeve, hem, flare):
    pts = list(NECKS[neck])
    if neck in ("off", "strap"):
        pts += [(46, 198), (46, 214)]
    elif neck == "halter":
        pts += [(30, 192), (44, 204)]
    elif sleeve in ("none",):
        pts += [(30, 174), (42, 196, "c"), (46, 212)]
    else:
        pts += [(36, 175), (47, 184), (47, 214)]
    ys = [236, 252, 272, 290]
    for y in ys:
        if y < hem - 6:
            pts.append((tx(y) + flare * max(0, (y - 236)) / max(1, hem - 236), y))
    hx = tx(min(hem, 300)) + flare
    pts += [(hx, hem, "c"), (hx * 0.5, hem + 2), (0, hem + 2)]
    return sym(pts)


def sleeve_outline(sleeve, neck):
    """Right sleeve outline, or None."""
    ends = {"cap": 196, "short": 214, "puff": 212, "elbow": 252, "long": 300, "bell": 300}
    if sleeve not in ends:
        return None
    y1 = ends[sleeve]
    puff = 7 if sleeve == "puff" else 0
    top = 190 if neck == "off" else 176
    # The sleeve's head runs over the shoulder and into the bodice, so no skin shows between;
    # a puff rises above the shoulder in a round cap.
    out = [(34, top - 3), (46, top - 3)] if neck != "off" else [(40, top), (52, top + 1)]
    if puff:
        out.append((56, top + 1) if neck != "off" else (61, top + 6))
        if neck == "off":
            out[0:2] = [(38, top - 2), (50, top - 5)]
    for y in (190, 204, 222, 246, 272, 290):
        if top + 6 < y < y1 - 4:
            out.append((arm_out(y) + puff * (1 if y < 206 else 0), y))
    fl = 8 if sleeve == "bell" else (3 if sleeve == "puff" else 0)
    out += [(arm_out(y1) + fl, y1, "c"), (arm_in(max(y1, 206)) - fl * 0.6, y1 + 1, "c")]
    for y in (272, 246, 222):
        if 206 < y < y1 - 4:
            out.append((arm_in(y), y))
    out.append((38, 200))
    return out


def _clip_all(cid, outlines, frag):
    return clipped(cid, [wound(o) for o in outlines], frag)


def _span(outlines):
    xs = [p[0] for o in outlines for p in o]
    return min(xs) - 3, max(xs) - min(xs) + 6


def _bands(y0, y1, step, h, x0=-120, w=240):
    out = []
    y = y0
    while y < y1:
        out.append(box_pts(x0, y, w, h))
        y += step
    return out


def top_deco(deco, hem, neck, sleeve, sl, c2, outl):
    """(fragment of color02, outlines that color02 adds) for one decoration."""
    cid = "td"
    bx, bw = _span(outl)
    if deco == "hem_band":
        return _clip_all(cid, outl, shapes([box_pts(bx, hem - 9, bw, 14)], c2)), []
    if deco == "cuffs":
        outs = []
        if sl:
            y1 = max(p[1] for p in sl)
            outs = both([(arm_in(y1) - 2.5, y1 - 9, "c"), (arm_out(y1) + 1.5, y1 - 10, "c"),
                         (arm_out(y1) + 2, y1 + 2, "c"), (arm_in(y1) - 3, y1 + 2, "c")])
        return (shapes(outs, c2) +
                _clip_all(cid, outl, shapes([box_pts(bx, hem - 8, bw, 12)], c2))), outs
    if deco == "stripes":
        return _clip_all(cid, outl, shapes(_bands(186, hem + 4, 16, 7, bx, bw), c2)), []
    if deco == "dots":
        ds = []
        for r, y in enumerate(range(184, int(hem) + 4, 14)):
            for x in range(-60 + (r % 2) * 7, 70, 14):
                ds.append(ellipse_pts(x, y, 3.2, 3.2, 8))
        return _clip_all(cid, outl, shapes(ds, c2)), []
    if deco == "check":
        v = [box_pts(x, 150, 6, 200) for x in range(-66, 70, 14)]
        return _clip_all(cid, outl, shapes(_bands(182, hem + 4, 14, 6, bx, bw), c2) +
                         shapes(v, c2[:3] + (0.55,) if isinstance(c2, tuple) else c2,
                                )), []
    if deco == "collar":
        half = [(0, 184, "c"), (13, 167), (26, 174), (24, 190), (8, 192)]
        o = both(half)
        return shapes(o, c2), o
    if deco == "collar_buttons":
        half = [(0, 184, "c"), (13, 167), (26, 174), (24, 190), (8, 192)]
        o = both(half)
        btn = [ellipse_pts(0, y, 2.8, 2.8, 8) for y in range(200, int(hem) - 6, 16)]
        return shapes(o, c2) + shapes(btn, c2), o
    if deco == "sailor":
        half = [(0, 214, "c"), (13, 167), (40, 178, "c"), (40, 200, "c"), (18, 204)]
        o = both(half)
        bow = [(0, 210), (-14, 202, "c"), (-12, 220, "c"), (0, 214), (12, 220, "c"),
               (14, 202, "c")]
        return shapes(o, c2) + shape(bow, c2), o
    if deco == "tie":
        t = [(0, 184, "c"), (5, 188), (4, 194), (8, 236), (0, 246, "c"), (-8, 236), (-4, 194),
             (-5, 188)]
        half = [(0, 184, "c"), (13, 167), (24, 176), (20, 188), (6, 190)]
        o = both(half)
        return shapes(o + [wound(t)], c2), o + [t]
    if deco == "yoke":
        return _clip_all(cid, outl, shapes([box_pts(bx, 140, bw, 58)], c2)), []
    if deco == "panel":
        return _clip_all(cid, outl, shapes([box_pts(-12, 140, 24, 220)], c2)), []
    if deco == "bow":
        b = [(0, 196), (-16, 186, "c"), (-14, 206, "c"), (0, 199), (14, 206, "c"), (16, 186, "c")]
        k = ellipse_pts(0, 197, 4, 4, 8)
        tails = both([(2, 200), (8, 222, "c"), (4, 224, "c"), (0, 204)])
        return shapes([wound(b), k] + tails, c2), [b]
    if deco == "heart":
        h = [(0, 200), (8, 190), (16, 194), (14, 206), (0, 218, "c"), (-14, 206), (-16, 194),
             (-8, 190)]
        return shape(wound(h), c2), [h]
    if deco == "star":
        pts = []
        for i in range(10):
            r = 13 if i % 2 == 0 else 5.5
            a = -math.pi / 2 + i * math.pi / 5
            pts.append((r * math.cos(a), 214 + r * math.sin(a), "c"))
        return shape(wound(pts), c2), [pts]
    if deco == "flower":
        ps = [ellipse_pts(-18 + 7 * math.cos(a), 208 + 7 * math.sin(a), 5, 5, 8)
              for a in [i * math.pi * 2 / 5 for i in range(5)]]
        return shapes(ps, c2) + circle(-18, 208, 3.5, "#ffe27a"), []
    if deco == "flounce":
        pts = [(-52, 190)]
        for i in range(13):
            x = -48 + i * 8
            pts += [(x, 206 if i % 2 else 202)]
        pts += [(52, 190), (0, 186)]
        return shape(wound(pts), c2), [pts]
    if deco == "frill":
        pts = [(-46, hem - 6)]
        for i in range(12):
            pts.append((-42 + i * 7.6, hem + (8 if i % 2 else 4)))
        pts += [(46, hem - 6)]
        return shape(wound(pts), c2), [pts]
    if deco == "trim":
        outs = []
        if sl:
            y1 = max(p[1] for p in sl)
            outs = both([(arm_in(y1) - 10, y1 - 6, "c"), (arm_out(y1) + 9, y1 - 6, "c"),
                         (arm_out(y1) + 11, y1 + 3, "c"), (arm_in(y1) - 11, y1 + 3, "c")])
        vt = both([(0, 206), (14, 168), (19, 169), (3, 214)])
        return shapes(outs + vt, c2) + _clip_all(cid, outl, shapes(
            [box_pts(bx, hem - 7, bw, 10)], c2)), outs
    if deco == "diag":
        band = [(-60, 250, "c"), (40, 150, "c"), (60, 160, "c"), (-40, 272, "c")]
        return _clip_all(cid, outl, shape(band, c2)), []
    if deco == "sash":
        band = [(-60, 256, "c"), (60, 256, "c"), (60, 268, "c"), (-60, 268, "c")]
        bow = [(22, 262), (34, 252, "c"), (36, 274, "c")]
        return _clip_all(cid, outl, shape(band, c2)) + shape(bow, c2), [bow]
    if deco == "belt":
        band = box_pts(-60, 248, 120, 10)
        return (_clip_all(cid, outl, shape(band, c2)) +
                shapes([box_pts(-6, 246, 12, 14)], c2)), [box_pts(-6, 246, 12, 14)]
    if deco == "laces":
        pts = []
        for i, y in enumerate(range(200, 250, 8)):
            pts.append(stroke_shape([(-10, y), (0, y + 4), (10, y + 8)], 2.4))
            pts.append(stroke_shape([(10, y), (0, y + 4), (-10, y + 8)], 2.4))
        panel = [(-14, 196, "c"), (14, 196, "c"), (10, 256, "c"), (-10, 256, "c")]
        return shape(panel, c2) + shapes(pts, (255, 255, 255, 0.9)), [panel]
    if deco == "raglan":
        outs = []
        if sl:
            outs = both(sl)
        return shapes(outs, c2), outs
    if deco == "pocket":
        p = [(-24, 262, "c"), (24, 262, "c"), (30, 292, "c"), (-30, 292, "c")]
        hood = both([(10, 160), (30, 166), (38, 180), (28, 186), (12, 176)])
        return shapes([p] + hood, c2), [p] + hood
    if deco == "apron":
        a = [(-26, 200, "c"), (26, 200, "c"), (30, 262), (34, hem + 2, "c"), (-34, hem + 2, "c"),
             (-30, 262)]
        straps = both([(26, 200), (30, 178, "c"), (35, 178, "c"), (31, 202)])
        return shapes([wound(a)] + straps, c2), [a]
    if deco == "jacket":
        # A vest over the blouse: its fronts rise to points on the shoulders just inside the
        # blouse's neckline and stop a little above the blouse's hem, so the blouse frames it
        # all round (a vest outline standing past the blouse drew hollow tips in the hair).
        halfl = [(0, 208, "c"), (13, 175), (17, 172.5, "c"), (27, 175, "c"), (31, 190), (33, 214),
                 (tx(236) - 2, 236), (tx(hem - 3) - 2.5, hem - 3, "c"), (7, hem - 3, "c")]
        o = both(halfl)
        return _clip_all(cid, outl, shapes(o, c2)), o
    if deco == "jacket_open":
        # The shirt under the open jacket, up into the collar's V and no further.
        inner = [(0, 185, "c"), (12.5, 168.5, "c"), (16, 170, "c"), (12, hem + 2, "c"),
                 (-12, hem + 2, "c"), (-16, 170, "c"), (-12.5, 168.5, "c")]
        return _clip_all(cid, outl, shape(inner, c2)), [inner]
    if deco == "kimono":
        v = [(14, 168), (20, 170), (-6, 232, "c"), (-14, 232, "c")]
        obi = box_pts(-60, 240, 120, 18)
        return _clip_all(cid, outl, shapes([wound(v), obi], c2)), []
    if deco == "zigzag":
        pts = []
        for y in (200, 228, 256):
            z = [(-60, y)]
            for i in range(16):
                z.append((-60 + i * 8, y + (6 if i % 2 else 0), "c"))
            z += [(68, y), (68, y + 6), (-60, y + 6)]
            pts.append(z)
        return _clip_all(cid, outl, shapes([wound(p) for p in pts], c2, smooth=False)), []
    raise ValueError("no top decoration " + deco)


# (neckline, sleeves, hem y, flare at the hem, decoration, first colour, second colour)
TOPS = [
    ("crew", "short", 262, 2, "hem_band", "#7ec8e3", "#ffffff"),
    ("v", "long", 268, 2, "cuffs", "#e86f8a", "#ffd1dc"),
    ("scoop", "none", 258, 0, "stripes", "#ffffff", "#3e6fd8"),
    ("collar", "short", 264, 2, "collar_buttons", "#fff7e8", "#f0a8c0"),
    ("turtle", "long", 270, 3, "yoke", "#9b7fd1", "#e2d6ff"),
    ("off", "puff", 240, 4, "flounce", "#ffb3c6", "#ffffff"),
    ("halter", "none", 236, 0, "heart", "#ff5f7e", "#ffe066"),
    ("square", "puff", 262, 3, "bow", "#8fd694", "#ffffff"),
    ("boat", "elbow", 280, 4, "stripes", "#fdfdfd", "#cc3344"),
    ("crew", "long", 300, 6, "pocket", "#ffcf56", "#f08a24"),
    ("v", "none", 300, 14, "belt", "#4ec3b5", "#2d3a4a"),
    ("crew", "cap", 252, 2, "star", "#3a3f58", "#ffd447"),
    ("collar", "long", 296, 3, "tie", "#ffffff", "#c2185b"),
    ("scoop", "short", 250, 6, "dots", "#ff8c69", "#fff3e0"),
    ("v", "bell", 270, 6, "trim", "#b8e0ff", "#ffffff"),
    ("turtle", "none", 262, 0, "panel", "#222233", "#e0e0f0"),
    ("strap", "none", 330, 24, "sash", "#d8b4fe", "#7c3aed"),
    ("square", "long", 262, 2, "laces", "#6d4c41", "#ffe0b2"),
    ("crew", "elbow", 264, 2, "raglan", "#f5f5f5", "#546e7a"),
    ("off", "long", 262, 3, "stripes", "#ffe9a8", "#ff9f1c"),
    ("collar", "short", 262, 4, "sailor", "#ffffff", "#1f3b8c"),
    ("boat", "long", 250, 8, "cuffs", "#c5e1a5", "#689f38"),
    ("v", "short", 300, 4, "diag", "#ffd6e8", "#ff6fa8"),
    ("halter", "none", 300, 16, "hem_band", "#e53950", "#ffd1d9"),
    ("crew", "puff", 276, 8, "apron", "#2f2f46", "#ffffff"),
    ("scoop", "long", 262, 2, "check", "#c62828", (255, 236, 179, 1)),
    ("crew", "short", 248, 2, "jacket", "#fff3c4", "#e57373"),
    ("v", "long", 296, 8, "kimono", "#f8bbd0", "#ad1457"),
    ("crew", "short", 258, 2, "flower", "#e1f5fe", "#ff80ab"),
    ("collar", "long", 300, 5, "jacket_open", "#3949ab", "#ffffff"),
    ("turtle", "elbow", 262, 4, "zigzag", "#26a69a", "#ffeb3b"),
    ("strap", "none", 240, 2, "frill", "#fff0f5", "#ffb6c1"),
    ("boat", "puff", 330, 26, "hem_band", "#7e57c2", "#ffd54f"),
]


def tops(style):
    # Below its sleeves (below the bodice, where a top has none) a top that flares as far as
    # the arms, a dress, is cut round them.
    sl = sleeve_outline(TOPS[style - 1][1], TOPS[style - 1][0])
    y0 = max(236, max(p[1] for p in sl) + 4) if sl else 236
    return item_clear_of_arms(_tops(style), y0)


def _tops(style):
    """A top as it is cut, before it is fitted round the arms."""
    neck, sleeve, hem, flare, deco, c1, c2 = TOPS[style - 1]
    body = top_outline(neck, sleeve, hem, flare)
    sl = sleeve_outline(sleeve, neck)
    outl = [body] + (both(sl) if sl else [])
    if neck == "strap":
        outl += both([(18, 193), (24, 170, "c"), (28, 171, "c"), (24, 194)])
    frag2, outs2 = top_deco(deco, hem, neck, sleeve, sl, c2, outl)
    folds = (fold([(20, hem - 20), (24, hem - 8), (26, hem)]) +
             fold([(-22, hem - 16), (-26, hem - 6), (-27, hem)]) +
             fold([(-4, 232), (8, 240), (20, 236)], 1.8, LIGHT))
    if sl:
        y1 = max(p[1] for p in sl)
        if y1 > 230:
            folds += fold([(48, 236), (55, 244), (60, 246)]) + fold([(-48, 236), (-55, 244),
                                                                     (-60, 246)])
    lit = [(body, top_outline("crew", sleeve, hem, flare))] if neck == "square" else []
    c1f, c2f, shf = cloth(outl, c1, frag2, "ts", folds, outs2, over=both(sl) if sl else None,
                          lit=lit, on_top=outs2 if deco == "bow" else None)
    return item("tops", c1f, c2f, shf)


# --- Bottoms ------------------------------------------------------------------------------

def lx_out(y):
    return lerp_table(LEG_OUT, y) + G


def lx_in(y):
    return max(0.5, lerp_table(LEG_IN, y) - G)


def pants_outline(waist, hem, cut):
    """Trousers from waist to hem, both legs in one outline."""
    wide = {"straight": 3, "skinny": 0, "flare": 0, "wide": 10, "jogger": 3, "harem": 12}[cut]
    half = [(0, waist), (tx(waist) + 0.5, waist), (lx_out(290) + 1 + wide * 0.2, 290)]
    for y in (330, 370, 410, 440):
        if y < hem - 8:
            f = 0
            if cut == "flare" and y > KNEE_Y:
                f = (y - KNEE_Y) / 8.0
            if cut == "harem":
                f = 10 * math.sin(math.pi * min(1, (y - 290) / (hem - 290)))
            half.append((lx_out(y) + wide * (y - 290) / 160.0 + f, y))
    fo = {"flare": 12, "wide": 12, "harem": -1, "jogger": -1}.get(cut, 2)
    fi = {"flare": 8, "wide": 6, "harem": -2, "jogger": -1}.get(cut, 1)
    half += [(lx_out(hem) + fo, hem, "c"), (lx_in(hem) - fi, hem + 1, "c")]
    for y in (420, 380, 340):
        if y < hem - 8:
            half.append((lx_in(y) - (wide * 0.5 if cut in ("wide", "harem") else 0), y))
    half.append((0, 312))
    return sym(half)


def bottom_deco(deco, waist, hem, outl, c2):
    cid = "bd"
    bx, bw = _span(outl)
    if deco == "pockets":
        ps = both([(14, waist + 4), (30, waist + 4), (30, waist + 20, "c"), (22, waist + 26)])
        st = [stroke_shape([(x, waist + 30), (x + 1, hem - 4)], 1.6) for x in (24, -24)]
        return shapes(ps + st, c2), ps
    if deco == "cuff":
        return _clip_all(cid, outl, shapes([box_pts(bx, hem - 10, bw, 12)], c2)), []
    if deco == "patches":
        ps = both([(16, KNEE_Y - 12, "c"), (34, KNEE_Y - 12, "c"), (33, KNEE_Y + 10, "c"),
                   (15, KNEE_Y + 10, "c")])
        return shapes(ps, c2), ps
    if deco == "waistband":
        return _clip_all(cid, outl, shapes([box_pts(bx, waist - 2, bw, 14)], c2)), []
    if deco == "side_stripe":
        st = both([(lx_out(290) - 2, 286), (lx_out(290) + 1, 286), (lx_out(hem) + 8, hem),
                   (lx_out(hem) + 3, hem)])
        return _clip_all(cid, outl, shapes(st, c2, smooth=False)), []
    if deco == "jogger":
        cuffs = _clip_all(cid, outl, shapes([box_pts(bx, hem - 10, bw, 12),
                                             box_pts(bx, waist - 2, bw, 10)], c2))
        strings = both([(3, waist + 6), (6, waist + 6), (8, waist + 24), (5, waist + 24)])
        return cuffs + shapes(strings, c2), []
    if deco == "belt":
        b = _clip_all(cid, outl, shapes([box_pts(bx, waist - 1, bw, 9)], c2))
        buckle = box_pts(-6, waist - 3, 12, 13)
        return b + shape(buckle, "#f6d365"), [buckle]
    if deco == "buttons":
        bs = [ellipse_pts(x, y, 2.6, 2.6, 8) for x in (-12, 12) for y in (waist + 8, waist + 20)]
        return shapes(bs, c2) + _clip_all(cid, outl, shapes(
            [box_pts(bx, hem - 7, bw, 8)], c2)), []
    if deco == "side_buttons":
        bs = [ellipse_pts(s * (lx_out(y) - 4), y, 2.4, 2.4, 8)
              for s in (1, -1) for y in range(hem - 34, hem - 4, 10)]
        return shapes(bs, c2) + _clip_all(cid, outl, shapes(
            [box_pts(bx, waist - 1, bw, 7)], c2)), []
    if deco == "bib":
        bib = [(-22, 198, "c"), (22, 198, "c"), (24, waist + 4, "c"), (-24, waist + 4, "c")]
        straps = both([(16, 200), (30, 174, "c"), (37, 176, "c"), (24, 202)])
        pk = box_pts(-9, 212, 18, 14)
        return shapes([bib] + straps, c2) + shape(pk, (255, 255, 255, 0.55)), [bib] + straps
    if deco == "cargo":
        ps = both([(lx_out(350) - 14, 336, "c"), (lx_out(350) + 2, 336, "c"),
                   (lx_out(370) + 2, 368, "c"), (lx_out(370) - 14, 368, "c")])
        return shapes(ps, c2), ps
    if deco == "plaid":
        v = [box_pts(x, 250, 5, 140) for x in range(-50, 54, 12)]
        return _clip_all(cid, outl, shapes(_bands(262, hem, 12, 5, bx, bw) + v, c2)), []
    if deco == "sash":
        s = [(-44, waist - 2, "c"), (44, waist - 2, "c"), (44, waist + 12, "c"),
             (-44, waist + 12, "c")]
        tail = [(-20, waist + 6), (-10, waist + 40, "c"), (-2, waist + 36, "c"), (-12, waist + 6)]
        return _clip_all(cid, outl, shape(s, c2)) + shape(tail, c2), [tail]
    if deco == "stripes":
        return _clip_all(cid, outl, shapes(_bands(waist + 12, hem, 18, 7, bx, bw), c2)), []
    if deco == "suspenders":
        st = both([(14, waist + 2), (26, 176, "c"), (33, 177, "c"), (21, waist + 2)])
        return shapes(st, c2), st
    raise ValueError("no bottoms decoration " + deco)


# (waist y, hem y, cut, decoration, first colour, second colour)
BOTTOMS = [
    (262, 450, "straight", "pockets", "#4a74c9", "#f0c05a"),
    (262, 330, "straight", "cuff", "#9ccc65", "#ffffff"),
    (262, 450, "skinny", "patches", "#37474f", "#ff8a80"),
    (252, 458, "wide", "waistband", "#f3e5ab", "#b07a3c"),
    (266, 458, "flare", "side_stripe", "#7b5ea7", "#ffd54f"),
    (262, 448, "jogger", "jogger", "#9e9e9e", "#ffffff"),
    (268, 318, "straight", "belt", "#ef5350", "#5d4037"),
    (258, 415, "skinny", "side_buttons", "#ffffff", "#ec407a"),
    (262, 450, "straight", "bib", "#5c8dd6", "#5c8dd6"),
    (262, 450, "straight", "cargo", "#8d8a5b", "#5e5b35"),
    (262, 360, "straight", "plaid", "#d84315", (255, 224, 130, 1)),
    (260, 448, "harem", "sash", "#26c6da", "#ff7043"),
    (262, 452, "skinny", "stripes", "#212121", "#f06292"),
    (244, 452, "wide", "buttons", "#1a237e", "#fff8e1"),
    (262, 336, "straight", "suspenders", "#a1887f", "#e53935"),
]


def bottoms(style):
    waist, hem, cut, deco, c1, c2 = BOTTOMS[style - 1]
    o = pants_outline(waist, hem, cut)
    frag2, outs2 = bottom_deco(deco, waist, hem, [o], c2)
    folds = (fold([(6, waist + 18), (8, 300), (4, 308)], 1.6) +
             fold([(-6, waist + 18), (-8, 300), (-4, 308)], 1.6))
    if hem > KNEE_Y + 20:
        folds += fold([(14, KNEE_Y - 4), (22, KNEE_Y + 2), (32, KNEE_Y - 2)]) + fold(
            [(-14, KNEE_Y - 4), (-22, KNEE_Y + 2), (-32, KNEE_Y - 2)])
    c1f, c2f, shf = cloth([o], c1, frag2, "bs", folds, outs2)
    return item("bottoms", c1f, c2f, shf)


# --- Skirts -------------------------------------------------------------------------------

# (waist y, hem y, half width at the hem, kind, first colour, second colour)
SKIRTS = [
    (256, 320, 62, "band", "#ff7aa2", "#ffffff"),
    (256, 340, 66, "pleats", "#3f51b5", "#ffffff"),
    (256, 440, 80, "flowers", "#ffe082", "#ff6f91"),
    (256, 326, 92, "tutu", "#ff8fb8", "#ffd1e3"),
    (256, 370, 44, "slit", "#263238", "#e91e63"),
    (256, 380, 76, "tiers", "#a5d6a7", "#ffffff"),
]


def skirt_outline(waist, hem, w, kind):
    if kind == "tutu":
        pts = [(0, waist), (tx(waist), waist), (70, 292)]
        for i in range(9):
            x = w - i * (w / 8.5)
            pts.append((x, hem + (6 if i % 2 == 0 else -2)))
        pts.append((0, hem + 4))
        return sym(pts)
    if kind == "slit":
        return sym([(0, waist), (tx(waist), waist), (tx(285), 285), (w, hem - 6),
                    (w - 2, hem, "c"), (0, hem)])
    return sym([(0, waist), (tx(waist) + 1, waist), (tx(280) + 6, 280), (w, hem - 4),
                (w - 2, hem + 1, "c"), (w * 0.5, hem + 4), (0, hem + 4)])


def skirt(style):
    return item_clear_of_arms(_skirt(style), 0)


def _skirt(style):
    """A skirt as it is cut, before it is fitted round the arms."""
    waist, hem, w, kind, c1, c2 = SKIRTS[style - 1]
    o = skirt_outline(waist, hem, w, kind)
    bx, bw = _span([o])
    outs2 = []
    extra = ""
    if kind == "band":
        frag2 = _clip_all("sd", [o], shapes([box_pts(bx, waist - 2, bw, 10),
                                             box_pts(bx, hem - 8, bw, 6)], c2))
    elif kind == "pleats":
        frag2 = _clip_all("sd", [o], shapes([box_pts(bx, hem - 10, bw, 5),
                                             box_pts(bx, waist - 2, bw, 8)], c2))
        for i in range(-4, 5):
            x0 = i * 7.0
            x1 = i * (w / 4.6)
            extra += fold([(x0, waist + 8), (x0 + (x1 - x0) * 0.5, (waist + hem) / 2),
                           (x1, hem)], 2.4, DEEP)
    elif kind == "flowers":
        fl = []
        for r, y in enumerate(range(284, hem, 30)):
            for x in range(-70 + (r % 2) * 15, 80, 30):
                for a in range(5):
                    ang = a * 2 * math.pi / 5
                    fl.append(ellipse_pts(x + 5 * math.cos(ang), y + 5 * math.sin(ang), 4, 4, 6))
        frag2 = _clip_all("sd", [o], shapes(fl, c2))
        for s in (1, -1):
            extra += fold([(s * 20, 290), (s * 34, 370), (s * 42, 436)], 2.6)
    elif kind == "tutu":
        # The top layer of tulle is the first colour; the second is the frill of the layer
        # under it, which shows below its points.
        layer = skirt_outline(waist, hem - 14, w - 14, "tutu")
        frag2 = shapes([o, layer], c2, evenodd=True)
        outs2 = [layer]
        for i in range(-5, 6):
            extra += fold([(i * 5, waist + 6), (i * 12, hem - 16)], 2.0, LIGHT)
    elif kind == "slit":
        frag2 = _clip_all("sd", [o], shapes([box_pts(bx, waist - 2, bw, 12)], c2))
        extra += _clip_all("sl", [o], shape([(22, hem + 1), (26, 330, "c"), (30, hem + 1)], DEEP))
    else:
        tiers = []
        for y in (300, 340):
            tiers.append([(-120, y - 4, "c"), (120, y - 4, "c"), (120, y + 4, "c"),
                          (-120, y + 4, "c")])
        frag2 = _clip_all("sd", [o], shapes(tiers + [box_pts(bx, hem - 7, bw, 8)], c2))
        for y in (302, 342):
            extra += fold([(-60, y + 4), (0, y + 8), (60, y + 4)], 3.0)
    c1f, c2f, shf = cloth([o], c1, frag2, "ks", extra, outs2)
    return item("skirt", c1f, c2f, shf)


# --- Socks --------------------------------------------------------------------------------

def leg_cover(top, bottom=SOLE_Y + 1, g=1.2):
    """Right-leg outline from y=top down over the foot (for socks and boots)."""
    pts = [(lx_in(top) + G - g, top), (lx_out(top) - G + g, top)]
    for y in (330, 370, 410, 440):
        if top + 6 < y < ANKLE_Y - 6:
            pts.append((lerp_table(LEG_OUT, y) + g, y))
    pts += [(28 + g, ANKLE_Y - 6), (31 + g, 464), (35 + g, 474), (31, bottom, "c"),
            (12, bottom, "c"), (8.5 - g, 468)]
    for y in (420, 380, 340):
        if top + 6 < y < ANKLE_Y - 6:
            pts.append((lerp_table(LEG_IN, y) - g, y))
    return pts


SOCKS = [(436, "frill", "#ffffff", "#ff9ebb"), (392, "stripes", "#ffffff", "#4fc3f7"),
         (338, "band", "#2b2b3a", "#ff4d88")]


def socks(style):
    top, kind, c1, c2 = SOCKS[style - 1]
    o = both(leg_cover(top, SOLE_Y, 0.8))
    bx, bw = _span(o)
    if kind == "frill":
        fr = []
        for s in (1, -1):
            pts = [(s * (lx_in(top) + 1), top + 6)]
            for i in range(7):
                x = lx_in(top) + 1 + i * (lx_out(top) - lx_in(top) + 2) / 6
                pts.append((s * x, top - (4 if i % 2 else 1)))
            pts.append((s * (lx_out(top) + 1), top + 6))
            fr.append(wound(pts))
        frag2 = shapes(fr, c2)
        outs2 = fr
    elif kind == "stripes":
        frag2 = _clip_all("kd", o, shapes(_bands(top + 6, ANKLE_Y, 14, 6, bx, bw) +
                                          [box_pts(bx, 466, bw, 14)], c2))
        outs2 = []
    else:
        frag2 = _clip_all("kd", o, shapes([box_pts(bx, top - 2, bw, 10)], c2))
        outs2 = []
    c1f, c2f, shf = cloth(o, c1, frag2, "ks", "", outs2)
    return item("socks", c1f, c2f, shf)


# --- Shoes --------------------------------------------------------------------------------

def shoe_low(top=458, lift=0, toe=2.0, throat=0.0):
    """A low shoe around the right foot, sole at SOLE_Y + lift; throat dips the opening's
    edge over the instep, so that an open shoe shows the top of the foot."""
    b = SOLE_Y + 1 + lift
    pts = [(10, top), (27, top - 2), (31 + toe * 0.3, 464), (35 + toe, 473), (32 + toe, b, "c"),
           (10, b, "c"), (7.5, 470)]
    if throat:
        pts.insert(1, (18.5, top + throat))
    return pts


def toe_light(lift=0.0, toe=2.0):
    """The gloss on a shoe's toe cap, seen from the front."""
    return (ellipse(22 + toe * 0.5, SOLE_Y - 5 + lift, 6.5, 2.4, (255, 255, 255, 0.34)) +
            ellipse(20 + toe * 0.5, SOLE_Y - 5.5 + lift, 2.4, 1.1, (255, 255, 255, 0.5)))


def _sole(lift, c):
    """A sole that follows the shoe's foot: thin at the heel, rounder at the toe."""
    b = SOLE_Y
    return [[(7.5, b - 3), (22, b - 3.5), (34, b - 4.5), (37.5, b - 1 + lift * 0.5),
             (34, b + 2.5 + lift, "c"), (10, b + 2.5 + lift, "c"), (7, b + lift * 0.5)]]


# (kind, first colour, second colour)
SHOES = [
    ("sneakers", "#ffffff", "#ff5a79"),
    ("flats", "#ff8fab", "#ffffff"),
    ("maryjane", "#c62828", "#ffcdd2"),
    ("heels", "#212121", "#ffd54f"),
    ("ankle", "#8d6e63", "#ffe0b2"),
    ("knee", "#5d4037", "#d7a86e"),
    ("sandals", "#f5c16c", "#ff7043"),
    ("rain", "#ffd600", "#1e88e5"),
    ("loafers", "#4e342e", "#c9a227"),
    ("hightops", "#e53935", "#ffffff"),
    ("cowboy", "#e0609a", "#ffe3ee"),
    ("platform", "#ab47bc", "#f8bbd0"),
    ("bunny", "#fce4ec", "#f48fb1"),
    ("thigh", "#1c1c2a", "#9575cd"),
    ("clogs", "#26a69a", "#ffffff"),
]


def shoes(style):
    kind, c1, c2 = SHOES[style - 1]
    lift = 0
    extra = ""
    two = []   # right-side outlines of the second colour
    if kind in ("ankle", "knee", "rain", "hightops", "cowboy", "thigh"):
        top = {"ankle": 428, "knee": 384, "rain": 404, "hightops": 432, "cowboy": 396,
               "thigh": 330}[kind]
        main = leg_cover(top, SOLE_Y + 2, 3.0 if kind != "thigh" else 2.0)
        if kind == "rain":
            main[1] = (main[1][0] + 5, main[1][1])
            main[0] = (main[0][0] - 3, main[0][1])
        two = _sole(2, c2)
        extra += toe_light(-1.5, 3.0)
        if kind == "hightops":
            two += [[(8, 440, "c"), (14, 438), (14, 446, "c"), (8, 446)]]
            extra += "".join(shape(stroke_shape([(14, y), (20, y + 3), (26, y)], 1.8),
                                   (255, 255, 255, 0.8)) for y in (444, 452, 460))
        if kind == "cowboy":
            # The shaft's top dips to a V between two pulls, the toe runs to a point, and
            # stitched scrolls climb the shaft.
            mid = (lx_in(top) + lx_out(top)) / 2
            main[0] = main[0][:2] + ("c",)
            main[1] = (main[1][0] + 2, main[1][1] - 3, "c")
            main.insert(1, (mid, top + 11, "c"))
            i = next(j for j, p in enumerate(main) if p[1] == 474)
            main[i] = (main[i][0] + 1.5, 475)
            for y, w in ((408, 6), (422, 4.5)):
                two.append(stroke_shape([(mid - w, y - 2), (mid - w * 0.8, y + 5), (mid, y + 8),
                                         (mid + w * 0.8, y + 5), (mid + w, y - 2)], 2.6))
            extra += fold([(16, 440), (20, 446), (24, 440)], 1.8, LIGHT)
        if kind == "rain":
            two.append([(lx_in(top) - 3, top, "c"), (lx_out(top) + 8, top, "c"),
                        (lx_out(top) + 7, top + 8, "c"), (lx_in(top) - 2, top + 8, "c")])
        if kind == "knee":
            # A deep cuff turned down over the shaft, standing out from it, and a buckled strap
            # round the ankle.
            two.append([(lx_in(top) - 2, top - 1, "c"), (lx_out(top) + 6, top - 1, "c"),
                        (lx_out(top + 18) + 7, top + 18, "c"), (lx_in(top + 18) - 3, top + 18, "c")])
            two.append([(lx_in(440) - 2.5, 438, "c"), (lx_out(440) + 0.5, 437, "c"),
                        (lx_out(440) + 0.5, 443, "c"), (lx_in(440) - 2.5, 444, "c")])
            extra += shape(box_pts(22, 436, 5, 9), (255, 236, 150, 1)) + shape(
                box_pts(23.4, 437.6, 2.2, 5.8), (40, 20, 30, 0.8))
        if kind == "thigh":
            two.append([(lx_in(top) + 2, top, "c"), (lx_out(top) + 2, top, "c"),
                        (lx_out(top) + 2, top + 7, "c"), (lx_in(top) + 2, top + 7, "c")])
            two += _sole(3, c2)
            # Laced up the front from the instep to the top, the laces crossing all the way.
            for y in range(top + 14, 452, 14):
                c0 = (lerp_table(LEG_IN, y) + lerp_table(LEG_OUT, y)) / 2
                c1_ = (lerp_table(LEG_IN, y + 14) + lerp_table(LEG_OUT, y + 14)) / 2
                two.append(stroke_shape([(c0 - 5, y), (c1_, y + 7), (c1_ + 5, y + 14)], 2.6))
                two.append(stroke_shape([(c0 + 5, y), (c1_, y + 7), (c1_ - 5, y + 14)], 2.6))
        if kind == "ankle":
            two.append([(12, 430, "c"), (28, 430, "c"), (29, 437, "c"), (11, 437, "c")])
    else:
        # Each low shoe has a cut of its own, so that dyed black they still differ: ballet
        # flats cut low over the toes, Mary Janes with a strap over the bare instep, pumps cut
        # to a deep V and a long point, loafers high over the instep on a thick sole, and
        # platforms on a tall ridged sole.
        top = {"sneakers": 446, "flats": 465, "maryjane": 460, "heels": 460, "sandals": 466,
               "loafers": 451, "platform": 458, "bunny": 444, "clogs": 456}[kind]
        if kind == "platform":
            lift = 11
        throat = {"flats": 2.0, "maryjane": 3.5, "heels": 10.0, "loafers": 1.0, "platform": 3.5,
                  "clogs": 3.0}.get(kind, 0.0)
        main = shoe_low(top, lift, 2.5 if kind != "bunny" else 5, throat)
        if kind not in ("sandals", "bunny"):
            extra += toe_light(lift, 2.5)
        if kind == "sneakers":
            two = _sole(1, c2) + [[(20, 452), (30, 458), (32, 468), (26, 466)]]
            extra += "".join(shape(stroke_shape([(13, y), (19, y + 2), (25, y)], 1.6),
                                   (60, 60, 80, 0.6)) for y in (452, 458))
        elif kind == "flats":
            # A broad bow on the toe, its tails hanging.
            two = [[(20, 466), (28, 460, "c"), (29.5, 471, "c")],
                   [(20, 466), (12, 460, "c"), (10.5, 471, "c")],
                   [(19, 467), (16, 474, "c"), (19.5, 474), (20.5, 468)],
                   [(21, 467), (24, 474, "c"), (20.5, 474), (19.5, 468)]]
            extra += circle(20, 466, 2.2, (255, 255, 255, 0.9))
        elif kind == "maryjane":
            # The strap crosses the bare instep above the shoe, buttoned on the outside.
            two = [[(9, 452, "c"), (30, 451, "c"), (30.5, 456.5, "c"), (9.5, 457.5, "c")],
                   [(26, 455, "c"), (30.5, 455, "c"), (30.5, 462, "c"), (26.5, 462, "c")]]
            extra += circle(28.3, 454, 2.3, (255, 255, 255, 0.95))
        elif kind == "heels":
            # Pumps cut to a deep V over the toes and drawn out to a long point, a jewel at the
            # V; from the front the heel stands hidden behind the foot.
            main[1] = (20, top + throat, "c")
            main[4] = (40, 476)
            main[5] = (34, SOLE_Y + 1, "c")
            two = [[(16.5, 468.5), (20, 464, "c"), (23.5, 468.5), (20, 473, "c")]]
            extra += circle(19.2, 467.5, 1.2, (255, 255, 255, 0.9))
        elif kind == "sandals":
            # A thin sole under the bare foot, and straps that wrap it: round the ankle,
            # across the toes, and one down the instep between them.
            main = [(8, SOLE_Y - 3, "c"), (33, SOLE_Y - 4, "c"), (37, SOLE_Y), (35, SOLE_Y + 4, "c"),
                    (8, SOLE_Y + 4, "c")]
            two = [[(9, 449), (19, 450.5), (29, 449), (29.5, 454, "c"), (19, 455.5), (9, 454, "c")],
                   [(8.5, 466), (21, 464), (33, 466), (34, 470.5, "c"), (21, 469), (8.5, 471, "c")],
                   [(18.5, 454, "c"), (21.5, 454, "c"), (22, 465, "c"), (18, 465, "c")]]
        elif kind == "loafers":
            # A saddle strap with its slot, a seamed apron over the toes, and a thick sole.
            two = [[(10, 457, "c"), (30, 456, "c"), (31, 462, "c"), (10, 463, "c")]] + _sole(3, c2)
            extra += (shape(box_pts(16, 458.3, 8, 2.4), (30, 16, 24, 0.85)) +
                      shape(stroke_shape([(12.5, 463), (14, 470), (20, 472.5), (27, 470),
                                          (29, 463)], 1.6), (255, 255, 255, 0.45)))
        elif kind == "platform":
            two = _sole(lift, c2)
            extra += "".join(shape(stroke_shape([(9, y), (22, y + 0.6), (35, y)], 1.4), DEEP)
                             for y in (SOLE_Y + 3, SOLE_Y + 7))
        elif kind == "bunny":
            two = [[(12, 446), (8, 424), (14, 420), (18, 444)],
                   [(22, 446), (24, 422), (30, 424), (28, 446)]]
            extra += (circle(20, 462, 2.2, (30, 20, 40, 0.8)) +
                      circle(26, 462, 2.2, (30, 20, 40, 0.8)) +
                      ellipse(23, 467, 2.4, 1.6, (255, 120, 150, 0.9)))
        elif kind == "clogs":
            # Garden clogs: a row of airholes over the toes.
            two = _sole(4, c2)
            extra += "".join(circle(x, y, 1.3, DEEP) for x, y in
                             ((14, 462), (20, 460.5), (26, 462), (17, 466.5), (23, 466.5)))
            lift = 0
    outs1 = both(main)
    outs2 = []
    for t in two:
        outs2 += both(t)
    frag2 = shapes(outs2, c2)
    if kind == "bunny":
        c1f = shapes(outs1 + outs2, c1)
        frag2 = shapes([wound(scale_in(t, 0.6)) for t in outs2], c2)
    else:
        c1f = shapes(outs1, c1)
    sh = soft_shade("ss", outs1, dx=3, dy=3) + soft_shade("st", outs2, dx=2, dy=2, light=None,
                                                          line_w=1.1)
    sh += extra + "".join(shape(mirrored(stroke_shape_pts), DEEP) for stroke_shape_pts in [])
    if extra:
        # The details on the right foot are drawn for the left foot too.
        sh += _mirror_frag(extra)
    return item("shoes", c1f, frag2, sh)


def scale_in(pts, f):
    cx = sum(p[0] for p in pts) / len(pts)
    cy = sum(p[1] for p in pts) / len(pts)
    return [(cx + (p[0] - cx) * f, cy + (p[1] - cy) * f) + tuple(p[2:]) for p in pts]


def _mirror_frag(frag):
    return '<g transform="scale(-1 1)">%s</g>' % frag
