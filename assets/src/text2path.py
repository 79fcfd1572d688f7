#!/usr/bin/env python3
"""Developer helper: convert a string to an SVG path (glyph outlines) so the
SVG sources do not depend on installed fonts.

usage: text2path.py "TEXT" SIZE X BASELINE [LETTER_SPACING] [FONT.ttf]
Prints the path "d" attribute and the advance width (to stderr).
Requires python3-fonttools (Debian) and fonts-dejavu-core.
"""
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen

text = sys.argv[1]
size = float(sys.argv[2])
x0 = float(sys.argv[3])
base = float(sys.argv[4])
spacing = float(sys.argv[5]) if len(sys.argv) > 5 else 0.0
fontfile = sys.argv[6] if len(sys.argv) > 6 else \
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

font = TTFont(fontfile)
gs = font.getGlyphSet()
cmap = font.getBestCmap()
upm = font["head"].unitsPerEm
hmtx = font["hmtx"]
kern = {}
if "kern" in font:
    for t in font["kern"].kernTables:
        kern.update(t.kernTable)
s = size / upm
pen = SVGPathPen(gs, ntos=lambda v: ("%.2f" % v).rstrip("0").rstrip("."))
x = x0
prev = None
for ch in text:
    g = cmap[ord(ch)]
    if prev is not None:
        x += kern.get((prev, g), 0) * s
    gs[g].draw(TransformPen(pen, (s, 0, 0, -s, x, base)))
    x += hmtx[g][0] * s + spacing
    prev = g
print(pen.getCommands())
print("advance end x = %.2f (ink may differ slightly)" % (x - spacing), file=sys.stderr)
