"""Reading and writing PNG with the standard library only: enough for
torvelin-snap's frames and chromium's screenshots (8-bit and smaller depths,
grey, RGB, palette, with or without alpha; not interlaced)."""
import struct
import zlib


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_rgba(data):
    """(width, height, RGBA bytes) of a PNG file's bytes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, palette, trns = 8, b"", None, None
    width = height = depth = ctype = None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if interlace or depth == 16:
                raise ValueError("interlaced or 16-bit PNG not handled")
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    bits = depth * channels
    stride = (width * bits + 7) // 8
    bpp = max(1, bits // 8)
    raw = zlib.decompress(idat)
    out = bytearray(width * height * 4)
    if ctype == 3 or (ctype == 0 and depth < 8):
        # Each byte gives 8 / depth pixels: a table of their RGBA bytes.
        per = 8 // depth if depth < 8 else 1
        mask = (1 << depth) - 1
        colours = []
        for v in range(1 << depth):
            if ctype == 3:
                rgb = bytes(palette[3 * v:3 * v + 3]) if 3 * v + 3 <= len(palette) else b"\0\0\0"
                a = trns[v] if trns and v < len(trns) else 255
            else:
                g = v * 255 // mask
                rgb, a = bytes((g, g, g)), 255
            colours.append(rgb + bytes((a,)))
        lut = [b"".join(colours[(b >> ((per - 1 - k) * depth)) & mask] for k in range(per)) for b in range(256)]

        def out_row(line):
            return b"".join(lut[b] for b in line)
    elif ctype == 6:
        def out_row(line):
            return line
    else:
        def out_row(line):
            row = bytearray(width * 4)
            row[3::4] = b"\xff" * width
            if ctype == 2:
                row[0::4], row[1::4], row[2::4] = line[0::3], line[1::3], line[2::3]
            elif ctype == 0:
                row[0::4] = row[1::4] = row[2::4] = line
            else:
                row[0::4] = row[1::4] = row[2::4] = line[0::2]
                row[3::4] = line[1::2]
            return row
    prev = bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif f == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif f == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif f == 4:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                up_left = prev[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + _paeth(left, prev[i], up_left)) & 255
        prev = line
        o = y * width * 4
        row = out_row(line)
        out[o:o + width * 4] = row[:width * 4]
    return width, height, bytes(out)


def write_rgba(path, width, height, rgba):
    """Writes RGBA bytes as an RGBA PNG file."""
    raw = b"".join(b"\x00" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))
