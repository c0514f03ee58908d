// The Move buttons' pick-up and put-down (Emscripten JS library, beside
// access_web.js): for a pointer that cannot drag, a point's Move button in
// the points list picks it up, and the next click or tap in the drawing area,
// or Enter there at the keyboard pointer, puts it there, through the calls a
// drag makes; where a hover takes the point, and what covers it, are the
// editor's own pick rule (web_state.cpp).
mergeInto(LibraryManager.library, {
  $WebMove__deps: ['$WebGlut', '$WebSize', '$WebAccess', '$WebPoints', '$WebGrip', '$WebPointer'],
  $WebMove: {
    carried: null,  // the point a Move button picked up, until a click puts it down: {index}

    start: function start() {
      // A Move's pick-up goes on while the focus moves (the keys take it to
      // the drawing area, where Enter puts it down), and ends when another
      // control is clicked or pressed by its keys.
      document.addEventListener('click', function(event) {
        var carried = WebMove.carried;
        var target = event.target;
        if (carried && target != WebGlut.canvas && target.closest && !target.closest('.move') &&
            target.closest('button, summary, [role=button], [role=menuitem]')) {
          WebMove.endCarry(true);
        }
      }, true);
    },

    // A Move button: the point is picked up, and the next click or tap in
    // the drawing area puts it there. The same button again, or Esc, cancels;
    // another point's button takes that point instead.
    chooseMove: function chooseMove(index) {
      var carried = WebMove.carried;
      WebMove.endCarry(false);
      // A grip's pick-up it ends says so first, and the Move's words follow
      // once that is heard, as the grip's follow a Move's.
      var gripping = Boolean(WebGrip.picked);
      WebGrip.cancel();
      var state = WebAccess.state;
      var point = state.points[index];
      if (carried && carried.index == index) {
        if (point) WebAccess.say('status.moveCancelled', {n: index + 1, x: point[0], y: point[1]});
        return;
      }
      // Nothing held by a drag or the keys (they let go as the focus left), and
      // no "Clear" waiting for its frame.
      if (!point || WebGlut.down || state.mode == WebAccess.MODE_CLEAR) return;
      var first = WebMove.coveredBy(index);
      if (first >= 0) {
        WebAccess.say('status.moveCovered', {n: index + 1, first: first + 1});
        return;
      }
      WebMove.carried = {index: index};
      WebPoints.moveButton(index).setAttribute('aria-pressed', 'true');
      if (WebSize.frame) WebSize.frame.classList.add('placing');
      var carrying = function() { WebAccess.say('status.carrying', {n: index + 1, x: point[0], y: point[1]}); };
      if (gripping) {
        WebAccess.sayLater(carrying);
      } else {
        carrying();
      }
      // On the embed page the list lies over the drawing area: it gives
      // way, and the drawing area takes the focus, with no keyboard pointer.
      if (WebSize.fill) WebGlut.focusCanvas();
    },

    // The pick-up ends with nothing moved; `tell` says so.
    endCarry: function endCarry(tell) {
      var carried = WebMove.carried;
      if (!carried) return;
      WebMove.carried = null;
      WebPointer.putting = -1;
      var move = WebPoints.moveButton(carried.index);
      if (move) move.setAttribute('aria-pressed', 'false');
      if (WebSize.frame) WebSize.frame.classList.remove('placing');
      var point = WebAccess.state.points[carried.index];
      if (tell && point) WebAccess.say('status.moveCancelled', {n: carried.index + 1, x: point[0], y: point[1]});
    },

    // The click that puts the picked-up point at (x, y): what a drag from
    // the point to there gives the editor, a hover on the point, a press,
    // a move and the release, so the title, the frame and the curve are a
    // drag's.
    putDown: function putDown(x, y) {
      var index = WebMove.carried.index;
      WebMove.endCarry(false);
      var on = WebMove.placeOn(index);
      if (!on) return;  // covered since it was picked up: nothing moves
      WebGlut.passiveMotion(on[0], on[1]);
      // Only the chosen point is ever moved.
      if (WebAccess.state.selected != index) return;
      WebGlut.press(0, on[0], on[1]);
      if (!WebAccess.held || WebAccess.held.index != index) {
        if (WebGlut.down & 1) WebGlut.release(0, on[0], on[1]);
        return;
      }
      WebGlut.motion(x, y);
      WebGlut.release(0, x, y);
    },

    // Where a hover takes point `index`, by the editor's own pick rule
    // (web_state.cpp): in its pick box and in none of an earlier point's,
    // as near the point as can be; null where earlier points cover its
    // whole box.
    placeOn: function placeOn(index) {
      var at = _webPlaceOn(index) >> 3;
      return at ? [HEAPF64[at], HEAPF64[at + 1]] : null;
    },

    // The first earlier point that covers point `index`, or -1.
    coveredBy: function coveredBy(index) {
      return _webCoveredBy(index);
    },
  },
});
