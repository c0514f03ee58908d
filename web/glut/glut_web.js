// The browser's GLUT layer, its window (Emscripten JS library): the canvas
// (its 2D context is gl_web.js's), the title, the canvas's own keys, one
// frame per animation frame for redisplay requests, and every call into the
// editor. It calls the editor only through glut_web.cpp's
// entry points, with positions in CSS pixels from the canvas's top-left
// corner, as GLUT gives window pixels. Its other parts are libraries of their
// own: size_web.js (the canvas's size, and positions in drawing units),
// pointer_web.js (mouse, pen and wheel), touch_web.js, menu_web.js (the pop-up
// menu, its keys and the Menu button) and grip_web.js (the resize grip).
//
// The layer behaves as freeglut does on X11, so that one session gives the same
// titles and frames once each click, drag and menu choice is done:
// - a drag keeps its events outside the canvas (pointer capture, as X's
//   implicit grab), and its release there is reported relative to the
//   canvas, negative positions included; passive moves come only while the
//   pointer is over the canvas;
// - the menu's button (the right one) opens the menu at the pointer and
//   never reaches the editor; while the menu is open no move reaches the
//   editor; an item is chosen by a press and release on it, and that
//   release then reaches the editor; a press elsewhere in the canvas closes
//   the menu, and its release reaches the editor; releasing the menu's
//   button over an item chooses it too;
// - where freeglut acts on a press, the page waits for the release over the
//   same target (WCAG's pointer cancellation): a left press on empty space
//   places its point, at the press, only once let go over the canvas, and
//   a menu item is chosen by the release (pointer_web.js, menu_web.js);
// - the wheel gives presses and releases of buttons 3 to 6, as X's wheel
//   buttons do when no wheel callback is registered.
// Beyond the desktop: Escape, a press outside the canvas or Tab closes the
// menu, the keyboard works it (arrows, Home, End, Enter, Space), the
// ContextMenu key or Shift+F10 opens it, and touch works: a tap places, a
// touch that moves drags (after hovering where it began), a long press
// opens the menu. The keys of the drawing area itself (a keyboard pointer
// that moves, clicks and drags) are access_web.js's.
//
// Each library's object ($WebGlut, $WebSize, ...) is used only as
// `WebGlut.key`, with a key it declares, and no method uses `this`: the
// build makes each key a variable of its own and shortens its name
// (cmake/web-minify.cjs, which stops at anything else).
mergeInto(LibraryManager.library, {
  $WebGlut__deps: ['$WebCanvas', '$WebAccess', '$WebSize', '$WebPointer', '$WebMenu', '$WebGrip', '$WebMove'],
  $WebGlut: {
    DOWN: 0,
    UP: 1,
    // Keys that would scroll the page do nothing on the canvas, as in a window.
    SCROLL_KEYS: [' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End'],

    canvas: null,
    titleBar: null,
    down: 0,  // GLUT buttons whose press was the editor's (bit per button)
    frameRequested: false,
    reshapePending: false,
    firstFrameDrawn: false,

    element: function element(id) {
      return document.getElementById(id);
    },

    // What went wrong, as a message's key and values, said by the page.
    fail: function fail(failure) {
      if (typeof Module['showFailure'] == 'function') Module['showFailure'](failure[0], failure[1]);
    },

    open: function open(title, width, height) {
      WebGlut.canvas = Module['canvas'] || WebGlut.element('canvas');
      WebMenu.menu = WebGlut.element('menu');
      WebMenu.button = WebGlut.element('menu-button');
      WebGlut.titleBar = WebGlut.element('title');
      WebGrip.grip = WebGlut.element('grip');
      WebSize.frame = WebGlut.element('window');
      if (WebSize.frame && WebSize.frame.classList.contains('fill')) {
        WebSize.fill = WebSize.frame.querySelector('.client');
      }
      WebSize.chosenWidth = width;
      WebSize.chosenHeight = height;
      if (!WebGlut.canvas || !WebMenu.menu) {
        WebGlut.fail(['fault.page']);
        return false;
      }
      WebSize.setSize(width, height);
      var failure = WebCanvas.open(WebGlut.canvas, WebSize.tooLarge);
      if (failure) {
        WebGlut.fail(failure);
        return false;
      }
      WebGlut.setTitle(title);
      return true;
    },

    // The title line is the editor's title; the document's names the page too.
    setTitle: function setTitle(title) {
      document.title = title + ' \u2013 Hermite Editor';
      if (WebGlut.titleBar) WebGlut.titleBar.textContent = title;
    },

    // Every call into the editor goes through these, so that the page's
    // status line and points list follow it.
    mouse: function mouse(button, state, x, y) {
      _webglutMouse(button, state, x, y);
      WebAccess.afterMouse(button, state == WebGlut.DOWN, x, y);
    },

    motion: function motion(x, y) {
      WebAccess.heard(x, y);
      _webglutMotion(x, y);
      WebAccess.afterMotion();
    },

    passiveMotion: function passiveMotion(x, y) {
      WebAccess.heard(x, y);
      _webglutPassiveMotion(x, y);
      WebAccess.afterPassiveMotion();
    },

    menuSelect: function menuSelect(value) {
      _webglutMenu(value);
      WebAccess.afterMenu(value);
    },

    // A press and a release that keep `down` as the pointer's do.
    press: function press(button, x, y) {
      WebGlut.down |= 1 << button;
      WebGlut.mouse(button, WebGlut.DOWN, x, y);
    },

    release: function release(button, x, y) {
      WebGlut.down &= ~(1 << button);
      WebGlut.mouse(button, WebGlut.UP, x, y);
    },

    // Focus that the pointer or the closing menu gives the canvas, which
    // shows no keyboard pointer unless the keyboard had it before.
    focusCanvas: function focusCanvas() {
      WebAccess.quietFocus = true;
      WebGlut.canvas.focus({preventScroll: true});
      WebAccess.quietFocus = false;
    },

    // A canvas given a new size is cleared, and WebKit shows it cleared
    // (black) until the next animation frame: once there is a drawing to
    // keep, a new size is drawn at once. Before that (a phone's view fits
    // the area as the page starts) the first frame, already asked for,
    // draws it in its own task rather than in the start-up one.
    redraw: function redraw() {
      if (WebGlut.firstFrameDrawn) {
        WebGlut.drawNow();
      } else {
        WebGlut.requestFrame();
      }
    },

    drawNow: function drawNow() {
      if (WebGlut.reshapePending) WebGlut.reshapeNow();
      _webglutDisplay();
      WebAccess.afterFrame();
    },

    reshapeNow: function reshapeNow() {
      WebGlut.reshapePending = false;
      _webglutReshape(WebSize.unitsWide, WebSize.unitsHigh, WebSize.ratio, WebGlut.canvas.width, WebGlut.canvas.height);
    },

    requestFrame: function requestFrame() {
      if (WebGlut.frameRequested) return;
      WebGlut.frameRequested = true;
      requestAnimationFrame(WebGlut.runFrame);
    },

    runFrame: function runFrame() {
      WebGlut.frameRequested = false;
      WebGlut.drawNow();
      if (!WebGlut.firstFrameDrawn) {
        WebGlut.firstFrameDrawn = true;
        performance.mark('hermite-first-frame');
      }
    },

    start: function start() {
      var canvas = WebGlut.canvas;
      ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function(type) {
        document.addEventListener(type, WebPointer.notePointer, true);
        canvas.addEventListener(type, WebPointer.onPointer);
        // While the menu is open it sees every pointer event first.
        document.addEventListener(type, WebMenu.onMenuPointer, true);
      });
      canvas.addEventListener('wheel', WebPointer.onWheel, {passive: false});
      // The canvas is the window: the browser's own menu, middle-button
      // scrolling and pasting stay off it, and only it.
      // So is the editor's menu: some engines (WebKit) send the right
      // press's contextmenu to the menu that the press just opened under
      // the pointer, and their own menu would open over it.
      var cancel = function(event) { event.preventDefault(); };
      canvas.addEventListener('contextmenu', cancel);
      WebMenu.menu.addEventListener('contextmenu', cancel);
      canvas.addEventListener('mousedown', function(event) { if (event.button == 1) event.preventDefault(); });
      canvas.addEventListener('auxclick', function(event) { event.preventDefault(); });
      canvas.addEventListener('keydown', WebGlut.onCanvasKey);
      document.addEventListener('keydown', WebMenu.onMenuKey, true);
      WebMenu.menu.addEventListener('click', WebMenu.onMenuClick);
      WebMenu.menu.addEventListener('focusout', WebMenu.onMenuFocusOut);
      if (WebGrip.grip) WebGrip.watchGrip(WebGrip.grip);
      if (WebMenu.button) WebMenu.watchButton(WebMenu.button);
      var pointsButton = WebGlut.element('points-button');
      if (pointsButton) WebGlut.watchPointsButton(pointsButton);
      // Esc puts back a point or the corner that waits for its click,
      // wherever the focus is.
      document.addEventListener('keydown', function(event) {
        if (event.key != 'Escape' || !(WebMove.carried || WebGrip.picked)) return;
        event.preventDefault();
        event.stopPropagation();
        WebMove.endCarry(true);
        WebGrip.cancel();
      }, true);
      WebAccess.start();
      WebSize.watchRatio();
      WebSize.watchBuffer();
      // Rotation, split screen, a resized browser window or frame.
      window.addEventListener('resize', WebSize.fit);
      if (WebSize.fill && typeof ResizeObserver == 'function') new ResizeObserver(WebSize.fit).observe(WebSize.fill);
      WebGlut.reshapePending = true;
      WebSize.fit();
      WebGlut.requestFrame();
    },

    // The embed page's Points button: its list lies over the drawing area's
    // foot while the focus is in it, and the button opens it there; pressed
    // while the list shows, it lets the list go.
    watchPointsButton: function watchPointsButton(button) {
      var points = WebGlut.element('points');
      var wasShown = false;
      button.addEventListener('pointerdown', function() {
        wasShown = points.contains(document.activeElement);
      });
      button.addEventListener('click', function(event) {
        if (event.detail != 0 && wasShown) return;
        points.open = true;
        points.querySelector('summary').focus();
        points.scrollIntoView({block: 'nearest'});  // a course page may show only the frame's top
      });
    },

    // Only bare keys (Shift aside): with Ctrl, Alt or Meta they are the
    // browser's shortcuts (Alt+ArrowLeft goes back), which stay its own.
    onCanvasKey: function onCanvasKey(event) {
      var shortcut = event.ctrlKey || event.altKey || event.metaKey;
      if (!shortcut && WebGlut.SCROLL_KEYS.indexOf(event.key) >= 0) event.preventDefault();
      if (WebAccess.onKey(event)) {
        event.preventDefault();
        return;
      }
      if (WebMenu.menuOpen || WebMenu.menuButton < 0) return;
      if (event.key == 'ContextMenu' || (event.key == 'F10' && event.shiftKey)) {
        event.preventDefault();
        // At the keyboard pointer; not while a point is held, by the keys
        // or by the mouse (its drag is its own, as for the area's keys).
        if (WebGlut.down) return;
        WebMenu.openMenu(WebAccess.x, WebAccess.y, true);
      }
    },
  },

  webglutOpenWindow__deps: ['$WebGlut'],
  webglutOpenWindow: function webglutOpenWindow(title, width, height) {
    return WebGlut.open(UTF8ToString(title), width, height);
  },

  webglutSetTitle__deps: ['$WebGlut'],
  webglutSetTitle: function webglutSetTitle(title) {
    WebGlut.setTitle(UTF8ToString(title));
  },

  webglutRequestFrame__deps: ['$WebGlut'],
  webglutRequestFrame: function webglutRequestFrame() {
    WebGlut.requestFrame();
  },

  webglutStart__deps: ['$WebGlut'],
  webglutStart: function webglutStart() {
    WebGlut.start();
  },
});
