"""Building blocks of the art generator: the manifest being built and the SVG files it refers to.

Every module of the generator gets one Manifest and adds clip classes and drawings to it.
Output is deterministic: the same calls in the same order write the same bytes.

Coordinates: every drawing is written in the local coordinates of the clip it is placed in
(y grows downwards, logical pixels of the 540x960 portrait screen). An item's x/y/sx/sy place
the child's origin in its parent.
"""
import json
import os

import lettering

# The screen, in logical pixels. Rows from top to bottom: the stage (also the saved picture),
# the category bar, the style panel, the palette, the banner strip.
SCREEN_W, SCREEN_H = 540, 960
STAGE = (0, 0, 540, 540)
CATEGORY_BAR = (0, 540, 540, 84)
STYLE_PANEL = (0, 624, 540, 150)
PALETTE = (0, 774, 540, 126)
BANNER = (0, 900, 540, 60)
FPS = 60


def fmt(v):
    """Numbers as short, stable text."""
    if isinstance(v, float):
        if v.is_integer():
            return str(int(v))
        return ("%.3f" % v).rstrip("0").rstrip(".")
    return str(v)


class ClassBuilder:
    def __init__(self, name, frames, autoplay, labels, stop_at_end=False):
        self.name = name
        self.data = {"frames": frames}
        if autoplay:
            self.data["autoplay"] = True
        if stop_at_end:
            self.data["stop_at_end"] = True
        if labels:
            self.data["labels"] = dict(labels)
        self.data["items"] = []

    def place(self, clip_class=None, drawing=None, name=None, frames=None, x=0, y=0, sx=1, sy=1,
              alpha=1, visible=True, color=None, keys=None):
        """Put a child clip (clip_class) or a still drawing on a span of this class's frames.

        frames: None for every frame, an int for one frame, or (from, to) inclusive.
        Items are stacked in the order they are placed: later ones draw on top.
        keys: list of dicts {"frame", "x", "y", "sx", "sy", "alpha"} interpolated linearly
        between key frames (values not given in a key stay as in the previous key).
        """
        if (clip_class is None) == (drawing is None):
            raise ValueError("place exactly one of clip_class or drawing")
        n = self.data["frames"]
        if frames is None:
            lo, hi = 1, n
        elif isinstance(frames, int):
            lo = hi = frames
        else:
            lo, hi = frames
        item = {}
        if name:
            item["name"] = name
        if clip_class:
            item["class"] = clip_class
        else:
            item["drawing"] = drawing
        item["from"], item["to"] = lo, hi
        for k, v, d in (("x", x, 0), ("y", y, 0), ("sx", sx, 1), ("sy", sy, 1), ("alpha", alpha, 1)):
            if v != d:
                item[k] = v
        if not visible:
            item["visible"] = False
        if color:
            item["color"] = dict(color)
        if keys:
            item["keys"] = [dict(k) for k in keys]
        self.data["items"].append(item)
        return self


class Manifest:
    def __init__(self):
        self.classes = {}
        self.drawings = {}
        self.svg = {}  # file -> list of (id, fragment)

    def clip_class(self, name, frames=1, autoplay=False, labels=None, stop_at_end=False):
        """A new clip class; names are unique. autoplay: plays from frame 1 when made;
        stop_at_end: a playing clip stops on its last frame instead of starting over (an
        animation that ends by itself, so an idle game does no work)."""
        if name in self.classes:
            raise ValueError("clip class defined twice: " + name)
        cb = ClassBuilder(name, frames, autoplay, labels, stop_at_end)
        self.classes[name] = cb
        return cb

    def has_class(self, name):
        return name in self.classes

    def drawing(self, did, fragment, file, hit=None, shape="rect"):
        """A drawing: SVG elements (without an id of their own) in the local coordinates of the
        clip it will be placed in, stored in art/<file>.svg as <g id="did">. Its <text> elements
        are written as the outlines of their letters.

        hit: [x, y, w, h] makes the drawing answer the pointer (a button face, or a panel that
        must block what lies under it); shape "ellipse" hits only inside the ellipse of that box.
        Returns the id.
        """
        if did in self.drawings:
            raise ValueError("drawing defined twice: " + did)
        entry = {"file": "art/%s.svg" % file}
        if hit is not None:
            entry["hit"] = [float(v) for v in hit]
            if shape != "rect":
                entry["shape"] = shape
        self.drawings[did] = entry
        self.svg.setdefault(file, []).append((did, lettering.outline_texts(fragment)))
        return did

    def write(self, out_dir, root="app_root"):
        os.makedirs(os.path.join(out_dir, "art"), exist_ok=True)
        doc = {
            "version": 1,
            "stage": {"width": SCREEN_W, "height": SCREEN_H, "fps": FPS},
            "root": root,
            "drawings": self.drawings,
            "classes": {k: v.data for k, v in self.classes.items()},
        }
        with open(os.path.join(out_dir, "manifest.json"), "w", encoding="utf-8", newline="\n") as f:
            json.dump(doc, f, indent=1, ensure_ascii=False)
            f.write("\n")
        wanted = set()
        for file, items in self.svg.items():
            path = os.path.join(out_dir, "art", file + ".svg")
            wanted.add(file + ".svg")
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write('<svg xmlns="http://www.w3.org/2000/svg" '
                        'xmlns:xlink="http://www.w3.org/1999/xlink" '
                        'width="%d" height="%d" overflow="visible">\n' % (SCREEN_W, SCREEN_H))
                for did, frag in items:
                    f.write('<g id="%s">%s</g>\n' % (did, frag))
                f.write("</svg>\n")
        # Stale drawings of an earlier run would otherwise linger in the committed tree.
        for name in os.listdir(os.path.join(out_dir, "art")):
            if name.endswith(".svg") and name not in wanted:
                os.remove(os.path.join(out_dir, "art", name))


# The children of the app_root's game frame, bottom first: (instance name, clip class).
# Each stands at (0, 0) and draws in screen coordinates; the scenario's own coordinates are
# therefore the screen's, which the saved picture relies on.
APP_ROOT_GAME_FRAME = [
    ("scenario", "scenario"),
    ("icons_menu", "icons_menu"),
    ("options_menu", "options_menu"),
    ("all_colors_menu", "all_colors_menu"),
    ("full_body_btn", "full_body_btn"),
    ("half_body_btn", "half_body_btn"),
    ("reset_bt_mc", "reset_bt_mc"),
    ("shuffle_btn_mc", "shuffle_btn_mc"),
    ("save_btn_mc", "save_btn_mc"),
    ("options_menu_open", "options_menu_open"),
    ("credits_screen", "credits_screen"),
    ("dialogBox", "access_external_memory_screen"),
    ("intro_screen", "intro_screen"),
]

# Where the stage-edge buttons stand on the screen: (x, y, w, h). They lie over the stage but
# outside the scenario, so the saved picture never shows them.
SPOTS = {
    "full_body_btn": (10, 10, 60, 60),
    "half_body_btn": (10, 78, 60, 60),
    "options_btn": (470, 10, 60, 60),
    "reset": (470, 338, 60, 60),
    "shuffle": (470, 404, 60, 60),
    "save": (470, 470, 60, 60),
}
