# Reads a PNG file into rows of (red, green, blue): 8-bit grey, RGB, RGBA and indexed
# colour (1 to 8 bits), not interlaced; enough for the image device's and browsers' files.
# Cuts rows off a file's top without decoding the rest; read_rgb hands larger files to
# ImageMagick.
import re
import struct
import subprocess
import zlib

Signature = b'\x89PNG\r\n\x1a\n'


def chunks_of(data):
    assert data[:8] == Signature, 'not a PNG file'
    at, chunks = 8, {}
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        chunks.setdefault(kind, []).append(data[at + 8:at + 8 + length])
        at += 12 + length
    return chunks


def layout(header):
    """Width, height, bytes a row and bytes a pixel (at least 1) of an IHDR chunk."""
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', header)
    assert interlace == 0, 'interlaced PNG'
    bits = depth * {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    return width, height, (width * bits + 7) // 8, max(1, bits // 8)


def unfilter(line, previous, step):
    """The row's bytes from its line in the image data (its filter type, then the row)."""
    kind, row = line[0], bytearray(line[1:])
    for i in range(len(row)):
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
    return row


def read_png(data):
    chunks = chunks_of(data)
    header = chunks[b'IHDR'][0]
    width, height, stride, step = layout(header)
    depth, colour = header[8], header[9]
    raw = zlib.decompress(b''.join(chunks[b'IDAT']))
    palette = chunks.get(b'PLTE', [b''])[0]
    rows, previous = [], bytearray(stride)
    for y in range(height):
        row = previous = unfilter(raw[y * (stride + 1):(y + 1) * (stride + 1)], previous, step)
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


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


def cut_top(data, count):
    """The PNG file without its first count rows. Only the rows down to the cut are decoded:
    the first row kept is stored unfiltered, the rows under it as they were."""
    chunks = chunks_of(data)
    header = chunks[b'IHDR'][0]
    _, height, stride, step = layout(header)
    raw = zlib.decompress(b''.join(chunks[b'IDAT']))
    row = bytearray(stride)
    for y in range(count + 1):
        row = unfilter(raw[y * (stride + 1):(y + 1) * (stride + 1)], row, step)
    kept = b'\0' + row + raw[(count + 1) * (stride + 1):]
    return (Signature + chunk(b'IHDR', header[:4] + struct.pack('>I', height - count) + header[8:]) +
            b''.join(chunk(b'PLTE', palette) for palette in chunks.get(b'PLTE', [])) +
            chunk(b'IDAT', zlib.compress(kept)) + chunk(b'IEND', b''))


def read_rgb(data):
    """A large PNG as (width, height, its RGB bytes row by row), decoded by ImageMagick."""
    ppm = subprocess.run(['convert', 'png:-', '-depth', '8', 'ppm:-'], input=data,
                         capture_output=True, check=True, timeout=60).stdout
    # The header, then after one whitespace byte the pixels, which may begin with such bytes.
    header = re.match(rb'P6\s+(\d+)\s+(\d+)\s+255\s', ppm)
    assert header, 'not an 8-bit binary PPM'
    return int(header[1]), int(header[2]), ppm[header.end():]
