// The resize grip of the browser's GLUT layer (Emscripten JS library, beside
// glut_web.js), on the frame's corner.
mergeInto(LibraryManager.library, {
  $WebGrip__deps: ['$WebSize', '$WebAccess', '$WebMove'],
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
    presses: 0,  // presses on the page so far, to tell a late timer from its own press's
    released: false,  // that press let go: only its click and mouse events are left to swallow
    sizeTimer: 0,  // the pick-up's words, held back while a Move's ending is heard
    keptScroll: null,  // the page's scroll when that press went down: [x, y]
    // What a click on another control while the corner is picked up goes
    // to: the pick-up ends, and the control does its job.
    CONTROLS: 'button, summary, a[href], input, select, textarea, [role=button], [role=menuitem], [role=menu]',

    // Which way the corner goes with the area's width: on a page that reads
    // right to left the frame keeps its right edge, and the grip is on the
    // area's left corner (style.css).
    across: function across() {
      return getComputedStyle(WebSize.frame.parentNode).direction == 'rtl' ? -1 : 1;
    },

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
        // Once past the slop it is a drag, even where it comes back.
        from.moved = from.moved || Math.hypot(event.pageX - from.x, event.pageY - from.y) > WebGrip.CLICK_SLOP;
        WebSize.chooseSize(from.width + WebGrip.across() * (event.pageX - from.x), from.height + event.pageY - from.y);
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
      // The put-down's press may land on a scrollbar that overlays the
      // view's edge, which scrolls the page by a screen: the page stays
      // where the person saw it.
      window.addEventListener('scroll', function() {
        var kept = WebGrip.keptScroll;
        if (kept && (window.scrollX != kept[0] || window.scrollY != kept[1])) window.scrollTo(kept[0], kept[1]);
      });
      // The focus gone from the page (Tab past its last control, another
      // window): nothing waits for a click the person cannot see.
      window.addEventListener('blur', function() {
        WebMove.endCarry(true);
        WebGrip.cancel();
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
      var wider = WebGrip.across() * step;  // the arrow the corner goes towards widens
      var change = {ArrowRight: [wider, 0], ArrowLeft: [-wider, 0], ArrowDown: [0, step], ArrowUp: [0, -step]}[event.key];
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
      if (!WebGrip.picked) {
        WebAccess.sayLater(function() {
          WebAccess.say('status.gripPut', {width: WebSize.width, height: WebSize.height});
        });
      }
    },

    pickUp: function pickUp(press, message) {
      // A Move it ends says so first, and the grip's words follow once that
      // is heard, rather than taking its place in the same moment.
      var moving = Boolean(WebMove.carried);
      WebMove.endCarry(true);
      var at = WebGrip.gripAt();
      WebGrip.picked = {x: press.x - at[0], y: press.y - at[1], width: WebSize.chosenWidth, height: WebSize.chosenHeight};
      WebGrip.grip.setAttribute('aria-pressed', 'true');
      if (WebSize.frame) WebSize.frame.classList.add('placing');
      var view = document.documentElement;
      if (window.innerWidth == view.clientWidth && window.innerHeight == view.clientHeight) {
        view.classList.add('holding-corner');
      }
      var say = function() { WebAccess.say(message || 'status.gripPicked'); };
      clearTimeout(WebGrip.sizeTimer);
      if (moving) {
        WebGrip.sizeTimer = setTimeout(say, WebAccess.MOVED_QUIET_MS);
      } else {
        say();
      }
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
      if (!WebGrip.picked) return false;
      WebGrip.picked = null;
      WebGrip.grip.setAttribute('aria-pressed', 'false');
      if (WebSize.frame) WebSize.frame.classList.remove('placing');
      document.documentElement.classList.remove('holding-corner');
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
      // Where the release is on the page as the person sees it, the scroll
      // its press may have made taken back.
      WebSize.chooseSize(WebSize.width + WebGrip.across() * (event.clientX + window.scrollX - (at[0] + picked.x)),
                         WebSize.height + event.clientY + window.scrollY - (at[1] + picked.y));
      WebAccess.say('status.gripPut', {width: WebSize.width, height: WebSize.height});
    },

    onPageEvent: function onPageEvent(event) {
      var picked = WebGrip.picked;
      // A press begins anew: the last put-down's events are over, even where
      // the task that ends them has not run yet (a click right after).
      if (event.type == 'pointerdown') {
        WebGrip.swallowed = -1;
        WebGrip.released = false;
        WebGrip.keptScroll = null;
        ++WebGrip.presses;
      }
      if (event.type == 'pointerdown' && picked) {
        // Another button than the first cancels, and does what it does; so
        // does a press on another control, which then does its job.
        var target = event.target;
        var control = target && target.closest && !WebGrip.grip.contains(target) ? target.closest(WebGrip.CONTROLS) : null;
        if (event.button != 0 || control) {
          WebGrip.cancel();
          return;
        }
        // The first button's press is the put-down's: it acts on the release.
        WebGrip.swallowed = event.pointerId;
        WebGrip.keptScroll = [window.scrollX, window.scrollY];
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
      // Moves after the release are the person's next, which the drawing
      // area hears at once (a hover on a point highlights it).
      if (WebGrip.released && event.type.startsWith('pointer')) return;
      event.stopPropagation();
      if (event.cancelable) event.preventDefault();
      var kept = WebGrip.keptScroll;
      if (kept && (event.type == 'pointerup' || event.type == 'pointercancel') &&
          (window.scrollX != kept[0] || window.scrollY != kept[1])) {
        window.scrollTo(kept[0], kept[1]);
      }
      if (event.type == 'pointerup' && picked) WebGrip.putDown(event);
      // Its click, or its compatibility mouse events, come after its release,
      // and a scroll its press made comes by the next frame.
      if (event.type == 'pointerup' || event.type == 'pointercancel') {
        WebGrip.released = true;
        // Only while no press came since: a page whose timers the browser
        // holds back (a hidden page's) may run this after the next press.
        var presses = WebGrip.presses;
        setTimeout(function() { if (WebGrip.presses == presses) WebGrip.swallowed = -1; });
        requestAnimationFrame(function() {
          requestAnimationFrame(function() { if (WebGrip.keptScroll == kept) WebGrip.keptScroll = null; });
        });
      }
    },
  },
});
