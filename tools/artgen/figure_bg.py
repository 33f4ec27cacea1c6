"""The stage's backgrounds and the maker's logo, in the stage's own coordinates (0..540).

`bg01` holds nine pictures; `bg02` is a plain colour (`bg02_color`, tinted by the background
palette) under a translucent pattern (`bg02_shades`) that reads over any colour.
"""
import math

from figure_geom import (shape, shapes, ellipse, circle, ellipse_pts, box_pts, stroke_shape,
                         n1, rect, wound, rotated)

W = 540
FLOOR_Y = 518  # where the figure's soles stand on the stage


def _grad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%s" stop-color="%s"/>' % (n1(o), c) for o, c in stops)
    return ('<defs><linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
            '</defs>' % (gid, x1, y1, x2, y2, s))


def _sky(gid, top, bottom, h=540):
    return (_grad(gid, [(0, top), (1, bottom)]) +
            '<rect x="0" y="0" width="540" height="%d" fill="url(#%s)"/>' % (h, gid))


def _ground_shadow():
    return ellipse(270, FLOOR_Y + 2, 64, 9, (40, 20, 60, 0.18))


def _cloud(cx, cy, s, color=(255, 255, 255, 0.92)):
    return shapes([ellipse_pts(cx - 26 * s, cy, 22 * s, 15 * s, 10),
                   ellipse_pts(cx, cy - 10 * s, 26 * s, 20 * s, 10),
                   ellipse_pts(cx + 26 * s, cy, 22 * s, 15 * s, 10),
                   box_pts(cx - 40 * s, cy, 80 * s, 14 * s)], color)


def _tree(cx, base, s, leaf="#5fb95a", trunk="#8d5a3b"):
    return (rect(cx - 7 * s, base - 70 * s, 14 * s, 70 * s, trunk) +
            shapes([ellipse_pts(cx, base - 100 * s, 40 * s, 36 * s, 10),
                    ellipse_pts(cx - 26 * s, base - 78 * s, 28 * s, 24 * s, 10),
                    ellipse_pts(cx + 26 * s, base - 78 * s, 28 * s, 24 * s, 10)], leaf) +
            ellipse(cx - 12 * s, base - 112 * s, 14 * s, 9 * s, (255, 255, 255, 0.18)))


def _star5(cx, cy, r, color):
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.42
        a = math.radians(-90 + i * 36)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a), "c"))
    return shape(pts, color)


def _sparkle(cx, cy, r, color):
    return shape([(cx, cy - r, "c"), (cx + r * 0.22, cy - r * 0.22, "c"), (cx + r, cy, "c"),
                  (cx + r * 0.22, cy + r * 0.22, "c"), (cx, cy + r, "c"),
                  (cx - r * 0.22, cy + r * 0.22, "c"), (cx - r, cy, "c"),
                  (cx - r * 0.22, cy - r * 0.22, "c")], color)


def _rand(seed):
    """A small fixed sequence of pseudo-random numbers (deterministic art)."""
    x = seed * 2654435761 % 4294967296
    while True:
        x = (1103515245 * x + 12345) % 2147483648
        yield x / 2147483648.0


def picture(k):
    out = []
    if k == 1:    # bedroom
        out.append(rect(0, 0, 540, 400, "#ffe3ec"))
        out.append(shapes([box_pts(x, 0, 18, 400) for x in range(10, 540, 54)],
                          (255, 255, 255, 0.45)))
        out.append(rect(0, 400, 540, 140, "#d9a77c"))
        out.append(shapes([box_pts(0, y, 540, 2) for y in range(420, 540, 26)], (120, 70, 40, 0.25)))
        out.append(rect(330, 70, 150, 170, "#ffffff", 6) + rect(340, 80, 130, 150, "#bfe6ff"))
        out.append(_cloud(390, 140, 0.6) + rect(402, 80, 6, 150, "#ffffff") +
                   rect(340, 150, 130, 6, "#ffffff"))
        out.append(shape([(320, 60, "c"), (360, 60, "c"), (350, 250), (330, 250)], "#ff9ebb") +
                   shape([(450, 60, "c"), (490, 60, "c"), (480, 250), (460, 250)], "#ff9ebb"))
        out.append(rect(40, 120, 130, 10, "#b07a52") + rect(50, 90, 20, 30, "#7ec8e3") +
                   rect(74, 80, 16, 40, "#ffd54f") + rect(94, 96, 24, 24, "#f48fb1") +
                   circle(140, 106, 14, "#a5d6a7"))
        out.append(ellipse(270, 500, 220, 34, "#c8a2e0") + ellipse(270, 500, 180, 24, "#d9bdf0"))
    elif k == 2:  # park
        out.append(_sky("s", "#8fd3ff", "#e8f7ff", 400))
        out.append(circle(440, 90, 40, "#fff3a0") + circle(440, 90, 56, (255, 243, 160, 0.35)))
        out.append(_cloud(120, 90, 1.0) + _cloud(320, 150, 0.7))
        out.append(shape([(0, 360), (140, 300), (300, 340), (420, 290), (540, 330), (540, 540, "c"),
                          (0, 540, "c")], "#8ed36f"))
        out.append(shape([(0, 420), (200, 380), (540, 410), (540, 540, "c"), (0, 540, "c")],
                         "#72c257"))
        out.append(_tree(70, 420, 1.2) + _tree(470, 410, 1.0, "#4fae57"))
        out.append(shape([(230, 540, "c"), (250, 400), (290, 400), (330, 540, "c")], "#e9d7a8"))
        for i, (x, y) in enumerate(((150, 470), (390, 480), (120, 510), (430, 520))):
            out.append(circle(x, y, 5, ["#ff7aa2", "#ffd54f", "#ffffff", "#ff7aa2"][i]))
    elif k == 3:  # beach
        out.append(_sky("s", "#6ec6ff", "#d6f1ff", 330))
        out.append(circle(110, 100, 46, "#fff59d"))
        out.append(rect(0, 300, 540, 90, "#35a8d8"))
        out.append(shapes([box_pts(x, y, 40, 3) for x, y in ((60, 320), (240, 340), (400, 316),
                                                             (160, 366), (380, 372))],
                          (255, 255, 255, 0.55)))
        out.append(shape([(0, 380), (270, 366), (540, 384), (540, 540, "c"), (0, 540, "c")],
                         "#f7deaa"))
        out.append(rect(446, 200, 12, 190, "#a0703c"))
        out.append(shapes([rotated(ellipse_pts(452 + 40 * math.cos(a), 200 + 16 * math.sin(a),
                                               46, 11, 10), math.degrees(a), 452, 200)
                           for a in (0.3, 1.2, 2.1, 2.9, 3.6)], "#4caf50"))
        out.append(shape([(60, 470), (90, 440), (120, 470)], "#ff8a65") + circle(420, 480, 8, "#ffffff"))
    elif k == 4:  # night city
        out.append(_sky("s", "#1b1b4b", "#5b3d8f"))
        out.append(circle(430, 90, 36, "#fff8d0") + circle(446, 80, 32, "#2a2260"))
        r = _rand(4)
        for i in range(40):
            out.append(circle(next(r) * 540, next(r) * 300, 1 + next(r) * 1.8,
                              (255, 255, 255, 0.5 + next(r) * 0.5)))
        xs = 0
        r2 = _rand(44)
        while xs < 540:
            w = 40 + next(r2) * 50
            h = 100 + next(r2) * 160
            out.append(rect(xs, 430 - h, w - 4, h + 110, "#2c2456"))
            for wy in range(int(440 - h), 420, 20):
                for wx in range(int(xs) + 8, int(xs + w) - 12, 14):
                    if next(r2) > 0.5:
                        out.append(rect(wx, wy, 6, 8, (255, 214, 102, 0.85)))
            xs += w
        out.append(rect(0, 470, 540, 70, "#1a1538"))
    elif k == 5:  # cherry blossoms
        out.append(_sky("s", "#ffe9f3", "#fff8fb"))
        out.append(rect(0, 420, 540, 120, "#d9f2c7"))
        for cx, base, s in ((60, 430, 1.5), (480, 430, 1.4)):
            out.append(rect(cx - 10 * s, base - 160 * s, 20 * s, 160 * s, "#7a4b3a"))
            out.append(shapes([ellipse_pts(cx + dx * s, base - 180 * s + dy * s, 50 * s, 40 * s, 10)
                               for dx, dy in ((0, 0), (-40, 30), (40, 30), (-20, -30), (24, -26))],
                              "#ffb7d0"))
        r = _rand(5)
        for i in range(30):
            out.append(ellipse(next(r) * 540, next(r) * 520, 5, 3, "#ff9ebb", next(r) * 180))
    elif k == 6:  # castle
        out.append(_sky("s", "#c9b6ff", "#ffe0f0"))
        out.append(_cloud(90, 120, 0.8) + _cloud(440, 70, 0.6))
        out.append(shape([(0, 420), (270, 390), (540, 420), (540, 540, "c"), (0, 540, "c")],
                         "#9ccc65"))
        c = "#f4e9ff"
        out.append(rect(150, 210, 240, 200, c))
        for x in (120, 230, 390):
            out.append(rect(x, 150 if x == 230 else 190, 50 if x != 230 else 80, 230, c))
            out.append(shape([(x - 8, 150 if x != 230 else 110, "c"), (x + (25 if x != 230 else 40),
                                                                      70 if x != 230 else 30, "c"),
                              (x + (58 if x != 230 else 88), 150 if x != 230 else 110, "c")],
                             "#9575cd"))
        out.append(shape([(245, 410, "c"), (245, 340), (270, 320), (295, 340), (295, 410, "c")],
                         "#7e57c2"))
        out.append(shapes([box_pts(x, 240, 14, 22) for x in (180, 340, 140, 405)], "#b39ddb"))
        out.append(rect(0, 400, 540, 4, (255, 255, 255, 0)))
    elif k == 7:  # under the sea
        out.append(_sky("s", "#3ec1d3", "#1a5f9e"))
        out.append(shape([(0, 460), (270, 440), (540, 470), (540, 540, "c"), (0, 540, "c")],
                         "#f3dba0"))
        for x, h, c in ((60, 200, "#2e9e5b"), (100, 140, "#43b581"), (470, 180, "#2e9e5b")):
            pts = [(x - 8, 470)]
            for i in range(6):
                pts.append((x + (10 if i % 2 else -10), 470 - h * (i + 1) / 6))
            pts += [(x + 8, 470)]
            out.append(shape(stroke_shape(pts[1:-1], 18), c))
        r = _rand(7)
        for i in range(22):
            x, y, rr = next(r) * 540, next(r) * 440, 3 + next(r) * 8
            out.append(circle(x, y, rr, (255, 255, 255, 0.25)) +
                       circle(x - rr * 0.3, y - rr * 0.3, rr * 0.3, (255, 255, 255, 0.6)))
        out.append(shape([(380, 300), (410, 280), (440, 300), (410, 320)], "#ffb74d") +
                   shape([(440, 300), (456, 288), (456, 312)], "#ffb74d"))
    elif k == 8:  # concert stage
        out.append(rect(0, 0, 540, 540, "#2a1030"))
        for x in range(120, 420, 30):
            out.append(rect(x, 0, 14, 440, (255, 60, 120, 0.14)))
        out.append(shape([(0, 0, "c"), (120, 0, "c"), (80, 440), (0, 440, "c")], "#b0183d") +
                   shape([(420, 0, "c"), (540, 0, "c"), (540, 440, "c"), (460, 440)], "#b0183d"))
        out.append(shape([(200, 0, "c"), (340, 0, "c"), (420, 540, "c"), (120, 540, "c")],
                         (255, 250, 210, 0.22), smooth=False))
        out.append(rect(0, 440, 540, 100, "#5d3a24") + rect(0, 440, 540, 8, "#8a5a3a"))
        r = _rand(8)
        for i in range(14):
            out.append(_sparkle(next(r) * 540, next(r) * 400, 5 + next(r) * 6,
                                (255, 230, 150, 0.85)))
    else:         # snowy day
        out.append(_sky("s", "#a9d8ff", "#eef8ff"))
        out.append(shape([(0, 380), (180, 330), (360, 370), (540, 320), (540, 540, "c"),
                          (0, 540, "c")], "#ffffff"))
        for x, base, s in ((60, 400, 1.2), (480, 380, 1.0), (130, 360, 0.7)):
            for j in range(3):
                out.append(shape([(x - (46 - j * 10) * s, base - j * 36 * s, "c"),
                                  (x, base - (80 + j * 36) * s, "c"),
                                  (x + (46 - j * 10) * s, base - j * 36 * s, "c")], "#2e7d5b"))
        r = _rand(9)
        for i in range(40):
            out.append(circle(next(r) * 540, next(r) * 500, 2 + next(r) * 3, (255, 255, 255, 0.9)))
        out.append(rect(0, 480, 540, 60, (200, 225, 255, 0.4)))
    out.append(_ground_shadow())
    return "".join(out)


PLAIN_COLORS = ["#ffd3e2", "#cde9ff", "#fff0b8"]


def plain_color(k):
    return rect(0, 0, 540, 540, PLAIN_COLORS[k - 1])


def plain_shades(k):
    out = []
    if k == 1:    # polka dots
        dots = []
        for r, y in enumerate(range(20, 540, 44)):
            for x in range((r % 2) * 22 + 10, 560, 44):
                dots.append(ellipse_pts(x, y, 9, 9, 8))
        out.append(shapes(dots, (255, 255, 255, 0.38)))
    elif k == 2:  # diagonal stripes
        bands = []
        for i in range(-12, 14):
            x = i * 48
            bands.append([(x, 0, "c"), (x + 22, 0, "c"), (x + 22 + 540, 540, "c"),
                          (x + 540, 540, "c")])
        out.append(shapes(bands, (255, 255, 255, 0.3), smooth=False))
    else:         # sunburst with sparkles
        rays = []
        for i in range(16):
            a0 = math.radians(i * 22.5)
            a1 = math.radians(i * 22.5 + 11)
            rays.append([(270, 250, "c"), (270 + 800 * math.cos(a0), 250 + 800 * math.sin(a0), "c"),
                         (270 + 800 * math.cos(a1), 250 + 800 * math.sin(a1), "c")])
        out.append('<clipPath id="c"><rect x="0" y="0" width="540" height="540"/></clipPath>'
                   '<g clip-path="url(#c)">%s</g>' % shapes(rays, (255, 255, 255, 0.32),
                                                             smooth=False))
        for x, y, r in ((70, 80, 12), (460, 120, 9), (90, 380, 8), (470, 420, 12), (300, 60, 7)):
            out.append(_sparkle(x, y, r, (255, 255, 255, 0.8)))
    # A soft floor so the figure stands on something, and a darker rim at the edges.
    out.append(rect(0, 440, 540, 100, (60, 30, 80, 0.08)))
    out.append(_ground_shadow())
    return "".join(out)


# --- The maker's logo ---------------------------------------------------------------------

LOGO_AT = (12, 504)
# Frames over which the shine sweeps, and where it starts and ends (x in the logo).
LOGO_SWEEP = (24, 72, -10, 118)

# Letters on a 3 x 5 grid: each letter is a list of cells (column, row) that are filled.
_FONT = {
    "P": ["111", "101", "111", "100", "100"],
    "L": ["100", "100", "100", "100", "111"],
    "U": ["101", "101", "101", "101", "111"],
    "M": ["10001", "11011", "10101", "10001", "10001"],
    "V": ["101", "101", "101", "101", "010"],
    "E": ["111", "100", "110", "100", "111"],
    "X": ["101", "101", "010", "101", "101"],
}


def _word(text, x0, y0, cell):
    rects = []
    x = x0
    for ch in text:
        rows = _FONT[ch]
        for r, row in enumerate(rows):
            for c, v in enumerate(row):
                if v == "1":
                    rects.append(box_pts(x + c * cell, y0 + r * cell, cell + 0.3, cell + 0.3))
        x += (len(rows[0]) + 1) * cell
    return rects


def logo_mark():
    plate = '<rect x="0" y="0" width="128" height="26" rx="13" fill="#ffffff" fill-opacity="0.78"/>'
    plum = (circle(14, 14, 8.5, "#7b3fa0") + ellipse(11, 11, 3, 2, (255, 255, 255, 0.5)) +
            shape([(14, 6), (19, 1, "c"), (23, 4, "c")], "#5fb95a"))
    letters = shapes(_word("PLUMVEX", 28, 6, 2.8), "#5a2a7a", smooth=False)
    return plate + plum + letters


def logo_shine():
    return shape([(6, 2, "c"), (16, 2, "c"), (10, 24, "c"), (0, 24, "c")], (255, 255, 255, 0.7),
                 smooth=False)
