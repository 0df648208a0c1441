// The canvas's frame in device pixels: its place in a room, whole scales as exact squares,
// and between them lines of one width with an exact colour inside every area.
// Usage: node frame_scaling_test.js graphics/devices/canvas/frame_scaling.js
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const test = require('node:test');
const vm = require('node:vm');

const scaling = {};
vm.runInNewContext(fs.readFileSync(process.argv[2], 'utf8') +
                   '\nexports.framePlace = framePlace; exports.scaleFrame = scaleFrame;',
                   {exports: scaling, Math, Int32Array, Uint8ClampedArray});

const Width = 640, Height = 480;
const White = [255, 255, 255], Cyan = [85, 255, 255], Red = [170, 0, 0];

// A frame of one colour with one-pixel lines: a white column at x = 100, a white row at
// y = 200, and a red square from (300, 300) to (339, 339).
function lineFrame() {
  const rgba = new Uint8ClampedArray(Width * Height * 4);
  for (let y = 0; y < Height; y++) {
    for (let x = 0; x < Width; x++) {
      let colour = Cyan;
      if (x === 100 || y === 200) colour = White;
      else if (x >= 300 && x < 340 && y >= 300 && y < 340) colour = Red;
      rgba.set([...colour, 255], (y * Width + x) * 4);
    }
  }
  return rgba;
}

function pixel(rgba, width, x, y) {
  return Array.from(rgba.subarray((y * width + x) * 4, (y * width + x) * 4 + 3));
}

test('the place: a whole scale where it fills at least 80 %, else the room, at the top', () => {
  const cases = [
    // room, place
    [[800, 504], {x: 80, y: 0, width: 640, height: 480}],       // 800 x 600 at ratio 1
    [[1400, 1004], {x: 60, y: 0, width: 1280, height: 960}],    // 1400 x 1100 at ratio 1
    [[720, 1200], {x: 40, y: 0, width: 640, height: 480}],     // a phone at ratio 2
    [[1920, 873], {x: 378, y: 0, width: 1164, height: 873}],     // 1080p at ratio 1
    [[1920, 791], {x: 433, y: 0, width: 1054, height: 791}],     // ratio 1.25
    [[1170, 2000], {x: 0, y: 0, width: 1170, height: 878}],    // a phone at ratio 3
    [[300, 300], {x: 0, y: 0, width: 300, height: 225}],        // smaller than the frame
    [[1, 1], {x: 0, y: 0, width: 1, height: 1}],
  ];
  for (const [room, place] of cases) {
    assert.deepStrictEqual({...scaling.framePlace(Width, Height, ...room)}, place,
                           `room ${room}`);
  }
});

test('a whole scale makes every frame pixel a k x k square of its colour', () => {
  const frame = lineFrame();
  for (const k of [1, 2, 3]) {
    const scaled = scaling.scaleFrame(frame, Width, Height, Width * k, Height * k);
    for (let y = 0; y < Height * k; y += 7) {
      for (let x = 0; x < Width * k; x++) {
        assert.deepStrictEqual(pixel(scaled, Width * k, x, y),
                               pixel(frame, Width, Math.floor(x / k), Math.floor(y / k)),
                               `scale ${k} at (${x}, ${y})`);
      }
    }
  }
});

test('between whole scales a line keeps its width and an area its exact colour', () => {
  const frame = lineFrame();
  for (const scale of [0.6, 1.25, 1.5, 1.75, 1.8281, 2.4, 3]) {
    const width = Math.round(Width * scale), height = Math.round(width * Height / Width);
    const scaled = scaling.scaleFrame(frame, Width, Height, width, height);
    const what = `${width} x ${height}`;
    // The white column's coverage across a row, from how far each device pixel moved from
    // cyan towards white in its red channel: the line's width in device pixels.
    const row = Math.round(height * 0.9);
    let coverage = 0, blended = 0;
    for (let x = 0; x < width; x++) {
      const red = pixel(scaled, width, x, row)[0];
      const share = (red - Cyan[0]) / (White[0] - Cyan[0]);
      coverage += share;
      if (share > 0.002 && share < 0.998) blended += 1;
    }
    assert.ok(Math.abs(coverage - width / Width) < 0.02, `${what}: coverage ${coverage}`);
    assert.ok(blended <= 2, `${what}: ${blended} blended columns`);
    // Inside every area its own colour, to the bit.
    const inside = (x, y) => pixel(scaled, width, Math.floor(x * width / Width),
                                   Math.floor(y * height / Height));
    assert.deepStrictEqual(inside(320, 320), Red, `${what}: inside the square`);
    assert.deepStrictEqual(inside(500, 100), Cyan, `${what}: the ground`);
    assert.deepStrictEqual(pixel(scaled, width, 0, 0), Cyan, `${what}: the corner`);
  }
});

test('an opaque frame stays opaque', () => {
  const scaled = scaling.scaleFrame(lineFrame(), Width, Height, 1000, 750);
  for (let i = 3; i < scaled.length; i += 4) assert.strictEqual(scaled[i], 255);
});
