"""The settings drawer `options_menu_open`, the sound toggle `invisible_btn_mc` and the credits
screen `credits_screen`.

The drawer is a panel that slides in from the right edge of the stage. Its motion is a handful of
key frames on the panel's placements (eased by spacing the keys), not 30 drawings. The real
buttons exist only on the open frame 15; while the panel moves it carries a look of them that
nothing listens to. The sound toggle lies across all 30 frames, so it is made once with the
drawer and keeps showing the sound's state however often the drawer opens and closes.
"""
import lib

FONT = "DejaVu Sans"

# The open panel, in screen coordinates: the right part of the stage.
PANEL = (318, 0, 222, 540)
# How far right the panel stands when closed: just past the screen's right edge.
SHUT = lib.SCREEN_W - PANEL[0] + 6

# Panel offset by frame: fast at first, settling at the end (opening 1..15, closing 16..30).
SLIDE = [(1, SHUT), (4, 0.55 * SHUT), (7, 0.25 * SHUT), (10, 0.08 * SHUT), (13, 0.01 * SHUT), (15, 0),
         (16, 0), (18, 0.02 * SHUT), (21, 0.12 * SHUT), (25, 0.45 * SHUT), (30, SHUT)]

BTN_X, BTN_W, BTN_H = 334, 190, 50
SOUND_Y = 84
CREDITS_Y = 144
LINKS_Y0, LINK_STEP = 208, 54

# (button, label, face colour), top to bottom.
LINKS = [
    ("site_btn", "Web site", "#7a5cc8"),
    ("facebook_btn", "Facebook", "#4a67b0"),
    ("twitter_btn", "Twitter", "#3a9bd6"),
    ("deviantart_btn", "DeviantArt", "#3f9a6a"),
    ("instagram_btn", "Instagram", "#c8508a"),
    ("patreon_btn", "Patreon", "#e0674f"),
]

INK = "#3c2b5a"
PANEL_FILL = "#fbf4ff"
PANEL_EDGE = "#c9b3e6"


def rrect(x, y, w, h, r, fill, extra=""):
    nums = tuple(lib.fmt(float(v)) for v in (x, y, w, h, r))
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"' % nums + ' fill="%s"%s/>' % (fill, extra)


def edge_panel(x, y, w, h, r, fill, extra=""):
    """A shape flush with the top and the right edge of its box, only its bottom-left corner
    rounded, so that nothing of it lies beyond the screen when the box ends at the edges."""
    v = [lib.fmt(float(n)) for n in (x, y, x + w, y + h, x + r, r, r, x, y + h - r)]
    return ('<path d="M%s %sH%sV%sH%sA%s %s 0 0 1 %s %sZ" fill="%s"%s/>'
            % (v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], fill, extra))


def text(x, y, s, size, fill="#ffffff", weight="bold", anchor="start"):
    s = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return ('<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" fill="%s" '
            'text-anchor="%s">%s</text>' % (lib.fmt(float(x)), lib.fmt(float(y)), FONT, size, weight, fill,
                                             anchor, s))


def face(x, y, w, h, colour, label, icon=""):
    """A rounded button face with a soft shadow and a white label."""
    return (rrect(x + 1, y + 3, w, h, 14, "#000000", ' fill-opacity="0.16"') + rrect(x, y, w, h, 14, colour)
            + rrect(x + 4, y + 3, w - 8, h * 0.42, 10, "#ffffff", ' fill-opacity="0.18"') + icon
            + text(x + 52, y + h / 2 + 7, label, 19))


def round_button(cx, cy, r, colour, glyph):
    return ('<circle cx="%s" cy="%s" r="%s" fill="#000000" fill-opacity="0.18"/>' % (cx + 1, cy + 3, r)
            + '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (cx, cy, r, colour)
            + '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" fill-opacity="0.15"/>' % (cx, cy - 4, r - 6)
            + glyph)


def gear(cx, cy):
    """Eight teeth round a ring."""
    teeth = "".join('<rect x="%s" y="%s" width="8" height="9" rx="2" fill="#ffffff" '
                    'transform="rotate(%d %s %s)"/>' % (cx - 4, cy - 17, a, cx, cy) for a in range(0, 360, 45))
    return (teeth + '<circle cx="%s" cy="%s" r="11" fill="#ffffff"/>' % (cx, cy)
            + '<circle cx="%s" cy="%s" r="5" fill="#8a63d2"/>' % (cx, cy))


def cross(cx, cy, half, width, fill="#ffffff"):
    return "".join('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" transform="rotate(%d %s %s)"/>'
                   % (cx - half, cy - width / 2, 2 * half, width, width / 2, fill, a, cx, cy) for a in (45, -45))


def speaker(x, y, on):
    """A loudspeaker at (x, y) (its left middle), with sound waves when on and a cross when off."""
    body = ('<path d="M%s %sh8l11 -10v28l-11 -10h-8z" fill="#ffffff"/>' % (x, y - 5))
    if on:
        waves = ''.join('<path d="M%s %sa%s %s 0 0 1 0 %s" fill="none" stroke="#ffffff" stroke-width="3" '
                        'stroke-linecap="round"/>' % (x + 22 + 4 * i, y - 5 - 4 * i, 6 + 4 * i, 6 + 4 * i,
                                                      10 + 8 * i) for i in range(2))
        return body + waves
    return body + cross(x + 29, y, 6, 3.5)


def link_icon(x, y):
    """Two chain links, for the link buttons."""
    ring = '<rect x="%s" y="%s" width="16" height="10" rx="5" fill="none" stroke="#ffffff" stroke-width="3" ' \
           'transform="rotate(-35 %s %s)"/>'
    return ring % (x, y - 8, x + 8, y - 3) + ring % (x + 10, y - 1, x + 18, y + 4)


def star(cx, cy):
    return '<path d="M%s %sl4 8 9 1 -7 6 2 9 -8 -5 -8 5 2 -9 -7 -6 9 -1z" fill="#ffffff"/>' % (cx, cy - 12)


def button(m, parent, name, drawing, frames):
    """A button: a clip of its own (so that it can listen), of a class named as the instance."""
    m.clip_class(name).place(drawing=drawing)
    parent.place(clip_class=name, name=name, frames=frames)


def build_toggle(m):
    toggle = m.clip_class("invisible_btn_mc", frames=2)
    for frame, on, label, colour in ((1, True, "Sound on", "#f29c38"), (2, False, "Sound off", "#9a8fa8")):
        did = m.drawing("sound_%s" % ("on" if on else "off"),
                        face(BTN_X, SOUND_Y, BTN_W, BTN_H, colour, label, speaker(BTN_X + 12, SOUND_Y + BTN_H / 2, on)),
                        "drawer", hit=[BTN_X, SOUND_Y, BTN_W, BTN_H])
        toggle.place(drawing=did, frames=frame)


def _shown_from_frame_2(slide):
    """The slide's keys, transparent on the closed frame 1 and opaque from frame 2 on, with the
    panel's own place on frame 2 so that the motion stays the same."""
    (f0, x0), (f1, x1) = SLIDE[0], SLIDE[1]
    x2 = x0 + (x1 - x0) * (2 - f0) / (f1 - f0)
    return [dict(slide[0], alpha=0), {"frame": 2, "x": round(x2, 1), "alpha": 1}] + slide[1:]


def build_drawer(m):
    x, y, w, h = PANEL
    panel = m.drawing("drawer_panel",
                      edge_panel(x - 4, y, w + 4, h, 26, "#000000", ' fill-opacity="0.18"')
                      + edge_panel(x, y, w, h - 4, 24, PANEL_EDGE)
                      + edge_panel(x + 4, y, w - 4, h - 8, 21, PANEL_FILL)
                      + text(x + 18, 48, "Settings", 24, fill=INK),
                      "drawer", hit=[x, y, w, h])
    ox, oy, ow, oh = lib.SPOTS["options_btn"]
    cx, cy, r = ox + ow / 2, oy + oh / 2, min(ow, oh) / 2 - 2
    open_btn = m.drawing("options_btn_face", round_button(cx, cy, r, "#8a63d2", gear(cx, cy)), "drawer",
                         hit=[ox, oy, ow, oh], shape="ellipse")
    close_btn = m.drawing("options02_btn_face", round_button(cx, cy, r, "#8a63d2", cross(cx, cy, 13, 6)), "drawer",
                          hit=[ox, oy, ow, oh], shape="ellipse")
    credits = m.drawing("credits_btn_face",
                        face(BTN_X, CREDITS_Y, BTN_W, BTN_H, "#d9559a", "Credits", star(BTN_X + 26, CREDITS_Y + 25)),
                        "drawer", hit=[BTN_X, CREDITS_Y, BTN_W, BTN_H])
    links = []
    for i, (name, label, colour) in enumerate(LINKS):
        ly = LINKS_Y0 + i * LINK_STEP
        links.append((name, m.drawing(name + "_face", face(BTN_X, ly, BTN_W, BTN_H, colour, label,
                                                           link_icon(BTN_X + 14, ly + BTN_H / 2)),
                                      "drawer", hit=[BTN_X, ly, BTN_W, BTN_H])))

    # What the moving panel carries of the open panel's buttons; nothing listens to it.
    look = m.clip_class("options_menu_open_look")
    for did in [close_btn, credits] + [d for _, d in links]:
        look.place(drawing=did)

    drawer = m.clip_class("options_menu_open", frames=30)
    slide = [{"frame": f, "x": round(dx, 1)} for f, dx in SLIDE]
    # Closed, the panel is not drawn at all: parked past the right edge it would still show in
    # a window wider than the game.
    drawer.place(drawing=panel, frames=(2, 30), keys=slide)
    button(m, drawer, "options_btn", open_btn, 1)
    drawer.place(clip_class="options_menu_open_look", frames=(2, 14), keys=[k for k in slide if k["frame"] <= 15])
    drawer.place(clip_class="options_menu_open_look", frames=(16, 29), keys=[k for k in slide if k["frame"] >= 15])
    button(m, drawer, "options02_btn", close_btn, 15)
    button(m, drawer, "credits_btn", credits, 15)
    for name, did in links:
        button(m, drawer, name, did, 15)
    # The toggle and the button it answers through are one clip here. It lasts across the closed
    # frame too, to keep its look, but is transparent there like the rest of the closed panel.
    drawer.place(clip_class="invisible_btn_mc", name="mySoundButton", keys=_shown_from_frame_2(slide))


CREDITS = [
    ("Pellandor Tovalin Dress Up Game", 21, "bold", INK),
    ("A game by Plumvex Quorvane", 18, "normal", INK),
    ("", 10, "normal", INK),
    ("Music", 20, "bold", "#8a63d2"),
    ("Title tune composed and synthesised", 16, "normal", INK),
    ("for this game", 16, "normal", INK),
    ("", 10, "normal", INK),
    ("Made with", 20, "bold", "#8a63d2"),
    ("SDL2 \u2014 zlib licence", 16, "normal", INK),
    ("SDL2_mixer \u2014 zlib licence", 16, "normal", INK),
    ("cairo \u2014 LGPL-2.1 or MPL-1.1", 16, "normal", INK),
    ("librsvg \u2014 LGPL-2.1 or later", 16, "normal", INK),
    ("libxml2 \u2014 MIT licence", 16, "normal", INK),
    ("libjpeg-turbo \u2014 BSD-style and IJG licences", 16, "normal", INK),
    ("nlohmann/json \u2014 MIT licence", 16, "normal", INK),
    ("libdbus \u2014 AFL-2.1 or GPL-2.0 or later", 16, "normal", INK),
    ("DejaVu fonts \u2014 Bitstream Vera licence", 16, "normal", INK),
    ("Workbox (web app) \u2014 MIT licence", 16, "normal", INK),
    ("", 10, "normal", INK),
    ("Thank you for playing!", 18, "bold", "#d9559a"),
]

# The card: x, y and width; its height follows from the lines.
CARD = (40, 150, 460)


def build_credits(m):
    x, y, w = CARD
    backdrop = m.drawing("credits_backdrop",
                         '<rect x="0" y="0" width="%d" height="%d" fill="#1e1030" fill-opacity="0.55"/>'
                         % (lib.SCREEN_W, lib.SCREEN_H), "credits", hit=[0, 0, lib.SCREEN_W, lib.SCREEN_H])
    lines, ty = [], y + 100
    for line, size, weight, fill in CREDITS:
        if line:
            lines.append(text(lib.SCREEN_W / 2, ty, line, size, fill=fill, weight=weight, anchor="middle"))
        ty += size + 12
    h = ty - y + 10
    card = m.drawing("credits_card",
                     rrect(x + 2, y + 5, w, h, 28, "#000000", ' fill-opacity="0.22"') + rrect(x, y, w, h, 28, PANEL_EDGE)
                     + rrect(x + 5, y + 5, w - 10, h - 10, 24, PANEL_FILL)
                     + text(lib.SCREEN_W / 2, y + 52, "Credits", 30, fill="#8a63d2", anchor="middle")
                     + "".join(lines), "credits")
    bx, by, bs = x + w - 62, y + 10, 52
    close = m.drawing("closecredits_bt_face",
                      round_button(bx + bs / 2, by + bs / 2, bs / 2 - 2, "#d9559a", cross(bx + bs / 2, by + bs / 2, 11, 5)),
                      "credits", hit=[bx, by, bs, bs], shape="ellipse")
    credits = m.clip_class("credits_screen", frames=2)
    credits.place(drawing=backdrop, frames=2)
    credits.place(drawing=card, frames=2)
    button(m, credits, "closecredits_bt", close, 2)


def build(m):
    build_toggle(m)
    build_drawer(m)
    build_credits(m)
