// The canvas's size and positions on it, for the browser's GLUT layer
// (Emscripten JS library, beside glut_web.js): the drawing buffer is exactly
// the device pixels the canvas covers, the area fits the view (or the embed
// page's frame) and follows a zoom, and positions are whole drawing units
// from the canvas's top-left corner.
mergeInto(LibraryManager.library, {
  $WebSize__deps: ['$WebGlut', '$WebAccess', '$WebMove', '$WebPoints'],
  $WebSize: {
    MAX_SIZE: 8192,  // CSS pixels a side
    // The smallest area the grip chooses or the view leaves on the page, in
    // CSS pixels: room for a few points and their boxes, and for the title
    // line's buttons, so that the frame is never wider than the area and
    // the grip stays on its corner. A smaller view scrolls, as a screen
    // smaller than a window's least size does.
    MIN_WIDTH: 120,
    MIN_HEIGHT: 90,
    // The largest drawing buffer the page makes: 2^25 device pixels (128 MiB
    // of RGBA in the module's memory, an 8K screen's 7680 x 4320 whole), no
    // side longer than 16,384. An area that would need more is made the
    // largest that fits, in its own proportions, and the page says so; the
    // editor keeps every point, as a desktop window made smaller does.
    MAX_SIDE: 16384,
    MAX_PIXELS: 33554432,

    width: 0,  // the area's size in CSS pixels
    height: 0,
    ratio: 1,  // device pixels per CSS pixel, and per drawing unit
    unitsWide: 0,  // the editor's size in drawing units
    unitsHigh: 0,
    bufferRatio: 0,  // the ratio the drawing buffer was last sized at
    cappedAt: '',  // the size the area was last held at, as it would be larger
    observer: null,  // reports the device pixels the canvas covers, where the engine can
    frame: null,  // the window-like frame around the title line and canvas
    fill: null,  // on the embed page: the box the drawing area fills
    chosenWidth: 0,  // the size the user chose, or the program's
    chosenHeight: 0,

    // The drawing buffer is exactly the device pixels the canvas covers,
    // so the engine paints it as it is: a buffer of another size would be
    // resampled onto them, with pale, doubled lines and grey halos. A CSS
    // size times the ratio is often not a whole number of pixels (an area
    // fitted to the view, a course page's frame, most zooms), so the canvas
    // takes the whole device pixels that the area's size holds: Firefox
    // paints a canvas over its exact box, resampled where that box ends
    // inside a pixel. Where its edges fall decides the pixels it covers.
    setSize: function setSize(width, height) {
      var ratio = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
      WebSize.ratio = ratio;
      var fitted = WebSize.withinBuffer(width, height);
      var capped = fitted[0] != width || fitted[1] != height;
      width = fitted[0];
      height = fitted[1];
      WebSize.width = width;
      WebSize.height = height;
      var canvas = WebGlut.canvas;
      canvas.style.width = Math.max(1, WebSize.wholePixels(width)) / ratio + 'px';
      canvas.style.height = Math.max(1, WebSize.wholePixels(height)) / ratio + 'px';
      WebSize.sizeBuffer(WebSize.edgesSize());
      if (WebSize.observer) {
        // Observed anew, it reports at the next frame even a size that
        // stayed, and corrects the estimate before that frame is shown.
        WebSize.observer.unobserve(canvas);
        WebSize.observe();
      }
      // Said once for each size it holds the area at.
      var at = capped ? width + 'x' + height + '@' + ratio : '';
      if (capped && at != WebSize.cappedAt) WebSize.tooLarge();
      WebSize.cappedAt = at;
    },

    // The largest size up to `width` by `height` CSS pixels whose device
    // pixels the buffer can hold, with a pixel to spare each way for the
    // engine's count, which may be one more than the estimate.
    withinBuffer: function withinBuffer(width, height) {
      var fits = function(w, h) {
        var across = WebSize.wholePixels(w) + 1;
        var down = WebSize.wholePixels(h) + 1;
        return across <= WebSize.MAX_SIDE && down <= WebSize.MAX_SIDE && across * down <= WebSize.MAX_PIXELS;
      };
      if (fits(width, height)) return [width, height];
      var ratio = WebSize.ratio;
      var across = (width + 1) * ratio;
      var down = (height + 1) * ratio;
      var shrink = Math.min(1, WebSize.MAX_SIDE / across, WebSize.MAX_SIDE / down,
                            Math.sqrt(WebSize.MAX_PIXELS / (across * down)));
      var w = Math.max(1, Math.floor(width * shrink));
      var h = Math.max(1, Math.floor(height * shrink));
      while (!fits(w, h) && (w > 1 || h > 1)) {
        w = Math.max(1, w - 1);
        h = Math.max(1, h - 1);
      }
      return [w, h];
    },

    // Says that the drawing area is as large as the page draws it (or as
    // the module's memory could take), in the status line.
    tooLarge: function tooLarge() {
      var status = WebGlut.element('status');
      if (status && typeof Module['say'] == 'function') {
        Module['say'](status, 'status.largest', {width: WebSize.width, height: WebSize.height});
      }
    },

    // Where the engine cannot tell (WebKit, older engines): the canvas's
    // edges rounded to device pixels, as engines place them.
    edgesSize: function edgesSize() {
      var box = WebGlut.canvas.getBoundingClientRect();
      if (!box.width || !box.height) {  // not laid out
        return [WebSize.wholePixels(WebSize.width), WebSize.wholePixels(WebSize.height)];
      }
      var pixel = WebSize.pixelEdge;
      return [pixel(box.left + box.width) - pixel(box.left), pixel(box.top + box.height) - pixel(box.top)];
    },

    // The whole device pixels that `css` CSS pixels hold. Engines keep the
    // ratio in single precision (Chromium's 1.1 is 1.100000023841858, its
    // 0.9 is 0.8999999761581421), so a product or a quotient that is whole
    // at the ratio meant may fall just short of it by that precision, a
    // part in 10^7: the tolerance takes it in, as it does a double's.
    wholePixels: function wholePixels(css) {
      return Math.floor(css * WebSize.ratio * (1 + 1e-7) + 1e-6);
    },

    // The device pixel edge that engines put a box's edge at, `css` CSS
    // pixels from the view's: the nearest, a half rounded up. Layout keeps
    // edges in fractions of a device pixel (Chromium's 1/64, Firefox's
    // 1/60 CSS pixel), which a box's single precision blurs (73.5 comes as
    // 73.4999990): those fractions first.
    pixelEdge: function pixelEdge(css) {
      return Math.round(Math.round(css * WebSize.ratio * 64) / 64);
    },

    // Gives the drawing buffer `size` device pixels, and the editor the
    // whole drawing units in them, as a desktop window of that size at
    // that scale has; true when anything changed. A buffer given a size is
    // cleared even when the size stays, so it is given one only on a change.
    sizeBuffer: function sizeBuffer(size) {
      var width = Math.max(1, Math.min(WebSize.MAX_SIDE, size[0]));
      var height = Math.max(1, Math.min(WebSize.MAX_SIDE, size[1], Math.floor(WebSize.MAX_PIXELS / width)));
      var canvas = WebGlut.canvas;
      if (canvas.width == width && canvas.height == height && WebSize.bufferRatio == WebSize.ratio) return false;
      if (canvas.width != width) canvas.width = width;
      if (canvas.height != height) canvas.height = height;
      WebSize.bufferRatio = WebSize.ratio;
      WebSize.unitsWide = Math.max(1, WebSize.toUnits(width));
      WebSize.unitsHigh = Math.max(1, WebSize.toUnits(height));
      WebGlut.reshapePending = true;
      return true;
    },

    // Device pixels as whole drawing units, rounded down. The tolerance
    // keeps a quotient that is whole from falling just short of it
    // (33 / 1.1 is 29.999999999999996; 528 at Chromium's 1.1 is
    // 479.99998954), as wholePixels' does.
    toUnits: function toUnits(pixels) {
      var units = pixels / WebSize.ratio;  // negative left of or above the area
      return Math.floor(units + Math.abs(units) * 1e-7 + 1e-9);
    },

    // The engine's own count of the device pixels the canvas covers
    // (Chromium, Firefox): the buffer takes it, and a change is drawn at
    // once, before the frame is shown. WebKit throws for this box.
    watchBuffer: function watchBuffer() {
      if (typeof ResizeObserver != 'function') return;
      var observer = new ResizeObserver(function(entries) {
        var box = entries[entries.length - 1].devicePixelContentBoxSize;
        if (!box || !box[0]) return;
        // The count corrects the edges' rounding by a pixel. One further off
        // counts pixels of another ratio than devicePixelRatio (DevTools'
        // device emulation, which counts the real screen's): the edges stand.
        var size = [box[0].inlineSize, box[0].blockSize];
        var edges = WebSize.edgesSize();
        if (Math.abs(size[0] - edges[0]) > 1 || Math.abs(size[1] - edges[1]) > 1) size = edges;
        if (WebSize.sizeBuffer(size)) WebGlut.redraw();
      });
      WebSize.observer = observer;
      if (!WebSize.observe()) WebSize.observer = null;
    },

    observe: function observe() {
      try {
        WebSize.observer.observe(WebGlut.canvas, {box: 'device-pixel-content-box'});
        return true;
      } catch (error) {
        return false;
      }
    },

    resize: function resize(width, height) {
      width = Math.min(WebSize.MAX_SIZE, Math.max(1, Math.round(width)));
      height = Math.min(WebSize.MAX_SIZE, Math.max(1, Math.round(height)));
      if (width == WebSize.width && height == WebSize.height) {
        // The same size may cover other pixels where the area moved (a
        // frame's margin); the observer sees that by itself.
        if (WebSize.observer || !WebSize.sizeBuffer(WebSize.edgesSize())) return;
      } else {
        WebSize.setSize(width, height);
        // A point that a Move picked up may lie outside the new size: the
        // pick-up ends, as anything else that happens before its click.
        WebMove.endCarry(true);
      }
      WebGlut.redraw();
      WebAccess.showMarker();  // kept inside the new size
      WebPoints.showList(WebAccess.state);  // which points it shows
    },

    // The size the user chose (at first the program's), as far as the view
    // has room for it, as a window manager keeps a window on the screen; on
    // the embed page, the size of the frame's box.
    fit: function fit() {
      var width = WebSize.chosenWidth;
      var height = WebSize.chosenHeight;
      if (WebSize.fill) {
        var box = WebSize.fill.getBoundingClientRect();
        width = Math.floor(box.width);
        height = Math.floor(box.height);
      } else if (WebSize.frame) {
        var room = WebSize.room();
        width = Math.max(WebSize.MIN_WIDTH, Math.min(width, room[0]));
        height = Math.max(WebSize.MIN_HEIGHT, Math.min(height, room[1]));
      }
      WebSize.resize(width, height);
    },

    // The largest drawing area the view holds with the frame around it and
    // the frame's margin on every side: at the sides the margin on the side
    // the page's text starts from (the right one on a page that reads right
    // to left), below the page's own.
    room: function room() {
      var box = WebSize.frame.getBoundingClientRect();
      var canvas = WebGlut.canvas.getBoundingClientRect();
      var view = document.documentElement;  // the view less its scrollbars, as openMenu keeps to
      var style = getComputedStyle(WebSize.frame.closest('main') || WebSize.frame.parentNode);
      var margin = style.direction == 'rtl' ? view.clientWidth - box.right - window.scrollX : box.left + window.scrollX;
      var top = box.top + window.scrollY;
      var frameWidth = box.width - canvas.width;
      var frameHeight = box.height - canvas.height;
      return [Math.floor(view.clientWidth - 2 * margin - frameWidth),
              Math.floor(view.clientHeight - top - parseFloat(style.paddingBottom) - frameHeight)];
    },

    // The grip and its keys choose a size, from the one shown.
    chooseSize: function chooseSize(width, height) {
      WebSize.chosenWidth = Math.min(WebSize.MAX_SIZE, Math.max(WebSize.MIN_WIDTH, Math.round(width)));
      WebSize.chosenHeight = Math.min(WebSize.MAX_SIZE, Math.max(WebSize.MIN_HEIGHT, Math.round(height)));
      WebSize.fit();
    },

    // A zoom or a move to another screen changes the ratio: draw anew.
    watchRatio: function watchRatio() {
      var query = window.matchMedia('(resolution: ' + WebSize.ratio + 'dppx)');
      query.addEventListener('change', function() {
        WebMove.endCarry(true);
        WebSize.setSize(WebSize.width, WebSize.height);
        WebGlut.redraw();
        WebSize.watchRatio();  // the observer stays: setSize observed it anew
      }, {once: true});
    },

    // Whole drawing units from the canvas's top-left corner, outside it
    // too: the device pixel the pointer is on, counted from the one the
    // engine starts the canvas on, as a desktop at that scale gives them.
    position: function position(event) {
      var corner = WebSize.corner();
      return [WebSize.toUnits(WebSize.devicePixel(event.clientX - corner[0])),
              WebSize.toUnits(WebSize.devicePixel(event.clientY - corner[1]))];
    },

    // CSS pixels as the device pixel they fall in. Engines keep positions in
    // single precision (334.4 comes as 334.3999938964844): the tolerance
    // keeps a position on a pixel's edge in that pixel.
    devicePixel: function devicePixel(css) {
      return Math.floor(css * WebSize.ratio + 1e-3);
    },

    // The canvas's top-left corner in CSS pixels of the view, on the device
    // pixel where the engine puts it.
    corner: function corner() {
      var ratio = WebSize.ratio;
      var box = WebGlut.canvas.getBoundingClientRect();
      return [WebSize.pixelEdge(box.left) / ratio, WebSize.pixelEdge(box.top) / ratio];
    },

    // Where drawing unit (x, y) starts, in CSS pixels from the canvas's box.
    offsetOf: function offsetOf(x, y) {
      var box = WebGlut.canvas.getBoundingClientRect();
      var corner = WebSize.corner();
      return [corner[0] - box.left + x, corner[1] - box.top + y];
    },

    inside: function inside(x, y) {
      return x >= 0 && y >= 0 && x < WebSize.unitsWide && y < WebSize.unitsHigh;
    },
  },
});
