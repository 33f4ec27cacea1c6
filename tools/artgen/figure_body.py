"""The figure's body and head, and the anatomy every garment is fitted to.

Coordinates are the doll's own: x = 0 on the figure's centre line, y down, the top of the head
near y = 10 and the soles near y = 478. The doll stands at (270, 40) on the stage, so the full
figure fits the 540x540 stage at scale 1 and head and chest fill it at scale 2.
"""
from figure_geom import (wound, shape, shapes, ellipse, circle, ring, offset, sym, mirrored, moved,
                         stroke_shape, clipped, line_ring, lined, SHADOW, DEEP, LINE, LIGHT)

SKIN = "#f7d3bc"
SKIN_LINE = (120, 60, 50, 0.45)
SKIN_SHADOW = (150, 70, 60, 0.18)

# Landmarks.
HEAD_CY = 88
CHIN_Y = 152
EYE_Y = 104
EYE_DX = 27
BROW_Y = 76
MOUTH_Y = 135
NECK_TOP, NECK_BOT = 140, 172
SHOULDER_Y = 174
WAIST_Y = 252
HIP_Y = 290
CROTCH_Y = 306
KNEE_Y = 386
ANKLE_Y = 452
SOLE_Y = 478
HAND = (64, 314)  # centre of the right hand (the figure's left hand mirrors it)


def face_outline():
    """The head's skin silhouette (without ears): a round cranium narrowing to a soft chin."""
    half = [(0, 24), (40, 30), (60, 58), (63, 96), (56, 124), (36, 146), (14, 154, ), (0, 155)]
    return sym(half)


def ear(side):
    pts = [(58, 96), (68, 92), (72, 104), (66, 118), (56, 120)]
    return pts if side > 0 else mirrored(pts)


def neck():
    return [(-11, NECK_TOP), (11, NECK_TOP), (12, NECK_BOT + 4), (-12, NECK_BOT + 4)]


def torso():
    """Shoulders to hips, arms not included."""
    half = [(0, NECK_BOT - 4), (16, NECK_BOT - 2), (38, SHOULDER_Y + 2), (46, SHOULDER_Y + 12),
            (44, 214), (36, 236), (32, WAIST_Y), (36, 272), (42, HIP_Y), (40, CROTCH_Y - 4),
            (20, CROTCH_Y + 4), (0, CROTCH_Y + 6)]
    return sym(half)


def arm(side):
    """An arm from shoulder to wrist, hanging a little away from the body."""
    pts = [(38, SHOULDER_Y), (50, SHOULDER_Y + 4), (56, 200), (62, 246), (70, 296), (72, 306),
           (56, 306), (52, 270), (44, 236), (40, 206)]
    return pts if side > 0 else mirrored(pts)


def hand(side):
    pts = [(56, 302), (72, 300), (76.5, 312), (75.5, 325), (69, 334), (61, 333), (57, 326),
           (53.5, 319), (53, 311)]
    return pts if side > 0 else mirrored(pts)


def leg(side):
    pts = [(2, CROTCH_Y), (20, 286), (42, HIP_Y - 4), (41, 330), (35, KNEE_Y), (31, 420),
           (28, ANKLE_Y), (11, ANKLE_Y), (9, 420), (8, KNEE_Y), (5, 340)]
    return pts if side > 0 else mirrored(pts)


def foot(side):
    pts = [(11, ANKLE_Y - 6), (28, ANKLE_Y - 6), (31, 464), (34, 474), (30, SOLE_Y), (12, SOLE_Y),
           (9, 468)]
    return pts if side > 0 else mirrored(pts)


def leg_foot(side):
    """The leg and its foot as one outline, so that the ankle runs on without a seam."""
    pts = [(2, CROTCH_Y), (20, 286), (42, HIP_Y - 4), (41, 330), (35, KNEE_Y), (31, 420),
           (28.5, ANKLE_Y - 6), (31, 464), (34.5, 474), (30, SOLE_Y, "c"), (12, SOLE_Y, "c"),
           (9, 468), (9.5, ANKLE_Y - 6), (9, 420), (8, KNEE_Y), (5, 340)]
    return pts if side > 0 else mirrored(pts)


def body_shapes():
    out = [torso(), neck()]
    for s in (1, -1):
        out += [arm(s), hand(s), leg_foot(s)]
    return out


def draw_body(style):
    """body_color: the whole skin below the head, in one colour so that a tint dyes it."""
    return {"body_color": shapes(body_shapes(), SKIN)}


def body_shading():
    """Untinted shading over the skin: soft shadows under the chin and along the limbs, and
    thin dark edges, translucent so that any skin tone shows through."""
    parts = []
    # Shadow of the head on the neck.
    parts.append(shape([(-12, NECK_TOP), (12, NECK_TOP), (12, 160), (0, 166), (-12, 160)],
                       SKIN_SHADOW))
    for s in (1, -1):
        a = arm(s)
        parts.append(clipped("body_arm_sh%d" % (s + 1), [a],
                             shape(moved(a, -6 * s, 0), (255, 255, 255, 0.0)) +
                             shapes([[(-200, 0), (200, 0), (200, 400), (-200, 400)],
                                     moved(a, -5 * s, -2)], SKIN_SHADOW, evenodd=True)))
        lg = leg(s)
        parts.append(clipped("body_leg_sh%d" % (s + 1), [lg],
                             shapes([[(-200, 250), (200, 250), (200, 500), (-200, 500)],
                                     moved(lg, -5 * s, 0)], SKIN_SHADOW, evenodd=True)))
        # The arm's outline only where it stands clear of the torso, so the shoulder reads as
        # one piece.
        t = torso()
        parts.append(clipped("body_arm_rim%d" % (s + 1),
                             [wound([(-200, 100, "c"), (200, 100, "c"), (200, 400, "c"),
                                     (-200, 400, "c")]),
                              list(reversed(wound(offset(t, -1))))],
                             line_ring(a, 1.6, SKIN_LINE), smooth=True))
        parts.append(clipped("body_hand_rim%d" % (s + 1), [[(-90, 306, "c"), (90, 306, "c"),
                                                           (90, 350, "c"), (-90, 350, "c")]],
                             line_ring(hand(s), 1.6, SKIN_LINE)))
        # The thumb, laid along the front of the hand.
        parts.append(lined([stroke_shape([(57 * s, 310), (56.5 * s, 318), (59 * s, 325)], 1.6)],
                           SKIN_LINE))
        parts.append(line_ring(leg_foot(s), 1.6, SKIN_LINE))
        # The ankle bones, and the toes parted at the front of the foot.
        parts.append(shape(stroke_shape([(27 * s, ANKLE_Y - 8), (25.5 * s, ANKLE_Y - 3),
                                         (27.5 * s, ANKLE_Y + 2)], 1.4), SKIN_SHADOW))
        parts.append(shape(stroke_shape([(11.5 * s, ANKLE_Y - 4), (13 * s, ANKLE_Y),
                                         (11.5 * s, ANKLE_Y + 4)], 1.2), SKIN_SHADOW))
        parts.append(shapes([stroke_shape([(x * s, SOLE_Y - 4.5), (x * s + 0.3 * s, SOLE_Y - 2.5),
                                           (x * s + 0.5 * s, SOLE_Y - 0.5)], 1.4)
                             for x in (17, 22, 26.5)], (130, 60, 50, 0.32)))
        # Knee marks.
        parts.append(lined([stroke_shape([(18 * s, KNEE_Y - 2), (24 * s, KNEE_Y + 2),
                                         (30 * s, KNEE_Y - 1)], 2.0)], SKIN_LINE))

    parts.append(line_ring(torso(), 1.6, SKIN_LINE))
    # Collarbones and navel.
    for s in (1, -1):
        parts.append(lined([stroke_shape([(6 * s, 182), (16 * s, 180), (28 * s, 182)], 1.6)],
                           SKIN_LINE))
    parts.append(ellipse(0, 262, 1.8, 3, SKIN_LINE))
    parts.append(shape(stroke_shape([(-12, 206), (-4, 212), (0, 210)], 1.4), SKIN_SHADOW))
    parts.append(shape(stroke_shape([(12, 206), (4, 212), (0, 210)], 1.4), SKIN_SHADOW))
    return "".join(parts)


def head_shapes():
    return [face_outline(), ear(1), ear(-1)]


def draw_head(style):
    return {"head_color": shapes(head_shapes(), SKIN)}


def head_shading():
    parts = []
    f = face_outline()
    parts.append(clipped("head_face_sh", [f],
                         shapes([[(-100, 0), (100, 0), (100, 200), (-100, 200)],
                                 moved(f, 4, -5)], SKIN_SHADOW, evenodd=True)))
    for s in (1, -1):
        e = ear(s)
        parts.append(line_ring(e, 1.6, SKIN_LINE))
        parts.append(shape(stroke_shape([(60 * s, 100), (65 * s, 104), (62 * s, 112)], 2.2),
                           SKIN_SHADOW))
        # Cheeks.
        parts.append(ellipse(38 * s, 126, 11, 6, (255, 120, 130, 0.28)))
        parts.append(ellipse(38 * s + 3, 124, 2.5, 1.5, (255, 255, 255, 0.5)))
    parts.append(line_ring(f, 1.8, SKIN_LINE))
    # Nose.
    parts.append(lined([stroke_shape([(1, 118), (3, 123), (-1, 126)], 2.0)], SKIN_LINE))
    return "".join(parts)


# Edges of the right half of the figure, as (y, x) tables; the left half mirrors them.
TORSO_EDGE = [(168, 10), (172, 16), (176, 38), (186, 46), (214, 44), (236, 36), (252, 32),
              (272, 36), (290, 42), (302, 40), (310, 20)]
ARM_OUT = [(174, 38), (178, 50), (200, 56), (246, 62), (296, 70), (306, 72)]
ARM_IN = [(206, 40), (236, 44), (270, 52), (306, 56)]
LEG_OUT = [(286, 42), (330, 41), (386, 35), (420, 31), (452, 28)]
LEG_IN = [(306, 2), (340, 5), (386, 8), (420, 9), (452, 11)]


def body(style):
    """The skin below the head. body_color is the whole skin in one colour (a tint dyes it
    whole); the line work and soft shadows lie over it untinted."""
    out = draw_body(style)
    out["_over"] = body_shading()
    return out


def head(style):
    out = draw_head(style)
    out["_over"] = head_shading()
    return out
