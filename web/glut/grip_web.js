// The resize grip of the browser's GLUT layer (Emscripten JS library, beside
// glut_web.js), on the frame's corner.
mergeInto(LibraryManager.library, {
  $WebGrip__deps: ['$WebSize', '$WebAccess'],
  $WebGrip: {
    // CSS pixels a press may wander and still be a click, as a hand or a
    // head pointer's dwell does.
    CLICK_SLOP: 4,

    grip: null,  // on a page that has one
    // The corner picked up by a click or a key, until the click or key that
    // puts it down: {x, y}, where that click was from the grip's corner, and
    // the size chosen then, {width, height}.
    picked: null,
    swallowed: -1,  // the pointer whose press put the corner down: its events are the grip's
    sizeTimer: 0,  // says the size once the arrows stop

    // The grip on the frame's corner resizes the drawing area like a
    // window's border: dragged; or clicked, and then the next click puts the
    // corner there, as a drag from the one click to the other would; with
    // the keyboard, arrows resize by 10 pixels.
    watchGrip: function watchGrip(grip) {
      var from = null;
      grip.addEventListener('pointerdown', function(event) {
        if (event.button != 0 || WebGrip.picked) return;
        event.preventDefault();
        grip.setPointerCapture(event.pointerId);
        from = {x: event.pageX, y: event.pageY, width: WebSize.width, height: WebSize.height, moved: false};
      });
      grip.addEventListener('pointermove', function(event) {
        if (!from) return;
        from.moved = from.moved || Math.hypot(event.pageX - from.x, event.pageY - from.y) > WebGrip.CLICK_SLOP;
        WebSize.chooseSize(from.width + event.pageX - from.x, from.height + event.pageY - from.y);
      });
      grip.addEventListener('pointerup', function() {
        var press = from;
        from = null;
        if (!press || press.moved) return;
        // A click: whatever the press's wander changed goes back, and the
        // corner waits for the click that puts it down.
        if (WebSize.width != press.width || WebSize.height != press.height) WebSize.chooseSize(press.width, press.height);
        WebGrip.pickUp(press);
      });
      grip.addEventListener('pointercancel', function() { from = null; });
      grip.addEventListener('keydown', WebGrip.onKey);
      // The put-down's click goes before anything else on the page: it is
      // the grip's, wherever it lands, and nothing under it sees it.
      ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'click', 'mousedown', 'mouseup',
       'contextmenu', 'auxclick'].forEach(function(type) {
        window.addEventListener(type, WebGrip.onPageEvent, true);
      });
    },

    // The grip's top-left corner on the page.
    gripAt: function gripAt() {
      var box = WebGrip.grip.getBoundingClientRect();
      return [box.left + window.scrollX, box.top + window.scrollY];
    },

    // The keys: Enter or Space picks the corner up and puts it down; while
    // it is picked up the arrows carry it (the area follows), and Esc puts
    // it back. Arrows alone resize. Each size is said once the keys stop.
    onKey: function onKey(event) {
      var step = event.shiftKey ? 1 : 10;
      var change = {ArrowRight: [step, 0], ArrowLeft: [-step, 0], ArrowDown: [0, step], ArrowUp: [0, -step]}[event.key];
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      if (event.key == 'Enter' || event.key == ' ') {
        event.preventDefault();
        if (event.repeat) return;
        if (!WebGrip.picked) {
          var at = WebGrip.gripAt();
          var box = WebGrip.grip.getBoundingClientRect();
          WebGrip.pickUp({x: at[0] + box.width / 2, y: at[1] + box.height / 2}, 'status.gripPickedKeys');
        } else if (WebGrip.end()) {
          WebAccess.say('status.gripPut', {width: WebSize.width, height: WebSize.height});
        }
        return;
      }
      if (!change) return;
      event.preventDefault();
      WebSize.chooseSize(WebSize.width + change[0], WebSize.height + change[1]);
      clearTimeout(WebGrip.sizeTimer);
      WebGrip.sizeTimer = setTimeout(function() {
        if (!WebGrip.picked) WebAccess.say('status.gripPut', {width: WebSize.width, height: WebSize.height});
      }, WebAccess.MOVED_QUIET_MS);
    },

    pickUp: function pickUp(press, message) {
      WebAccess.endCarry(true);
      var at = WebGrip.gripAt();
      WebGrip.picked = {x: press.x - at[0], y: press.y - at[1], width: WebSize.chosenWidth, height: WebSize.chosenHeight};
      WebGrip.grip.setAttribute('aria-pressed', 'true');
      if (WebSize.frame) WebSize.frame.classList.add('placing');
      WebAccess.say(message || 'status.gripPicked');
    },

    // Esc, the grip again, the menu, or another pick-up: the size it had
    // when picked up stays.
    cancel: function cancel() {
      var picked = WebGrip.picked;
      if (!WebGrip.end()) return;
      // The size chosen then, which the view may hold smaller.
      if (WebSize.chosenWidth != picked.width || WebSize.chosenHeight != picked.height) {
        WebSize.chooseSize(picked.width, picked.height);
      }
      WebAccess.say('status.gripKept', {width: WebSize.width, height: WebSize.height});
    },

    end: function end() {
      clearTimeout(WebGrip.sizeTimer);
      if (!WebGrip.picked) return false;
      WebGrip.picked = null;
      WebGrip.grip.setAttribute('aria-pressed', 'false');
      if (WebSize.frame) WebSize.frame.classList.remove('placing');
      return true;
    },

    // The put-down's release: let go on the grip it cancels; elsewhere the
    // grip goes where the release is, held where it was picked up: what a
    // drag from the one click to the other does, even where the area changed
    // size in between (a rotated phone).
    putDown: function putDown(event) {
      var picked = WebGrip.picked;
      if (WebGrip.grip.contains(document.elementFromPoint(event.clientX, event.clientY))) {
        WebGrip.cancel();
        return;
      }
      WebGrip.end();
      var at = WebGrip.gripAt();
      WebSize.chooseSize(WebSize.width + event.pageX - (at[0] + picked.x),
                         WebSize.height + event.pageY - (at[1] + picked.y));
      WebAccess.say('status.gripPut', {width: WebSize.width, height: WebSize.height});
    },

    onPageEvent: function onPageEvent(event) {
      var picked = WebGrip.picked;
      // A press begins anew: the last put-down's events are over, even where
      // the task that ends them has not run yet (a click right after).
      if (event.type == 'pointerdown') WebGrip.swallowed = -1;
      if (event.type == 'pointerdown' && picked) {
        // Another button than the first cancels, and does what it does.
        if (event.button != 0) {
          WebGrip.cancel();
          return;
        }
        // The first button's press is the put-down's: it acts on the release.
        WebGrip.swallowed = event.pointerId;
        event.preventDefault();
        event.stopPropagation();
        return;
      }
      // While it is picked up the pointer carries the corner, as in a drag
      // (the grip's capture): the drawing area sees none of its moves.
      if (picked && event.type == 'pointermove') {
        event.stopPropagation();
        return;
      }
      if (WebGrip.swallowed < 0) return;
      if (event.pointerId !== undefined && event.pointerId != WebGrip.swallowed) return;
      event.stopPropagation();
      if (event.cancelable) event.preventDefault();
      if (event.type == 'pointerup' && picked) WebGrip.putDown(event);
      // Its click, or its compatibility mouse events, come after its release.
      if (event.type == 'pointerup' || event.type == 'pointercancel') {
        setTimeout(function() { WebGrip.swallowed = -1; });
      }
    },
  },
});
