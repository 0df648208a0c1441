// The page side of the canvas device. Module.canvas fills its room; its own pixels are the
// room's device pixels, so the browser never resamples it, and the frame is drawn into it
// by framePlace and scaleFrame (frame_scaling.js), again whenever the room's size or the
// screen's pixel ratio changes. Keys and taps are kept until the program takes them; the
// browser's own shortcuts, Tab and a copy of selected text stay the browser's.
mergeInto(LibraryManager.library, {
  $canvasPage: {
    canvas: null,
    frame: null,  // {rgba, width, height}, the last one shown
    pending: [],  // {name, ctrl}
    wake: null,
    listeners: [],

    exact: false,  // whether the observer counts the canvas's device pixels

    // Sizes the canvas to its box's device pixels and draws the frame anew where they
    // changed (then true). The observer counts them exactly where the browser can; else
    // the box and the pixel ratio give them, which may be a device pixel off where the box
    // lies between pixels. Where the two disagree by more, the observer has not counted the
    // ratio (an emulated one), and the box is right.
    measure: function(entries) {
      var canvas = canvasPage.canvas, entry = entries && entries[entries.length - 1];
      if (!entry && canvasPage.exact) return false;
      var box = entry ? entry.contentRect : canvas.getBoundingClientRect();
      var width = Math.round(box.width * devicePixelRatio);
      var height = Math.round(box.height * devicePixelRatio);
      var counted = entry && entry.devicePixelContentBoxSize;
      if (counted && Math.abs(counted[0].inlineSize - width) <= 1 &&
          Math.abs(counted[0].blockSize - height) <= 1) {
        canvasPage.exact = true;
        width = counted[0].inlineSize;
        height = counted[0].blockSize;
      }
      if (width === canvas.width && height === canvas.height) return false;
      canvas.width = width;
      canvas.height = height;
      canvasPage.draw();
      return true;
    },

    draw: function() {
      var canvas = canvasPage.canvas, frame = canvasPage.frame;
      var context = canvas.getContext('2d');
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
      if (!frame || canvas.width === 0 || canvas.height === 0) return;
      var place = framePlace(frame.width, frame.height, canvas.width, canvas.height);
      var pixels = place.width === frame.width && place.height === frame.height ? frame.rgba :
          scaleFrame(frame.rgba, frame.width, frame.height, place.width, place.height);
      context.putImageData(new ImageData(pixels, place.width, place.height), place.x, place.y);
      canvas.dataset.frame = [place.x, place.y, place.width, place.height].join(' ');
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

    // Keys the browser keeps: a modifier alone, its reload, zoom, address, tab and window
    // shortcuts, full screen and developer tools, everything with Alt or the command key,
    // the focus moves, a key that works a focused link or button, and Ctrl+C while text is
    // selected.
    browserOwns: function(event) {
      if (event.altKey || event.metaKey || event.isComposing) return true;
      if (['Control', 'Shift', 'Alt', 'AltGraph', 'Meta', 'CapsLock'].includes(event.key)) {
        return true;  // a modifier alone, which gives no code
      }
      if (event.key === 'Tab' || event.key === 'F5' || event.key === 'F11' ||
          event.key === 'F12') {
        return true;
      }
      var key = event.key.toLowerCase();
      if (event.ctrlKey && ['r', 'l', 't', 'w', 'n', '+', '=', '-', '_', '0'].includes(key)) {
        return true;
      }
      if (event.ctrlKey && event.shiftKey && ['i', 'j', 'k'].includes(key)) return true;
      if (event.ctrlKey && key === 'c' && String(getSelection()) !== '') return true;
      return (event.key === 'Enter' || event.key === ' ') && canvasPage.worksSomething(
          document.activeElement);
    },

    // A link, a button, a form field, or a part of the page that marks its clicks as its
    // own (data-own-clicks): a click or Enter there works it instead of the chart.
    worksSomething: function(element) {
      return !!(element && element.closest &&
                element.closest('a, button, input, [data-own-clicks]'));
    },
  },

  canvas_open__deps: ['$canvasPage'],
  canvas_open: function() {
    var canvas = canvasPage.canvas = Module['canvas'];
    var observer = new ResizeObserver(canvasPage.measure);
    try {
      observer.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (notMeasured) {
      observer.observe(canvas);
    }
    // Where the observer does not count device pixels, a zoom may change them alone. Both
    // stay after the run, whose last frame stays on the page.
    window.addEventListener('resize', function() { canvasPage.measure(null); });
    canvasPage.listen(window, 'keydown', function(event) {
      if (canvasPage.browserOwns(event)) return;
      event.preventDefault();
      canvasPage.press(event.key, event.ctrlKey);
    });
    // A click or a tap is Enter, so that a phone can go through the charts: anywhere in the
    // page's tap area (the canvas where it names none), but on a link or a button.
    canvasPage.listen(Module['tapArea'] || canvas, 'click', function(event) {
      if (!canvasPage.worksSomething(event.target)) canvasPage.press('Enter', false);
    });
  },

  // Suspends the program (ASYNCIFY) until a key waits. The program's stop leaves it by
  // throwing its exit status out of the resumed program: caught here, that is the run's
  // end and no error, which would otherwise reach the console as an unhandled rejection.
  canvas_wait_for_key__deps: ['$canvasPage'],
  canvas_wait_for_key: function() {
    Asyncify.handleSleep(function(wakeUp) {
      var waited = canvasPage.pending.length > 0 ? Promise.resolve() :
          new Promise(function(resolve) { canvasPage.wake = resolve; });
      waited.then(function() {
        try {
          wakeUp();
        } catch (thrown) {
          if (!(thrown && thrown.name === 'ExitStatus')) throw thrown;
        }
      });
    });
  },

  canvas_show__deps: ['$canvasPage'],
  canvas_show: function(rgba, width, height) {
    var pixels = HEAPU8.subarray(rgba, rgba + width * height * 4);
    canvasPage.frame = {rgba: new Uint8ClampedArray(pixels), width: width, height: height};
    if (!canvasPage.measure(null)) canvasPage.draw();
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
