// Touch for the browser's GLUT layer (Emscripten JS library, beside
// glut_web.js): a tap places, a touch that moves drags (after hovering where
// it began), a long press opens the menu. Whatever would place a point, or
// put down the one a Move picked up, acts when the finger lifts over the
// drawing area, and lifted elsewhere it does nothing.
mergeInto(LibraryManager.library, {
  $WebTouch__deps: ['$WebGlut', '$WebSize', '$WebMenu', '$WebAccess', '$WebMove'],
  $WebTouch: {
    LONG_PRESS_MS: 500,
    TOUCH_SLOP: 10,  // CSS pixels a long press may wander

    touch: null,  // the primary touch under way: {id, x, y, lastX, lastY, state, timer}

    // Touch: a tap places, a touch that moves drags, a long press opens the
    // menu. The press is held back until it is clear which it is.
    onTouch: function onTouch(event) {
      if (!event.isPrimary) return;
      var at = WebSize.position(event);
      var touch = WebTouch.touch;
      if (event.type == 'pointerdown') {
        if (WebMenu.menuOpen || touch) return;
        event.preventDefault();
        WebGlut.canvas.setPointerCapture(event.pointerId);
        WebGlut.focusCanvas();  // as the mouse's press: no keyboard pointer shown
        if (WebMove.carried && WebSize.inside(at[0], at[1])) {
          // The tap that puts down the point a Move button picked up, where
          // it lifts: the rest of this touch is nobody's.
          WebTouch.touch = {id: event.pointerId, state: 'putting'};
          return;
        }
        WebTouch.touch = touch = {id: event.pointerId, x: at[0], y: at[1], lastX: at[0], lastY: at[1], state: 'pending'};
        touch.timer = setTimeout(function() {
          touch.state = 'menu';
          WebMenu.openMenu(touch.x, touch.y, false);
        }, WebTouch.LONG_PRESS_MS);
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
        if (touch.state == 'pending' && Math.hypot(at[0] - touch.x, at[1] - touch.y) > WebTouch.TOUCH_SLOP) {
          clearTimeout(touch.timer);
          // From a point, a drag; from empty space, a slide whose lift places.
          touch.state = WebAccess.state.heldSelection == -1 ? 'slide' : 'drag';
          if (touch.state == 'drag') WebGlut.press(0, touch.x, touch.y);
        }
        if (touch.state == 'drag') WebGlut.motion(at[0], at[1]);
        return;
      }
      // pointerup or pointercancel
      clearTimeout(touch.timer);
      WebTouch.touch = null;
      var lifted = event.type == 'pointerup' && WebSize.inside(at[0], at[1]);
      if (touch.state == 'putting') {
        if (lifted && WebMove.carried) WebMove.putDown(at[0], at[1]);
      } else if ((touch.state == 'pending' || touch.state == 'slide') && lifted) {
        WebGlut.mouse(0, WebGlut.DOWN, touch.x, touch.y);
        WebGlut.mouse(0, WebGlut.UP, at[0], at[1]);
      } else if (touch.state == 'drag') {
        WebGlut.release(0, at[0], at[1]);
      }
    },
  },
});
