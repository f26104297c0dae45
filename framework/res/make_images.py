#!/usr/bin/env python3
"""Writes the framework's own bitmaps (the outputs are committed):

  toolbar.bmp     bitmap 1999, 352 x 16, 16 colours: the 22 toolbar images
                  of 16 x 16 pixels, drawn here pixel by pixel on the light
                  grey that the toolbar maps to the button face
  background.bmp  bitmap 8009, 481 x 317, 256 colours: the main window's
                  background, a beam line with its envelopes (ImageMagick)
  legal.bmp       bitmap "myLegalMess", 300 x 151, 256 colours: the text of
                  the legal disclaimer (ImageMagick, DejaVu fonts)

Run from this folder: python3 make_images.py (needs ImageMagick's convert
and the DejaVu fonts for the last two).
"""
import math
import os
import subprocess

from bmp4 import K, MAROON, GREEN, OLIVE, NAVY, PURPLE, FACE, GREY, RED, LIME, YELLOW, BLUE, CYAN, W, write_bmp4


class Icon:
    def __init__(self):
        self.p = [[FACE] * 16 for _ in range(16)]

    def set(self, x, y, c):
        if 0 <= x < 16 and 0 <= y < 16:
            self.p[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def rect(self, x0, y0, x1, y1, c, fill=None):
        if fill is not None:
            for y in range(y0 + 1, y1):
                for x in range(x0 + 1, x1):
                    self.set(x, y, fill)
        self.line(x0, y0, x1, y0, c)
        self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c)
        self.line(x1, y0, x1, y1, c)

    def ellipse(self, cx, cy, a, b, c, tilt=0.0, fill=None):
        if fill is not None:
            for y in range(16):
                for x in range(16):
                    u, v = x - cx, y - cy
                    ru = u * math.cos(tilt) + v * math.sin(tilt)
                    rv = -u * math.sin(tilt) + v * math.cos(tilt)
                    if (ru / a) ** 2 + (rv / b) ** 2 <= 1.0:
                        self.set(x, y, fill)
        for i in range(64):
            t = 2 * math.pi * i / 64
            u, v = a * math.cos(t), b * math.sin(t)
            self.set(round(cx + u * math.cos(tilt) - v * math.sin(tilt)),
                     round(cy + u * math.sin(tilt) + v * math.cos(tilt)), c)

    def curve(self, f, x0, x1, c):
        last = None
        for x in range(x0, x1 + 1):
            y = round(f(x))
            if last is not None:
                self.line(x - 1, last, x, y, c)
            last = y

    def glyph(self, x, y, rows, c):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == "#":
                    self.set(x + dx, y + dy, c)

    def page(self, x0, y0, x1, y1, lines=True):
        self.rect(x0, y0, x1, y1, K, fill=W)
        if lines:
            for y in range(y0 + 3, y1 - 1, 2):
                self.line(x0 + 2, y, x1 - 2, y, GREY)


def arrow_right(ic, x, y, c):
    ic.line(x, y, x + 5, y, c)
    ic.line(x + 3, y - 2, x + 5, y, c)
    ic.line(x + 3, y + 2, x + 5, y, c)


def envelope(ic, c1, c2):
    ic.curve(lambda x: 7 - 4 * math.sin((x - 1) / 14 * math.pi) ** 2, 1, 14, c1)
    ic.curve(lambda x: 9 + 4 * math.sin((x - 1) / 14 * math.pi * 1.6) ** 2 * 0.8, 1, 14, c2)


def icons():
    out = []
    # 0 Edt: page and pencil
    ic = Icon(); ic.page(1, 1, 10, 14)
    ic.line(14, 3, 7, 10, OLIVE); ic.line(15, 4, 8, 11, YELLOW); ic.line(13, 2, 15, 4, K)
    ic.set(7, 11, K); ic.set(6, 12, K); out.append(ic)
    # 1 Copy: two pages
    ic = Icon(); ic.page(1, 1, 9, 11); ic.page(6, 4, 14, 14); out.append(ic)
    # 2 Dispar: three sliders in a frame
    ic = Icon(); ic.rect(1, 1, 14, 14, K, fill=W)
    for y, k in ((4, 9), (8, 5), (12, 10)):
        ic.line(3, y, 12, y, GREY); ic.rect(k - 1, y - 1, k + 1, y + 1, NAVY, fill=BLUE)
    out.append(ic)
    # 3 Seqed: list with bullets
    ic = Icon(); ic.page(2, 1, 13, 14, lines=False)
    for y in (4, 7, 10):
        ic.set(4, y, RED); ic.set(5, y, RED); ic.line(7, y, 11, y, K)
    ic.line(4, 12, 11, 12, GREY); out.append(ic)
    # 4 KalvGraf: axes and envelopes
    ic = Icon(); ic.rect(0, 0, 15, 15, K, fill=W); ic.line(1, 8, 14, 8, GREY); envelope(ic, BLUE, RED); out.append(ic)
    # 5 Redraw: envelope with a turning arrow
    ic = Icon(); envelope(ic, BLUE, RED)
    for i in range(11):
        t = math.pi * (0.2 + 1.4 * i / 10)
        ic.set(round(11 + 3.4 * math.cos(t)), round(11 - 3.4 * math.sin(t)), GREEN)
    ic.line(13, 13, 14, 11, GREEN); ic.line(12, 11, 14, 11, GREEN); out.append(ic)
    # 6 Ellipse: axes and a tilted ellipse
    ic = Icon(); ic.line(1, 8, 14, 8, GREY); ic.line(8, 1, 8, 14, GREY)
    ic.ellipse(8, 8, 6.5, 2.8, BLUE, tilt=-0.6); out.append(ic)
    # 7 Second: a "2" and a small curve
    ic = Icon()
    ic.glyph(2, 2, ["####", "#  ##", "   ##", "  ##", " ##", "##", "######"], PURPLE)
    ic.curve(lambda x: 12 - 3 * math.sin((x - 8) / 7 * math.pi), 8, 15, RED); out.append(ic)
    # 8 Save: a disk
    ic = Icon(); ic.rect(1, 1, 14, 14, K, fill=NAVY); ic.rect(4, 1, 11, 6, K, fill=W)
    ic.rect(4, 9, 11, 14, K, fill=FACE); ic.rect(6, 10, 7, 13, K, fill=NAVY); out.append(ic)
    # 9 BeamInfo: "i" in a circle
    ic = Icon(); ic.ellipse(7.5, 7.5, 6.5, 6.5, NAVY, fill=BLUE)
    ic.rect(7, 3, 8, 4, W, fill=W); ic.rect(7, 6, 8, 12, W, fill=W); out.append(ic)
    # 10 Quads: a quadrupole lens
    ic = Icon(); ic.ellipse(7.5, 7.5, 3.6, 7.2, MAROON, fill=RED); ic.line(0, 8, 15, 8, K); out.append(ic)
    # 11 Bends: a sector magnet
    ic = Icon()
    for r in range(5, 12):
        for i in range(40):
            t = math.pi * i / 78
            ic.set(round(1 + r * math.sin(t) + 1), round(14 - r * math.cos(t)), BLUE if r not in (5, 11) else NAVY)
    out.append(ic)
    # 12 Qoi: quad and arrow
    ic = Icon(); ic.rect(1, 2, 7, 9, K, fill=RED); ic.line(1, 5, 7, 5, MAROON)
    arrow_right(ic, 8, 12, GREEN); ic.page(9, 1, 14, 8, lines=False); out.append(ic)
    # 13 Boi: beam ellipse and arrow
    ic = Icon(); ic.ellipse(4, 5, 3.5, 2, BLUE, tilt=-0.5, fill=CYAN)
    arrow_right(ic, 8, 12, GREEN); ic.page(9, 1, 14, 8, lines=False); out.append(ic)
    # 14 Print: a printer
    ic = Icon(); ic.rect(4, 1, 11, 6, K, fill=W); ic.rect(1, 6, 14, 12, K, fill=GREY)
    ic.rect(4, 10, 11, 15, K, fill=W); ic.set(12, 8, LIME); out.append(ic)
    # 15 DelScra: page struck out
    ic = Icon(); ic.page(2, 1, 11, 14)
    for d in (0, 1):
        ic.line(5 + d, 6, 14 + d - 1, 15, RED); ic.line(14 + d - 1, 6, 5 + d, 15, RED)
    out.append(ic)
    # 16 KalvStd: page and run triangle
    ic = Icon(); ic.page(1, 1, 10, 14)
    for i in range(5):
        ic.line(10 + i, 6 + i, 10 + i, 14 - i, GREEN)
    out.append(ic)
    # 17 Vilde: page and magnifier
    ic = Icon(); ic.page(1, 1, 10, 14); ic.ellipse(10, 8, 3, 3, K, fill=CYAN)
    ic.line(12, 10, 15, 13, K); ic.line(12, 11, 14, 13, K); out.append(ic)
    # 18 Beamline: axis with elements
    ic = Icon(); ic.line(0, 8, 15, 8, K)
    ic.rect(2, 5, 4, 11, K, fill=RED); ic.rect(7, 4, 9, 12, K, fill=BLUE); ic.rect(12, 5, 14, 11, K, fill=RED)
    out.append(ic)
    # 19 Beam: the initial beam ellipse
    ic = Icon(); ic.ellipse(7.5, 7.5, 6.5, 4, NAVY, tilt=0.5, fill=CYAN); ic.rect(7, 7, 8, 8, RED, fill=RED)
    out.append(ic)
    # 20 Shifts: slit jaws and an offset beam
    ic = Icon(); ic.rect(6, 0, 9, 5, K, fill=GREY); ic.rect(6, 10, 9, 15, K, fill=GREY)
    ic.line(0, 7, 15, 7, RED); ic.line(0, 8, 15, 9, RED); out.append(ic)
    # 21 Fits: a target
    ic = Icon(); ic.ellipse(7.5, 7.5, 6.5, 6.5, RED, fill=W); ic.ellipse(7.5, 7.5, 3.5, 3.5, RED)
    ic.line(7, 0, 7, 15, K); ic.line(0, 8, 15, 8, K); out.append(ic)
    return out


def toolbar():
    images = icons()
    assert len(images) == 22
    rows = [[] for _ in range(16)]
    for ic in images:
        for y in range(16):
            rows[y] += ic.p[y]
    write_bmp4("toolbar.bmp", rows)


FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def convert(args, out):
    subprocess.run(["convert"] + args + ["-type", "Palette", "-colors", "256", "-compress", "None", "BMP3:" + out], check=True)


def background():
    w, h = 481, 317
    axis = 205
    draw = []
    for x in range(0, w, 24):
        draw += ["-stroke", "#dde6ef", "-draw", f"line {x},0 {x},{h}"]
    for y in range(5, h, 24):
        draw += ["-stroke", "#dde6ef", "-draw", f"line 0,{y} {w},{y}"]
    # Elements along the line: quadrupole doublets and two bends.
    elements = [(40, 14, "q"), (62, 14, "q"), (120, 44, "b"), (200, 14, "q"), (222, 14, "q"),
                (285, 44, "b"), (360, 14, "q"), (382, 14, "q"), (435, 14, "q")]
    for x, length, kind in elements:
        if kind == "q":
            draw += ["-stroke", "#b04040", "-fill", "#e8b0b0", "-draw", f"rectangle {x},{axis - 22} {x + length},{axis + 22}"]
        else:
            draw += ["-stroke", "#4060a0", "-fill", "#b8c8e8", "-draw", f"rectangle {x},{axis - 14} {x + length},{axis + 14}"]
    draw += ["-stroke", "#707070", "-draw", f"line 0,{axis} {w},{axis}"]

    def env(scale, phase, freq):
        pts = []
        for x in range(0, w + 1, 3):
            v = 10 + scale * abs(math.sin(x / w * math.pi * freq + phase)) * (0.6 + 0.4 * math.cos(x / w * 3.1))
            pts.append(v)
        return pts
    ex, ey = env(62, 0.35, 3.0), env(48, 1.2, 2.6)
    for pts, sign, colour in ((ex, -1, "#2050c0"), (ey, 1, "#c03030")):
        path = " ".join(f"{i * 3},{axis + sign * v:.1f}" for i, v in enumerate(pts))
        draw += ["-stroke", colour, "-strokewidth", "2", "-fill", "none", "-draw", f"polyline {path}",
                 "-strokewidth", "1"]
    text = ["-stroke", "none", "-fill", "#2a3f66", "-font", BOLD, "-pointsize", "30",
            "-draw", "text 24,88 'Kalvion Framework'",
            "-fill", "#50607a", "-font", FONT, "-pointsize", "13",
            "-draw", "text 26,112 'beam line design workbench'"]
    convert(["-size", f"{w}x{h}", "gradient:#f4f8fc-#d6e2ee"] + draw + text, "background.bmp")


def legal():
    lines = [
        "This program is provided as it is, without warranty",
        "of any kind, express or implied. The results of the",
        "optics computations and the magnet settings it",
        "derives must be checked before they are applied to",
        "a beam line. The authors accept no liability for",
        "damage to equipment or persons arising from its use.",
    ]
    draw = ["-fill", "#fffdf4", "-stroke", "#8a7a50", "-draw", "rectangle 0,0 299,150",
            "-stroke", "none", "-fill", "#5a1010", "-font", BOLD, "-pointsize", "15",
            "-draw", "text 78,24 'Legal Disclaimer'", "-fill", "#202020", "-font", FONT, "-pointsize", "10"]
    for i, line in enumerate(lines):
        draw += ["-draw", f"text 12,{48 + 16 * i} '{line}'"]
    convert(["-size", "300x151", "xc:white"] + draw, "legal.bmp")


if __name__ == "__main__":
    os.chdir(os.path.dirname(os.path.abspath(__file__)))
    toolbar()
    background()
    legal()
