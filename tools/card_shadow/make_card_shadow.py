#!/usr/bin/env python3
"""Writes assets/card_shadow.png, the soft shadow under the light theme's cards.

A rounded rectangle of corner radius 40 (rounder than the card's 22, as a
blurred corner looks) in black at 7 % (the theme's card shadow colour), its
edges blurred: the opacity at a distance d outside the edge is
0.5 * erfc((d + 5.2) / 22.5) of the colour's, which fades out about 30
pixels from the card. The picture is the two corners and a one-pixel middle
in each direction; AppCard stretches the middle to the card's size and
places it 40 pixels around the card, 4 pixels lower.

Run from the repository's root: tools/card_shadow/make_card_shadow.py
(ImageMagick's convert writes the PNG).
"""
import math
import subprocess
import tempfile

RADIUS = 40.0
BLUR = 40  # how far the picture reaches beyond the rectangle
ALPHA = 0x12 / 255.0

size = int(2 * (RADIUS + BLUR) + 1)
centre = size / 2.0
half = RADIUS + 0.5
with tempfile.NamedTemporaryFile(suffix=".pam") as pam:
    pam.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (size, size))
    for y in range(size):
        for x in range(size):
            qx = abs(x + 0.5 - centre) - (half - RADIUS)
            qy = abs(y + 0.5 - centre) - (half - RADIUS)
            d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - RADIUS
            pam.write(bytes([0, 0, 0, round(ALPHA * 0.5 * math.erfc((d + 5.2) / 22.5) * 255)]))
    pam.flush()
    subprocess.run(["convert", pam.name, "-define", "png:color-type=6", "assets/card_shadow.png"], check=True)
