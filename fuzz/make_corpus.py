#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets under fuzz/corpus/ (run from the
repository's root). The program seeds are a key count, key codes and an
observation file cut from the bundled sample, with a few damaged variants."""
import os

ROOT = os.path.dirname(os.path.abspath(__file__))
SAMPLE = open(os.path.join(ROOT, "..", "data", "TORVELIN.VSs"), "rb").read()
REC = 96

def put(kind, name, data):
    d = os.path.join(ROOT, "corpus", kind)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)

numbers = ["  15", " 150", "15  ", "    ", " -12", " 1.5", " 1e2", "1.5.", "9e99", "-9e9", "1e-9", "\t+12",
           "1e400", "1e-400", ".5", "5.", "+", "e5", " 1 2", "0x10", "inf", "nan", "1e+5", " +-1"]
for i, n in enumerate(numbers):
    put("number", "n%02d" % i, n.encode())

ENTER, LEFT, RIGHT, DOWN = b"\r", b"K", b"M", b"P"

def every_cell():
    """From cell 6: cells 1 to 5, 7 to 11, then 6 (STOP)."""
    k = LEFT * 5 + ENTER
    for _ in range(4):
        k += RIGHT + ENTER
    k += RIGHT * 2 + ENTER
    for _ in range(4):
        k += RIGHT + ENTER
    return k + LEFT * 5 + ENTER

def program(keys, file):
    assert len(keys) < 256
    return bytes([len(keys)]) + keys + file

def screen(entry):
    return ENTER + DOWN * (entry - 1) + ENTER + every_cell()

mid = 3000 * REC
files = {
    "30": SAMPLE[mid:mid + 30 * REC],
    "100": SAMPLE[mid:mid + 100 * REC],
    "1": SAMPLE[:REC],
    "partial": SAMPLE[:24 * REC + 50],
    "empty": b"",
}
for entry in range(1, 6):
    for name, data in files.items():
        put("program", "screen%d-%s" % (entry, name), program(screen(entry), data))
# A whole round through all screens and out by the stop entry.
round_keys = ENTER
for entry in range(1, 6):
    round_keys += ENTER + every_cell() + DOWN
round_keys += ENTER
put("program", "round-100", program(round_keys, files["100"]))
# Special keys with their 0, and German.
put("program", "special-keys", program(b"\x00K\x00K\r\r\x00M\x00P\r\x00H\r", files["30"]))
# Exponents, tabs and signs in the fields of a record.
bad = bytearray(SAMPLE[mid:mid + 30 * REC])
for r in range(30):
    for pos, text in ((17, b"9e99"), (22, b"-9e9"), (27, b"1e-9"), (42, b"\t+12"), (62, b" -5 "), (77, b"1e40")):
        bad[r * REC + pos - 1:r * REC + pos - 1 + 4] = text
put("program", "exponents", program(screen(2) + DOWN + ENTER + every_cell(), bytes(bad)))

# torvelin-data's readers: a byte that picks the command (fuzz_data.cpp), then the file.
def lines(data, end):
    return b"".join(data[i:i + REC] + end for i in range(0, len(data), REC))

c1 = bytearray(SAMPLE[mid:mid + 10 * REC])
for r in range(10):
    c1[r * REC + 86:r * REC + 96] = bytes(range(0x80 + r, 0x8A + r))
data_files = {
    "30": files["30"],
    "partial": files["partial"],
    "empty": b"",
    "lf": lines(SAMPLE[mid:mid + 20 * REC], b"\n"),
    "crlf": lines(SAMPLE[mid:mid + 20 * REC], b"\r\n"),
    "cr": lines(SAMPLE[mid:mid + 96 * REC], b"\r"),
    "short-lines": lines(SAMPLE[mid:mid + 10 * REC], b"\n").replace(b"  \n", b"\n"),
    "shifted": b"xy" + SAMPLE[mid:mid + 20 * REC - 2],
    "c1": bytes(c1),
    "exponents": bytes(bad),
}
for command in range(8):
    for name, data in data_files.items():
        put("data", "%d-%s" % (command, name), bytes([command | (8 if name == "lf" else 0)]) + data)

# torvelin-snap: key scripts (even first byte) and dates (odd).
scripts = ["", "enter enter", "right enter enter left*2 enter", "ahead:esc*300 f1 ctrl-left alt-f4",
           "0x00 0xFF a H 7 #", "down*4 enter tab backspace home end pgup pgdn ins del close",
           "a*1000000000 b*1000000001", "enter\r\nenter\tdown*2 enter right*5 enter"]
for i, s in enumerate(scripts):
    put("snap", "keys%02d" % i, b"\x00" + s.encode())
for i, (d, rest) in enumerate([("1941-06-01", b"\x00\x00\x00\x0c\x00\x00\x01\x90\x00\x00\x00\x64"),
                               ("1960-01-31", b"\x00\x00\x00\x01\x00\x00\x1d\x5f\x00\x00\x1c\xe0"),
                               ("2000-02-29", b"\xff\xff\xff\xff"), ("0000-01-01", b"")]):
    put("snap", "date%02d" % i, b"\x01" + d.encode() + rest)

# The site description's reader: a whole description, and ones each member
# of which is wrong in another way.
sites = {
    "whole": '{"station": {"name": "Zelvantor", "x": 103500, "y": 500250.5, "lat": 52.55, "lon": 4.62},\n'
             ' "wells": {"PbA": {"x": 103510, "y": 500260, "ground_level": 2.15, "screen_top": -1.0,'
             ' "screen_bottom": -2.5}, "W116": {"lat": 52.551, "lon": 4.621, "ground_level": 8.3}}}',
    "bom": '\ufeff{"wells": {"PbB": {"screen_top": 1e0, "screen_bottom": -0.5E+1}}}',
    "twice": '{"station": {"x": 1, "x": 2}}',
    "unknown": '{"wells": {"PbD": {}}}',
    "types": '{"station": {"name": 3, "lat": true, "lon": null}}',
    "range": '{"wells": {"W194": {"ground_level": 1e999, "x": -0.0}}}',
    "escapes": '{"station": {"name": "\\u00fc\\ud83c\\udf27\\n\\ud800"}}',
    "deep": "[" * 40 + "]" * 40,
    "latin1": None,
}
for name, text in sites.items():
    data = text.encode("utf-8") if text is not None else b'{"station": {"name": "M\xfcnster"}}'
    put("site", name, data)
