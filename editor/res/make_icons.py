#!/usr/bin/env python3
"""Writes the type-icon bitmaps of the editor (the outputs are committed):

  MyIcons.bmp   750 x 15, 16 colours: 50 cells of 15 x 15 pixels
  MyIcons2.bmp  950 x 19, 16 colours: the same 50 cells at 19 x 19

Cell n is the icon of a line kind (see TypeIconCell): a coloured tile with a
short tag in a 3 x 5 pixel font (Q quadrupole, B bend, D drift, ...). The
tile colour groups the kinds: lenses, drifts, beam cards, control cards,
structure lines. Run from this folder: python3 make_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "framework", "res"))
from bmp4 import K, GREEN, OLIVE, PURPLE, FACE, GREY, RED, BLUE, W, write_bmp4  # noqa: E402


FONT = {
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "C": ["011", "100", "100", "100", "011"], "D": ["110", "101", "101", "101", "110"],
    "E": ["111", "100", "110", "100", "111"], "F": ["111", "100", "110", "100", "100"],
    "H": ["101", "101", "111", "101", "101"], "I": ["111", "010", "010", "010", "111"],
    "J": ["001", "001", "001", "101", "010"], "L": ["100", "100", "100", "100", "111"],
    "M": ["101", "111", "111", "101", "101"], "O": ["010", "101", "101", "101", "010"],
    "P": ["110", "101", "110", "100", "100"], "Q": ["010", "101", "101", "111", "011"],
    "R": ["110", "101", "110", "101", "101"], "S": ["011", "100", "010", "001", "110"],
    "T": ["111", "010", "010", "010", "010"], "U": ["101", "101", "101", "101", "111"],
    "W": ["101", "101", "111", "111", "101"], "X": ["101", "101", "010", "101", "101"],
    "Y": ["101", "101", "010", "010", "010"], "1": ["010", "110", "010", "010", "111"],
    "2": ["110", "001", "010", "100", "111"], "6": ["011", "100", "110", "101", "010"],
    "8": ["010", "101", "010", "101", "010"], "?": ["110", "001", "010", "000", "010"],
    "(": ["001", "010", "010", "010", "001"], "#": ["101", "111", "101", "111", "101"],
    "-": ["000", "000", "111", "000", "000"],
}

# (tag, tile colour, text colour) per cell.
LENS, DRIFT, BEAM, CTRL, LINE, HIST, NONE = (BLUE, W), (GREEN, W), (RED, W), (OLIVE, W), (GREY, W), (PURPLE, W), (FACE, GREY)
CELLS = [
    ("?", NONE), ("(", LINE), ("S", (K, W)), ("#", LINE), ("T", LINE),           # 0-4
    ("BM", BEAM), ("PF", LENS), ("D", DRIFT), ("B", LENS), ("Q", LENS),        # 5-9  codes 1-5
    ("S1", BEAM), ("SH", BEAM), ("TL", CTRL), ("R", CTRL), ("F", CTRL),        # 10-14 codes 6-10
    ("AC", DRIFT), ("CR", BEAM), ("IO", CTRL), ("M", CTRL), ("U", CTRL),       # 15-19 codes 11-15
    ("SP", CTRL), ("2", CTRL), ("6", LENS), ("SO", LENS), ("RT", DRIFT),       # 20-24 codes 16-20
    ("W", LENS), ("SC", BEAM), ("RF", DRIFT), ("LR", CTRL), ("CB", CTRL),      # 25-29 codes 21-25
    ("8", LENS), ("SE", LENS), ("L", CTRL), ("J", DRIFT), ("DE", DRIFT),       # 30-34 codes 26-30, 50 (Kalvion)
    ("H1", HIST), ("HX", HIST), ("HY", HIST), ("FL", HIST), ("S2", BEAM),      # 35-39 50-53 (Zembra), 2-dim slit
    ("UP", CTRL), ("-", NONE), ("-", NONE), ("-", NONE), ("-", NONE),          # 40-44 update
    ("DC", BEAM), ("-", NONE), ("-", NONE), ("-", NONE), ("?", NONE),          # 45-49 decay (60)
]


def cell(size, tag, colours):
    tile, ink = colours
    p = [[FACE] * size for _ in range(size)]
    for y in range(1, size - 1):
        for x in range(1, size - 1):
            p[y][x] = tile
    for x in range(1, size - 1):  # a dark lower-right edge
        p[size - 2][x] = K if tile != K else GREY
    for y in range(1, size - 1):
        p[y][size - 2] = K if tile != K else GREY
    width = 4 * len(tag) - 1
    x0 = (size - 1 - width) // 2
    y0 = (size - 1 - 5) // 2
    for i, ch in enumerate(tag):
        for dy, row in enumerate(FONT[ch]):
            for dx, bit in enumerate(row):
                if bit == "1":
                    p[y0 + dy][x0 + 4 * i + dx] = ink
    return p


for name, size in (("MyIcons.bmp", 15), ("MyIcons2.bmp", 19)):
    cells = [cell(size, tag, colours) for tag, colours in CELLS]
    strip = [sum((c[y] for c in cells), []) for y in range(size)]
    write_bmp4(name, strip)
