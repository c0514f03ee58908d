// Mouse, pen and wheel input for the browser's GLUT layer (Emscripten JS
// library, beside glut_web.js), through Pointer Events on the canvas: a drag
// keeps its events outside the canvas (pointer capture), and the wheel gives
// X's wheel buttons. Touch is touch_web.js's.
mergeInto(LibraryManager.library, {
  $WebPointer__deps: ['$WebGlut', '$WebSize', '$WebTouch', '$WebMenu', '$WebAccess'],
  $WebPointer: {
    // DOM button number -> GLUT's, which is X's less one (back and forward
    // are X's buttons 8 and 9).
    GLUT_BUTTONS: [0, 1, 2, 7, 8],
    // DOM button number -> its bit in PointerEvent.buttons.
    DOM_BITS: [1, 4, 2, 8, 16],

    lastX: 0,  // where the mouse or pen was last seen, in drawing units
    lastY: 0,
    stillMove: false,  // the last pointer event was a mouse move that left it where it was
    screenX: undefined,  // the last pointer event's place on the screen
    screenY: undefined,

    // A mouse move that leaves the pointer where its last event was, on
    // whatever element, is none: WebKit sends such moves when the page
    // changes under a still mouse, and they would take the keyboard's
    // pointer back to the resting mouse. (A button pressed or let go while
    // another is held comes as a pointermove too, with its button: that
    // one counts.)
    notePointer: function notePointer(event) {
      WebPointer.stillMove = event.type == 'pointermove' && event.button == -1 && event.isTrusted &&
                             event.pointerType == 'mouse' &&
                             event.screenX === WebPointer.screenX && event.screenY === WebPointer.screenY;
      WebPointer.screenX = event.screenX;
      WebPointer.screenY = event.screenY;
    },

    // Mouse and pen.
    onPointer: function onPointer(event) {
      if (event.pointerType == 'touch') {
        WebTouch.onTouch(event);
        return;
      }
      if (WebMenu.menuOpen) return;
      if (event.type == 'pointercancel') {
        // The browser took the pointer (a drag of its own, the system): the
        // buttons are let go where the pointer was last seen, since a
        // cancel carries no position of its own.
        WebPointer.releaseAll(WebPointer.lastX, WebPointer.lastY);
        return;
      }
      if (event.type == 'pointermove' && WebPointer.stillMove) return;
      if (event.type == 'pointerdown' && WebAccess.carried && WebPointer.putDown(event)) return;
      // A point the keys hold is theirs: the mouse's moves pass it by.
      if (event.type == 'pointermove' && event.button == -1 && WebAccess.keysHold()) return;
      var at = WebSize.position(event);
      WebPointer.lastX = at[0];
      WebPointer.lastY = at[1];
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
      var bit = WebPointer.DOM_BITS[event.button];
      if (bit === undefined) return;
      WebPointer.button(event.button, (event.buttons & bit) != 0, at[0], at[1], event);
    },

    button: function button(domButton, pressed, x, y, event) {
      var button = WebPointer.GLUT_BUTTONS[domButton];
      var bit = 1 << button;
      if (button == WebMenu.menuButton) {
        // The menu's button belongs to the menu, its release included.
        if (pressed && WebSize.inside(x, y)) {
          if (event) WebGlut.canvas.releasePointerCapture(event.pointerId);
          WebMenu.openMenu(x, y, false);
        }
        return;
      }
      if (pressed) {
        WebGlut.press(button, x, y);
      } else if (WebGlut.down & bit) {
        WebGlut.release(button, x, y);
      }
    },

    // A press while a Move button's point waits for its click: the first
    // button puts it there (true: the press is spent), any other cancels
    // and does what it does.
    putDown: function putDown(event) {
      var at = WebSize.position(event);
      if (event.button != 0 || !WebSize.inside(at[0], at[1])) {
        WebAccess.endCarry(true);
        return false;
      }
      event.preventDefault();
      WebPointer.lastX = at[0];
      WebPointer.lastY = at[1];
      WebAccess.onPointer(event, at[0], at[1]);
      WebAccess.putDown(at[0], at[1]);
      WebGlut.focusCanvas();
      return true;
    },

    releaseAll: function releaseAll(x, y) {
      for (var button = 0; WebGlut.down; ++button) {
        if (WebGlut.down & (1 << button)) WebGlut.release(button, x, y);
      }
    },

    onWheel: function onWheel(event) {
      event.preventDefault();
      if (WebMenu.menuOpen) return;
      var button = event.deltaY < 0 ? 3 : event.deltaY > 0 ? 4 : event.deltaX < 0 ? 5 : event.deltaX > 0 ? 6 : -1;
      if (button < 0) return;
      WebAccess.endCarry(true);  // a button event, as X's wheel gives
      var at = WebSize.position(event);
      WebGlut.mouse(button, WebGlut.DOWN, at[0], at[1]);
      WebGlut.mouse(button, WebGlut.UP, at[0], at[1]);
    },
  },
});
