"""pixeldiff.py SHOT.png FRAME.png: nothing and status 0 when the two
pictures are equal pixel for pixel; else one line on standard output, which
pixel differs first, the colour the frame has there and the one the shot has,
and how many differ; status 1."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "web"))
from pngio import read_rgba  # noqa: E402


def main():
    with open(sys.argv[1], "rb") as f:
        sw, sh, shot = read_rgba(f.read())
    with open(sys.argv[2], "rb") as f:
        fw, fh, frame = read_rgba(f.read())
    if (sw, sh) != (fw, fh):
        print(f"the shot is {sw}x{sh}, the frame {fw}x{fh}")
        return 1
    if all(shot[c::4] == frame[c::4] for c in range(3)):
        return 0
    first, count = None, 0
    for i in range(0, len(frame), 4):
        if shot[i:i + 3] != frame[i:i + 3]:
            count += 1
            if first is None:
                first = i // 4
    if first is None:
        return 0
    i = first * 4
    print(f"{count} pixels differ; first at ({first % fw}, {first // fw}): expected "
          f"#{frame[i:i + 3].hex()}, came #{shot[i:i + 3].hex()}")
    return 1


sys.exit(main())
