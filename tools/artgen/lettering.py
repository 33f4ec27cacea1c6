"""Letters as outlines: every <text> of the art becomes a <path> of DejaVu Sans glyphs.

A drawing shown as an image cannot load a font, and no phone has the one the game is set in, so
no art file may hold text: the letters are laid out here, once, from the font files of Debian's
fonts-dejavu-core, and written as plain filled paths. Layout is the font's own advances with its
pair kerning (what a text renderer applies by default), the baseline at y and the anchor at x.
The numbers are rounded to a hundredth of a pixel, so the same text always writes the same bytes.
"""
import html
import re
import sys

try:
    from fontTools.ttLib import TTFont
    from fontTools.pens.svgPathPen import SVGPathPen
    from fontTools.pens.transformPen import TransformPen
except ModuleNotFoundError:
    # Debian's python3-fonttools lives beside the system's python, which another python on the
    # path does not look in.
    sys.path.append("/usr/lib/python3/dist-packages")
    try:
        from fontTools.ttLib import TTFont
        from fontTools.pens.svgPathPen import SVGPathPen
        from fontTools.pens.transformPen import TransformPen
    except ModuleNotFoundError:
        sys.exit("artgen: fontTools is missing; tools/install-deps installs python3-fonttools")

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
FACES = {"normal": "DejaVuSans.ttf", "bold": "DejaVuSans-Bold.ttf"}
FAMILIES = {"DejaVu Sans", "DejaVu Sans, sans-serif"}
# What a <text> of the generator may say; anything else would be dropped without a word.
KNOWN = {"x", "y", "font-family", "font-size", "font-weight", "fill", "fill-opacity", "text-anchor"}


def _num(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Face:
    def __init__(self, path):
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.hmtx = self.font["hmtx"]
        self.upem = self.font["head"].unitsPerEm
        self.kerning = self._pairs()

    def _pairs(self):
        """The pair adjustments of the font's kern feature, as {(left, right): x advance}.
        Within one lookup the first subtable that holds a pair decides; lookups add up."""
        pairs = {}
        if "GPOS" not in self.font:
            return pairs
        gpos = self.font["GPOS"].table
        lookups = sorted({i for fr in gpos.FeatureList.FeatureRecord if fr.FeatureTag == "kern"
                          for i in fr.Feature.LookupListIndex})
        for li in lookups:
            lookup = gpos.LookupList.Lookup[li]
            subtables = [(lookup.LookupType, st) for st in lookup.SubTable]
            subtables = [(st.ExtensionLookupType, st.ExtSubTable) if kind == 9 else (kind, st)
                         for kind, st in subtables]
            found = {}
            for kind, st in subtables:
                if kind != 2:
                    continue
                if st.Format == 1:
                    for first, pset in zip(st.Coverage.glyphs, st.PairSet):
                        for rec in pset.PairValueRecord:
                            adv = getattr(rec.Value1, "XAdvance", 0) or 0
                            found.setdefault((first, rec.SecondGlyph), adv)
                elif st.Format == 2:
                    c1, c2 = st.ClassDef1.classDefs, st.ClassDef2.classDefs
                    seconds = {}
                    for g, k in c2.items():
                        seconds.setdefault(k, []).append(g)
                    for first in st.Coverage.glyphs:
                        row = st.Class1Record[c1.get(first, 0)]
                        for k2, rec in enumerate(row.Class2Record):
                            adv = getattr(rec.Value1, "XAdvance", 0) or 0
                            for second in seconds.get(k2, []) if k2 else []:
                                found.setdefault((first, second), adv)
            for pair, adv in found.items():
                if adv:
                    pairs[pair] = pairs.get(pair, 0) + adv
        return pairs

    def layout(self, s):
        """(glyph name, x in font units) of each letter, and the line's advance."""
        out, x, prev = [], 0, None
        for ch in s:
            name = self.cmap.get(ord(ch))
            if name is None:
                raise ValueError("the font has no letter %r" % ch)
            if prev is not None:
                x += self.kerning.get((prev, name), 0)
            out.append((name, x))
            x += self.hmtx[name][0]
            prev = name
        return out, x

    def outline(self, s, x, y, size, anchor):
        placed, width = self.layout(s)
        k = size / self.upem
        left = x - {"start": 0, "middle": width * k / 2, "end": width * k}[anchor]
        pen = SVGPathPen(self.glyphs, ntos=_num)
        for name, gx in placed:
            self.glyphs[name].draw(TransformPen(pen, (k, 0, 0, -k, left + gx * k, y)))
        return pen.getCommands()


_faces = {}


def face(weight):
    if weight not in FACES:
        raise ValueError("no face for font-weight %r" % weight)
    if weight not in _faces:
        _faces[weight] = Face(FONT_DIR + FACES[weight])
    return _faces[weight]


_TEXT = re.compile(r"<text\b([^>]*)>([^<]*)</text>")
_ATTR = re.compile(r'([\w:-]+)="([^"]*)"')


def _path(match):
    attrs = dict(_ATTR.findall(match.group(1)))
    unknown = set(attrs) - KNOWN
    if unknown:
        raise ValueError("a text says what the outlines cannot keep: %s" % sorted(unknown))
    family = attrs.get("font-family", "DejaVu Sans")
    if family not in FAMILIES:
        raise ValueError("no font for font-family %r" % family)
    d = face(attrs.get("font-weight", "normal")).outline(
        html.unescape(match.group(2)), float(attrs.get("x", 0)), float(attrs.get("y", 0)),
        float(attrs.get("font-size", 16)), attrs.get("text-anchor", "start"))
    paint = ' fill="%s"' % attrs.get("fill", "#000000")
    if "fill-opacity" in attrs:
        paint += ' fill-opacity="%s"' % attrs["fill-opacity"]
    return '<path d="%s"%s/>' % (d, paint)


def outline_texts(fragment):
    """The fragment with each <text> element turned into the path of its letters."""
    return _TEXT.sub(_path, fragment)
