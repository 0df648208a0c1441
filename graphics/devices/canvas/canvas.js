// The page side of the canvas device: the frame on Module.canvas at the largest whole scale
// that fits its parent (shrunk with its shape kept where even scale 1 does not), crisp and
// centred; key presses and clicks kept until the program takes them.
mergeInto(LibraryManager.library, {
  $canvasPage: {
    canvas: null,
    pending: [],  // {name, ctrl}
    wake: null,
    listeners: [],

    fit: function() {
      var canvas = canvasPage.canvas;
      var room = canvas.parentElement;
      var width = room.clientWidth, height = room.clientHeight;
      var scale = Math.floor(Math.min(width / canvas.width, height / canvas.height));
      var shownWidth = canvas.width * scale, shownHeight = canvas.height * scale;
      if (scale < 1) {
        shownWidth = Math.min(width, height * canvas.width / canvas.height);
        shownHeight = shownWidth * canvas.height / canvas.width;
      }
      canvas.style.width = shownWidth + 'px';
      canvas.style.height = shownHeight + 'px';
      canvas.style.left = Math.floor((width - shownWidth) / 2) + 'px';
      canvas.style.top = Math.floor((height - shownHeight) / 2) + 'px';
    },

    press: function(name, ctrl) {
      canvasPage.pending.push({name: name, ctrl: ctrl});
      if (canvasPage.wake) {
        var wake = canvasPage.wake;
        canvasPage.wake = null;
        wake();
      }
    },

    listen: function(target, type, handler) {
      target.addEventListener(type, handler);
      canvasPage.listeners.push([target, type, handler]);
    },
  },

  canvas_open__deps: ['$canvasPage'],
  canvas_open: function() {
    var canvas = canvasPage.canvas = Module['canvas'];
    canvas.style.position = 'absolute';
    canvas.style.imageRendering = 'pixelated';
    canvasPage.fit();
    new ResizeObserver(canvasPage.fit).observe(canvas.parentElement);
    // Browser shortcuts with Alt or the command key stay the browser's.
    canvasPage.listen(window, 'keydown', function(event) {
      if (event.altKey || event.metaKey || event.isComposing) return;
      event.preventDefault();
      canvasPage.press(event.key, event.ctrlKey);
    });
    // A click or a tap on the chart is Enter, so that a phone can go through the charts.
    canvasPage.listen(canvas, 'click', function() { canvasPage.press('Enter', false); });
    Module['canvasKeys'] = {
      next: function() {
        if (canvasPage.pending.length > 0) return Promise.resolve();
        return new Promise(function(resolve) { canvasPage.wake = resolve; });
      },
    };
  },

  canvas_show__deps: ['$canvasPage'],
  canvas_show: function(rgba, width, height) {
    var canvas = canvasPage.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      canvasPage.fit();
    }
    var pixels = new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4));
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
  },

  canvas_take_key__deps: ['$canvasPage'],
  canvas_take_key: function(name, size) {
    var key = canvasPage.pending.shift();
    if (!key) return 0;
    stringToUTF8(key.name, name, size);
    return key.ctrl ? 2 : 1;
  },

  canvas_close__deps: ['$canvasPage'],
  canvas_close: function() {
    canvasPage.listeners.forEach(function(listener) {
      listener[0].removeEventListener(listener[1], listener[2]);
    });
    canvasPage.listeners = [];
  },
});
