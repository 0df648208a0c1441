// The frame in device pixels: where it goes in a room of the screen, and its pixels at that
// size. A whole number of device pixels a frame pixel keeps every pixel an exact square;
// between whole scales each device pixel is the area-weighted mean of the frame pixels under
// it, so every line keeps one width, blended at most one device pixel at each edge, and an
// area of one colour keeps its exact colour.

// Where a frame of frameWidth x frameHeight goes in a room of roomWidth x roomHeight device
// pixels: centred across, at the top (right under the text above it on a phone held
// upright), its shape kept, on whole device pixels. The largest whole scale that fits
// is taken where it fills at least WholeScaleShare of the largest size that fits; otherwise
// the frame fills the room.
function framePlace(frameWidth, frameHeight, roomWidth, roomHeight) {
  var WholeScaleShare = 0.8;
  var fit = Math.min(roomWidth / frameWidth, roomHeight / frameHeight);
  var whole = Math.floor(fit);
  var width, height;
  if (whole >= 1 && whole >= WholeScaleShare * fit) {
    width = frameWidth * whole;
    height = frameHeight * whole;
  } else {
    width = Math.max(1, Math.floor(Math.min(roomWidth, roomHeight * frameWidth / frameHeight)));
    height = Math.max(1, Math.round(width * frameHeight / frameWidth));
  }
  return {x: Math.max(0, Math.floor((roomWidth - width) / 2)), y: 0,
          width: width, height: height};
}

// How the `to` device pixels of one axis cover its `from` frame pixels. Measured in
// 1/to of a frame pixel, device pixel d spans [d * from, (d + 1) * from) and frame pixel c
// spans [c * to, (c + 1) * to): the overlaps are whole numbers, and each device pixel's add
// up to `from` exactly.
function axisCoverage(from, to) {
  var first = new Int32Array(to), count = new Int32Array(to), start = new Int32Array(to + 1);
  var weights = [];
  for (var d = 0; d < to; d++) {
    var low = d * from, high = low + from;
    first[d] = Math.floor(low / to);
    count[d] = Math.floor((high - 1) / to) - first[d] + 1;
    start[d] = weights.length;
    for (var c = first[d]; c < first[d] + count[d]; c++) {
      weights.push(Math.min(high, (c + 1) * to) - Math.max(low, c * to));
    }
  }
  start[to] = weights.length;
  return {first: first, start: start, weights: Int32Array.from(weights)};
}

// The mean of the packed RGBA pixels values[at + k] for k in 0..count - 1, each weighted by
// weights[from + k] out of total, rounded to the nearest step, opaque. Pixels of one colour
// give that colour, however many there are.
function meanPixel(values, at, count, weights, from, total) {
  var first = values[at], k;
  for (k = 1; k < count && values[at + k] === first; k++) {}
  if (k === count) return first;
  var r = 0, g = 0, b = 0;
  for (k = 0; k < count; k++) {
    var w = weights[from + k], value = values[at + k];
    r += w * (value & 255);
    g += w * (value >>> 8 & 255);
    b += w * (value >>> 16 & 255);
  }
  var half = total >> 1;
  return ((r + half) / total | 0) | ((g + half) / total | 0) << 8 |
         ((b + half) / total | 0) << 16 | 0xff000000;
}

// The RGBA frame of frameWidth x frameHeight at width x height device pixels, in two passes:
// each frame row at the device width, then each device row from the rows under it. Most
// device pixels lie inside one colour and are copied; only those across an edge are mixed.
function scaleFrame(rgba, frameWidth, frameHeight, width, height) {
  var frame = new Uint32Array(rgba.buffer, rgba.byteOffset, frameWidth * frameHeight);
  var across = axisCoverage(frameWidth, width), down = axisCoverage(frameHeight, height);
  var rows = new Uint32Array(frameHeight * width);
  for (var y = 0; y < frameHeight; y++) {
    var row = y * frameWidth;
    if (y > 0 && sameValues(frame, row - frameWidth, row, frameWidth)) {
      rows.copyWithin(y * width, (y - 1) * width, y * width);
      continue;
    }
    for (var d = 0; d < width; d++) {
      rows[y * width + d] = meanPixel(frame, row + across.first[d],
                                      across.start[d + 1] - across.start[d],
                                      across.weights, across.start[d], frameWidth);
    }
  }
  var pixels = new Uint32Array(width * height), column = new Uint32Array(frameHeight);
  for (var e = 0; e < height; e++) {
    var top = down.first[e], count = down.start[e + 1] - down.start[e];
    var k = 1;
    while (k < count && sameValues(rows, top * width, (top + k) * width, width)) k++;
    if (k === count) {
      pixels.set(rows.subarray(top * width, (top + 1) * width), e * width);
      continue;
    }
    for (var p = 0; p < width; p++) {
      for (k = 0; k < count; k++) column[k] = rows[(top + k) * width + p];
      pixels[e * width + p] = meanPixel(column, 0, count, down.weights, down.start[e],
                                        frameHeight);
    }
  }
  return new Uint8ClampedArray(pixels.buffer);
}

// Whether values[a + k] equals values[b + k] for k in 0..count - 1.
function sameValues(values, a, b, count) {
  for (var k = 0; k < count; k++) {
    if (values[a + k] !== values[b + k]) return false;
  }
  return true;
}
