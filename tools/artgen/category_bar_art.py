"""The category bar `icons_menu`: five pages, each with its category buttons between a back and a
forward arrow. Every button stands on its page alone, so that entering a page wires fresh ones.
`glasses_bt` is a clip holding its icon rather than a button drawing; it answers a press alike.
"""
import lib
import styles_art as ui

BAR_X, BAR_Y, BAR_W, BAR_H = lib.CATEGORY_BAR

# Per page: the back and forward arrow numbers and the category buttons, each with the figure's
# picture its icon shows (part, style).
PAGES = [
    ((1, 2), [("hairs_bt", ("hairs", 1)), ("hairs_hl_bt", None), ("eyes_bt", ("eyes", 1)),
              ("eyebrows_bt", ("eyebrows", 1))]),
    ((3, 4), [("lips_bt", ("lips", 1)), ("skintone_bt", ("head", 1)), ("tops_bt", ("tops", 1)),
              ("bottoms_bt", ("bottoms", 1))]),
    ((5, 6), [("skirt_bt", ("skirt", 1)), ("shoes_bt", ("shoes", 1)), ("socks_bt", ("socks", 1)),
              ("gloves_bt", ("gloves_front", 1))]),
    ((9, 10), [("glasses_bt", ("glasses_front", 1)), ("hat_bt", ("hat", 1)), ("hair_acc_bt", ("ribbon", 1)),
               ("mask_bt", ("masks", 1))]),
    ((11, 12), [("wings_bt", ("wings", 1)), ("bag_bt", ("bag", 1)), ("gem_bt", ("gem", 1)),
                ("weapon_bt", ("weapon", 1)), ("bg_bt", ("bg01", 1))]),
]
PLAIN_CLIPS = {"glasses_bt"}

ARROW_W, ARROW_H = 44, 64
MARGIN, GAP = 4, 8
BUTTON_H = 72


def _icon(w, h, shows):
    inner = (6, 6, w - 12, h - 12)
    if shows is None:  # the highlights: a lock of hair with light streaks
        return ui.tile(w, h, ui._toggle("highlights", inner))
    return ui.tile(w, h, ui.picture(shows[0], shows[1], inner))


def build(m):
    bar = m.clip_class("icons_menu", frames=len(PAGES))
    m.drawing("icons_backdrop", ui.rect(BAR_X, BAR_Y, BAR_W, BAR_H, ui.BACKDROP), "icons_menu")
    bar.place(drawing="icons_backdrop")
    y_arrow = BAR_Y + (BAR_H - ARROW_H) / 2
    for forward in (False, True):
        m.drawing("icons_forward" if forward else "icons_back", ui._arrow(ARROW_W, ARROW_H, forward), "icons_menu",
                  hit=[0, 0, ARROW_W, ARROW_H])
    for page, ((back, fwd), buttons) in enumerate(PAGES, start=1):
        bar.place(drawing="icons_back", name=ui.two("icon_btn_", back), frames=page, x=MARGIN, y=y_arrow)
        bar.place(drawing="icons_forward", name=ui.two("icon_btn_", fwd), frames=page,
                  x=BAR_W - MARGIN - ARROW_W, y=y_arrow)
        x0 = MARGIN + ARROW_W + GAP
        span = BAR_W - 2 * x0
        w = (span - GAP * (len(buttons) - 1)) / len(buttons)
        y = BAR_Y + (BAR_H - BUTTON_H) / 2
        for i, (name, shows) in enumerate(buttons):
            x = x0 + i * (w + GAP)
            did = m.drawing("icon_" + name, _icon(w, BUTTON_H, shows), "icons_menu",
                            hit=[0, 0, w, BUTTON_H])
            if name in PLAIN_CLIPS:
                cls = m.clip_class(name + "_clip")
                cls.place(drawing=did)
                bar.place(clip_class=name + "_clip", name=name, frames=page, x=x, y=y)
            else:
                bar.place(drawing=did, name=name, frames=page, x=x, y=y)
