// The DOM half of the browser's GLUT layer (Emscripten JS library): the
// canvas (its 2D context is gl_web.js's), the title, input through Pointer Events,
// the pop-up menu, the resize grip, and one frame per animation frame for
// redisplay requests. It calls the editor only through glut_web.cpp's
// entry points, with positions in CSS pixels from the canvas's top-left
// corner, as GLUT gives window pixels.
//
// It behaves as freeglut does on X11, so that one session gives the same
// titles and frames:
// - a drag keeps its events outside the canvas (pointer capture, as X's
//   implicit grab), and its release there is reported relative to the
//   canvas, negative positions included; passive moves come only while the
//   pointer is over the canvas;
// - the menu's button (the right one) opens the menu at the pointer and
//   never reaches the editor; while the menu is open no move reaches the
//   editor; a press on an item chooses it, and that press's release then
//   reaches the editor; a press elsewhere in the canvas closes the menu, and
//   its release reaches the editor; releasing the menu's button over an item
//   chooses it too;
// - the wheel gives presses and releases of buttons 3 to 6, as X's wheel
//   buttons do when no wheel callback is registered.
// Beyond the desktop: Escape, a press outside the canvas or Tab closes the
// menu, the keyboard works it (arrows, Home, End, Enter, Space), the
// ContextMenu key or Shift+F10 opens it, and touch works: a tap places, a
// touch that moves drags (after hovering where it began), a long press
// opens the menu. The keys of the drawing area itself (a keyboard pointer
// that moves, clicks and drags) are access_web.js's.
mergeInto(LibraryManager.library, {
  $WebGlut__deps: ['$WebCanvas', '$WebAccess'],
  $WebGlut: {
    DOWN: 0,
    UP: 1,
    // DOM button number -> GLUT's, which is X's less one (back and forward
    // are X's buttons 8 and 9).
    GLUT_BUTTONS: [0, 1, 2, 7, 8],
    // DOM button number -> its bit in PointerEvent.buttons.
    DOM_BITS: [1, 4, 2, 8, 16],
    LONG_PRESS_MS: 500,
    TOUCH_SLOP: 10,  // CSS pixels a long press may wander
    MAX_SIZE: 8192,  // CSS pixels a side
    // The largest drawing buffer the page makes: 2^25 device pixels (128 MiB
    // of RGBA in the module's memory, an 8K screen's 7680 x 4320 whole), no
    // side longer than 16,384. An area that would need more is made the
    // largest that fits, in its own proportions, and the page says so; the
    // editor keeps every point, as a desktop window made smaller does.
    MAX_SIDE: 16384,
    MAX_PIXELS: 33554432,

    canvas: null,
    menu: null,
    titleBar: null,
    width: 0,  // the area's size in CSS pixels
    height: 0,
    ratio: 1,  // device pixels per CSS pixel, and per drawing unit
    unitsWide: 0,  // the editor's size in drawing units
    unitsHigh: 0,
    bufferRatio: 0,  // the ratio the drawing buffer was last sized at
    cappedAt: '',  // the size the area was last held at, as it would be larger
    observer: null,  // reports the device pixels the canvas covers, where the engine can
    menuButton: -1,
    menuOpen: false,
    down: 0,  // GLUT buttons whose press was the editor's (bit per button)
    lastX: 0,
    lastY: 0,
    touch: null,
    grip: null,
    frame: null,  // the window-like frame around the title line and canvas
    fill: null,  // on the embed page: the box the drawing area fills
    chosenWidth: 0,
    chosenHeight: 0,
    frameRequested: false,
    reshapePending: false,
    firstFrameDrawn: false,

    element: function(id) {
      return document.getElementById(id);
    },

    // What went wrong, as a message's key and values, said by the page.
    fail: function(failure) {
      if (typeof Module['showFailure'] == 'function') Module['showFailure'](failure[0], failure[1]);
    },

    open: function(title, width, height) {
      WebGlut.canvas = Module['canvas'] || WebGlut.element('canvas');
      WebGlut.menu = WebGlut.element('menu');
      WebGlut.titleBar = WebGlut.element('title');
      WebGlut.grip = WebGlut.element('grip');
      WebGlut.frame = WebGlut.element('window');
      if (WebGlut.frame && WebGlut.frame.classList.contains('fill')) {
        WebGlut.fill = WebGlut.frame.querySelector('.client');
      }
      WebGlut.chosenWidth = width;
      WebGlut.chosenHeight = height;
      if (!WebGlut.canvas || !WebGlut.menu) {
        WebGlut.fail(['fault.page']);
        return false;
      }
      WebGlut.setSize(width, height);
      var failure = WebCanvas.open(WebGlut.canvas, WebGlut.tooLarge);
      if (failure) {
        WebGlut.fail(failure);
        return false;
      }
      WebGlut.setTitle(title);
      return true;
    },

    setTitle: function(title) {
      document.title = title;
      if (WebGlut.titleBar) WebGlut.titleBar.textContent = title;
    },

    // The drawing buffer is exactly the device pixels the canvas covers,
    // so the engine paints it as it is: a buffer of another size would be
    // resampled onto them, with pale, doubled lines and grey halos. A CSS
    // size times the ratio is often not a whole number of pixels (an area
    // fitted to the view, a course page's frame, most zooms), so the canvas
    // takes the whole device pixels that the area's size holds: Firefox
    // paints a canvas over its exact box, resampled where that box ends
    // inside a pixel. Where its edges fall decides the pixels it covers.
    setSize: function(width, height) {
      var ratio = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
      WebGlut.ratio = ratio;
      var fitted = WebGlut.withinBuffer(width, height);
      var capped = fitted[0] != width || fitted[1] != height;
      width = fitted[0];
      height = fitted[1];
      WebGlut.width = width;
      WebGlut.height = height;
      var canvas = WebGlut.canvas;
      canvas.style.width = Math.max(1, WebGlut.wholePixels(width)) / ratio + 'px';
      canvas.style.height = Math.max(1, WebGlut.wholePixels(height)) / ratio + 'px';
      WebGlut.sizeBuffer(WebGlut.edgesSize());
      if (WebGlut.observer) {
        // Observed anew, it reports at the next frame even a size that
        // stayed, and corrects the estimate before that frame is shown.
        WebGlut.observer.unobserve(canvas);
        WebGlut.observe();
      }
      // Said once for each size it holds the area at.
      var at = capped ? width + 'x' + height + '@' + ratio : '';
      if (capped && at != WebGlut.cappedAt) WebGlut.tooLarge();
      WebGlut.cappedAt = at;
    },

    // The largest size up to `width` by `height` CSS pixels whose device
    // pixels the buffer can hold, with a pixel to spare each way for the
    // engine's count, which may be one more than the estimate.
    withinBuffer: function(width, height) {
      var fits = function(w, h) {
        var across = WebGlut.wholePixels(w) + 1;
        var down = WebGlut.wholePixels(h) + 1;
        return across <= WebGlut.MAX_SIDE && down <= WebGlut.MAX_SIDE && across * down <= WebGlut.MAX_PIXELS;
      };
      if (fits(width, height)) return [width, height];
      var ratio = WebGlut.ratio;
      var across = (width + 1) * ratio;
      var down = (height + 1) * ratio;
      var shrink = Math.min(1, WebGlut.MAX_SIDE / across, WebGlut.MAX_SIDE / down,
                            Math.sqrt(WebGlut.MAX_PIXELS / (across * down)));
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
    tooLarge: function() {
      var status = WebGlut.element('status');
      if (status && typeof Module['say'] == 'function') {
        Module['say'](status, 'status.largest', {width: WebGlut.width, height: WebGlut.height});
      }
    },

    // Where the engine cannot tell (WebKit, older engines): the canvas's
    // edges rounded to device pixels, as engines place them.
    edgesSize: function() {
      var box = WebGlut.canvas.getBoundingClientRect();
      if (!box.width || !box.height) {  // not laid out
        return [WebGlut.wholePixels(WebGlut.width), WebGlut.wholePixels(WebGlut.height)];
      }
      var pixel = WebGlut.pixelEdge;
      return [pixel(box.left + box.width) - pixel(box.left), pixel(box.top + box.height) - pixel(box.top)];
    },

    // The whole device pixels that `css` CSS pixels hold. Engines keep the
    // ratio in single precision (Chromium's 1.1 is 1.100000023841858, its
    // 0.9 is 0.8999999761581421), so a product or a quotient that is whole
    // at the ratio meant may fall just short of it by that precision, a
    // part in 10^7: the tolerance takes it in, as it does a double's.
    wholePixels: function(css) {
      return Math.floor(css * WebGlut.ratio * (1 + 1e-7) + 1e-6);
    },

    // The device pixel edge that engines put a box's edge at, `css` CSS
    // pixels from the view's: the nearest, a half rounded up. Layout keeps
    // edges in fractions of a device pixel (Chromium's 1/64, Firefox's
    // 1/60 CSS pixel), which a box's single precision blurs (73.5 comes as
    // 73.4999990): those fractions first.
    pixelEdge: function(css) {
      return Math.round(Math.round(css * WebGlut.ratio * 64) / 64);
    },

    // Gives the drawing buffer `size` device pixels, and the editor the
    // whole drawing units in them, as a desktop window of that size at
    // that scale has; true when anything changed. A buffer given a size is
    // cleared even when the size stays, so it is given one only on a change.
    sizeBuffer: function(size) {
      var width = Math.max(1, Math.min(WebGlut.MAX_SIDE, size[0]));
      var height = Math.max(1, Math.min(WebGlut.MAX_SIDE, size[1], Math.floor(WebGlut.MAX_PIXELS / width)));
      var canvas = WebGlut.canvas;
      if (canvas.width == width && canvas.height == height && WebGlut.bufferRatio == WebGlut.ratio) return false;
      if (canvas.width != width) canvas.width = width;
      if (canvas.height != height) canvas.height = height;
      WebGlut.bufferRatio = WebGlut.ratio;
      WebGlut.unitsWide = Math.max(1, WebGlut.toUnits(width));
      WebGlut.unitsHigh = Math.max(1, WebGlut.toUnits(height));
      WebGlut.reshapePending = true;
      return true;
    },

    // Device pixels as whole drawing units, rounded down. The tolerance
    // keeps a quotient that is whole from falling just short of it
    // (33 / 1.1 is 29.999999999999996; 528 at Chromium's 1.1 is
    // 479.99998954), as wholePixels' does.
    toUnits: function(pixels) {
      var units = pixels / WebGlut.ratio;  // negative left of or above the area
      return Math.floor(units + Math.abs(units) * 1e-7 + 1e-9);
    },

    // The engine's own count of the device pixels the canvas covers
    // (Chromium, Firefox): the buffer takes it, and a change is drawn at
    // once, before the frame is shown. WebKit throws for this box.
    watchBuffer: function() {
      if (typeof ResizeObserver != 'function') return;
      var observer = new ResizeObserver(function(entries) {
        var box = entries[entries.length - 1].devicePixelContentBoxSize;
        if (!box || !box[0]) return;
        // The count corrects the edges' rounding by a pixel. One further off
        // counts pixels of another ratio than devicePixelRatio (DevTools'
        // device emulation, which counts the real screen's): the edges stand.
        var size = [box[0].inlineSize, box[0].blockSize];
        var edges = WebGlut.edgesSize();
        if (Math.abs(size[0] - edges[0]) > 1 || Math.abs(size[1] - edges[1]) > 1) size = edges;
        if (WebGlut.sizeBuffer(size)) WebGlut.redraw();
      });
      WebGlut.observer = observer;
      if (!WebGlut.observe()) WebGlut.observer = null;
    },

    observe: function() {
      try {
        WebGlut.observer.observe(WebGlut.canvas, {box: 'device-pixel-content-box'});
        return true;
      } catch (error) {
        return false;
      }
    },

    resize: function(width, height) {
      width = Math.min(WebGlut.MAX_SIZE, Math.max(1, Math.round(width)));
      height = Math.min(WebGlut.MAX_SIZE, Math.max(1, Math.round(height)));
      if (width == WebGlut.width && height == WebGlut.height) {
        // The same size may cover other pixels where the area moved (a
        // frame's margin); the observer sees that by itself.
        if (WebGlut.observer || !WebGlut.sizeBuffer(WebGlut.edgesSize())) return;
      } else {
        WebGlut.setSize(width, height);
      }
      WebGlut.redraw();
      WebAccess.showMarker();  // kept inside the new size
    },

    // The size the user chose (at first the program's), as far as the view
    // has room for it, as a window manager keeps a window on the screen; on
    // the embed page, the size of the frame's box.
    fit: function() {
      var width = WebGlut.chosenWidth;
      var height = WebGlut.chosenHeight;
      if (WebGlut.fill) {
        var box = WebGlut.fill.getBoundingClientRect();
        width = Math.floor(box.width);
        height = Math.floor(box.height);
      } else if (WebGlut.frame) {
        var room = WebGlut.room();
        width = Math.min(width, room[0]);
        height = Math.min(height, room[1]);
      }
      WebGlut.resize(width, height);
    },

    // The largest drawing area the view holds with the frame around it and
    // the frame's margin on every side: the margin on the side the page's
    // text starts from, the right one on a page that reads right to left.
    room: function() {
      var box = WebGlut.frame.getBoundingClientRect();
      var canvas = WebGlut.canvas.getBoundingClientRect();
      var view = document.documentElement;  // the view less its scrollbars, as openMenu keeps to
      var margin = getComputedStyle(WebGlut.frame.parentNode).direction == 'rtl'
                   ? view.clientWidth - box.right - window.scrollX : box.left + window.scrollX;
      var top = box.top + window.scrollY;
      var frameWidth = box.width - canvas.width;
      var frameHeight = box.height - canvas.height;
      return [Math.floor(view.clientWidth - 2 * margin - frameWidth),
              Math.floor(view.clientHeight - top - margin - frameHeight)];
    },

    // The grip and its keys choose a size, from the one shown.
    chooseSize: function(width, height) {
      WebGlut.chosenWidth = Math.min(WebGlut.MAX_SIZE, Math.max(1, Math.round(width)));
      WebGlut.chosenHeight = Math.min(WebGlut.MAX_SIZE, Math.max(1, Math.round(height)));
      WebGlut.fit();
    },

    // Every call into the editor goes through these, so that the page's
    // status line and points list follow it.
    mouse: function(button, state, x, y) {
      _webglutMouse(button, state, x, y);
      WebAccess.afterMouse(button, state == WebGlut.DOWN, x, y);
    },

    motion: function(x, y) {
      WebAccess.heard(x, y);
      _webglutMotion(x, y);
      WebAccess.afterMotion();
    },

    passiveMotion: function(x, y) {
      WebAccess.heard(x, y);
      _webglutPassiveMotion(x, y);
      WebAccess.afterPassiveMotion();
    },

    menuSelect: function(value) {
      _webglutMenu(value);
      WebAccess.afterMenu(value);
    },

    // A press and a release that keep `down` as the pointer's do.
    press: function(button, x, y) {
      WebGlut.down |= 1 << button;
      WebGlut.mouse(button, WebGlut.DOWN, x, y);
    },

    release: function(button, x, y) {
      WebGlut.down &= ~(1 << button);
      WebGlut.mouse(button, WebGlut.UP, x, y);
    },

    // Focus that the pointer or the closing menu gives the canvas, which
    // shows no keyboard pointer unless the keyboard had it before.
    focusCanvas: function() {
      WebAccess.quietFocus = true;
      WebGlut.canvas.focus({preventScroll: true});
      WebAccess.quietFocus = false;
    },

    // A canvas given a new size is cleared, and WebKit shows it cleared
    // (black) until the next animation frame: once there is a drawing to
    // keep, a new size is drawn at once. Before that (a phone's view fits
    // the area as the page starts) the first frame, already asked for,
    // draws it in its own task rather than in the start-up one.
    redraw: function() {
      if (WebGlut.firstFrameDrawn) {
        WebGlut.drawNow();
      } else {
        WebGlut.requestFrame();
      }
    },

    drawNow: function() {
      if (WebGlut.reshapePending) WebGlut.reshapeNow();
      _webglutDisplay();
      WebAccess.afterFrame();
    },

    reshapeNow: function() {
      WebGlut.reshapePending = false;
      _webglutReshape(WebGlut.unitsWide, WebGlut.unitsHigh, WebGlut.ratio, WebGlut.canvas.width, WebGlut.canvas.height);
    },

    requestFrame: function() {
      if (WebGlut.frameRequested) return;
      WebGlut.frameRequested = true;
      requestAnimationFrame(WebGlut.runFrame);
    },

    runFrame: function() {
      WebGlut.frameRequested = false;
      WebGlut.drawNow();
      if (!WebGlut.firstFrameDrawn) {
        WebGlut.firstFrameDrawn = true;
        performance.mark('hermite-first-frame');
      }
    },

    // A zoom or a move to another screen changes the ratio: draw anew.
    watchRatio: function() {
      var query = window.matchMedia('(resolution: ' + WebGlut.ratio + 'dppx)');
      query.addEventListener('change', function() {
        WebGlut.setSize(WebGlut.width, WebGlut.height);
        WebGlut.redraw();
        WebGlut.watchRatio();  // the observer stays: setSize observed it anew
      }, {once: true});
    },

    // Whole drawing units from the canvas's top-left corner, outside it
    // too: the device pixel the pointer is on, counted from the one the
    // engine starts the canvas on, as a desktop at that scale gives them.
    position: function(event) {
      var corner = WebGlut.corner();
      return [WebGlut.toUnits(WebGlut.devicePixel(event.clientX - corner[0])),
              WebGlut.toUnits(WebGlut.devicePixel(event.clientY - corner[1]))];
    },

    // CSS pixels as the device pixel they fall in. Engines keep positions in
    // single precision (334.4 comes as 334.3999938964844): the tolerance
    // keeps a position on a pixel's edge in that pixel.
    devicePixel: function(css) {
      return Math.floor(css * WebGlut.ratio + 1e-3);
    },

    // The canvas's top-left corner in CSS pixels of the view, on the device
    // pixel where the engine puts it.
    corner: function() {
      var ratio = WebGlut.ratio;
      var box = WebGlut.canvas.getBoundingClientRect();
      return [WebGlut.pixelEdge(box.left) / ratio, WebGlut.pixelEdge(box.top) / ratio];
    },

    // Where drawing unit (x, y) starts, in CSS pixels from the canvas's box.
    offsetOf: function(x, y) {
      var box = WebGlut.canvas.getBoundingClientRect();
      var corner = WebGlut.corner();
      return [corner[0] - box.left + x, corner[1] - box.top + y];
    },

    inside: function(x, y) {
      return x >= 0 && y >= 0 && x < WebGlut.unitsWide && y < WebGlut.unitsHigh;
    },

    start: function() {
      var canvas = WebGlut.canvas;
      ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function(type) {
        document.addEventListener(type, WebGlut.notePointer, true);
        canvas.addEventListener(type, WebGlut.onPointer);
        // While the menu is open it sees every pointer event first.
        document.addEventListener(type, WebGlut.onMenuPointer, true);
      });
      canvas.addEventListener('wheel', WebGlut.onWheel, {passive: false});
      // The canvas is the window: the browser's own menu, middle-button
      // scrolling and pasting stay off it, and only it.
      // So is the editor's menu: some engines (WebKit) send the right
      // press's contextmenu to the menu that the press just opened under
      // the pointer, and their own menu would open over it.
      var cancel = function(event) { event.preventDefault(); };
      canvas.addEventListener('contextmenu', cancel);
      WebGlut.menu.addEventListener('contextmenu', cancel);
      canvas.addEventListener('mousedown', function(event) { if (event.button == 1) event.preventDefault(); });
      canvas.addEventListener('auxclick', function(event) { event.preventDefault(); });
      canvas.addEventListener('keydown', WebGlut.onCanvasKey);
      document.addEventListener('keydown', WebGlut.onMenuKey, true);
      WebGlut.menu.addEventListener('click', WebGlut.onMenuClick);
      WebGlut.menu.addEventListener('focusout', WebGlut.onMenuFocusOut);
      if (WebGlut.grip) WebGlut.watchGrip(WebGlut.grip);
      WebAccess.start();
      WebGlut.watchRatio();
      WebGlut.watchBuffer();
      // Rotation, split screen, a resized browser window or frame.
      window.addEventListener('resize', WebGlut.fit);
      if (WebGlut.fill && typeof ResizeObserver == 'function') new ResizeObserver(WebGlut.fit).observe(WebGlut.fill);
      WebGlut.reshapePending = true;
      WebGlut.fit();
      WebGlut.requestFrame();
    },

    // A mouse move that leaves the pointer where its last event was, on
    // whatever element, is none: WebKit sends such moves when the page
    // changes under a still mouse, and they would take the keyboard's
    // pointer back to the resting mouse. (A button pressed or let go while
    // another is held comes as a pointermove too, with its button: that
    // one counts.)
    notePointer: function(event) {
      WebGlut.stillMove = event.type == 'pointermove' && event.button == -1 && event.isTrusted &&
                          event.pointerType == 'mouse' &&
                          event.screenX === WebGlut.screenX && event.screenY === WebGlut.screenY;
      WebGlut.screenX = event.screenX;
      WebGlut.screenY = event.screenY;
    },

    // Mouse and pen.
    onPointer: function(event) {
      if (event.pointerType == 'touch') {
        WebGlut.onTouch(event);
        return;
      }
      if (WebGlut.menuOpen) return;
      if (event.type == 'pointercancel') {
        // The browser took the pointer (a drag of its own, the system): the
        // buttons are let go where the pointer was last seen, since a
        // cancel carries no position of its own.
        WebGlut.releaseAll(WebGlut.lastX, WebGlut.lastY);
        return;
      }
      if (event.type == 'pointermove' && WebGlut.stillMove) return;
      // A point the keys hold is theirs: the mouse's moves pass it by.
      if (event.type == 'pointermove' && event.button == -1 && WebAccess.keysHold()) return;
      var at = WebGlut.position(event);
      WebGlut.lastX = at[0];
      WebGlut.lastY = at[1];
      WebAccess.onPointer(event, at[0], at[1]);
      if (event.type == 'pointerdown') {
        event.preventDefault();
        WebGlut.canvas.setPointerCapture(event.pointerId);
        WebGlut.focusCanvas();
      }
      if (event.type == 'pointermove' && event.button == -1) {
        if (WebGlut.down) {
          WebGlut.motion(at[0], at[1]);
        } else if (event.buttons == 0) {
          // Moves with a button held that the editor never saw pressed
          // belong to whoever got the press, as under X's grab.
          WebGlut.passiveMotion(at[0], at[1]);
        }
        return;
      }
      // A press, a release, or another button pressed or let go mid-drag.
      var bit = WebGlut.DOM_BITS[event.button];
      if (bit === undefined) return;
      WebGlut.button(event.button, (event.buttons & bit) != 0, at[0], at[1], event);
    },

    button: function(domButton, pressed, x, y, event) {
      var button = WebGlut.GLUT_BUTTONS[domButton];
      var bit = 1 << button;
      if (button == WebGlut.menuButton) {
        // The menu's button belongs to the menu, its release included.
        if (pressed && WebGlut.inside(x, y)) {
          if (event) WebGlut.canvas.releasePointerCapture(event.pointerId);
          WebGlut.openMenu(x, y, false);
        }
        return;
      }
      if (pressed) {
        WebGlut.press(button, x, y);
      } else if (WebGlut.down & bit) {
        WebGlut.release(button, x, y);
      }
    },

    releaseAll: function(x, y) {
      for (var button = 0; WebGlut.down; ++button) {
        if (WebGlut.down & (1 << button)) WebGlut.release(button, x, y);
      }
    },

    onWheel: function(event) {
      event.preventDefault();
      if (WebGlut.menuOpen) return;
      var button = event.deltaY < 0 ? 3 : event.deltaY > 0 ? 4 : event.deltaX < 0 ? 5 : event.deltaX > 0 ? 6 : -1;
      if (button < 0) return;
      var at = WebGlut.position(event);
      WebGlut.mouse(button, WebGlut.DOWN, at[0], at[1]);
      WebGlut.mouse(button, WebGlut.UP, at[0], at[1]);
    },

    // Touch: a tap places, a touch that moves drags, a long press opens the
    // menu. The press is held back until it is clear which it is.
    onTouch: function(event) {
      if (!event.isPrimary) return;
      var at = WebGlut.position(event);
      var touch = WebGlut.touch;
      if (event.type == 'pointerdown') {
        if (WebGlut.menuOpen || touch) return;
        event.preventDefault();
        WebGlut.canvas.setPointerCapture(event.pointerId);
        WebGlut.focusCanvas();  // as the mouse's press: no keyboard pointer shown
        WebGlut.touch = touch = {id: event.pointerId, x: at[0], y: at[1], lastX: at[0], lastY: at[1], state: 'pending'};
        touch.timer = setTimeout(function() {
          touch.state = 'menu';
          WebGlut.openMenu(touch.x, touch.y, false);
        }, WebGlut.LONG_PRESS_MS);
        // The finger first hovers where it lands, so a touch on a point
        // takes that point.
        WebGlut.passiveMotion(at[0], at[1]);
        return;
      }
      if (!touch || touch.id != event.pointerId) return;
      if (event.type == 'pointercancel') {
        at = [touch.lastX, touch.lastY];  // a cancel carries no position
      } else {
        touch.lastX = at[0];
        touch.lastY = at[1];
      }
      if (event.type == 'pointermove') {
        if (touch.state == 'pending' && Math.hypot(at[0] - touch.x, at[1] - touch.y) > WebGlut.TOUCH_SLOP) {
          clearTimeout(touch.timer);
          touch.state = 'drag';
          WebGlut.press(0, touch.x, touch.y);
        }
        if (touch.state == 'drag') WebGlut.motion(at[0], at[1]);
        return;
      }
      // pointerup or pointercancel
      clearTimeout(touch.timer);
      WebGlut.touch = null;
      if (touch.state == 'pending' && event.type == 'pointerup') {
        WebGlut.mouse(0, WebGlut.DOWN, touch.x, touch.y);
        WebGlut.mouse(0, WebGlut.UP, at[0], at[1]);
      } else if (touch.state == 'drag') {
        WebGlut.release(0, at[0], at[1]);
      }
    },

    // The pop-up menu: a list of buttons, placed with its corner at (x, y)
    // of the canvas and kept inside the page's (or the frame's) view.
    openMenu: function(x, y, byKeyboard) {
      WebGlut.letGo();
      var menu = WebGlut.menu;
      var corner = WebGlut.corner();
      menu.hidden = false;
      // Where it does not fit right of or below the pointer it opens to the
      // left or above, as desktop menus do, so that the pointer is never on
      // an item that the opening button's release would choose.
      // The view less its scrollbars, the box room() fits the area into.
      var viewWidth = document.documentElement.clientWidth;
      var viewHeight = document.documentElement.clientHeight;
      var left = corner[0] + x;
      var top = corner[1] + y;
      if (left + menu.offsetWidth > viewWidth) left -= menu.offsetWidth;
      if (top + menu.offsetHeight > viewHeight) top -= menu.offsetHeight;
      menu.style.left = Math.max(0, Math.min(left, viewWidth - menu.offsetWidth)) + 'px';
      menu.style.top = Math.max(0, Math.min(top, viewHeight - menu.offsetHeight)) + 'px';
      WebGlut.menuOpen = true;
      var items = WebGlut.items();
      if (byKeyboard && items.length) {
        items[0].focus();
      } else {
        menu.focus({preventScroll: true});
      }
    },

    // The menu takes the buttons still held (the menu's own pressed over a
    // drag): their releases are its own, as freeglut's menu takes them, so
    // the editor hears none, and the moves after are passive again.
    letGo: function() {
      if (!WebGlut.down) return;
      var held = WebGlut.down;
      WebGlut.down = 0;
      for (var button = 0; held; ++button, held >>= 1) {
        if (held & 1) WebAccess.afterMouse(button, false, WebGlut.lastX, WebGlut.lastY);
      }
    },

    closeMenu: function() {
      if (!WebGlut.menuOpen) return;
      WebGlut.menuOpen = false;
      WebGlut.menu.hidden = true;
      WebGlut.focusCanvas();
    },

    choose: function(item) {
      WebGlut.closeMenu();
      WebGlut.menuSelect(Number(item.dataset.value));
    },

    items: function() {
      return Array.prototype.slice.call(WebGlut.menu.querySelectorAll('[role=menuitem]'));
    },

    itemAt: function(event) {
      var target = document.elementFromPoint(event.clientX, event.clientY);
      var item = target && target.closest ? target.closest('[role=menuitem]') : null;
      return item && WebGlut.menu.contains(item) ? item : null;
    },

    onMenuPointer: function(event) {
      if (!WebGlut.menuOpen) return;
      event.stopPropagation();
      var touch = WebGlut.touch;
      if (touch && touch.id == event.pointerId) {
        // The long press that opened the menu ends: it chooses nothing.
        if (event.type == 'pointerup' || event.type == 'pointercancel') WebGlut.touch = null;
        return;
      }
      var item = WebGlut.itemAt(event);
      if (event.type == 'pointermove' && event.button == -1) {
        if (item && document.activeElement != item) item.focus({preventScroll: true});
        return;
      }
      event.preventDefault();
      var bit = WebGlut.DOM_BITS[event.button];
      if (bit === undefined || event.type == 'pointercancel') return;
      var pressed = (event.buttons & bit) != 0;
      var button = WebGlut.GLUT_BUTTONS[event.button];
      var at = WebGlut.position(event);
      if (!pressed) {
        // Holding the menu's button from the opening press and letting go
        // over an item chooses it; other releases do nothing here.
        if (item) WebGlut.choose(item);
        return;
      }
      var inCanvas = WebGlut.inside(at[0], at[1]) && !item;
      if (item) {
        WebGlut.choose(item);
      } else {
        WebGlut.closeMenu();
        if (button == WebGlut.menuButton && inCanvas) {
          WebGlut.openMenu(at[0], at[1], false);  // opens anew where pressed, as freeglut does
          return;
        }
      }
      // The release of a press that chose, or that closed the menu from the
      // canvas, is the editor's, wherever it happens.
      if (button != WebGlut.menuButton && event.pointerType != 'touch' && (item || inCanvas)) {
        WebGlut.down |= 1 << button;
        WebGlut.canvas.setPointerCapture(event.pointerId);
      }
    },

    onMenuClick: function(event) {
      // Enter or Space on an item; pointer presses chose already.
      var item = event.target.closest('[role=menuitem]');
      if (WebGlut.menuOpen && item) WebGlut.choose(item);
    },

    onMenuFocusOut: function(event) {
      if (WebGlut.menuOpen && !WebGlut.menu.contains(event.relatedTarget) && event.relatedTarget) {
        WebGlut.closeMenu();
      }
    },

    onMenuKey: function(event) {
      if (!WebGlut.menuOpen) return;
      var items = WebGlut.items();
      var at = items.indexOf(document.activeElement);
      var next = -1;
      switch (event.key) {
        case 'Escape':
        case 'Tab':
          WebGlut.closeMenu();
          break;
        case 'ArrowDown':
          next = (at + 1) % items.length;
          break;
        case 'ArrowUp':
          next = at <= 0 ? items.length - 1 : at - 1;
          break;
        case 'Home':
          next = 0;
          break;
        case 'End':
          next = items.length - 1;
          break;
        default:
          return;  // Enter and Space click the focused button
      }
      event.preventDefault();
      event.stopPropagation();
      if (next >= 0 && items.length) items[next].focus();
    },

    // Keys that would scroll the page do nothing on the canvas, as in a window.
    SCROLL_KEYS: [' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End'],

    // Only bare keys (Shift aside): with Ctrl, Alt or Meta they are the
    // browser's shortcuts (Alt+ArrowLeft goes back), which stay its own.
    onCanvasKey: function(event) {
      var shortcut = event.ctrlKey || event.altKey || event.metaKey;
      if (!shortcut && WebGlut.SCROLL_KEYS.indexOf(event.key) >= 0) event.preventDefault();
      if (WebAccess.onKey(event)) {
        event.preventDefault();
        return;
      }
      if (WebGlut.menuOpen || WebGlut.menuButton < 0) return;
      if (event.key == 'ContextMenu' || (event.key == 'F10' && event.shiftKey)) {
        event.preventDefault();
        // At the keyboard pointer; not while a point is held, by the keys
        // or by the mouse (its drag is its own, as for the area's keys).
        if (WebGlut.down) return;
        WebGlut.openMenu(WebAccess.x, WebAccess.y, true);
      }
    },

    // The grip on the frame's corner resizes the drawing area like a
    // window's border; with the keyboard, arrows resize by 10 pixels.
    watchGrip: function(grip) {
      var from = null;
      grip.addEventListener('pointerdown', function(event) {
        if (event.button != 0) return;
        event.preventDefault();
        grip.setPointerCapture(event.pointerId);
        from = {x: event.clientX, y: event.clientY, width: WebGlut.width, height: WebGlut.height};
      });
      grip.addEventListener('pointermove', function(event) {
        if (from) WebGlut.chooseSize(from.width + event.clientX - from.x, from.height + event.clientY - from.y);
      });
      grip.addEventListener('pointerup', function() { from = null; });
      grip.addEventListener('pointercancel', function() { from = null; });
      grip.addEventListener('keydown', function(event) {
        var step = event.shiftKey ? 1 : 10;
        var change = {ArrowRight: [step, 0], ArrowLeft: [-step, 0], ArrowDown: [0, step], ArrowUp: [0, -step]}[event.key];
        if (!change) return;
        event.preventDefault();
        WebGlut.chooseSize(WebGlut.width + change[0], WebGlut.height + change[1]);
      });
    },
  },

  webglutOpenWindow__deps: ['$WebGlut'],
  webglutOpenWindow: function(title, width, height) {
    return WebGlut.open(UTF8ToString(title), width, height);
  },

  webglutSetTitle__deps: ['$WebGlut'],
  webglutSetTitle: function(title) {
    WebGlut.setTitle(UTF8ToString(title));
  },

  webglutAddMenuEntry__deps: ['$WebGlut'],
  webglutAddMenuEntry: function(label, value) {
    var item = document.createElement('button');
    item.type = 'button';
    item.setAttribute('role', 'menuitem');
    item.tabIndex = -1;
    item.dataset.value = String(value);
    // The editor's own words, in English on every page.
    item.lang = 'en';
    item.textContent = UTF8ToString(label);
    WebGlut.element('menu').appendChild(item);
  },

  webglutAttachMenu__deps: ['$WebGlut'],
  webglutAttachMenu: function(button) {
    WebGlut.menuButton = button;
  },

  webglutRequestFrame__deps: ['$WebGlut'],
  webglutRequestFrame: function() {
    WebGlut.requestFrame();
  },

  webglutStart__deps: ['$WebGlut'],
  webglutStart: function() {
    WebGlut.start();
  },
});
