#!/usr/bin/env python3
"""Writes the game's SVG sprites into assets/sprites. One coherent style: soft gradients, a dark plum
outline, round shapes. Run from anywhere; the output is committed, so the game needs no Python."""
import math
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sprites")
OUTLINE = "#3a2450"

COLORS = {
    "red": ("#ff8f9c", "#ff5468", "#c92f4a"),
    "green": ("#a8f08e", "#5fd35a", "#2f9a3c"),
    "blue": ("#9fd6ff", "#46a6ff", "#2468c9"),
    "yellow": ("#fff09a", "#ffd33a", "#e09a00"),
    "destroyer": ("#ffffff", "#e6e4f2", "#a9a3c4"),
}
TELEPORT_COLORS = {
    "purple": ("#e3b8ff", "#a95cff", "#6d2fc2"),
    "cyan": ("#b8fbff", "#3fd8e6", "#1a8f9e"),
    "orange": ("#ffd3a8", "#ff9a3c", "#c9621a"),
    "pink": ("#ffc8ec", "#ff6fcf", "#c2358f"),
}


def write(path, width, height, body, defs=""):
    full = os.path.join(ROOT, path + ".svg")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">\n')
        if defs:
            f.write(f"<defs>{defs}</defs>\n")
        f.write(body)
        f.write("\n</svg>\n")


def lin(gid, top, bottom, x1=0, y1=0, x2=0, y2=1):
    return (f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def rad(gid, inner, outer, cx=0.4, cy=0.35, r=0.7):
    return (f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">'
            f'<stop offset="0" stop-color="{inner}"/><stop offset="1" stop-color="{outer}"/></radialGradient>')


# Slime body: a drop with a flat, wide bottom. Drawn in an 80 x 80 box.
SLIME_BODY = ("M40 10 C54 10 62 24 66 36 C70 46 74 52 74 58 C74 68 64 72 40 72 "
              "C16 72 6 68 6 58 C6 52 10 46 14 36 C18 24 26 10 40 10 Z")


def slime_parts():
    for name, (light, mid, dark) in COLORS.items():
        defs = rad("g", light, mid, 0.4, 0.3, 0.75) + lin("s", mid, dark)
        body = (f'<path d="{SLIME_BODY}" fill="url(#g)" stroke="{OUTLINE}" stroke-width="3.5" '
                f'stroke-linejoin="round"/>\n'
                f'<path d="M12 60 C20 68 60 68 68 60 C66 68 56 70 40 70 C24 70 14 68 12 60 Z" '
                f'fill="{dark}" opacity="0.45"/>')
        write(f"Slime/body_{name}", 80, 80, body, defs)
    write("Slime/shadow", 80, 20, '<ellipse cx="40" cy="10" rx="32" ry="7" fill="#1d1030" opacity="0.28"/>')
    eyes = ""
    for cx in (29, 51):
        eyes += (f'<ellipse cx="{cx}" cy="12" rx="8" ry="9.5" fill="#ffffff" stroke="{OUTLINE}" '
                 f'stroke-width="2.5"/>\n<circle cx="{cx + 1.5}" cy="13.5" r="4.5" fill="{OUTLINE}"/>\n'
                 f'<circle cx="{cx + 3}" cy="11" r="1.6" fill="#ffffff"/>\n')
    write("Slime/eyes", 80, 24, eyes)
    closed = ""
    for cx in (29, 51):
        closed += (f'<path d="M{cx - 7} 11 Q{cx} 18 {cx + 7} 11" fill="none" stroke="{OUTLINE}" '
                   f'stroke-width="3" stroke-linecap="round"/>\n')
    write("Slime/eyes_closed", 80, 24, closed)
    lids = ""
    for cx in (29, 51):
        lids += f'<ellipse cx="{cx}" cy="12" rx="9.5" ry="11" fill="#000000" opacity="0.0"/>\n'
    write("Slime/mouth", 40, 16,
          f'<path d="M10 4 Q20 14 30 4" fill="#8a2740" stroke="{OUTLINE}" stroke-width="2.5" '
          f'stroke-linejoin="round" stroke-linecap="round"/>\n<path d="M16 8 Q20 11 24 8" fill="#ff8aa6"/>')
    write("Slime/mouth_sad", 40, 16,
          f'<path d="M11 12 Q20 3 29 12" fill="none" stroke="{OUTLINE}" stroke-width="3" '
          f'stroke-linecap="round"/>')
    write("Slime/mouth_open", 40, 20,
          f'<ellipse cx="20" cy="10" rx="9" ry="8" fill="#8a2740" stroke="{OUTLINE}" stroke-width="2.5"/>\n'
          f'<ellipse cx="20" cy="14" rx="5" ry="3" fill="#ff8aa6"/>')
    write("Slime/light", 80, 80,
          '<ellipse cx="27" cy="27" rx="7" ry="10" transform="rotate(30 27 27)" fill="#ffffff" '
          'opacity="0.75"/>\n<circle cx="20" cy="40" r="3" fill="#ffffff" opacity="0.6"/>')
    write("Slime/blush", 80, 12,
          '<ellipse cx="16" cy="6" rx="6" ry="3.5" fill="#ff6f91" opacity="0.45"/>\n'
          '<ellipse cx="64" cy="6" rx="6" ry="3.5" fill="#ff6f91" opacity="0.45"/>')
    write("Slime/helmet", 80, 40,
          f'<path d="M16 34 C16 14 28 6 40 6 C52 6 64 14 64 34 Z" fill="#5b5f74" stroke="{OUTLINE}" '
          f'stroke-width="3" stroke-linejoin="round"/>\n'
          f'<rect x="12" y="30" width="56" height="7" rx="3.5" fill="#7c8199" stroke="{OUTLINE}" stroke-width="2.5"/>\n'
          f'<circle cx="40" cy="18" r="5" fill="#ffcf3a" stroke="{OUTLINE}" stroke-width="2"/>')
    write("Slime/zzz", 40, 40,
          f'<path d="M8 8 H20 L8 22 H20" fill="none" stroke="#ffffff" stroke-width="3" stroke-linejoin="round" '
          f'stroke-linecap="round"/>\n<path d="M24 22 H32 L24 32 H32" fill="none" stroke="#ffffff" stroke-width="2.5" '
          f'stroke-linejoin="round" stroke-linecap="round"/>')


def slime_whole(name, light, mid, dark, helmet=False):
    defs = rad("g", light, mid, 0.4, 0.3, 0.75)
    eyes = ""
    for cx in (29, 51):
        eyes += (f'<ellipse cx="{cx}" cy="40" rx="8" ry="9.5" fill="#ffffff" stroke="{OUTLINE}" stroke-width="2.5"/>'
                 f'<circle cx="{cx + 1.5}" cy="41.5" r="4.5" fill="{OUTLINE}"/>'
                 f'<circle cx="{cx + 3}" cy="39" r="1.6" fill="#ffffff"/>\n')
    body = (f'<ellipse cx="40" cy="72" rx="32" ry="6" fill="#1d1030" opacity="0.25"/>\n'
            f'<path d="{SLIME_BODY}" fill="url(#g)" stroke="{OUTLINE}" stroke-width="3.5" stroke-linejoin="round"/>\n'
            f'<path d="M12 60 C20 68 60 68 68 60 C66 68 56 70 40 70 C24 70 14 68 12 60 Z" fill="{dark}" opacity="0.45"/>\n'
            f'<ellipse cx="27" cy="27" rx="7" ry="10" transform="rotate(30 27 27)" fill="#ffffff" opacity="0.75"/>\n'
            + eyes +
            f'<path d="M30 54 Q40 64 50 54" fill="#8a2740" stroke="{OUTLINE}" stroke-width="2.5" stroke-linejoin="round"/>\n'
            '<ellipse cx="18" cy="54" rx="5" ry="3" fill="#ff6f91" opacity="0.45"/>'
            '<ellipse cx="62" cy="54" rx="5" ry="3" fill="#ff6f91" opacity="0.45"/>')
    if helmet:
        body += (f'\n<path d="M18 30 C18 12 29 6 40 6 C51 6 62 12 62 30 Z" fill="#5b5f74" stroke="{OUTLINE}" '
                 f'stroke-width="3" stroke-linejoin="round"/>'
                 f'<rect x="14" y="26" width="52" height="7" rx="3.5" fill="#7c8199" stroke="{OUTLINE}" stroke-width="2.5"/>'
                 f'<circle cx="40" cy="16" r="4.5" fill="#ffcf3a" stroke="{OUTLINE}" stroke-width="2"/>')
    return body, defs


def slimes():
    for name, (light, mid, dark) in COLORS.items():
        body, defs = slime_whole(name, light, mid, dark, helmet=(name == "destroyer"))
        write(f"Slime/{name}", 80, 80, body, defs)
    body, defs = slime_whole("destroyer", *COLORS["destroyer"], helmet=True)
    write("Icons/white-slime128\u0445128", 80, 80, body, defs)


def sweets():
    for name in ("red", "green", "blue", "yellow"):
        light, mid, dark = COLORS[name]
        defs = rad("g", light, mid, 0.38, 0.32, 0.7) + lin("w", mid, dark, 0, 0, 1, 0)
        wing = (f'M22 40 L6 28 Q3 40 6 52 Z')
        body = (f'<ellipse cx="40" cy="70" rx="24" ry="5" fill="#1d1030" opacity="0.22"/>\n'
                f'<path d="{wing}" fill="url(#w)" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>\n'
                f'<path d="M58 40 L74 28 Q77 40 74 52 Z" fill="url(#w)" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>\n'
                f'<circle cx="40" cy="40" r="20" fill="url(#g)" stroke="{OUTLINE}" stroke-width="3.5"/>\n'
                f'<path d="M26 34 Q40 26 54 34" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.85"/>\n'
                f'<path d="M25 44 Q40 36 55 44" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round" opacity="0.5"/>\n'
                f'<ellipse cx="33" cy="30" rx="5" ry="3" fill="#ffffff" opacity="0.8"/>')
        write(f"Sweet/{name}", 80, 80, body, defs)


WALL_STYLES = [
    # (name, top, bottom, line colour, pattern)
    ("A", "#c9a0ff", "#8e5fd6", "#6a3fb0", "brick"),
    ("1", "#ffb38a", "#e07a4a", "#b0532a", "brick"),
    ("2", "#9fe0c4", "#4fb592", "#2f8a6c", "brick"),
    ("3", "#a6c8ff", "#5f8fe0", "#3f66b0", "brick"),
    ("4", "#e2c39a", "#b58a55", "#8a6235", "wood"),
    ("5", "#f3d9a4", "#cfa05a", "#9c6f2f", "wood"),
    ("6", "#c7ced9", "#8d97a8", "#636d80", "stone"),
    ("7", "#d8c7e8", "#a58fc2", "#76609a", "stone"),
    ("8", "#c8f1ff", "#7fcde8", "#4a9fc0", "ice"),
    ("9", "#e3fbff", "#a8e3f0", "#6fb8cc", "ice"),
    ("10", "#ffc2dc", "#f07fb0", "#c24f86", "jelly"),
    ("11", "#ffe3a0", "#f5b942", "#c98a14", "jelly"),
    ("12", "#d9b38c", "#a97a4f", "#7d5331", "cookie"),
    ("13", "#f0d2a8", "#cf9f6a", "#9e6f3d", "cookie"),
    ("14", "#b8f0a8", "#6fc95f", "#45993a", "stone"),
    ("15", "#ffd0b0", "#f29a7a", "#c46a4c", "wood"),
]


def wall_body(top, bottom, line, pattern):
    defs = lin("g", top, bottom)
    shape = f'<rect x="3" y="3" width="74" height="74" rx="14" fill="url(#g)" stroke="{OUTLINE}" stroke-width="3.5"/>\n'
    deco = ""
    if pattern == "brick":
        deco = (f'<path d="M6 28 H74 M6 52 H74 M32 6 V28 M52 28 V52 M28 52 V74" stroke="{line}" stroke-width="3" '
                f'stroke-linecap="round" fill="none" opacity="0.7"/>')
    elif pattern == "wood":
        deco = (f'<path d="M8 22 Q40 16 72 22 M8 40 Q40 46 72 40 M8 58 Q40 52 72 58" stroke="{line}" stroke-width="3" '
                f'fill="none" stroke-linecap="round" opacity="0.7"/>\n'
                f'<circle cx="24" cy="31" r="3" fill="{line}" opacity="0.6"/><circle cx="56" cy="49" r="3" fill="{line}" opacity="0.6"/>')
    elif pattern == "stone":
        deco = (f'<path d="M8 36 L28 30 L36 10 M28 30 L44 44 L72 38 M44 44 L40 72 M20 52 L44 44" stroke="{line}" '
                f'stroke-width="3" fill="none" stroke-linecap="round" stroke-linejoin="round" opacity="0.65"/>')
    elif pattern == "ice":
        deco = (f'<path d="M16 60 L60 16 M30 66 L66 30" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.6"/>\n'
                f'<path d="M14 22 L22 14" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>')
    elif pattern == "jelly":
        deco = (f'<ellipse cx="28" cy="22" rx="12" ry="6" fill="#ffffff" opacity="0.55"/>\n'
                f'<circle cx="54" cy="50" r="6" fill="#ffffff" opacity="0.3"/><circle cx="30" cy="56" r="4" fill="#ffffff" opacity="0.3"/>')
    elif pattern == "cookie":
        deco = "".join(f'<ellipse cx="{x}" cy="{y}" rx="5" ry="4" fill="{line}" opacity="0.85"/>'
                       for x, y in ((22, 24), (50, 20), (58, 48), (30, 54), (42, 38)))
    shine = '<path d="M12 14 Q12 8 18 8 H40" stroke="#ffffff" stroke-width="4" stroke-linecap="round" fill="none" opacity="0.6"/>'
    return shape + deco + "\n" + shine, defs


def walls():
    for name, top, bottom, line, pattern in WALL_STYLES:
        body, defs = wall_body(top, bottom, line, pattern)
        write(f"Obstacle/{name}", 80, 80, body, defs)
    write("Obstacle/None", 80, 80, '<rect x="0" y="0" width="80" height="80" fill="#000000" opacity="0"/>')


def destroyable():
    cracks = [
        "",
        "M40 6 L36 26 L46 34 L38 50",
        "M40 6 L36 26 L46 34 L38 50 L44 74 M36 26 L12 30 M46 34 L70 26 M38 50 L18 62",
    ]
    for i, crack in enumerate(cracks):
        defs = lin("g", "#ffe0b8", "#e9a86a")
        body = (f'<rect x="3" y="3" width="74" height="74" rx="14" fill="url(#g)" stroke="{OUTLINE}" stroke-width="3.5"/>\n'
                f'<rect x="12" y="12" width="56" height="56" rx="9" fill="none" stroke="#c9803f" stroke-width="3" opacity="0.7"/>\n'
                f'<path d="M24 40 H56 M40 24 V56" stroke="#c9803f" stroke-width="3" stroke-linecap="round" opacity="0.5"/>\n')
        if crack:
            body += (f'<path d="{crack}" stroke="{OUTLINE}" stroke-width="3.5" fill="none" stroke-linecap="round" '
                     f'stroke-linejoin="round"/>\n')
        if i == 2:
            body += '<path d="M60 60 L68 66 L62 70 Z M14 14 L22 12 L18 20 Z" fill="#3a2450" opacity="0.6"/>\n'
        body += '<path d="M12 14 Q12 8 18 8 H40" stroke="#ffffff" stroke-width="4" stroke-linecap="round" fill="none" opacity="0.6"/>'
        write(f"Destroyable/{i}", 80, 80, body, defs)


def spikes():
    defs = lin("m", "#f4f6ff", "#9aa2bf") + lin("b", "#8d7aa8", "#5c4a78")
    body = '<rect x="6" y="54" width="68" height="18" rx="7" fill="url(#b)" stroke="#3a2450" stroke-width="3"/>\n'
    for x in (10, 30, 50):
        body += (f'<path d="M{x} 56 L{x + 10} 14 L{x + 20} 56 Z" fill="url(#m)" stroke="{OUTLINE}" stroke-width="3" '
                 f'stroke-linejoin="round"/>\n')
    body += '<path d="M21 22 L19 44" stroke="#ffffff" stroke-width="2.5" stroke-linecap="round" opacity="0.8"/>'
    write("Trap/spikes", 80, 80, body, defs)
    write("Trap/base", 80, 80, '<rect x="6" y="54" width="68" height="18" rx="7" fill="#6e5b8c" stroke="#3a2450" stroke-width="3"/>')


def star_path(cx, cy, outer, inner):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90 + 36 * i)
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return "M" + " L".join(pts) + " Z"


def stars():
    defs = rad("g", "#fff6b0", "#ffc21a", 0.4, 0.35, 0.7)
    body = (f'<path d="{star_path(40, 42, 32, 15)}" fill="url(#g)" stroke="{OUTLINE}" stroke-width="3.5" '
            f'stroke-linejoin="round"/>\n<path d="M30 30 L36 26" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>')
    write("Star/star", 80, 80, body, defs)
    write("Star/star_empty", 80, 80,
          f'<path d="{star_path(40, 42, 32, 15)}" fill="#5a4a78" stroke="{OUTLINE}" stroke-width="3.5" '
          f'stroke-linejoin="round" opacity="0.85"/>')


def teleports():
    # Tintable parts (white and greys) for the skeleton; "light" keeps its own colour.
    write("Teleport/ring", 80, 80,
          f'<ellipse cx="40" cy="44" rx="34" ry="26" fill="#d9d9e6" stroke="{OUTLINE}" stroke-width="3.5"/>\n'
          f'<ellipse cx="40" cy="44" rx="24" ry="17" fill="#7a7a92"/>',
          "")
    write("Teleport/swirl", 80, 80,
          '<path d="M40 44 m-16 0 a16 11 0 1 1 16 11 a10 7 0 1 1 -6 -8" fill="none" stroke="#ffffff" stroke-width="4" '
          'stroke-linecap="round"/>')
    write("Teleport/light", 80, 80,
          '<ellipse cx="40" cy="40" rx="14" ry="9" fill="#ffffff" opacity="0.85"/>\n'
          '<circle cx="22" cy="26" r="3" fill="#ffffff" opacity="0.9"/><circle cx="60" cy="22" r="2.5" fill="#ffffff" opacity="0.9"/>'
          '<circle cx="64" cy="56" r="2" fill="#ffffff" opacity="0.8"/>')
    for name, (light, mid, dark) in TELEPORT_COLORS.items():
        defs = rad("g", light, mid, 0.5, 0.5, 0.6) + rad("h", dark, "#2a1640", 0.5, 0.5, 0.6)
        body = (f'<ellipse cx="40" cy="44" rx="34" ry="26" fill="url(#g)" stroke="{OUTLINE}" stroke-width="3.5"/>\n'
                f'<ellipse cx="40" cy="44" rx="24" ry="17" fill="url(#h)"/>\n'
                '<path d="M40 44 m-16 0 a16 11 0 1 1 16 11 a10 7 0 1 1 -6 -8" fill="none" stroke="#ffffff" stroke-width="4" '
                'stroke-linecap="round" opacity="0.85"/>\n'
                '<circle cx="22" cy="26" r="3" fill="#ffffff"/><circle cx="60" cy="22" r="2.5" fill="#ffffff"/>')
        write(f"Teleport/{name}", 80, 80, body, defs)


def black_hole():
    defs = rad("g", "#000000", "#6d3fd0", 0.5, 0.5, 0.5) + rad("r", "#b48cff", "#3a1f7a", 0.5, 0.5, 0.5)
    body = (f'<circle cx="40" cy="40" r="34" fill="url(#r)" stroke="{OUTLINE}" stroke-width="3.5"/>\n'
            '<path d="M40 12 A28 28 0 0 1 68 40" fill="none" stroke="#e3d4ff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>\n'
            '<path d="M40 68 A28 28 0 0 1 12 40" fill="none" stroke="#e3d4ff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>\n'
            '<circle cx="40" cy="40" r="18" fill="url(#g)"/>\n<circle cx="40" cy="40" r="10" fill="#0b0514"/>')
    write("BlackHole/hole", 80, 80, body, defs)


def bubble():
    body = (f'<path d="M20 18 C20 8 34 4 44 8 C52 2 68 6 70 16 C80 18 80 34 72 38 C74 50 60 54 52 50 '
            f'C46 58 30 58 26 50 C14 52 6 42 12 34 C4 28 10 16 20 18 Z" fill="#ffffff" stroke="{OUTLINE}" '
            f'stroke-width="3" stroke-linejoin="round"/>\n'
            f'<circle cx="16" cy="62" r="6" fill="#ffffff" stroke="{OUTLINE}" stroke-width="2.5"/>\n'
            f'<circle cx="7" cy="73" r="3.5" fill="#ffffff" stroke="{OUTLINE}" stroke-width="2"/>')
    write("Bubble/bubble", 80, 80, body)


def backgrounds():
    defs = lin("g", "#8fd6ff", "#c9f0ff") + lin("h", "#7ccf6a", "#4ea85a")
    body = '<rect x="0" y="0" width="720" height="1280" fill="url(#g)"/>\n'
    for i, (x, y, r) in enumerate(((120, 200, 60), (560, 320, 80), (300, 120, 40), (620, 980, 50), (90, 1100, 70))):
        body += f'<g opacity="0.8"><circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff"/><circle cx="{x + r}" cy="{y + 10}" r="{r * 0.8}" fill="#ffffff"/><circle cx="{x - r * 0.8}" cy="{y + 15}" r="{r * 0.6}" fill="#ffffff"/></g>\n'
    body += '<path d="M0 1040 Q180 960 360 1030 Q540 1100 720 1010 V1280 H0 Z" fill="url(#h)"/>\n'
    body += '<path d="M0 1130 Q200 1060 400 1130 Q560 1180 720 1120 V1280 H0 Z" fill="#3f9a4c"/>'
    write("Background/map", 720, 1280, body, defs)
    defs = lin("g", "#5a3d8f", "#2e1f52")
    body = '<rect x="0" y="0" width="720" height="1280" fill="url(#g)"/>\n'
    for x, y, r in ((80, 120, 4), (640, 200, 3), (360, 90, 5), (200, 1180, 4), (600, 1150, 3), (40, 700, 3),
                    (690, 640, 4), (500, 60, 3), (150, 1000, 2), (560, 1000, 3)):
        body += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" opacity="0.35"/>\n'
    write("Background/field", 720, 1280, body, defs)
    write("Field/board", 660, 740,
          f'<rect x="4" y="4" width="652" height="732" rx="36" fill="#f3e9ff" stroke="{OUTLINE}" stroke-width="6"/>\n'
          f'<rect x="18" y="18" width="624" height="704" rx="26" fill="#e4d4fb"/>')
    # Cells are opaque squares (the board's colour in the corners), so drawing them needs no blending.
    write("Field/cell_light", 80, 80, '<rect x="0" y="0" width="80" height="80" fill="#e4d4fb"/>'
          '<rect x="1" y="1" width="78" height="78" rx="10" fill="#f7f0ff"/>')
    write("Field/cell_dark", 80, 80, '<rect x="0" y="0" width="80" height="80" fill="#e4d4fb"/>'
          '<rect x="1" y="1" width="78" height="78" rx="10" fill="#ecdfff"/>')
    # The level background with the board in place (board centre at 360, 610 seen from below, 700 x 780),
    # one opaque picture, so the level scene's largest layers are plain copies.
    defs = lin("g", "#5a3d8f", "#2e1f52")
    body = '<rect x="0" y="0" width="720" height="1280" fill="url(#g)"/>\n'
    for x, y, r in ((80, 120, 4), (640, 200, 3), (360, 90, 5), (200, 1180, 4), (600, 1150, 3), (500, 60, 3)):
        body += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" opacity="0.35"/>\n'
    top = 1280 - 610 - 390
    body += (f'<rect x="14" y="{top + 4}" width="692" height="772" rx="40" fill="#f3e9ff" stroke="{OUTLINE}" stroke-width="6"/>\n'
             f'<rect x="30" y="{top + 20}" width="660" height="740" rx="28" fill="#e4d4fb"/>')
    write("Background/level", 720, 1280, body, defs)


def ui():
    for name, (top, bottom, dark) in {"green": ("#8de86a", "#43b54a", "#2a7f33"),
                                      "blue": ("#7cc8ff", "#3a86e8", "#2559a8"),
                                      "red": ("#ff8f8f", "#e8474f", "#a82a36"),
                                      "yellow": ("#ffe27a", "#f5b323", "#b87d0a"),
                                      "grey": ("#d7d3e3", "#a49fb8", "#6f6a85")}.items():
        defs = lin("g", top, bottom)
        body = (f'<rect x="3" y="9" width="234" height="78" rx="30" fill="{dark}" stroke="{OUTLINE}" stroke-width="4"/>\n'
                f'<rect x="3" y="3" width="234" height="76" rx="30" fill="url(#g)" stroke="{OUTLINE}" stroke-width="4"/>\n'
                '<path d="M26 18 H120" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.55"/>')
        write(f"UI/button_{name}", 240, 90, body, defs)
    defs = lin("g", "#ffd76a", "#f5a623")
    write("UI/button_round", 96, 96,
          f'<circle cx="48" cy="52" r="42" fill="#b8740a" stroke="{OUTLINE}" stroke-width="4"/>\n'
          f'<circle cx="48" cy="46" r="42" fill="url(#g)" stroke="{OUTLINE}" stroke-width="4"/>\n'
          '<path d="M26 30 Q34 20 48 18" stroke="#ffffff" stroke-width="6" stroke-linecap="round" fill="none" opacity="0.55"/>',
          defs)
    defs = lin("g", "#fffaf0", "#f1e4ff")
    write("UI/panel", 600, 600,
          f'<rect x="4" y="4" width="592" height="592" rx="48" fill="url(#g)" stroke="{OUTLINE}" stroke-width="6"/>\n'
          f'<rect x="22" y="22" width="556" height="556" rx="34" fill="none" stroke="#d9c4f5" stroke-width="4"/>',
          defs)
    # A panel for wide, low boxes: thin border, so stretching keeps it looking even.
    write("UI/panel_wide", 720, 240,
          f'<rect x="3" y="3" width="714" height="234" rx="28" fill="#fffaf0" stroke="{OUTLINE}" stroke-width="4" opacity="0.94"/>')
    write("UI/ribbon", 480, 110,
          f'<path d="M6 30 H60 V96 L34 80 L6 96 Z M474 30 H420 V96 L446 80 L474 96 Z" fill="#c9304a" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>\n'
          f'<rect x="40" y="6" width="400" height="80" rx="20" fill="#ff5468" stroke="{OUTLINE}" stroke-width="4"/>\n'
          '<path d="M60 22 H300" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.5"/>')
    write("UI/slider_track", 400, 32,
          f'<rect x="3" y="3" width="394" height="26" rx="13" fill="#5a4a78" stroke="{OUTLINE}" stroke-width="3"/>')
    write("UI/slider_fill", 400, 32,
          '<rect x="3" y="3" width="394" height="26" rx="13" fill="#ffd33a"/>\n'
          '<path d="M14 10 H386" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.5"/>')
    defs = rad("g", "#ffffff", "#e6dcf5", 0.4, 0.35, 0.7)
    write("UI/slider_handle", 56, 56,
          f'<circle cx="28" cy="28" r="24" fill="url(#g)" stroke="{OUTLINE}" stroke-width="4"/>', defs)
    write("UI/toggle_off", 120, 64,
          f'<rect x="3" y="3" width="114" height="58" rx="29" fill="#a49fb8" stroke="{OUTLINE}" stroke-width="4"/>\n'
          f'<circle cx="32" cy="32" r="22" fill="#ffffff" stroke="{OUTLINE}" stroke-width="3"/>')
    write("UI/toggle_on", 120, 64,
          f'<rect x="3" y="3" width="114" height="58" rx="29" fill="#5fd35a" stroke="{OUTLINE}" stroke-width="4"/>\n'
          f'<circle cx="88" cy="32" r="22" fill="#ffffff" stroke="{OUTLINE}" stroke-width="3"/>')
    write("UI/checkbox", 64, 64,
          f'<rect x="4" y="4" width="56" height="56" rx="14" fill="#ffffff" stroke="{OUTLINE}" stroke-width="4"/>')
    write("UI/checkmark", 64, 64,
          '<path d="M16 34 L28 46 L50 18" fill="none" stroke="#43b54a" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>')
    write("UI/input_field", 400, 80,
          f'<rect x="3" y="3" width="394" height="74" rx="22" fill="#ffffff" stroke="{OUTLINE}" stroke-width="4"/>\n'
          '<rect x="14" y="12" width="372" height="10" rx="5" fill="#efe6fb"/>')
    write("UI/counter", 200, 64,
          f'<rect x="3" y="3" width="194" height="58" rx="29" fill="#3a2450" opacity="0.75"/>\n'
          '<rect x="10" y="8" width="180" height="14" rx="7" fill="#ffffff" opacity="0.12"/>')
    write("UI/arrow", 64, 64,
          '<path d="M40 12 L20 32 L40 52" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>')
    # The count on a control: a small pill that stays readable over any icon.
    write("UI/badge", 64, 44,
          f'<rect x="3" y="3" width="58" height="38" rx="19" fill="#ff5468" stroke="{OUTLINE}" stroke-width="4"/>\n'
          '<path d="M14 12 H40" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.45"/>')
    # The ring that draws the eye to a control the player meets for the first time.
    write("UI/ring", 128, 128,
          '<circle cx="64" cy="64" r="56" fill="none" stroke="#fff3a0" stroke-width="12" opacity="0.85"/>\n'
          '<circle cx="64" cy="64" r="56" fill="none" stroke="#ffffff" stroke-width="4"/>')


def coin(cx, cy, r):
    return (f'<circle cx="{cx}" cy="{cy + 3}" r="{r}" fill="#c98a14" stroke="{OUTLINE}" stroke-width="3"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#c)" stroke="{OUTLINE}" stroke-width="3"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.6}" fill="none" stroke="#e09a00" stroke-width="2.5"/>'
            f'<path d="M{cx - r * 0.4} {cy - r * 0.45} Q{cx} {cy - r * 0.75} {cx + r * 0.4} {cy - r * 0.45}" stroke="#ffffff" '
            f'stroke-width="2.5" fill="none" stroke-linecap="round" opacity="0.8"/>')


def icons():
    cdef = rad("c", "#fff3a0", "#ffc21a", 0.4, 0.35, 0.7)
    write("Icons/coin", 80, 80, coin(40, 38, 30), cdef)
    write("Icons/coins250", 128, 128, coin(44, 76, 28) + coin(84, 80, 28) + coin(64, 46, 28), cdef)
    write("Icons/purse500", 128, 128,
          f'<path d="M30 56 Q20 112 64 116 Q108 112 98 56 Z" fill="#b06a3a" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
          f'<path d="M34 56 Q64 38 94 56 Q64 66 34 56 Z" fill="#8a4f28" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
          + coin(50, 40, 16) + coin(76, 36, 16) +
          f'<path d="M40 60 Q64 72 88 60" stroke="#ffcf3a" stroke-width="5" fill="none" stroke-linecap="round"/>'
          f'<path d="M40 80 Q44 100 58 106" stroke="#ffffff" stroke-width="4" fill="none" stroke-linecap="round" opacity="0.5"/>',
          cdef)
    write("Icons/put_of_gold750", 128, 128,
          f'<path d="M26 54 H102 Q110 112 64 116 Q18 112 26 54 Z" fill="#4a3d66" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
          + coin(44, 46, 18) + coin(84, 46, 18) + coin(64, 34, 18) +
          f'<rect x="20" y="50" width="88" height="14" rx="7" fill="#6a5a8c" stroke="{OUTLINE}" stroke-width="4"/>'
          f'<path d="M36 76 Q40 98 54 106" stroke="#ffffff" stroke-width="4" fill="none" stroke-linecap="round" opacity="0.35"/>',
          cdef)
    write("Icons/chest1000", 128, 128,
          coin(44, 44, 16) + coin(84, 44, 16) + coin(64, 34, 16) +
          f'<path d="M14 56 H114 V110 Q114 116 108 116 H20 Q14 116 14 110 Z" fill="#b06a3a" stroke="{OUTLINE}" stroke-width="4"/>'
          f'<path d="M14 56 Q14 26 64 26 Q114 26 114 56" fill="#c97c45" stroke="{OUTLINE}" stroke-width="4" opacity="0.0"/>'
          f'<rect x="14" y="56" width="100" height="14" fill="#ffcf3a" stroke="{OUTLINE}" stroke-width="4"/>'
          f'<rect x="54" y="62" width="20" height="26" rx="5" fill="#ffcf3a" stroke="{OUTLINE}" stroke-width="4"/>'
          f'<path d="M30 50 V116 M98 50 V116" stroke="#8a4f28" stroke-width="4"/>',
          cdef)
    defs = rad("g", "#fff7c2", "#ffd33a", 0.45, 0.35, 0.7)
    write("Icons/Hints-C", 96, 96,
          f'<path d="M48 10 C28 10 16 24 16 40 C16 54 28 60 32 70 H64 C68 60 80 54 80 40 C80 24 68 10 48 10 Z" fill="url(#g)" '
          f'stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
          f'<rect x="32" y="70" width="32" height="10" rx="3" fill="#a49fb8" stroke="{OUTLINE}" stroke-width="3"/>'
          f'<rect x="36" y="80" width="24" height="8" rx="4" fill="#7c7795" stroke="{OUTLINE}" stroke-width="3"/>'
          '<path d="M30 36 Q32 24 44 20" stroke="#ffffff" stroke-width="5" fill="none" stroke-linecap="round"/>',
          defs)
    defs = lin("g", "#9fd6ff", "#2468c9")
    write("Icons/Undo", 96, 96,
          f'<circle cx="48" cy="48" r="42" fill="url(#g)" stroke="{OUTLINE}" stroke-width="4"/>'
          '<path d="M66 64 A22 22 0 1 0 30 36" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>'
          '<path d="M20 24 L30 44 L44 30 Z" fill="#ffffff" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>',
          defs)
    defs = lin("g", "#fff3a0", "#ffb21a")
    write("Icons/Molniya", 96, 96,
          f'<path d="M56 6 L18 54 H44 L36 90 L78 38 H52 Z" fill="url(#g)" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
          '<path d="M50 18 L30 46" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>',
          defs)
    write("Icons/shop-icon-backgrounds", 128, 128,
          f'<rect x="10" y="18" width="108" height="92" rx="16" fill="#8fd6ff" stroke="{OUTLINE}" stroke-width="4"/>'
          '<path d="M14 92 L46 58 L70 82 L86 66 L114 94 V100 Q114 106 108 106 H20 Q14 106 14 100 Z" fill="#5fd35a"/>'
          '<circle cx="88" cy="42" r="12" fill="#ffd33a"/>'
          f'<rect x="10" y="18" width="108" height="92" rx="16" fill="none" stroke="{OUTLINE}" stroke-width="4"/>')
    parts = ""
    for (cx, cy, s, name) in ((40, 70, 0.7, "blue"), (88, 70, 0.7, "red"), (64, 54, 0.85, "green")):
        light, mid, dark = COLORS[name]
        parts += (f'<g transform="translate({cx - 40 * s} {cy - 40 * s}) scale({s})">'
                  f'<path d="{SLIME_BODY}" fill="{mid}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
                  f'<circle cx="30" cy="40" r="6" fill="#ffffff" stroke="{OUTLINE}" stroke-width="2.5"/>'
                  f'<circle cx="50" cy="40" r="6" fill="#ffffff" stroke="{OUTLINE}" stroke-width="2.5"/>'
                  f'<circle cx="31" cy="41" r="3" fill="{OUTLINE}"/><circle cx="51" cy="41" r="3" fill="{OUTLINE}"/>'
                  '<ellipse cx="27" cy="27" rx="6" ry="9" transform="rotate(30 27 27)" fill="#ffffff" opacity="0.7"/></g>')
    write("Icons/shop-icon-slimes", 128, 128, parts)
    write("Icons/pause", 64, 64,
          '<rect x="16" y="12" width="11" height="40" rx="5" fill="#ffffff"/><rect x="37" y="12" width="11" height="40" rx="5" fill="#ffffff"/>')
    write("Icons/restart", 64, 64,
          '<path d="M48 38 A17 17 0 1 1 38 17" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>'
          '<path d="M32 6 L46 17 L32 28 Z" fill="#ffffff" stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>')
    write("Icons/home", 64, 64,
          '<path d="M10 32 L32 12 L54 32 M16 28 V52 H48 V28" fill="none" stroke="#ffffff" stroke-width="7" '
          'stroke-linecap="round" stroke-linejoin="round"/>')
    write("Icons/close", 64, 64,
          '<path d="M16 16 L48 48 M48 16 L16 48" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>')
    write("Icons/music", 64, 64,
          '<path d="M24 46 V14 L50 8 V40" fill="none" stroke="#ffffff" stroke-width="6" stroke-linejoin="round"/>'
          '<circle cx="18" cy="46" r="8" fill="#ffffff"/><circle cx="44" cy="40" r="8" fill="#ffffff"/>')
    write("Icons/sound", 64, 64,
          '<path d="M8 24 H20 L34 12 V52 L20 40 H8 Z" fill="#ffffff" stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>'
          '<path d="M42 22 Q50 32 42 42 M48 14 Q62 32 48 50" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>')
    write("Icons/lock", 64, 64,
          f'<path d="M20 30 V20 A12 12 0 0 1 44 20 V30" fill="none" stroke="{OUTLINE}" stroke-width="7"/>'
          f'<rect x="12" y="28" width="40" height="30" rx="8" fill="#ffcf3a" stroke="{OUTLINE}" stroke-width="4"/>'
          f'<circle cx="32" cy="42" r="4" fill="{OUTLINE}"/>')
    defs = lin("g", "#ff8f9c", "#e8374f")
    write("Icons/heart", 64, 64,
          f'<path d="M32 56 C10 40 4 30 4 20 C4 10 12 4 20 4 C26 4 30 8 32 12 C34 8 38 4 44 4 C52 4 60 10 60 20 '
          f'C60 30 54 40 32 56 Z" fill="url(#g)" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>', defs)
    write("Icons/steps", 64, 64,
          '<path d="M18 50 Q10 36 18 26 Q26 20 28 32 Q30 44 18 50 Z M40 38 Q34 24 42 14 Q50 8 52 20 Q54 32 40 38 Z" '
          'fill="#ffffff"/>')
    write("Icons/clock", 64, 64,
          f'<circle cx="32" cy="32" r="26" fill="#ffffff" stroke="{OUTLINE}" stroke-width="4"/>'
          f'<path d="M32 16 V32 L44 40" fill="none" stroke="{OUTLINE}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>')


def splash():
    # The start-up screen: the level scene's night sky, a glow behind the game's name on a slime-dripping
    # plate, three slimes on a hill, the progress bar and the no-connection sign.
    defs = lin("sky", "#5a3d8f", "#2e1f52")
    body = '<rect x="0" y="0" width="720" height="1280" fill="url(#sky)"/>\n'
    for r in (380, 300, 220):
        body += f'<circle cx="360" cy="320" r="{r}" fill="#b08ae8" opacity="0.09"/>\n'
    for x, y, r in ((80, 120, 4), (640, 200, 3), (360, 60, 5), (200, 760, 4), (600, 700, 3), (40, 600, 3),
                    (690, 520, 4), (520, 90, 3), (150, 880, 2), (560, 860, 3), (110, 420, 3), (620, 420, 2)):
        body += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" opacity="0.35"/>\n'
    body += (f'<path d="M0 1090 Q180 1010 360 1070 Q540 1130 720 1050 V1280 H0 Z" fill="#46307a" stroke="{OUTLINE}" '
             'stroke-width="5"/>\n'
             '<path d="M0 1170 Q200 1110 400 1170 Q560 1215 720 1160 V1280 H0 Z" fill="#3a2766"/>\n')
    for i, (name, x, y, scale) in enumerate((("green", 150, 1000, 1.6), ("blue", 372, 1016, 1.9),
                                             ("yellow", 560, 990, 1.5))):
        slime, slime_defs = slime_whole(name, *COLORS[name])
        defs += slime_defs.replace('id="g"', f'id="s{i}"')
        body += (f'<g transform="translate({x - 40 * scale} {y - 40 * scale}) scale({scale})">'
                 + slime.replace("url(#g)", f"url(#s{i})") + '</g>\n')
    write("Background/splash", 720, 1280, body, defs)
    # The name's plate: the board's colours, with drips hanging from its lower edge.
    drips = ""
    for x, length in ((90, 34), (170, 20), (300, 42), (430, 26), (520, 38)):
        drips += (f'<path d="M{x - 16} 170 V{170 + length} A16 16 0 0 0 {x + 16} {170 + length} V170 Z" '
                  f'fill="#5fd35a" stroke="{OUTLINE}" stroke-width="4"/>')
    write("Splash/title_plate", 600, 240,
          drips + f'<rect x="6" y="6" width="588" height="172" rx="44" fill="#f3e9ff" stroke="{OUTLINE}" stroke-width="6"/>\n'
          '<rect x="22" y="22" width="556" height="140" rx="32" fill="#e4d4fb"/>\n'
          '<path d="M10 150 Q300 196 590 150 V168 Q590 178 560 178 H40 Q10 178 10 168 Z" fill="#5fd35a" opacity="0.9"/>')
    write("Splash/bar_track", 520, 44,
          f'<rect x="3" y="3" width="514" height="38" rx="19" fill="#2a1a44" stroke="{OUTLINE}" stroke-width="4"/>')
    # The fill stretches with the progress, so it has no rounded ends to distort.
    write("Splash/bar_fill", 100, 30,
          '<rect x="0" y="0" width="100" height="30" fill="url(#f)"/>\n'
          '<rect x="0" y="5" width="100" height="6" fill="#ffffff" opacity="0.45"/>',
          lin("f", "#b4f58f", "#43b54a"))
    write("Splash/no_connection", 160, 160,
          f'<path d="M40 118 C14 118 10 84 34 78 C32 50 66 40 80 58 C92 34 136 42 132 76 C156 80 154 118 128 118 Z" '
          f'fill="#e6e4f2" stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>\n'
          f'<circle cx="118" cy="118" r="30" fill="#ff5468" stroke="{OUTLINE}" stroke-width="5"/>\n'
          '<path d="M106 106 L130 130 M130 106 L106 130" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>')


def windows():
    # The loading overlay's spinner: a ring of dots fading round, turned by the overlay every frame.
    dots = ""
    for i in range(10):
        a = 2 * math.pi * i / 10
        x, y = 64 + 46 * math.cos(a), 64 + 46 * math.sin(a)
        dots += (f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{6 + i * 0.7:.1f}" fill="#ffd33a" stroke="{OUTLINE}" '
                 f'stroke-width="2.5" opacity="{0.25 + 0.075 * i:.2f}"/>\n')
    write("UI/spinner", 128, 128, dots)
    # The final lose panel's slime: a red slime with closed eyes, a sad mouth and a tear.
    light, mid, dark = COLORS["red"]
    defs = rad("g", light, mid, 0.4, 0.3, 0.75)
    closed = "".join(f'<path d="M{cx - 8} 40 Q{cx} 34 {cx + 8} 40" fill="none" stroke="{OUTLINE}" '
                     f'stroke-width="3" stroke-linecap="round"/>' for cx in (29, 51))
    body = (f'<ellipse cx="40" cy="72" rx="32" ry="6" fill="#1d1030" opacity="0.25"/>\n'
            f'<path d="{SLIME_BODY}" fill="url(#g)" stroke="{OUTLINE}" stroke-width="3.5" stroke-linejoin="round"/>\n'
            f'<path d="M12 60 C20 68 60 68 68 60 C66 68 56 70 40 70 C24 70 14 68 12 60 Z" fill="{dark}" opacity="0.45"/>\n'
            f'<ellipse cx="27" cy="27" rx="7" ry="10" transform="rotate(30 27 27)" fill="#ffffff" opacity="0.75"/>\n'
            + closed +
            f'<path d="M31 58 Q40 50 49 58" fill="none" stroke="{OUTLINE}" stroke-width="3" stroke-linecap="round"/>\n'
            f'<path d="M56 44 Q60 52 56 55 Q52 52 56 44 Z" fill="#9fd6ff" stroke="{OUTLINE}" stroke-width="1.5"/>')
    write("Windows/slime_sad", 80, 80, body, defs)


# The map's world pages. A page's level buttons stand on its path at the slots of MapScene::SlotCentre
# (screens/map/map_scene.cpp): rows of four from the bottom up, each row walking back the way the last
# came. Keep the two in step.
MAP_COLUMNS = 4
MAP_FIRST_SLOT = (120, 1020)
MAP_COLUMN_STEP = 160
MAP_ROW_STEP = 178
# (levels on the page, sky top, sky bottom, ground light, ground dark, path, path edge, decoration)
WORLDS = [
    (17, "#8fd6ff", "#d6f3ff", "#9be58a", "#4ea85a", "#f6e3b4", "#c9a66b", "flowers"),
    (17, "#ffc98a", "#ffeccc", "#f7d27e", "#d99a3c", "#fff3d6", "#b9813a", "cacti"),
    (19, "#9fd4ff", "#eef9ff", "#f4fbff", "#a8d4f0", "#ffffff", "#7fb3d9", "pines"),
    (18, "#ffb8e4", "#ffeaf6", "#ffb3da", "#e86fae", "#fff0f8", "#d45c9c", "lollipops"),
    (18, "#9fe0c4", "#e0f7ea", "#6cc266", "#2f7f3c", "#ead5a6", "#9c7a45", "trees"),
    (10, "#2a2158", "#5c46a0", "#4f4284", "#2b2250", "#cbb9f2", "#7d66b8", "stars"),
]


def map_slot(i):
    row, col = divmod(i, MAP_COLUMNS)
    if row % 2:
        col = MAP_COLUMNS - 1 - col
    return MAP_FIRST_SLOT[0] + MAP_COLUMN_STEP * col, MAP_FIRST_SLOT[1] - MAP_ROW_STEP * row


def map_path(count):
    points = [map_slot(i) for i in range(count)]
    d = f"M{points[0][0]} {points[0][1]}"
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if y0 == y1:
            d += f" L{x1} {y1}"
        else:
            # A row's end turns up to the next row in a half loop outside the buttons.
            side = 1 if x0 > 360 else -1
            d += f" C{x0 + side * 90} {y0} {x1 + side * 90} {y1} {x1} {y1}"
    return d


def map_decoration(kind, x, y, s=1.0):
    t = f'transform="translate({x} {y}) scale({s})"'
    if kind == "flowers":
        petals = "".join(f'<circle cx="{10 * math.cos(math.radians(a)):.1f}" cy="{10 * math.sin(math.radians(a)):.1f}" r="8" '
                         f'fill="#ff8fb1" stroke="{OUTLINE}" stroke-width="2"/>' for a in range(0, 360, 72))
        return (f'<g {t}><path d="M0 14 V44" stroke="#3f9a4c" stroke-width="5"/>{petals}'
                f'<circle r="7" fill="#ffd33a" stroke="{OUTLINE}" stroke-width="2"/></g>')
    if kind == "cacti":
        return (f'<g {t}><path d="M-8 44 V-10 Q0 -22 8 -10 V44 Z M8 14 H20 V0 Q26 -8 30 0 V22 H8 Z '
                f'M-8 20 H-20 V6 Q-26 -2 -30 6 V28 H-8 Z" fill="#5fb35a" stroke="{OUTLINE}" stroke-width="3" '
                f'stroke-linejoin="round"/></g>')
    if kind == "pines":
        return (f'<g {t}><rect x="-5" y="30" width="10" height="14" fill="#8a5a3a"/>'
                f'<path d="M0 -30 L26 32 H-26 Z" fill="#3f8f7a" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>'
                f'<path d="M0 -30 L12 -2 Q0 6 -12 -2 Z" fill="#ffffff"/></g>')
    if kind == "lollipops":
        return (f'<g {t}><path d="M0 10 V44" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>'
                f'<circle r="20" fill="#ff6fcf" stroke="{OUTLINE}" stroke-width="3"/>'
                f'<path d="M0 0 m-12 0 a12 12 0 1 1 12 12 a7 7 0 1 1 -4 -7" fill="none" stroke="#ffffff" stroke-width="4"/></g>')
    if kind == "trees":
        return (f'<g {t}><rect x="-6" y="16" width="12" height="28" rx="3" fill="#8a5a3a" stroke="{OUTLINE}" stroke-width="2.5"/>'
                f'<circle cy="0" r="26" fill="#3f9a4c" stroke="{OUTLINE}" stroke-width="3"/>'
                f'<circle cx="-8" cy="-8" r="7" fill="#ffffff" opacity="0.25"/></g>')
    return (f'<g {t}><path d="{star_path(0, 0, 14, 6)}" fill="#fff6b0" stroke="{OUTLINE}" stroke-width="2" '
            f'stroke-linejoin="round"/></g>')


def map_pages():
    for index, (count, sky, sky_low, ground, ground_dark, path, edge, deco) in enumerate(WORLDS, start=1):
        defs = lin("s", sky, sky_low) + lin("g", ground, ground_dark)
        body = '<rect x="0" y="0" width="720" height="1280" fill="url(#s)"/>\n'
        for x, y, r in ((110, 150, 34), (600, 210, 44), (380, 90, 26)):
            cloud = "#ffffff" if deco != "stars" else "#8d7ac8"
            body += (f'<g opacity="0.75"><circle cx="{x}" cy="{y}" r="{r}" fill="{cloud}"/>'
                     f'<circle cx="{x + r}" cy="{y + 8}" r="{r * 0.8}" fill="{cloud}"/>'
                     f'<circle cx="{x - r * 0.8}" cy="{y + 12}" r="{r * 0.6}" fill="{cloud}"/></g>\n')
        if deco == "stars":
            body += f'<circle cx="590" cy="110" r="40" fill="#fff3c4"/><circle cx="608" cy="98" r="36" fill="#4a3a8a"/>\n'
        body += (f'<path d="M0 250 Q180 205 360 245 Q540 285 720 235 V1280 H0 Z" fill="url(#g)" '
                 f'stroke="{OUTLINE}" stroke-width="4"/>\n'
                 f'<path d="M0 1140 Q200 1090 400 1140 Q560 1180 720 1130 V1280 H0 Z" fill="{ground_dark}" opacity="0.8"/>\n')
        d = map_path(count)
        body += (f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="62" stroke-linecap="round" '
                 f'stroke-linejoin="round" opacity="0.35"/>\n'
                 f'<path d="{d}" fill="none" stroke="{edge}" stroke-width="54" stroke-linecap="round" stroke-linejoin="round"/>\n'
                 f'<path d="{d}" fill="none" stroke="{path}" stroke-width="40" stroke-linecap="round" stroke-linejoin="round"/>\n'
                 f'<path d="{d}" fill="none" stroke="{edge}" stroke-width="5" stroke-dasharray="4 22" '
                 f'stroke-linecap="round" opacity="0.7"/>\n')
        for x, y, size in ((40, 930, 0.8), (680, 760, 0.8), (40, 580, 0.8), (680, 400, 0.8),
                           (90, 1190, 1.0), (630, 1195, 1.0), (250, 1215, 0.7), (470, 1220, 0.7)):
            body += map_decoration(deco, x, y, size) + "\n"
        write(f"Map/world{index}", 720, 1280, body, defs)


def map_widgets():
    for name, (top, bottom, dark) in {"open": ("#ffe27a", "#f59a23", "#b8640a"),
                                      "locked": ("#e6e2ef", "#a9a3bd", "#6f6a85")}.items():
        defs = rad("g", top, bottom, 0.4, 0.3, 0.75)
        write(f"Map/level_{name}", 112, 112,
              f'<circle cx="56" cy="61" r="50" fill="{dark}" stroke="{OUTLINE}" stroke-width="4"/>\n'
              f'<circle cx="56" cy="54" r="50" fill="url(#g)" stroke="{OUTLINE}" stroke-width="4"/>\n'
              f'<circle cx="56" cy="54" r="38" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.35"/>\n'
              '<path d="M30 34 Q40 20 58 18" stroke="#ffffff" stroke-width="7" stroke-linecap="round" fill="none" '
              'opacity="0.6"/>', defs)
    for name, (light, mid) in {"bronze": ("#ffd0a0", "#c9743a"), "silver": ("#ffffff", "#a9b0c8"),
                               "gold": ("#fff6b0", "#ffc21a")}.items():
        defs = rad("g", light, mid, 0.4, 0.35, 0.7)
        write(f"Map/mark_{name}", 40, 40,
              f'<path d="{star_path(20, 21, 17, 8)}" fill="url(#g)" stroke="{OUTLINE}" stroke-width="2.5" '
              f'stroke-linejoin="round"/>', defs)
    light, mid, dark = COLORS["green"]
    defs = rad("g", light, mid, 0.4, 0.3, 0.75)
    write("Map/marker", 88, 100,
          f'<ellipse cx="44" cy="94" rx="16" ry="5" fill="#1d1030" opacity="0.3"/>\n'
          f'<path d="M44 96 C34 78 6 62 6 40 C6 18 24 4 44 4 C64 4 82 18 82 40 C82 62 54 78 44 96 Z" '
          f'fill="#ff5468" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>\n'
          f'<circle cx="44" cy="40" r="27" fill="url(#g)" stroke="{OUTLINE}" stroke-width="3"/>\n'
          f'<ellipse cx="36" cy="37" rx="4.5" ry="5.5" fill="#ffffff" stroke="{OUTLINE}" stroke-width="2"/>'
          f'<ellipse cx="52" cy="37" rx="4.5" ry="5.5" fill="#ffffff" stroke="{OUTLINE}" stroke-width="2"/>'
          f'<circle cx="37" cy="38" r="2.4" fill="{OUTLINE}"/><circle cx="53" cy="38" r="2.4" fill="{OUTLINE}"/>\n'
          f'<path d="M37 48 Q44 55 51 48" fill="none" stroke="{OUTLINE}" stroke-width="2.5" stroke-linecap="round"/>\n'
          '<path d="M24 24 Q30 14 42 12" stroke="#ffffff" stroke-width="4" stroke-linecap="round" fill="none" opacity="0.7"/>',
          defs)
    for name, (top, bottom, line) in {"popup_panel": ("#fffaf0", "#f1e4ff", "#d9c4f5"),
                                      "menu_panel": ("#f4fbff", "#dcecff", "#b9d4f5")}.items():
        defs = lin("g", top, bottom)
        write(f"Map/{name}", 600, 720,
              f'<rect x="4" y="14" width="592" height="702" rx="52" fill="#1d1030" opacity="0.25"/>\n'
              f'<rect x="4" y="4" width="592" height="702" rx="52" fill="url(#g)" stroke="{OUTLINE}" stroke-width="6"/>\n'
              f'<rect x="22" y="22" width="556" height="666" rx="38" fill="none" stroke="{line}" stroke-width="4"/>',
              defs)
    teeth = "".join(f'<rect x="28" y="4" width="8" height="14" rx="3" fill="#ffffff" transform="rotate({a} 32 32)"/>'
                    for a in range(0, 360, 45))
    write("Icons/settings", 64, 64,
          teeth + '<circle cx="32" cy="32" r="18" fill="#ffffff"/><circle cx="32" cy="32" r="7" fill="#f5a623"/>')
# The tutorial's sketches: 600 x 600 scenes of a piece of the field, drawn from the game's own sprites
# (embedded from the files written above, so a sketch always matches what the level shows), with the
# gestures and marks that tell the story. Their words are texts of the tutorial scene, not of the art.
SKETCH = 600
TRAIL = "#ffffff"


def embed(path, cx, cy, size, uid, opacity=None):
    """The sprite `path` (already written) `size` wide, centred on (cx, cy); `uid` keeps its ids apart."""
    with open(os.path.join(ROOT, path + ".svg"), encoding="utf-8") as f:
        text = f.read()
    width, height = (float(v) for v in re.search(r'width="([\d.]+)" height="([\d.]+)"', text).groups())
    inner = text.split(">", 1)[1].rsplit("</svg>", 1)[0]
    inner = re.sub(r'id="([^"]+)"', lambda m: f'id="{uid}{m[1]}"', inner)
    inner = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{uid}{m[1]})", inner)
    scale = size / max(width, height)
    fade = f' opacity="{opacity}"' if opacity is not None else ""
    return (f'<g transform="translate({cx - width * scale / 2:.1f} {cy - height * scale / 2:.1f}) '
            f'scale({scale:.4f})"{fade}>{inner}</g>\n')


# Digits as strokes in a 24 x 40 box, for the counters of the sketches.
DIGITS = {
    "0": "M12 3 C22 3 22 37 12 37 C2 37 2 3 12 3 Z",
    "1": "M6 9 L14 3 V37",
    "2": "M3 11 C3 1 21 1 21 11 C21 20 3 28 3 37 H21",
    "3": "M3 4 H20 L10 17 C24 16 24 37 11 37 C7 37 4 35 2 32",
    "5": "M20 3 H5 L4 18 C14 13 22 19 22 27 C22 38 6 40 2 33",
    "6": "M18 3 C8 3 3 14 3 26 C3 34 8 37 13 37 C19 37 22 33 22 28 C22 22 18 18 13 18 C8 18 3 22 3 26",
}


def number(text, x, y, height, color="#ffffff"):
    scale = height / 40
    body = ""
    for i, digit in enumerate(text):
        body += (f'<path d="{DIGITS[digit]}" transform="translate({x + i * 28 * scale:.1f} {y:.1f}) scale({scale:.3f})" '
                 f'fill="none" stroke="{color}" stroke-width="{6 / scale * scale:.1f}" stroke-linecap="round" '
                 f'stroke-linejoin="round"/>')
    return body


class Sketch:
    """A piece of the field, `cols` x `rows` cells of `cell` pixels, at `top` (centred when None)."""

    def __init__(self, cols, rows, cell=100, top=None):
        self.cols, self.rows, self.cell = cols, rows, cell
        self.x0 = (SKETCH - cols * cell) / 2
        self.y0 = (SKETCH - rows * cell) / 2 if top is None else top
        self.parts = []
        self.count = 0

    def at(self, c, r):
        return self.x0 + (c + 0.5) * self.cell, self.y0 + (r + 0.5) * self.cell

    def uid(self):
        self.count += 1
        return f"e{self.count}"

    def put(self, sprite, c, r, scale=1.0, opacity=None):
        x, y = self.at(c, r)
        self.parts.append(embed(sprite, x, y, self.cell * scale, self.uid(), opacity))

    def sprite(self, sprite, x, y, size, opacity=None):
        self.parts.append(embed(sprite, x, y, size, self.uid(), opacity))

    def add(self, svg):
        self.parts.append(svg)

    def trail(self, cells, color=TRAIL, dashed=True):
        """The way a slime slid: dots through the centres of `cells`."""
        points = [self.at(c, r) for c, r in cells]
        # The dots start at the edge of the faded slime, not across its face.
        (x0, y0), (x1, y1) = points[0], points[1]
        length = math.hypot(x1 - x0, y1 - y0)
        points[0] = (x0 + (x1 - x0) / length * self.cell * 0.4, y0 + (y1 - y0) / length * self.cell * 0.4)
        d = "M" + " L".join(f"{x:.0f} {y:.0f}" for x, y in points)
        dash = ' stroke-dasharray="2 22"' if dashed else ""
        self.add(f'<path d="{d}" fill="none" stroke="{color}" stroke-width="12" stroke-linecap="round" '
                 f'stroke-linejoin="round" opacity="0.9"{dash}/>')

    def slide(self, sprite, cells, color=TRAIL):
        """A slime's move: faded where it started, the dots of its way, and where it stands now."""
        self.put(sprite, *cells[0], opacity=0.35)
        self.trail(cells, color)
        self.put(sprite, *cells[-1])

    def arrow(self, start, end, width=16, color="#ffd33a"):
        """A fat arrow with an outline from cell `start` to cell `end` (a gesture or a move to make)."""
        (x0, y0), (x1, y1) = self.at(*start), self.at(*end)
        length = math.hypot(x1 - x0, y1 - y0)
        ux, uy = (x1 - x0) / length, (y1 - y0) / length
        bx, by = x1 - ux * 30, y1 - uy * 30
        head = (f"M{x1:.0f} {y1:.0f} L{bx - uy * 26:.0f} {by + ux * 26:.0f} "
                f"L{bx + uy * 26:.0f} {by - ux * 26:.0f} Z")
        for stroke, w in ((OUTLINE, width + 8), (color, width)):
            self.add(f'<path d="M{x0:.0f} {y0:.0f} L{bx:.0f} {by:.0f}" stroke="{stroke}" stroke-width="{w}" '
                     f'stroke-linecap="round"/>')
        self.add(f'<path d="{head}" fill="{color}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>')

    def swipe(self, start, end):
        """A finger's swipe: a fingertip at the start and the arrow of the stroke."""
        self.arrow(start, end, 14, "#ffffff")
        x, y = self.at(*start)
        self.add(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="22" fill="#ffffff" stroke="{OUTLINE}" stroke-width="4"/>'
                 f'<circle cx="{x:.0f}" cy="{y:.0f}" r="34" fill="none" stroke="#ffffff" stroke-width="4" opacity="0.6"/>')

    def mark(self, kind, x, y, r=26):
        if kind == "no":
            self.add(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r}" fill="#ff5468" stroke="{OUTLINE}" stroke-width="4"/>'
                     f'<path d="M{x - r * 0.4:.0f} {y - r * 0.4:.0f} L{x + r * 0.4:.0f} {y + r * 0.4:.0f} '
                     f'M{x + r * 0.4:.0f} {y - r * 0.4:.0f} L{x - r * 0.4:.0f} {y + r * 0.4:.0f}" stroke="#ffffff" '
                     f'stroke-width="7" stroke-linecap="round"/>')
        else:
            self.add(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r}" fill="#5fd35a" stroke="{OUTLINE}" stroke-width="4"/>'
                     f'<path d="M{x - r * 0.45:.0f} {y + r * 0.05:.0f} L{x - r * 0.1:.0f} {y + r * 0.4:.0f} '
                     f'L{x + r * 0.45:.0f} {y - r * 0.35:.0f}" fill="none" stroke="#ffffff" stroke-width="7" '
                     f'stroke-linecap="round" stroke-linejoin="round"/>')

    def mark_cell(self, kind, c, r):
        x, y = self.at(c, r)
        self.mark(kind, x + self.cell * 0.36, y - self.cell * 0.36)

    def tap(self, x, y):
        """A fingertip tapping, with its ripples."""
        self.add(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="58" fill="none" stroke="#ffffff" stroke-width="4" opacity="0.45"/>'
                 f'<circle cx="{x:.0f}" cy="{y:.0f}" r="42" fill="none" stroke="#ffffff" stroke-width="5" opacity="0.75"/>'
                 f'<circle cx="{x + 8:.0f}" cy="{y + 10:.0f}" r="20" fill="#ffffff" stroke="{OUTLINE}" stroke-width="4"/>')

    def bump(self, c, r, side=1):
        """Impact lines on the edge of cell (c, r) facing the slime (side 1: its left edge)."""
        x, y = self.at(c, r)
        x -= side * self.cell / 2
        lines = "".join(f'M{x - side * 6:.0f} {y + dy:.0f} L{x - side * 26:.0f} {y + dy * 1.8:.0f} '
                        for dy in (-26, 0, 26))
        self.add(f'<path d="{lines}" stroke="#ffd33a" stroke-width="6" stroke-linecap="round"/>')

    def burst(self, c, r):
        """Something smashed on cell (c, r): a jagged flash with flying bits."""
        x, y = self.at(c, r)
        radii = (50, 24, 44, 20, 54, 26, 40, 22, 52, 24, 46, 20)
        points = " L".join(f"{x + rr * math.cos(math.radians(30 * i + 8)):.0f} "
                           f"{y + rr * math.sin(math.radians(30 * i + 8)):.0f}" for i, rr in enumerate(radii))
        self.add(f'<path d="M{points} Z" fill="#ffffff" stroke="#ff9a3c" stroke-width="6" stroke-linejoin="round" '
                 f'opacity="0.9"/>')
        self.bits(x, y, "#9aa2bf")

    def bits(self, x, y, color):
        for dx, dy, rot in ((-46, 40, 20), (44, 44, -30), (4, -52, 60), (48, -30, 10)):
            self.add(f'<path d="M0 -14 L16 10 L-14 12 Z" transform="translate({x + dx:.0f} {y + dy:.0f}) '
                     f'rotate({rot})" fill="{color}" stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>')

    def button(self, icon, x, y, size=150):
        self.sprite("UI/button_round", x, y, size)
        self.sprite(icon, x, y - size * 0.04, size * 0.62)

    def counter(self, icon, digits, x, y, width=300, color="#ffffff"):
        self.sprite("UI/counter", x, y, width)
        h = width * 64 / 200
        self.sprite(icon, x - width * 0.3, y, h * 0.75)
        self.add(number(digits, x - width * 0.02, y - h * 0.3, h * 0.6, color))

    def write(self, name, board=True):
        body = (f'<rect x="6" y="6" width="{SKETCH - 12}" height="{SKETCH - 12}" rx="44" fill="#46307a" '
                f'stroke="{OUTLINE}" stroke-width="6"/>\n')
        if board and self.cols:
            w, h = self.cols * self.cell, self.rows * self.cell
            body += (f'<rect x="{self.x0 - 18:.0f}" y="{self.y0 - 18:.0f}" width="{w + 36:.0f}" height="{h + 36:.0f}" '
                     f'rx="28" fill="#f3e9ff" stroke="{OUTLINE}" stroke-width="5"/>\n'
                     f'<rect x="{self.x0 - 8:.0f}" y="{self.y0 - 8:.0f}" width="{w + 16:.0f}" height="{h + 16:.0f}" '
                     f'rx="20" fill="#e4d4fb"/>\n')
            for r in range(self.rows):
                for c in range(self.cols):
                    fill = "#ecdfff" if (r + c) % 2 else "#f7f0ff"
                    body += (f'<rect x="{self.x0 + c * self.cell + 2:.0f}" y="{self.y0 + r * self.cell + 2:.0f}" '
                             f'width="{self.cell - 4}" height="{self.cell - 4}" rx="12" fill="{fill}"/>\n')
        write("Tutorial/" + name, SKETCH, SKETCH, body + "".join(self.parts))


def tutorial_swipe():
    s = Sketch(5, 3)
    s.put("Slime/red", 0, 1)
    s.put("Sweet/red", 4, 1)
    s.swipe((0.6, 2.05), (3.6, 2.05))
    s.write("swipe_1")
    s = Sketch(5, 4)
    s.put("Obstacle/A", 4, 0)
    s.put("Sweet/red", 3, 3)
    s.slide("Slime/red", [(0, 0), (3, 0)])
    s.bump(4, 0)
    s.arrow((3, 0.6), (3, 2.4))
    s.write("swipe_2")
    s = Sketch(5, 3)
    for c in (1, 2, 3):
        s.put("Star/star", c, 1, 0.8)
    s.slide("Slime/red", [(0, 1), (4, 1)])
    for c in (1, 2, 3):
        x, y = s.at(c, 1)
        s.add(f'<path d="{star_path(x + 30, y - 34, 12, 5)}" fill="#fff6b0" stroke="{OUTLINE}" stroke-width="2"/>')
    s.mark_cell("yes", 4, 1)
    s.write("swipe_3")


def tutorial_hints():
    s = Sketch(5, 3, 90, 40)
    s.put("Slime/blue", 0, 0)
    s.put("Obstacle/3", 2, 1)
    s.put("Obstacle/3", 4, 2)
    s.put("Sweet/blue", 1, 2)
    s.button("Icons/Hints-C", 300, 460, 170)
    s.tap(330, 480)
    s.write("hints_1")
    s = Sketch(5, 3)
    s.put("Obstacle/3", 2, 1)
    s.put("Sweet/blue", 1, 2)
    s.put("Slime/blue", 0, 0)
    s.put("Slime/blue", 4, 0, opacity=0.4)
    s.trail([(0, 0), (4, 0)])
    s.sprite("Icons/Hints-C", *s.at(4.3, -0.3), 70)
    s.write("hints_2")


def tutorial_undo():
    s = Sketch(5, 3)
    s.put("Sweet/green", 0, 1)
    s.slide("Slime/green", [(2, 1), (4, 1)])
    s.mark_cell("no", 4, 1)
    s.write("undo_1")
    s = Sketch(5, 3, 90, 40)
    s.put("Sweet/green", 0, 1)
    s.slide("Slime/green", [(4, 1), (2, 1)], "#9fd6ff")
    s.button("Icons/Undo", 300, 460, 170)
    s.tap(330, 480)
    s.write("undo_2")


def tutorial_traps():
    s = Sketch(5, 3)
    s.put("Trap/spikes", 3, 1)
    s.put("Slime/yellow", 0, 1)
    s.trail([(0.5, 1), (2.5, 1)])
    s.mark_cell("no", 3, 1)
    s.write("traps_1")
    s = Sketch(5, 3, 90, 40)
    s.put("Trap/spikes", 3, 1)
    s.put("Slime/yellow", 0, 1)
    s.put("Slime/destroyer", 2, 1, opacity=0.45)
    x, y = s.at(2, 1)
    s.tap(x + 6, y + 10)
    s.button("Icons/white-slime128\u0445128", 300, 470, 160)
    s.tap(330, 490)
    s.write("traps_2")
    s = Sketch(5, 3)
    s.put("Slime/yellow", 0, 1)
    s.put("Trap/spikes", 3, 1, opacity=0.3)
    s.put("Slime/destroyer", 1, 1, opacity=0.35)
    s.trail([(1, 1), (3, 1)])
    s.burst(3, 1)
    s.put("Slime/destroyer", 2, 1)
    s.write("traps_3")


def tutorial_sweets():
    s = Sketch(5, 3)
    s.put("Slime/green", 0, 0)
    s.put("Sweet/green", 4, 0)
    s.put("Sweet/green", 4, 2)
    s.write("sweets_1")
    s = Sketch(5, 3)
    s.put("Sweet/green", 4, 2)
    s.slide("Slime/green", [(0, 0), (4, 0)])
    s.mark_cell("yes", 4, 0)
    s.arrow((4, 0.6), (4, 1.6))
    s.write("sweets_2")


def tutorial_colours():
    s = Sketch(5, 3)
    s.put("Slime/red", 0, 0)
    s.put("Sweet/red", 4, 0)
    s.put("Slime/blue", 0, 2)
    s.put("Sweet/blue", 4, 2)
    s.arrow((0.6, 0), (3.4, 0), color="#ff8f9c")
    s.arrow((0.6, 2), (3.4, 2), color="#9fd6ff")
    s.write("colours_1")
    s = Sketch(5, 3)
    s.put("Sweet/blue", 3, 1)
    s.put("Sweet/red", 4, 1)
    s.slide("Slime/red", [(0, 1), (2, 1)])
    s.bump(3, 1)
    s.write("colours_2")


def tutorial_blockers():
    s = Sketch(5, 3)
    s.put("Slime/red", 3, 1)
    s.slide("Slime/blue", [(0, 1), (2, 1)])
    s.bump(3, 1)
    s.write("blockers_1")
    s = Sketch(5, 4, 96)
    s.put("Obstacle/1", 3, 0)
    s.put("Sweet/blue", 2, 0)
    s.slide("Slime/red", [(3, 3), (3, 1)], "#ff8f9c")
    s.slide("Slime/blue", [(0, 1), (2, 1)], "#9fd6ff")
    s.arrow((2, 0.7), (2, 0.05))
    for digit, (c, r) in (("1", (3.45, 2.2)), ("2", (1, 1.55))):
        x, y = s.at(c, r)
        s.add(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="24" fill="#3a2450"/>' + number(digit, x - 7, y - 13, 26))
    s.write("blockers_2")


def tutorial_cracked():
    s = Sketch(5, 3)
    s.put("Destroyable/0", 3, 1)
    s.put("Sweet/yellow", 4, 1)
    s.slide("Slime/yellow", [(0, 1), (2, 1)])
    s.bump(3, 1)
    s.write("cracked_1")
    s = Sketch(5, 3)
    s.put("Destroyable/1", 3, 0)
    s.put("Slime/yellow", 2, 0)
    s.bump(3, 0)
    s.put("Destroyable/2", 3, 2)
    s.put("Slime/yellow", 2, 2)
    s.bump(3, 2)
    s.arrow((0.6, 0.2), (0.6, 1.8), color="#ffffff")
    s.write("cracked_2")
    s = Sketch(5, 3)
    s.bits(*s.at(3, 1), "#e9a86a")
    s.slide("Slime/yellow", [(0, 1), (4, 1)])
    s.mark_cell("yes", 4, 1)
    s.write("cracked_3")


def tutorial_teleports():
    s = Sketch(5, 3)
    s.put("Teleport/purple", 3, 0)
    s.put("Teleport/purple", 1, 2)
    s.put("Slime/blue", 0, 0)
    s.swipe((0.6, 0.75), (2.6, 0.75))
    s.write("teleports_1")
    s = Sketch(5, 3)
    s.put("Teleport/purple", 3, 0)
    s.put("Teleport/purple", 1, 2)
    s.put("Sweet/blue", 4, 2)
    (x0, y0), (x1, y1) = s.at(3, 0), s.at(1, 2)
    s.add(f'<path d="M{x0:.0f} {y0:.0f} C{x0 + 60:.0f} {y0 + 140:.0f} {x1 - 80:.0f} {y1 - 150:.0f} {x1:.0f} {y1:.0f}" '
          f'fill="none" stroke="#e3b8ff" stroke-width="10" stroke-dasharray="2 20" stroke-linecap="round"/>')
    s.put("Slime/blue", 0, 0, opacity=0.35)
    s.trail([(0, 0), (2.6, 0)])
    s.trail([(1, 2), (4, 2)])
    s.put("Slime/blue", 4, 2)
    s.mark_cell("yes", 4, 2)
    s.write("teleports_2")


def tutorial_holes():
    s = Sketch(5, 3)
    s.put("BlackHole/hole", 3, 1)
    s.put("Slime/green", 0, 1, opacity=0.35)
    s.trail([(0, 1), (2.6, 1)])
    s.put("Slime/green", 3, 1, 0.4, 0.7)
    s.mark_cell("no", 3, 1)
    s.write("holes_1")
    s = Sketch(5, 3)
    s.put("BlackHole/hole", 3, 0)
    s.put("Sweet/green", 4, 2)
    s.slide("Slime/green", [(0, 0), (0, 2), (4, 2)])
    s.mark_cell("yes", 4, 2)
    s.write("holes_2")


def tutorial_limits():
    for name, icon, digits, slime in (("steps", "Icons/steps", "6", "red"), ("time", "Icons/clock", "25", "blue")):
        s = Sketch(5, 3, 96, 40)
        s.put(f"Slime/{slime}", 0, 0)
        s.put("Obstacle/5", 2, 1)
        s.put(f"Sweet/{slime}", 4, 2)
        s.counter(icon, digits, 300, 460, 380)
        s.write(f"{name}_1")
        s = Sketch(5, 3, 96, 40)
        s.put("Obstacle/5", 2, 1)
        s.slide(f"Slime/{slime}", [(4, 0), (4, 2)])
        s.mark_cell("yes", 4, 2)
        s.counter(icon, "1", 300, 460, 380, "#ffd33a")
        s.write(f"{name}_2")


def tutorials():
    # The main menu's tutorials switch: a page with a swipe on it.
    write("Icons/tutorial", 64, 64,
          '<rect x="10" y="8" width="44" height="48" rx="9" fill="none" stroke="#ffffff" stroke-width="6"/>'
          '<path d="M21 32 H41 M34 24 L42 32 L34 40" fill="none" stroke="#ffffff" stroke-width="6" '
          'stroke-linecap="round" stroke-linejoin="round"/>')
    # The page dots under a tutorial's pages: the page shown, and the others.
    write("Tutorial/dot_on", 24, 24, f'<circle cx="12" cy="12" r="9" fill="#ffd33a" stroke="{OUTLINE}" stroke-width="3"/>')
    write("Tutorial/dot", 24, 24, '<circle cx="12" cy="12" r="7" fill="#ffffff" opacity="0.4"/>')
    tutorial_swipe()
    tutorial_hints()
    tutorial_undo()
    tutorial_traps()
    tutorial_sweets()
    tutorial_colours()
    tutorial_blockers()
    tutorial_cracked()
    tutorial_teleports()
    tutorial_holes()
    tutorial_limits()


def main():
    slime_parts()
    slimes()
    sweets()
    walls()
    destroyable()
    spikes()
    stars()
    teleports()
    black_hole()
    bubble()
    backgrounds()
    ui()
    icons()
    splash()
    windows()
    map_pages()
    map_widgets()
    tutorials()


if __name__ == "__main__":
    main()
