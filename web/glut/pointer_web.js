// Mouse, pen and wheel input for the browser's GLUT layer (Emscripten JS
// library, beside glut_web.js), through Pointer Events on the canvas: a drag
// keeps its events outside the canvas (pointer capture), and the wheel gives
// X's wheel buttons. Touch is touch_web.js's.
//
// A left press on empty space places its point only when it is let go over
// the drawing area, and a Move's put-down acts on its release there: moved
// off and let go elsewhere, neither does anything (WCAG's pointer
// cancellation). A press on a point still starts its drag at once, which
// its release ends and Esc takes back.
mergeInto(LibraryManager.library, {
  $WebPointer__deps: ['$WebGlut', '$WebSize', '$WebTouch', '$WebMenu', '$WebAccess', '$WebGrip', '$WebMove'],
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
    placing: null,  // a left press on empty space, held back until its release: {x, y}
    putting: -1,  // the pointer whose press will put down the point a Move picked up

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
      if (event.pointerId === WebPointer.putting && event.type != 'pointerdown') {
        WebPointer.endPutDown(event);
        return;
      }
      if (event.type == 'pointercancel') {
        // The browser took the pointer (a drag of its own, the system): the
        // buttons are let go where the pointer was last seen, since a
        // cancel carries no position of its own; a press held back places nothing.
        WebPointer.placing = null;
        WebPointer.releaseAll(WebPointer.lastX, WebPointer.lastY);
        return;
      }
      if (event.type == 'pointermove' && WebPointer.stillMove) return;
      if (event.type == 'pointerdown' && WebMove.carried && WebPointer.putDown(event)) return;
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
      if (pressed && button == 0 && event && WebAccess.state.heldSelection == -1) {
        // No point is highlighted: this press would place one.
        WebPointer.placing = {x: x, y: y};
      } else if (pressed) {
        WebGlut.press(button, x, y);
      } else if (button == 0 && WebPointer.placing) {
        var at = WebPointer.placing;
        WebPointer.placing = null;
        // The press and its release reach the editor together: the point
        // where the press was, the title where the release is.
        if (WebSize.inside(x, y)) {
          WebGlut.press(0, at.x, at.y);
          WebGlut.release(0, x, y);
        }
      } else if (WebGlut.down & bit) {
        WebGlut.release(button, x, y);
      }
    },

    // A press while a Move button's point waits for its click: the first
    // button's press is the put-down's (true: the press is spent), whose
    // release puts the point there; any other cancels and does what it does.
    putDown: function putDown(event) {
      var at = WebSize.position(event);
      if (event.button != 0 || !WebSize.inside(at[0], at[1])) {
        WebMove.endCarry(true);
        return false;
      }
      event.preventDefault();
      WebGlut.canvas.setPointerCapture(event.pointerId);
      WebPointer.putting = event.pointerId;
      WebPointer.lastX = at[0];
      WebPointer.lastY = at[1];
      WebAccess.onPointer(event, at[0], at[1]);
      WebGlut.focusCanvas();
      return true;
    },

    // The put-down's own events: its moves carry nothing, its release over
    // the drawing area puts the point there, elsewhere it leaves the point
    // waiting for another click.
    endPutDown: function endPutDown(event) {
      if (event.type != 'pointerup' && event.type != 'pointercancel') return;
      WebPointer.putting = -1;
      var at = WebSize.position(event);
      if (event.type == 'pointerup' && WebMove.carried && WebSize.inside(at[0], at[1])) {
        WebPointer.lastX = at[0];
        WebPointer.lastY = at[1];
        WebMove.putDown(at[0], at[1]);
      }
    },

    releaseAll: function releaseAll(x, y) {
      WebPointer.placing = null;
      for (var button = 0; WebGlut.down; ++button) {
        if (WebGlut.down & (1 << button)) WebGlut.release(button, x, y);
      }
    },

    onWheel: function onWheel(event) {
      event.preventDefault();
      // While the corner is picked up the drawing area hears nothing of the
      // pointer, as under a drag of the grip.
      if (WebMenu.menuOpen || WebGrip.picked) return;
      var button = event.deltaY < 0 ? 3 : event.deltaY > 0 ? 4 : event.deltaX < 0 ? 5 : event.deltaX > 0 ? 6 : -1;
      if (button < 0) return;
      WebMove.endCarry(true);  // a button event, as X's wheel gives
      var at = WebSize.position(event);
      WebGlut.mouse(button, WebGlut.DOWN, at[0], at[1]);
      WebGlut.mouse(button, WebGlut.UP, at[0], at[1]);
    },
  },
});
