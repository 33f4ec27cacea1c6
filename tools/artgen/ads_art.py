"""The house ads: the full-screen interstitial with its close button, and the banner strip.

No ad network can be reached, so the game advertises itself. The desktop draws these clips over
the game: the interstitial over the whole screen, the banner at the bottom centre.
"""
import lib

FONT = 'font-family="DejaVu Sans, sans-serif"'
W, H = lib.SCREEN_W, lib.SCREEN_H
BANNER_W, BANNER_H = lib.BANNER[2], lib.BANNER[3]
CLOSE = (452, 122, 56)  # x, y, size: over the card's top-right corner, clear of every button under it
CTA = (140, 660, 260, 64)  # x, y, w, h: the card's own button, which takes the player to the game


def _dress(cx, top, scale, body, trim):
    """A little dress on a hanger, the ads' picture of the game."""
    s = scale
    return (
        '<path d="M{hx},{ht} q0,-{a} {b},-{a} q{b},0 {b},{a}" fill="none" stroke="#8a6d5a" '
        'stroke-width="{sw}" stroke-linecap="round"/>'
        '<path d="M{l1},{t} L{r1},{t} L{r2},{m} L{r3},{bot} Q{cx},{hem} {l3},{bot} L{l2},{m} Z" fill="{body}"/>'
        '<path d="M{l2},{m} L{r2},{m} L{r2i},{m2} L{l2i},{m2} Z" fill="{trim}"/>'
    ).format(
        hx=lib.fmt(cx - 10 * s), ht=lib.fmt(top), a=lib.fmt(14 * s), b=lib.fmt(10 * s), sw=lib.fmt(4 * s),
        l1=lib.fmt(cx - 28 * s), r1=lib.fmt(cx + 28 * s), t=lib.fmt(top + 4 * s),
        l2=lib.fmt(cx - 34 * s), r2=lib.fmt(cx + 34 * s), m=lib.fmt(top + 60 * s),
        l2i=lib.fmt(cx - 38 * s), r2i=lib.fmt(cx + 38 * s), m2=lib.fmt(top + 74 * s),
        l3=lib.fmt(cx - 80 * s), r3=lib.fmt(cx + 80 * s), bot=lib.fmt(top + 170 * s),
        hem=lib.fmt(top + 190 * s), cx=lib.fmt(cx), body=body, trim=trim)


def _panel():
    card = (60, 150, 420, 660)
    x, y, w, h = card
    return (
        '<rect x="0" y="0" width="{W}" height="{H}" fill="#1d1030" fill-opacity="0.82"/>'
        '<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="28" fill="#fff4fa"/>'
        '<rect x="{x}" y="{y}" width="{w}" height="190" rx="28" fill="#f59ac4"/>'
        '<rect x="{x}" y="{y2}" width="{w}" height="30" fill="#f59ac4"/>'
        '<text x="{cx}" y="{ty}" text-anchor="middle" font-size="34" font-weight="bold" fill="#ffffff" {font}>'
        'Pellandor Tovalin</text>'
        '<text x="{cx}" y="{ty2}" text-anchor="middle" font-size="22" fill="#fff4fa" {font}>Dress Up Game</text>'
        '{d1}{d2}{d3}'
        '<text x="{cx}" y="{by}" text-anchor="middle" font-size="24" fill="#6b3a5a" {font}>'
        '21 categories, 80 colours each</text>'
        '<text x="{cx}" y="{ay}" text-anchor="middle" font-size="14" fill="#b38aa5" {font}>house ad</text>'
    ).format(
        W=W, H=H, x=x, y=y, w=w, h=h, y2=y + 160, cx=W // 2, ty=y + 78, ty2=y + 118, font=FONT,
        d1=_dress(W // 2 - 120, 400, 0.75, "#7bdff2", "#b2f7ef"),
        d2=_dress(W // 2, 370, 1.0, "#f7a1c4", "#ffd6e8"),
        d3=_dress(W // 2 + 120, 400, 0.75, "#cdb4db", "#ffc8dd"),
        by=y + 470, ay=y + h - 20)


def _cta():
    w, h = CTA[2], CTA[3]
    return (
        '<rect x="0" y="0" width="{w}" height="{h}" rx="{r}" fill="#9b5de5"/>'
        '<text x="{cx}" y="42" text-anchor="middle" font-size="26" font-weight="bold" fill="#ffffff" {font}>'
        'Dress her up!</text>'
    ).format(w=w, h=h, r=h // 2, cx=w // 2, font=FONT)


def _close():
    r = CLOSE[2] / 2
    return (
        '<circle cx="{r}" cy="{r}" r="{r}" fill="#ffffff"/>'
        '<circle cx="{r}" cy="{r}" r="{ri}" fill="#3a2448"/>'
        '<path d="M{a},{a} L{b},{b} M{b},{a} L{a},{b}" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>'
    ).format(r=lib.fmt(r), ri=lib.fmt(r - 4), a=lib.fmt(r - 10), b=lib.fmt(r + 10))


def _banner():
    """The strip leads to the maker's site in the browser, so it says so: a "Play" on it read as
    a button of the game the player is already in."""
    return (
        '<rect x="0" y="0" width="{w}" height="{h}" fill="#9b5de5"/>'
        '<rect x="0" y="0" width="{w}" height="3" fill="#f59ac4"/>'
        '{dress}'
        '<text x="70" y="27" font-size="20" font-weight="bold" fill="#ffffff" {font}>Plumvex games</text>'
        '<text x="70" y="49" font-size="15" fill="#f1e4ff" {font}>More dress-up fun on our web site</text>'
        '<rect x="{bx}" y="14" width="96" height="34" rx="17" fill="#ffffff"/>'
        '<text x="{tx}" y="37" text-anchor="middle" font-size="17" font-weight="bold" fill="#9b5de5" {font}>'
        'Visit</text>'
    ).format(w=BANNER_W, h=BANNER_H, font=FONT, dress=_dress(34, 12, 0.22, "#f7a1c4", "#ffd6e8"),
             bx=BANNER_W - 112, tx=BANNER_W - 64)


def build(m):
    # The panel covers the whole screen so that the game under it takes no input.
    m.drawing("house_ad_panel", _panel(), "ads", hit=[0, 0, W, H])
    m.drawing("house_ad_close_face", _close(), "ads", hit=[0, 0, CLOSE[2], CLOSE[2]], shape="ellipse")
    m.drawing("house_ad_cta_face", _cta(), "ads", hit=[0, 0, CTA[2], CTA[3]])
    m.drawing("house_banner_strip", _banner(), "ads", hit=[0, 0, BANNER_W, BANNER_H])

    m.clip_class("house_ad_close").place(drawing="house_ad_close_face")
    inter = m.clip_class("house_interstitial")
    inter.place(drawing="house_ad_panel")
    inter.place(clip_class="house_ad_close", name="close_btn", x=CLOSE[0], y=CLOSE[1])
    m.clip_class("house_ad_cta").place(drawing="house_ad_cta_face")
    inter.place(clip_class="house_ad_cta", name="cta_btn", x=CTA[0], y=CTA[1])
    m.clip_class("house_banner").place(drawing="house_banner_strip")
