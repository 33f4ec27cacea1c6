"""Shape helpers for the figure: smooth closed outlines from a few control points, their
inward offsets (for outlines drawn as filled rings, which rasterise faster than strokes) and
small SVG element writers. Everything is plain arithmetic, so the output is deterministic.

A shape is a list of control points (x, y) or (x, y, "c") for a sharp corner; it is drawn as a
closed Catmull-Rom curve through the points.
"""
import math

from lib import fmt


def n1(v):
    """A coordinate as short text (one decimal)."""
    r = round(v, 1)
    if r == 0:
        r = 0.0
    return fmt(float(r))


def _pt(p):
    return p[0], p[1]


def _sharp(p):
    return len(p) > 2 and p[2] == "c"


def path_d(pts, closed=True, tension=1.0):
    """SVG path data of a smooth curve through pts (sharp where a point is marked "c")."""
    n = len(pts)
    if n < 2:
        return ""
    out = ["M%s %s" % (n1(pts[0][0]), n1(pts[0][1]))]
    last = n if closed else n - 1
    for i in range(last):
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else p2
        k = tension / 6.0
        if _sharp(p1):
            c1 = _pt(p1)
        else:
            c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        if _sharp(p2):
            c2 = _pt(p2)
        else:
            c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        out.append("C%s %s %s %s %s %s" % (n1(c1[0]), n1(c1[1]), n1(c2[0]), n1(c2[1]),
                                          n1(p2[0]), n1(p2[1])))
    if closed:
        out.append("Z")
    return "".join(out)


def poly_d(pts, closed=True):
    """SVG path data of straight segments through pts."""
    s = "M" + " L".join("%s %s" % (n1(p[0]), n1(p[1])) for p in pts)
    return s + ("Z" if closed else "")


def area(pts):
    a = 0.0
    for i in range(len(pts)):
        x1, y1 = pts[i][0], pts[i][1]
        x2, y2 = pts[(i + 1) % len(pts)][0], pts[(i + 1) % len(pts)][1]
        a += x1 * y2 - x2 * y1
    return a / 2.0


def offset(pts, d):
    """The control points moved d inwards (negative d: outwards) along their normals."""
    n = len(pts)
    sign = 1.0 if area(pts) > 0 else -1.0
    out = []
    for i in range(n):
        p0, p1, p2 = pts[(i - 1) % n], pts[i], pts[(i + 1) % n]
        tx, ty = p2[0] - p0[0], p2[1] - p0[1]
        ln = math.hypot(tx, ty) or 1.0
        # In screen coordinates (y down) a positive-area loop runs clockwise on screen, so its
        # inward normal is the tangent turned by +90 degrees.
        nx, ny = -ty / ln * sign, tx / ln * sign
        scale = 1.0
        if _sharp(p1):
            ax, ay = p1[0] - p0[0], p1[1] - p0[1]
            bx, by = p2[0] - p1[0], p2[1] - p1[1]
            la, lb = math.hypot(ax, ay) or 1, math.hypot(bx, by) or 1
            cosang = (ax * bx + ay * by) / (la * lb)
            half = math.acos(max(-1.0, min(1.0, cosang))) / 2
            scale = min(2.5, 1.0 / max(0.2, math.cos(half)))
        q = (p1[0] + nx * d * scale, p1[1] + ny * d * scale)
        out.append(q + (("c",) if _sharp(p1) else ()))
    return out


def moved(pts, dx=0.0, dy=0.0):
    return [(p[0] + dx, p[1] + dy) + tuple(p[2:]) for p in pts]


def scaled(pts, sx, sy=None, cx=0.0, cy=0.0):
    sy = sx if sy is None else sy
    return [(cx + (p[0] - cx) * sx, cy + (p[1] - cy) * sy) + tuple(p[2:]) for p in pts]


def mirrored(pts, cx=0.0):
    """The shape reflected about the vertical line x = cx (point order reversed, so the
    winding stays the same)."""
    return [(2 * cx - p[0], p[1]) + tuple(p[2:]) for p in reversed(pts)]


def rotated(pts, deg, cx=0.0, cy=0.0):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (p[0] - cx) * c - (p[1] - cy) * s, cy + (p[0] - cx) * s + (p[1] - cy) * c)
            + tuple(p[2:]) for p in pts]


def ellipse_pts(cx, cy, rx, ry, n=8, rot=0.0):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return rotated(pts, rot, cx, cy) if rot else pts


def sym(half, cx=0.0):
    """A shape symmetric about x = cx from its right half: points from the top centre, down
    the right side, to the bottom centre (x >= cx)."""
    left = [(2 * cx - p[0], p[1]) + tuple(p[2:]) for p in reversed(half[1:-1])]
    return list(half) + left


# --- SVG elements -------------------------------------------------------------------------

def fill_attr(color):
    """fill="..." (and fill-opacity for an (r, g, b, a) colour)."""
    if isinstance(color, tuple):
        r, g, b, a = color
        s = 'fill="#%02x%02x%02x"' % (r, g, b)
        if a < 1:
            s += ' fill-opacity="%s"' % fmt(float(round(a, 3)))
        return s
    return 'fill="%s"' % color


def shape(pts, color, smooth=True):
    d = path_d(pts) if smooth else poly_d(pts)
    return '<path d="%s" %s/>' % (d, fill_attr(color))


def shapes(list_of_pts, color, smooth=True, evenodd=False):
    """Several outlines as one path element (cheaper than many)."""
    d = "".join(path_d(p) if smooth else poly_d(p) for p in list_of_pts)
    rule = ' fill-rule="evenodd"' if evenodd else ""
    return '<path d="%s" %s%s/>' % (d, fill_attr(color), rule)


def ring(pts, width, color, smooth=True):
    """An outline of the shape drawn as a filled band just inside its edge."""
    return shapes([pts, offset(pts, width)], color, smooth, evenodd=True)


def line_ring(pts, width, color, smooth=True):
    """An outline with a thin pale line just inside it: the dark line reads over light colours,
    the pale one over dark colours, black included, so the edge never vanishes. The dark line
    straddles the edge, so that over black the pale line lies on the edge itself and reads as a
    drawn line, not as a glow set in from it."""
    out = width * LINE_OUT
    return (shapes([offset(pts, -out), offset(pts, width - out)], color, smooth, evenodd=True) +
            shapes([offset(pts, width - out), offset(pts, width - out + HALO_W)], HALO, smooth,
                   evenodd=True))


def lined(list_of_pts, color):
    """Dark strokes (folds, strands) with a pale copy just below each that shows where the dye
    under them is too dark for the strokes."""
    return shapes([moved(p, 0.6, 1.0) for p in list_of_pts], HALO) + shapes(list_of_pts, color)


def ellipse(cx, cy, rx, ry, color, rot=0.0):
    t = ' transform="rotate(%s %s %s)"' % (n1(rot), n1(cx), n1(cy)) if rot else ""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s%s/>' % (
        n1(cx), n1(cy), n1(rx), n1(ry), fill_attr(color), t)


def circle(cx, cy, r, color):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (n1(cx), n1(cy), n1(r), fill_attr(color))


def rect(x, y, w, h, color, rx=0):
    r = ' rx="%s"' % n1(rx) if rx else ""
    return '<rect x="%s" y="%s" width="%s" height="%s"%s %s/>' % (
        n1(x), n1(y), n1(w), n1(h), r, fill_attr(color))


def line(pts, width, color):
    """A stroked open curve; only for thin details where a filled shape would not do."""
    if isinstance(color, tuple):
        r, g, b, a = color
        c = 'stroke="#%02x%02x%02x" stroke-opacity="%s"' % (r, g, b, fmt(float(round(a, 3))))
    else:
        c = 'stroke="%s"' % color
    return '<path d="%s" fill="none" %s stroke-width="%s" stroke-linecap="round" ' \
           'stroke-linejoin="round"/>' % (path_d(pts, closed=False), c, n1(width))


def stroke_shape(pts, width):
    """A tapered filled stroke along an open curve: thick in the middle, pointed at the ends
    (a fold, a lash, a strand), as a closed outline."""
    n = len(pts)
    left, right = [], []
    for i in range(n):
        p0 = pts[max(0, i - 1)]
        p2 = pts[min(n - 1, i + 1)]
        tx, ty = p2[0] - p0[0], p2[1] - p0[1]
        ln = math.hypot(tx, ty) or 1.0
        nx, ny = -ty / ln, tx / ln
        t = i / (n - 1) if n > 1 else 0.5
        w = width / 2 * math.sin(math.pi * t) if 0 < i < n - 1 else 0.0
        left.append((pts[i][0] + nx * w, pts[i][1] + ny * w))
        right.append((pts[i][0] - nx * w, pts[i][1] - ny * w))
    return left + list(reversed(right))[1:-1]


def clipped(clip_id, clip_pts_list, body, smooth=True):
    """body clipped to the union of the given outlines."""
    d = "".join(path_d(p) if smooth else poly_d(p) for p in clip_pts_list)
    return ('<clipPath id="%s"><path d="%s"/></clipPath><g clip-path="url(#%s)">%s</g>'
            % (clip_id, d, clip_id, body))


def group(body, tx=0.0, ty=0.0, s=1.0, sx=None, sy=None):
    parts = []
    if tx or ty:
        parts.append("translate(%s %s)" % (n1(tx), n1(ty)))
    sx = s if sx is None else sx
    sy = s if sy is None else sy
    if sx != 1 or sy != 1:
        parts.append("scale(%s %s)" % (fmt(float(round(sx, 4))), fmt(float(round(sy, 4)))))
    if not parts:
        return body
    return '<g transform="%s">%s</g>' % (" ".join(parts), body)


def rgba(r, g, b, a):
    return (r, g, b, a)


# Shading colours that read over any tint, black and white included.
SHADOW = (46, 22, 64, 0.28)
DEEP = (40, 16, 56, 0.42)
LINE = (38, 18, 48, 0.62)
LIGHT = (255, 255, 255, 0.32)
SHINE = (255, 255, 255, 0.7)
BROAD_LIGHT = (255, 255, 255, 0.16)
# The pale side of every line, how wide it is, and how much of a dark line lies outside its
# shape.
HALO = (255, 255, 255, 0.5)
HALO_W = 0.8
LINE_OUT = 0.6


# --- Shapes for garments --------------------------------------------------------------------

def box_pts(x, y, w, h):
    """A rectangle as sharp-cornered control points."""
    return [(x, y, "c"), (x + w, y, "c"), (x + w, y + h, "c"), (x, y + h, "c")]


def wound(pts):
    """The outline turned so that it winds like every other (positive area), so that shapes of
    one path add up instead of cutting holes into each other."""
    return list(pts) if area(pts) > 0 else list(reversed(pts))


def lerp_table(table, y):
    """x at y on a polyline given as [(y, x), ...] sorted by y (held flat beyond its ends)."""
    if y <= table[0][0]:
        return table[0][1]
    for (y0, x0), (y1, x1) in zip(table, table[1:]):
        if y <= y1:
            t = (y - y0) / float(y1 - y0) if y1 != y0 else 0.0
            return x0 + (x1 - x0) * t
    return table[-1][1]


def soft_shade(cid, outlines, dx=5.0, dy=4.0, dark=SHADOW, light=LIGHT, line=LINE, line_w=1.6,
               rim=True):
    """Shading of a dyed surface made of the given outlines, translucent so that it reads over
    any colour: a shadow on the side away from the light (upper left), a soft light on the
    side towards it, and a thin dark outline."""
    out = []
    for i, o in enumerate(outlines):
        o = wound(o)
        # The shadow is the outline's box less the shifted outline, kept inside the outline. The
        # box need only hold the outline (its curves bulge a little past their points); a box
        # just around it keeps the area that is measured and rasterised small.
        xs, ys = [p[0] for p in o], [p[1] for p in o]
        m = 3
        big = box_pts(min(xs) - m, min(ys) - m, max(xs) - min(xs) + 2 * m, max(ys) - min(ys) + 2 * m)
        body = shapes([big, moved(o, -dx, -dy)], dark, evenodd=True)
        if light:
            # A broad light on the side towards the light turns the form, so that a dark or
            # strong dye still shows a rounded surface and not a flat cut-out.
            body += shapes([big, moved(o, dx * 2.2, dy)], BROAD_LIGHT, evenodd=True)
        out.append(clipped("%s%d" % (cid, i), [o], body))
        if rim:
            out.append(line_ring(o, line_w, line))
    return "".join(out)
