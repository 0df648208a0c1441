# Reads a PNG file into rows of (red, green, blue): 8-bit grey, RGB, RGBA and indexed
# colour (1 to 8 bits), not interlaced; enough for the image device's and browsers' files.
# read_rgb hands larger ones to ImageMagick.
import struct
import subprocess
import zlib


def read_png(data):
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG file'
    at, chunks = 8, {}
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        chunks.setdefault(kind, []).append(data[at + 8:at + 8 + length])
        at += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', chunks[b'IHDR'][0])
    assert interlace == 0, 'interlaced PNG'
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bits = depth * channels
    stride = (width * bits + 7) // 8
    step = max(1, bits // 8)
    raw = zlib.decompress(b''.join(chunks[b'IDAT']))
    palette = chunks.get(b'PLTE', [b''])[0]
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                distances = (abs(guess - left), abs(guess - up), abs(guess - corner))
                row[i] = (row[i] + (left, up, corner)[distances.index(min(distances))]) & 255
        previous = row
        if colour == 3:
            per_byte = 8 // depth
            indexes = [(row[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & ((1 << depth) - 1)
                       for x in range(width)]
            rows.append([tuple(palette[3 * i:3 * i + 3]) for i in indexes])
        elif colour in (0, 4):
            rows.append([(row[x * step],) * 3 for x in range(width)])
        else:
            rows.append([tuple(row[x * step:x * step + 3]) for x in range(width)])
    return rows


def read_rgb(data):
    """A large PNG as (width, height, its RGB bytes row by row), decoded by ImageMagick."""
    size = subprocess.run(['identify', '-format', '%w %h', 'png:-'], input=data,
                          capture_output=True, check=True, timeout=60).stdout.split()
    pixels = subprocess.run(['convert', 'png:-', '-depth', '8', 'rgb:-'], input=data,
                            capture_output=True, check=True, timeout=60).stdout
    return int(size[0]), int(size[1]), pixels
