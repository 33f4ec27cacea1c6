"""The app's own screens: the maker's logo animation, the title screen with its play button,
and the two zoom buttons at the stage's edge.

The logo animation hands over to the game on its frame 215 (the game's script on that frame),
so its last key frame must lie on 215 or before. Everything here is drawn in screen
coordinates: each clip stands at (0, 0) on the app_root.
"""
import lib

W, H = lib.SCREEN_W, lib.SCREEN_H
LOGO_FRAMES = 215
TITLE = "Pellandor Tovalin"
SUBTITLE = "Dress Up Game"
MAKER = "Plumvex"

INK = "#3b2a4d"
PLUM = "#8e4fb8"
PLUM_LIGHT = "#c89be0"
CREAM = "#fff6ec"
ROSE = "#f29bb8"


def _text(x, y, size, fill, body, weight="bold"):
    return ('<text x="%s" y="%s" font-family="DejaVu Sans, sans-serif" font-size="%s" '
            'font-weight="%s" text-anchor="middle" fill="%s">%s</text>'
            % (lib.fmt(x), lib.fmt(y), lib.fmt(size), weight, fill, body))


def _plum(cx, cy, r):
    """The maker's mark: a round plum with a leaf, centred on (cx, cy)."""
    f = lib.fmt
    return ('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(cx), f(cy), f(r), PLUM)
            + '<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="0.55"/>'
            % (f(cx - r * 0.35), f(cy - r * 0.35), f(r * 0.3), PLUM_LIGHT)
            + '<path d="M%s %s q%s %s %s %s q%s %s %s %s z" fill="#6cbf5a"/>'
            % (f(cx + r * 0.1), f(cy - r * 0.95), f(r * 0.5), f(-r * 0.6), f(r * 0.9), f(-r * 0.35),
               f(-r * 0.3), f(r * 0.55), f(-r * 0.9), f(r * 0.35)))


def build_logo(m):
    # Each piece is drawn around the origin and moved into place by its key frames, so the
    # animation is a handful of keys rather than 215 drawings. The placement's own position is
    # the first key's, for tools that show a still.
    m.drawing("logo_backdrop", '<rect width="%d" height="%d" fill="%s"/>' % (W, H, CREAM), "shell")
    m.drawing("logo_mark", _plum(0, 0, 90), "shell")
    m.drawing("logo_word", _text(0, 0, 64, INK, MAKER), "shell")
    m.drawing("logo_tagline", _text(0, 0, 22, PLUM, "games for dreamers", "normal"), "shell")
    m.drawing("logo_curtain", '<rect width="%d" height="%d" fill="#ffffff"/>' % (W, H), "shell")

    logo = m.clip_class("logo_screen", frames=LOGO_FRAMES, autoplay=True)
    logo.place(drawing="logo_backdrop")
    cx, cy = W / 2, H / 2 - 80
    logo.place(drawing="logo_mark", x=cx, y=cy, keys=[
        {"frame": 1, "x": cx, "y": cy, "sx": 0.05, "sy": 0.05, "alpha": 0},
        {"frame": 30, "sx": 1.15, "sy": 1.15, "alpha": 1},
        {"frame": 42, "sx": 1, "sy": 1},
        {"frame": 180, "y": cy},
        {"frame": 200, "y": cy - 20, "alpha": 0},
    ])
    logo.place(drawing="logo_word", x=cx, y=cy + 170, keys=[
        {"frame": 1, "x": cx, "y": cy + 170, "alpha": 0},
        {"frame": 40, "alpha": 0},
        {"frame": 70, "y": cy + 150, "alpha": 1},
        {"frame": 180, "alpha": 1},
        {"frame": 200, "alpha": 0},
    ])
    logo.place(drawing="logo_tagline", x=cx, y=cy + 200, keys=[
        {"frame": 1, "x": cx, "y": cy + 200, "alpha": 0},
        {"frame": 70, "alpha": 0},
        {"frame": 95, "alpha": 1},
        {"frame": 180, "alpha": 1},
        {"frame": 200, "alpha": 0},
    ])
    # A white veil closes the animation, so the hand-over to the game does not jump.
    logo.place(drawing="logo_curtain", frames=(196, LOGO_FRAMES), keys=[
        {"frame": 196, "alpha": 0},
        {"frame": LOGO_FRAMES, "alpha": 1},
    ])


def build_intro(m):
    bx, by, bw, bh = 170, 600, 200, 84
    f = lib.fmt
    backdrop = ('<rect width="%d" height="%d" fill="%s" fill-opacity="0.86"/>' % (W, H, CREAM)
                + '<rect x="40" y="180" width="460" height="200" rx="36" fill="%s"/>' % PLUM_LIGHT
                + _text(W / 2, 265, 46, INK, TITLE)
                + _text(W / 2, 330, 34, CREAM, SUBTITLE)
                + _plum(W / 2, 470, 44))
    # The backdrop takes the whole screen's pointer while the title shows: nothing under it
    # answers before the game is entered.
    m.drawing("intro_backdrop", backdrop, "shell", hit=[0, 0, W, H])
    face = ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>'
            % (f(bx), f(by + 6), f(bw), f(bh), f(bh / 2), "#5d2f7d")
            + '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>'
            % (f(bx), f(by), f(bw), f(bh), f(bh / 2), ROSE)
            + '<path d="M%s %s l%s %s l%s %s z" fill="%s"/>'
            % (f(bx + 36), f(by + 22), f(0), f(40), f(34), f(-20), CREAM)
            + _text(bx + 122, by + 54, 30, CREAM, "PLAY"))
    m.drawing("play_btn_face", face, "shell", hit=[bx, by, bw, bh + 6])
    m.clip_class("play_btn").place(drawing="play_btn_face")

    intro = m.clip_class("intro_screen", frames=2)
    intro.place(drawing="intro_backdrop", frames=1)
    intro.place(clip_class="play_btn", name="play_btn", frames=1)


def _zoom_face(spot, icon):
    x, y, w, h = spot
    f = lib.fmt
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="14" fill="#5d2f7d" fill-opacity="0.5"/>'
            % (f(x), f(y + 3), f(w), f(h))
            + '<rect x="%s" y="%s" width="%s" height="%s" rx="14" fill="%s"/>' % (f(x), f(y), f(w), f(h), CREAM)
            + '<rect x="%s" y="%s" width="%s" height="%s" rx="12" fill="none" stroke="%s" stroke-width="3"/>'
            % (f(x + 2), f(y + 2), f(w - 4), f(h - 4), PLUM)
            + icon)


def build_zoom(m):
    f = lib.fmt
    # Full body: a small whole figure.
    x, y, w, h = lib.SPOTS["full_body_btn"]
    cx = x + w / 2
    whole = ('<circle cx="%s" cy="%s" r="6" fill="%s"/>' % (f(cx), f(y + 14), PLUM)
             + '<path d="M%s %s h12 l4 18 h-5 l-1 16 h-8 l-1 -16 h-5 z" fill="%s"/>'
             % (f(cx - 6), f(y + 22), PLUM))
    m.drawing("full_body_btn_face", _zoom_face((x, y, w, h), whole), "shell", hit=[x, y, w, h + 3])
    m.clip_class("full_body_btn").place(drawing="full_body_btn_face")
    # Half body: head and shoulders at twice the size.
    x, y, w, h = lib.SPOTS["half_body_btn"]
    cx = x + w / 2
    bust = ('<circle cx="%s" cy="%s" r="11" fill="%s"/>' % (f(cx), f(y + 22), PLUM)
            + '<path d="M%s %s q%s %s %s 0 v8 h-36 z" fill="%s"/>'
            % (f(cx - 18), f(y + 50), f(18), f(-20), f(36), PLUM))
    m.drawing("half_body_btn_face", _zoom_face((x, y, w, h), bust), "shell", hit=[x, y, w, h + 3])
    m.clip_class("half_body_btn").place(drawing="half_body_btn_face")


def build(m):
    build_logo(m)
    build_intro(m)
    build_zoom(m)
