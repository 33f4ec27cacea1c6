"""The stage (`scenario`): the two backgrounds, the figure (`doll`) with its 27 parts and their
layers, and the maker's logo.

Every part's styles come from a drawer in one of the figure_* modules: drawer(style) gives a
dict from layer name to SVG fragment in the doll's own coordinates (see figure_body). A layer
class has one frame per style; its frame k places the drawing "<layer>_<kk>".
"""
import math
import re

import figure_acc
import figure_bg
import figure_body
import figure_face
import figure_hair
import figure_wear
from figure_geom import ellipse, n1, offset, path_d

# Where the figure stands on the stage at scale 1: its own origin at (270, 40), so the whole
# figure (y 10 to 478 in its own coordinates) fits the 540x540 stage, the soles on the floor.
FIGURE_X, FIGURE_Y = 270, 40
# The zoom doubles the doll about the doll's origin, so the origin is put FIGURE_DY above the
# figure's own: at scale 2 the head and chest (y -34 to 232) fill the stage, the tallest hat's
# crown (y -35) inside it, while scale 1 shows the figure where it stood.
FIGURE_DY = 36
DOLL_X, DOLL_Y = FIGURE_X, FIGURE_Y - FIGURE_DY


def _item(part):
    return [part + "_color01", part + "_color02", part + "_shades"]


# The parts bottom first, as they stack: wings and back hair behind the body, the back glove
# (the cuffs' lining) behind the arms, garments over the skin, the face over the collar, bangs
# over the brow and glasses, and the front glasses, hat and hair accessories on top.
# (part, layers bottom first or None for a part that is its own single drawing, frames, drawer)
PARTS = [
    ("wings", _item("wings"), 3, figure_acc.wings),
    ("hairs", ["hair_color", "hair_stripes", "hair_shades", "hair_hl"], 27, figure_hair.back),
    ("gloves_back", _item("gloves_back"), 6, figure_acc.gloves_back),
    ("body", ["body_color"], 1, figure_body.body),
    ("panties", None, 1, figure_wear.panties),
    ("bra", None, 1, figure_wear.bra),
    ("socks", _item("socks"), 3, figure_wear.socks),
    ("bottoms", _item("bottoms"), 15, figure_wear.bottoms),
    ("shoes", _item("shoes"), 15, figure_wear.shoes),
    ("skirt", _item("skirt"), 6, figure_wear.skirt),
    ("tops", _item("tops"), 33, figure_wear.tops),
    ("bag", _item("bag"), 3, figure_acc.bag),
    ("weapon", _item("weapon"), 6, figure_acc.weapon),
    ("gloves_front", _item("gloves_front"), 6, figure_acc.gloves_front),
    ("head", ["head_color"], 1, figure_body.head),
    ("eyes", ["eyes_white", "eyes_color", "eyes_shades"], 12, figure_face.eyes),
    ("eyebrows", ["eyebrows_color", "eyebrows_shades"], 6, figure_face.eyebrows),
    ("lips", None, 18, figure_face.lips),
    ("gem_nose", _item("gem_nose"), 3, figure_acc.gem_nose),
    ("masks", _item("masks"), 3, figure_acc.masks),
    ("glasses_back", _item("glasses_back"), 1, figure_acc.glasses_back),
    ("bangs", ["bang_color", "bang_stripes", "bang_shades", "bang_hl"], 27, figure_hair.bangs),
    ("gem_forehead", _item("gem_forehead"), 6, figure_acc.gem_forehead),
    ("gem", _item("gem"), 6, figure_acc.gem),
    ("ribbon", _item("ribbon"), 3, figure_acc.ribbon),
    ("hat", _item("hat"), 3, figure_acc.hat),
    ("glasses_front", _item("glasses_front"), 2, figure_acc.glasses_front),
]

PART_NAMES = [p[0] for p in PARTS]
_BY_NAME = {p[0]: p for p in PARTS}

BG01_FRAMES = 9
BG02_FRAMES = 3
LOGO_FRAMES = 90


def drawing_id(layer, style):
    return "%s_%02d" % (layer, style)


def _layers_of(part):
    name, layers, _, _ = _BY_NAME[part]
    return layers if layers else [name]


def part_art(part, style):
    """{layer: fragment} of one style of a part, layers bottom first."""
    name, layers, frames, drawer = _BY_NAME[part]
    if not 1 <= style <= frames:
        raise ValueError("%s has no style %d" % (part, style))
    art = dict(drawer(style))
    over = art.pop("_over", None)
    want = _layers_of(part)
    if sorted(art) != sorted(want):
        raise ValueError("%s style %d draws %s, wants %s" % (part, style, sorted(art), want))
    out = [(layer, art[layer]) for layer in want]
    if over is not None:
        # Untinted line work over a part's single colour layer (the skin), not a layer itself.
        if frames != 1:
            raise ValueError("%s: line work over the layers needs a part of one frame" % part)
        out.append(("_over", over))
    return out


def _uniq_ids(fragment, prefix):
    """The fragment with its own ids (clip paths) prefixed, so that it can stand beside copies
    of itself in one file."""
    ids = re.findall(r'id="([^"]+)"', fragment)
    for i in sorted(set(ids), key=len, reverse=True):
        fragment = fragment.replace('id="%s"' % i, 'id="%s%s"' % (prefix, i))
        fragment = fragment.replace("url(#%s)" % i, "url(#%s%s)" % (prefix, i))
    return fragment


def _part_file(name):
    # One file a layer: librsvg walks a whole document to draw one of its drawings, so small
    # files keep each new style quick to rasterise.
    return "fig_" + name


def _layer_class(m, cls_name, layer, styles, file):
    """A clip class whose frame k shows style k of one layer."""
    lc = m.clip_class(cls_name, frames=len(styles))
    for k, art in enumerate(styles, 1):
        did = drawing_id(layer, k)
        m.drawing(did, _uniq_ids(art[layer], did + "_"), file)
        lc.place(drawing=did, frames=k)
    return lc


def _on_doll(fragment):
    """A drawing in the figure's own coordinates moved onto the doll's."""
    return '<g transform="translate(0 %d)">%s</g>' % (FIGURE_DY, fragment)


def build_part(m, doll, part):
    name, layers, frames, _ = _BY_NAME[part]
    styles = [{layer: _on_doll(art) for layer, art in part_art(part, k)} for k in range(1, frames + 1)]
    over = styles[0].get("_over")
    if layers is None:
        # A part without layers is itself the drawing: its frames are its styles.
        _layer_class(m, "fig_" + name, name, styles, _part_file(part))
    else:
        cls = m.clip_class("fig_" + name)
        for layer in layers:
            _layer_class(m, "fig_" + layer, layer, styles, _part_file(layer))
            cls.place(clip_class="fig_" + layer, name=layer)
        if over is not None:
            did = name + "_lines"
            m.drawing(did, _uniq_ids(over, did + "_"), _part_file(part))
            cls.place(drawing=did)
    doll.place(clip_class="fig_" + name, name=name)


def build_backgrounds(m, scen):
    bg01 = m.clip_class("fig_bg01", frames=BG01_FRAMES)
    for k in range(1, BG01_FRAMES + 1):
        did = m.drawing(drawing_id("bg01", k), _uniq_ids(figure_bg.picture(k), "bg01_%02d_" % k),
                        "fig_bg01")
        bg01.place(drawing=did, frames=k)
    # bg02 itself never moves; it has the styles' frames too, its layers standing on all of
    # them, so that whichever frame it were put on it shows the same two layers.
    bg02 = m.clip_class("fig_bg02", frames=BG02_FRAMES)
    for layer, fn in (("bg02_color", figure_bg.plain_color), ("bg02_shades", figure_bg.plain_shades)):
        lc = m.clip_class("fig_" + layer, frames=BG02_FRAMES)
        for k in range(1, BG02_FRAMES + 1):
            did = drawing_id(layer, k)
            m.drawing(did, _uniq_ids(fn(k), did + "_"), "fig_bg02")
            lc.place(drawing=did, frames=k)
        bg02.place(clip_class="fig_" + layer, name=layer)
    # The stage opens on the plain background, the same one that reset leaves.
    scen.place(clip_class="fig_bg01", name="bg01", visible=False)
    scen.place(clip_class="fig_bg02", name="bg02")


def build_logo(m, scen):
    """The maker's logo in the stage's lower left corner: frame 1 is its resting look (what the
    saved picture shows); the animation sweeps a shine across it once and stops."""
    logo = m.clip_class("plumvex_logo", frames=LOGO_FRAMES, autoplay=True, stop_at_end=True)
    base = m.drawing("plumvex_logo_mark", figure_bg.logo_mark(), "fig_logo")
    logo.place(drawing=base)
    shine = m.drawing("plumvex_logo_shine", figure_bg.logo_shine(), "fig_logo")
    sweep = figure_bg.LOGO_SWEEP
    keys = [{"frame": sweep[0], "x": sweep[2], "alpha": 0}, {"frame": sweep[0] + 6, "alpha": 1},
            {"frame": sweep[1] - 6, "alpha": 1}, {"frame": sweep[1], "x": sweep[3], "alpha": 0}]
    logo.place(drawing=shine, frames=(sweep[0], sweep[1]), keys=keys)
    x, y = figure_bg.LOGO_AT
    scen.place(clip_class="plumvex_logo", name="plumvex_logo", x=x, y=y)


def build(m):
    doll = m.clip_class("fig_doll")
    for part in PART_NAMES:
        build_part(m, doll, part)
    scen = m.clip_class("scenario")
    build_backgrounds(m, scen)
    scen.place(clip_class="fig_doll", name="doll", x=DOLL_X, y=DOLL_Y)
    build_logo(m, scen)


# --- Option-button pictures ---------------------------------------------------------------

# The parts whose picture shows together: a hairstyle is back hair and bangs over a head, a
# pair of gloves is both layers, and so on. Each part's picture is framed on a fixed region of
# the doll (x, y, w, h) so that all options of one panel show at one scale.
_THUMB_GROUP = {
    "hairs": ["hairs", "head", "bangs"], "bangs": ["hairs", "head", "bangs"],
    "gloves_front": ["gloves_back", "gloves_front"], "gloves_back": ["gloves_back", "gloves_front"],
    "eyes": ["head", "eyes"], "eyebrows": ["head", "eyebrows"], "lips": ["head", "lips"],
    "masks": ["head", "eyes", "masks"], "glasses_front": ["head", "eyes", "glasses_front"],
    "glasses_back": ["head", "eyes", "glasses_back"], "gem_nose": ["head", "gem_nose"],
    "gem": ["head", "bangs", "gem"],
    "gem_forehead": ["head", "gem_forehead"],
}
_THUMB_VIEW = {
    "hairs": (-110, -10, 220, 230), "bangs": (-110, -10, 220, 230),
    "eyes": (-52, 84, 104, 40), "eyebrows": (-50, 64, 100, 30), "lips": (-28, 114, 56, 40),
    "tops": (-80, 160, 160, 210), "bottoms": (-60, 240, 120, 230), "skirt": (-80, 240, 160, 170),
    "shoes": (-45, 360, 90, 125), "socks": (-45, 280, 90, 205),
    "gloves_front": (30, 230, 70, 110), "gloves_back": (30, 230, 70, 110),
    "glasses_front": (-72, 70, 144, 70), "glasses_back": (-72, 70, 144, 70),
    "hat": (-110, -70, 220, 150), "ribbon": (-100, -20, 200, 120), "masks": (-72, 60, 144, 90),
    "wings": (-190, 100, 380, 300), "bag": (-100, 180, 200, 180), "gem": (34, 84, 64, 90),
    "gem_nose": (-14, 110, 28, 28), "gem_forehead": (-30, 40, 60, 60),
    "weapon": (-150, 100, 120, 370), "body": (-80, 160, 160, 320), "head": (-75, 20, 150, 140),
    "bra": (-50, 170, 100, 70), "panties": (-50, 250, 100, 70),
}


def _ink_box(fragments):
    """A box around what the fragments draw (control points included, so a little generous);
    clipped content and clip outlines are left out, since they never reach past their clip."""
    xs, ys = [], []
    for frag in fragments:
        mirror = "scale(-1 1)" in frag
        frag = re.sub(r"<clipPath.*?</clipPath>", "", frag)
        frag = re.sub(r'<g clip-path="[^"]*">.*?</g>', "", frag)
        pts = []
        for d in re.findall(r' d="([^"]+)"', frag):
            nums = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", d)]
            pts += list(zip(nums[0::2], nums[1::2]))
        for tag in re.findall(r"<(?:circle|ellipse)[^>]*>", frag):
            a = dict(re.findall(r'(\w+)="(-?[\d.]+)"', tag))
            rx = float(a.get("rx", a.get("r", 0)))
            ry = float(a.get("ry", a.get("r", 0)))
            cx, cy = float(a["cx"]), float(a["cy"])
            pts += [(cx - rx, cy - ry), (cx + rx, cy + ry)]
        for tag in re.findall(r"<rect[^>]*>", frag):
            a = dict(re.findall(r'(\w+)="(-?[\d.]+)"', tag))
            x, y = float(a.get("x", 0)), float(a.get("y", 0))
            pts += [(x, y), (x + float(a["width"]), y + float(a["height"]))]
        if mirror:
            pts += [(-x, y) for x, y in pts]
        xs += [p[0] for p in pts]
        ys += [p[1] for p in pts]
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)


def _union(a, b):
    if b is None:
        return a
    x0, y0 = min(a[0], b[0]), min(a[1], b[1])
    x1, y1 = max(a[0] + a[2], b[0] + b[2]), max(a[1] + a[3], b[1] + b[3])
    return x0, y0, x1 - x0, y1 - y0


# Parts framed on their own ink, and parts framed on one side of the figure (one glove, one
# earring) whatever they reach.
_THUMB_OWN_INK = {"shoes": 0, "bag": 0, "weapon": 0, "ribbon": 0, "gem_forehead": 0, "hat": 0,
                  "wings": 0, "tops": 150, "bottoms": 150, "skirt": 150, "socks": 110}
_THUMB_FIXED = {"gloves_front", "gloves_back", "gem"}
_THUMB_PLAIN = {"weapon": figure_acc._weapon, "wings": figure_acc._wings,
                "skirt": figure_wear._skirt, "tops": figure_wear._tops}
# Styles drawn in white, shown on a soft sky of their own in their option picture.
_THUMB_BACKING = {("wings", 2): (150, 172, 224, 0.55)}


# A long weapon lies across its picture, corner to corner, so that it shows half as big again.
_SLANT = 45


def _slanted(art):
    """The layers turned by _SLANT about their ink's centre, and the box of the turned ink."""
    ink = _ink_box([f for layer, f in art if not layer.endswith("_shades")])
    cx, cy = ink[0] + ink[2] / 2, ink[1] + ink[3] / 2
    c, s = math.cos(math.radians(_SLANT)), math.sin(math.radians(_SLANT))
    side = (ink[2] * c + ink[3] * s) / 2
    turned = (cx - side, cy - side, 2 * side, 2 * side)
    out = [(layer, '<g transform="rotate(%d %s %s)">%s</g>' % (_SLANT, n1(cx), n1(cy), f))
           for layer, f in art]
    return out, turned


# The bare limb a worn thing is shown on in its picture: (limb, its end, where the end's own
# outline starts, drawn for both sides), right side only.
_FOOT = (figure_body.leg_foot, None, 0, True)
_HAND = (figure_body.arm, figure_body.hand, 306, False)
_TORSO = (lambda side: figure_body.torso(), None, 0, False)


def _limb_of(part, style):
    if part in ("shoes", "socks"):
        return _FOOT
    if part == "gloves_front":
        return _HAND
    if part == "bag":
        # A satchel across the body, a purse or a tote in the hand.
        return _TORSO if style == 1 else _HAND
    return None


def _bare_limb(limb_spec, ink):
    """The limb a pair of shoes, socks, a glove or a bag is shown on, fading out upwards from
    the thing's top, so that an open shoe (a sandal's straps) sits on a foot and not in the
    air."""
    limb_of, end_of, joint, pair = limb_spec
    top = ink[1] if ink else joint
    r, g, b, a = figure_body.SKIN_LINE
    limb = limb_of(1)
    line = "#%02x%02x%02x" % (r, g, b)
    grads = "".join(
        '<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="0" y1="%s" x2="0" y2="%s">'
        '<stop offset="0" stop-color="%s" stop-opacity="0"/><stop offset="1" stop-color="%s" '
        'stop-opacity="%s"/></linearGradient>' % (gid, n1(top - 24), n1(top + 6), c, c, alpha)
        for gid, c, alpha in (("limbfade", figure_body.SKIN, 1), ("limbline", line, a)))
    paths = ('<path d="%s" fill="url(#limbfade)"/>'
             '<path d="%s" fill="url(#limbline)" fill-rule="evenodd"/>' % (
                 path_d(limb) + (path_d(end_of(1)) if end_of else ""),
                 path_d(limb) + path_d(offset(limb, 1.6))))
    clip = ""
    if end_of:
        # The end's own outline only past the joint, where it stands clear of the limb.
        end = end_of(1)
        clip = '<clipPath id="limbend"><path d="M-120 %sH120V520H-120Z"/></clipPath>' % n1(joint)
        paths += ('<g clip-path="url(#limbend)"><path d="%s" fill="url(#limbline)" '
                  'fill-rule="evenodd"/></g>' % (path_d(end) + path_d(offset(end, 1.6))))
    out = '<defs>%s%s</defs>%s' % (grads, clip, paths)
    return out + ('<g transform="scale(-1 1)">%s</g>' % paths if pair else "")


def _ear_view(ink):
    """An earring framed on the right ear, the ear and the drop both whole."""
    x0, y0 = 50.0, 86.0
    x1, y1 = 80.0, 124.0
    if ink:
        x1 = max(x1, ink[0] + ink[2] + 4)
        y1 = max(y1, ink[1] + ink[3] + 4)
    w, h = x1 - x0, y1 - y0
    side = max(w, h, 56.0)
    return x0 - (side - w) / 2, y0 - (side - h) / 2, side, side


_HAIR_VIEW = []


def _hair_view():
    """One square frame as wide as the widest hairstyle, so that the heads of all their
    pictures are one size; the longest hair runs on past the picture's foot."""
    if not _HAIR_VIEW:
        view = _THUMB_VIEW["hairs"]
        for k in range(1, _BY_NAME["hairs"][2] + 1):
            own = []
            for p in ("hairs", "bangs"):
                for layer, frag in part_art(p, min(k, _BY_NAME[p][2])):
                    if not layer.endswith(("_hl", "_stripes", "_shades", "_over")):
                        own.append(frag)
            view = _union(view, _ink_box(own))
        _HAIR_VIEW.append((view[0], view[1], view[2], view[2]))
    return _HAIR_VIEW[0]


def thumbnail_fragment(part, style, box):
    """An SVG fragment of one style of a part, in its default colours, fitted into box
    (x, y, w, h) and centred there. part is a part of the doll, or "bg01" / "bg02" for the
    backgrounds (style = frame). The fragment stands alone: its ids are its own."""
    bx, by, bw, bh = box
    if part in ("bg01", "bg02"):
        if part == "bg01":
            body = figure_bg.picture(style)
        else:
            body = figure_bg.plain_color(style) + figure_bg.plain_shades(style)
        vx, vy, vw, vh = 0, 0, 540, 540
        shown = [_uniq_ids(body, part + "_")]
    else:
        if part not in _BY_NAME:
            raise ValueError("no part " + part)
        view = _THUMB_VIEW[part]
        shown = []
        own = []
        # The parts a style is shown on, as the figure starts: an earring hangs from under
        # the starting hair's sidelock, as on the figure.
        shown_as_start = ("head", "body", "eyes") + (("bangs",) if part == "gem" else ())
        for p in _THUMB_GROUP.get(part, [part]):
            k = style if p == part or p not in shown_as_start else 1
            if p != part and p not in ("head", "body") and _BY_NAME[p][2] < k:
                k = _BY_NAME[p][2]
            art = part_art(p, k)
            if p in _THUMB_PLAIN:
                # Drawn as they are, without the lean, spread or cut round the arms they take
                # on the figure.
                plain = _THUMB_PLAIN[p](k)
                art = [(layer, plain[layer]) for layer, _ in art]
            if p == "weapon":
                art, turned = _slanted(art)
            # A bag in the hand is cut round the fingers; it is measured whole.
            inked = dict(figure_acc._bag(k)) if p == "bag" else dict(art)
            for layer, frag in art:
                if layer.endswith(("_hl", "_stripes")):
                    continue  # off until the player switches them on
                shown.append(_uniq_ids(frag, "%s_%s_" % (p, layer)))
                frag = inked[layer]
                if (p == part or p not in shown_as_start) and not layer.endswith(
                        ("_shades", "_over")):
                    own.append(frag)
        limb = _limb_of(part, style)
        if limb:
            shown.insert(0, _bare_limb(limb, _ink_box(own)))
        if part in _THUMB_OWN_INK:
            # Framed on themselves, with a margin; garments never closer than a set size, so
            # that a crop top is not blown up to the size of a dress.
            ink = _ink_box(own) or view
            if part == "weapon":
                ink = turned
            pad = max(ink[2], ink[3]) * 0.12 + 2
            vx, vy, vw, vh = ink[0] - pad, ink[1] - pad, ink[2] + 2 * pad, ink[3] + 2 * pad
            least = _THUMB_OWN_INK[part]
            if vw < least:
                vx, vw = vx - (least - vw) / 2, least
            if vh < least:
                vy, vh = vy - (least - vh) / 2, least
        elif part == "gem":
            vx, vy, vw, vh = _ear_view(_ink_box(own))
        elif part in _THUMB_FIXED:
            vx, vy, vw, vh = view
        elif part in ("hairs", "bangs"):
            vx, vy, vw, vh = _hair_view()
        else:
            # A style that reaches past the part's usual frame is shown whole, a little smaller.
            vx, vy, vw, vh = _union(view, _ink_box(own))
    if (part, style) in _THUMB_BACKING:
        # White art on the light option tile needs a ground of its own to read.
        shown.insert(0, ellipse(vx + vw / 2, vy + vh / 2, vw * 0.5, vh * 0.46,
                                _THUMB_BACKING[(part, style)]))
    s = min(bw / vw, bh / vh)
    tx = bx + (bw - vw * s) / 2 - vx * s
    ty = by + (bh - vh * s) / 2 - vy * s
    prefix = "t%s_%d_%s_%s_" % (part, style, n1(bx).replace(".", "p").replace("-", "m"),
                                n1(by).replace(".", "p").replace("-", "m"))
    body = _uniq_ids("".join(shown), prefix)
    clip = "%sbox" % prefix
    return ('<clipPath id="%s"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>'
            '<g clip-path="url(#%s)"><g transform="translate(%s %s) scale(%s)">%s</g></g>' % (
                clip, n1(bx), n1(by), n1(bw), n1(bh), clip, n1(tx), n1(ty),
                ("%.4f" % s).rstrip("0").rstrip("."), body))
