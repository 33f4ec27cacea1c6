"""The stage-edge buttons for reset, shuffle and save, and the storage-permission dialog.

Each button clip stands at (0, 0) of the app_root and places its one button at its spot of
lib.SPOTS, drawn in the button's own 0..w box: a round face, a darker rim and a white symbol.
The dialog is a card over the middle of the stage, clear of the stage-edge buttons so that
the save button stays reachable while it shows.
"""
import lib

FACE = "#ff8fb8"
RIM = "#d9608f"
GLOSS = "#ffffff"
INK = "#ffffff"

# The dialog's card, in screen coordinates; x stays left of the stage-edge buttons.
CARD = (40, 150, 410, 250)
CARD_FILL = "#fff6fa"
CARD_EDGE = "#d9608f"
TEXT = "#5a2a45"
FONT = "font-family=\"DejaVu Sans, sans-serif\""
OKAY = (135, 170, 140, 56)  # inside the card


def face(w, h):
    """The round face of a stage button, filling its w x h box."""
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2
    return ('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (lib.fmt(cx), lib.fmt(cy + 2), lib.fmt(r - 1), RIM) +
            '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (lib.fmt(cx), lib.fmt(cy), lib.fmt(r - 3), FACE) +
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" fill-opacity="0.35"/>'
            % (lib.fmt(cx), lib.fmt(cy - r * 0.45), lib.fmt(r * 0.55), lib.fmt(r * 0.22), GLOSS))


def reset_symbol():
    # A circular arrow turning back: the figure goes back to its plain state.
    return ('<path d="M29 17.5A12.5 12.5 0 1 0 42.5 30" fill="none" stroke="%s" stroke-width="5" '
            'stroke-linecap="round"/>' % INK +
            '<path d="M28 9.5L38 17.5L28 25.5Z" fill="%s"/>' % INK)


def shuffle_symbol():
    # Two crossing arrows: a random outfit.
    return ('<path d="M16 22h7c6 0 9 16 15 16h4M16 38h7c6 0 9-16 15-16h4" fill="none" stroke="%s" '
            'stroke-width="4.5" stroke-linecap="round" stroke-linejoin="round"/>' % INK +
            '<path d="M41 16L48 22L41 28Z" fill="%s"/><path d="M41 32L48 38L41 44Z" fill="%s"/>' % (INK, INK))


def save_symbol():
    # An arrow down into a tray: the picture goes onto the device.
    return ('<path d="M30 14v18" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % INK +
            '<path d="M21 27L30 37L39 27Z" fill="%s"/>' % INK +
            '<path d="M17 36v7h26v-7" fill="none" stroke="%s" stroke-width="4.5" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % INK)


def stage_button(m, holder, button, spot, symbol):
    """holder: the one-frame clip class placed on the app_root; button: the child that listens."""
    x, y, w, h = lib.SPOTS[spot]
    d = m.drawing(button + "_face", face(w, h) + symbol(), "buttons", hit=[0, 0, w, h], shape="ellipse")
    m.clip_class(button).place(drawing=d)
    m.clip_class(holder).place(clip_class=button, name=button, x=x, y=y)


def text_lines(x, y, lines, size, weight="normal", step=None):
    step = step or size * 1.35
    out = []
    for i, line in enumerate(lines):
        out.append('<text x="%s" y="%s" %s font-size="%s" font-weight="%s" fill="%s" text-anchor="middle">%s</text>'
                   % (lib.fmt(x), lib.fmt(y + i * step), FONT, lib.fmt(size), weight, TEXT, line))
    return "".join(out)


def permission_dialog(m):
    cx, cy, cw, ch = CARD
    card = ('<rect x="%s" y="%s" width="%s" height="%s" rx="22" fill="#000000" fill-opacity="0.18"/>'
            % (lib.fmt(cx + 3), lib.fmt(cy + 5), lib.fmt(cw), lib.fmt(ch)) +
            '<rect x="%s" y="%s" width="%s" height="%s" rx="22" fill="%s" stroke="%s" stroke-width="3"/>'
            % (lib.fmt(cx), lib.fmt(cy), lib.fmt(cw), lib.fmt(ch), CARD_FILL, CARD_EDGE) +
            text_lines(cx + cw / 2, cy + 46, ["Allow saving"], 24, "bold") +
            text_lines(cx + cw / 2, cy + 86,
                       ["To save your picture, the game needs",
                        "permission to use your device's storage.",
                        "Press OK and allow access."], 16))
    # The card answers the pointer so that nothing on the stage under it is pressed through it.
    card_id = m.drawing("permission_card", card, "buttons", hit=[cx, cy, cw, ch])
    ox, oy, ow, oh = OKAY
    okay = ('<rect x="0" y="3" width="%s" height="%s" rx="%s" fill="%s"/>' % (ow, oh - 3, (oh - 3) / 2, RIM) +
            '<rect x="0" y="0" width="%s" height="%s" rx="%s" fill="%s"/>' % (ow, oh - 3, (oh - 3) / 2, FACE) +
            '<text x="%s" y="%s" %s font-size="24" font-weight="bold" fill="%s" text-anchor="middle">OK</text>'
            % (lib.fmt(ow / 2), lib.fmt(oh / 2 + 6), FONT, INK))
    okay_id = m.drawing("okaybtn_face", okay, "buttons", hit=[0, 0, ow, oh])
    m.clip_class("okaybtn").place(drawing=okay_id)
    dialog = m.clip_class("access_external_memory_screen")
    dialog.place(drawing=card_id)
    dialog.place(clip_class="okaybtn", name="okaybtn", x=cx + ox, y=cy + oy)


def build(m):
    stage_button(m, "reset_bt_mc", "reset_btn", "reset", reset_symbol)
    stage_button(m, "shuffle_btn_mc", "shuffle_btn", "shuffle", shuffle_symbol)
    stage_button(m, "save_btn_mc", "save_bt", "save", save_symbol)
    permission_dialog(m)
