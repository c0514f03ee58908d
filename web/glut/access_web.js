// The drawing without a mouse, and what happens in words (Emscripten JS
// library, beside glut_web.js):
// - a keyboard pointer that keys move over the drawing area and that
//   hovers, clicks, presses and drags through the same editor calls as the
//   mouse, so the editor cannot tell which spoke; a marker shows it while
//   the area has the keyboard's focus, over the canvas and never in it;
// - one polite status line that says what the last action did, whichever
//   device made it.
// The points as text are points_web.js's, and the Move buttons' pick-up and
// put-down move_web.js's. The editor's state comes from one record that
// src/app/web_state.cpp fills (webEditorState), read after every call into
// the editor.
mergeInto(LibraryManager.library, {
  $WebAccess__deps: ['$WebGlut', '$WebSize', '$WebMenu', '$WebGrip', '$WebPointer', '$WebMove', '$WebPoints'],
  $WebAccess: {
    STEP: 10,  // drawing units an arrow moves, as the grip's arrows resize
    FINE_STEP: 1,  // with Shift
    KEYS: ['PageDown', 'PageUp', 'Enter', ' ', 'Escape'],  // the area's own, besides the arrows
    // A burst of drag keys or moves is told once it stops, not at each step.
    MOVED_QUIET_MS: 700,
    // The editor's modes, which are also its menu items' values.
    MODE_HERMITE: 2,
    MODE_CLEAR: 3,

    marker: null,
    status: null,
    x: 0,  // the keyboard pointer, in drawing units, once `placed`
    y: 0,
    placed: false,  // false until the keys need it or the mouse shows where to start
    editorX: NaN,  // where the editor last got a hover or a drag, from any device
    editorY: NaN,
    keyboard: false,  // the focus came by keyboard, or a key was used since the last press
    description: null,  // the drawing area's, left out back from the menu until the focus leaves
    quietFocus: false,  // set while the pointer or the closing menu focuses the canvas (WebGlut.focusCanvas)
    state: null,  // the editor's state after the last call
    held: null,  // the point a press picked up: {index, x, y, byKeys, putBack}
    onPoint: -1,  // the point last said to be under the pointer
    landing: -1,  // while a Page key's hover is told: the point it went to
    arrowed: false,  // while an arrow's hover is told: said once the arrows stop
    stepped: -1,  // the point Page Down or Page Up went to last, while the pointer stays where they left it
    steppedX: NaN,
    steppedY: NaN,
    movedTimer: 0,
    placeTimer: 0,  // words said once the keys stop (the pointer's place, the grip's size)
    sayings: 0,  // messages said so far, to tell whether a step said one

    start: function start() {
      var element = WebGlut.element;
      WebAccess.marker = element('pointer');
      WebAccess.status = element('status');
      var canvas = WebGlut.canvas;
      canvas.addEventListener('focus', function() {
        // Focus by Tab (or a script) shows the keyboard pointer, and the
        // editor hears of it there as of a mouse coming in; the pointer's
        // and the closing menu's focus leave it as it was.
        if (!WebAccess.quietFocus) {
          WebAccess.keyboard = true;
          WebAccess.keep();
          var said = WebAccess.sayings;
          WebAccess.tell(true);
          // Where Enter will act, unless the hover there said it.
          if (WebAccess.sayings == said) WebAccess.sayPlace();
        }
        WebAccess.showMarker();
      });
      // The keyboard is never trapped: Tab leaves even with a point held,
      // which is let go where it is, as a cancelled pointer is.
      canvas.addEventListener('blur', function() {
        WebAccess.describe();
        clearTimeout(WebAccess.placeTimer);
        if (WebAccess.keysHold()) WebGlut.release(0, WebAccess.x, WebAccess.y);
        WebAccess.showMarker();
      });
      WebAccess.state = WebAccess.read();
      WebMove.start();
      WebPoints.start();
    },

    // The drawing area's description again, which the closing menu left
    // out while the focus is back (WebMenu.closeMenu).
    describe: function describe() {
      if (WebAccess.description) WebGlut.canvas.setAttribute('aria-describedby', WebAccess.description);
      WebAccess.description = null;
    },

    read: function read() {
      var at = _webEditorState() >> 3;
      var count = HEAPF64[at];
      var points = [];
      for (var i = 0; i < count; ++i) points.push([HEAPF64[at + 5 + 2 * i], HEAPF64[at + 6 + 2 * i]]);
      return {count: count, selected: HEAPF64[at + 1], heldSelection: HEAPF64[at + 2], mode: HEAPF64[at + 3],
              max: HEAPF64[at + 4], points: points};
    },

    // Said in the page's language (page.js), with the numbers given; it
    // takes the place of a pointer's place still waiting to be said.
    say: function say(key, values) {
      clearTimeout(WebAccess.placeTimer);
      ++WebAccess.sayings;
      Module['say'](WebAccess.status, key, values);
    },

    // Words to say once the keys stop, unless anything else is said first.
    sayLater: function sayLater(speak) {
      clearTimeout(WebAccess.placeTimer);
      WebAccess.placeTimer = setTimeout(speak, WebAccess.MOVED_QUIET_MS);
    },

    // Where the keyboard pointer is, and the point under it, if any.
    sayPlace: function sayPlace() {
      var state = WebAccess.state;
      var index = state.selected;
      var values = {x: WebAccess.x, y: WebAccess.y, n: index + 1, count: state.count};
      WebAccess.say(index >= 0 ? 'status.pointerOn' : 'status.pointer', values);
    },

    // The marker shows while the area has the keyboard's focus.
    showMarker: function showMarker() {
      var marker = WebAccess.marker;
      if (!marker) return;
      var shown = WebAccess.keyboard && document.activeElement == WebGlut.canvas;
      if (shown) {
        WebAccess.tell(WebAccess.keep());
        var at = WebSize.offsetOf(WebAccess.x + 0.5, WebAccess.y + 0.5);
        marker.style.left = at[0] + 'px';
        marker.style.top = at[1] + 'px';
      }
      marker.hidden = !shown;
    },

    // Keeps the keyboard pointer inside the area: where the mouse last was,
    // else the centre; the edges hold it. True when it was put somewhere.
    keep: function keep() {
      var x = WebAccess.x;
      var y = WebAccess.y;
      var placed = WebAccess.placed;
      if (!placed) {
        WebAccess.placed = true;
        x = Math.floor(WebSize.unitsWide / 2);
        y = Math.floor(WebSize.unitsHigh / 2);
      }
      WebAccess.x = Math.max(0, Math.min(WebSize.unitsWide - 1, x));
      WebAccess.y = Math.max(0, Math.min(WebSize.unitsHigh - 1, y));
      return !placed || WebAccess.x !== x || WebAccess.y !== y;
    },

    // The editor always knows where the keyboard pointer is: it gets the
    // hover (or, with the keys' point held, the drag) that a mouse there
    // would give, whenever it last heard of another place, or when `always`.
    // A drag of the mouse's stays the mouse's.
    tell: function tell(always) {
      if (WebGlut.down && !WebAccess.keysHold()) return;
      if (!always && WebAccess.x === WebAccess.editorX && WebAccess.y === WebAccess.editorY) return;
      if (WebGlut.down) {
        WebGlut.motion(WebAccess.x, WebAccess.y);
      } else {
        WebGlut.passiveMotion(WebAccess.x, WebAccess.y);
      }
    },

    // Whoever moved the editor's pointer, it is there now.
    heard: function heard(x, y) {
      WebAccess.editorX = x;
      WebAccess.editorY = y;
    },

    keysHold: function keysHold() {
      return Boolean(WebAccess.held && WebAccess.held.byKeys);
    },

    // The mouse or a pen over the area; a press hands the area back to it.
    // While the keys hold a point it is theirs: the mouse's moves pass it
    // by (the caller drops them), and a press first drops it where the keys
    // left it.
    onPointer: function onPointer(event, x, y) {
      clearTimeout(WebAccess.placeTimer);  // the keys' place is the mouse's now
      if (event.type == 'pointerdown' && WebAccess.keysHold()) {
        WebGlut.release(0, WebAccess.x, WebAccess.y);
        // The moves it passed by, at once: the press acts where the mouse is.
        if (WebSize.inside(x, y)) WebGlut.passiveMotion(x, y);
      }
      if (WebSize.inside(x, y) && event.pointerType != 'touch') {
        WebAccess.stepped = -1;
        WebAccess.placed = true;
        WebAccess.x = x;
        WebAccess.y = y;
      }
      if (event.type == 'pointerdown') {
        WebAccess.keyboard = false;
        WebAccess.showMarker();
      }
    },

    // Keys on the focused area, without Ctrl, Alt or Meta; true when taken.
    onKey: function onKey(event) {
      if (event.ctrlKey || event.altKey || event.metaKey || WebMenu.menuOpen) return false;
      var step = event.shiftKey ? WebAccess.FINE_STEP : WebAccess.STEP;
      var arrow = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]}[event.key];
      // A drag of the mouse's is the mouse's: the keys wait until it ends
      // (Escape puts nothing back).
      if ((WebGlut.down && !WebAccess.keysHold()) || WebPointer.placing) {
        return Boolean(arrow) || WebAccess.KEYS.indexOf(event.key) >= 0;
      }
      var taken = true;
      WebAccess.keyboard = true;
      clearTimeout(WebAccess.placeTimer);
      var said = WebAccess.sayings;
      // Put somewhere new, or the editor heard of another place (a touch):
      // it learns where the keys are before they act.
      WebAccess.tell(WebAccess.keep());
      if (arrow) {
        WebAccess.moveTo(WebAccess.x + arrow[0] * step, WebAccess.y + arrow[1] * step);
        // Once the arrows stop, where they left the pointer, unless a held
        // point's move will say it.
        if (WebAccess.sayings == said && !WebAccess.keysHold()) {
          WebAccess.sayLater(WebAccess.sayPlace);
        }
      } else if (event.key == 'PageDown' || event.key == 'PageUp') {
        WebAccess.nextPoint(event.key == 'PageDown' ? 1 : -1);
      } else if (event.key == 'Enter' || event.key == ' ') {
        if (!event.repeat) WebAccess.activate();
      } else if (event.key == 'Escape' && WebAccess.keysHold()) {
        WebAccess.putBack();
      } else {
        taken = false;
      }
      WebAccess.showMarker();
      return taken;
    },

    // A move is a hover, or with a button held a drag, as the mouse's; an
    // arrow against an edge moves nothing.
    moveTo: function moveTo(x, y) {
      WebAccess.stepped = -1;  // the Page keys go on from where the pointer is now
      WebAccess.x = x;
      WebAccess.y = y;
      WebAccess.keep();
      // A point it lands on is said with its place once the arrows stop,
      // not at each step, where the next would cut it off.
      WebAccess.arrowed = true;
      WebAccess.tell(false);
      WebAccess.arrowed = false;
    },

    // Onto the next or the previous point in placing order, from the one
    // the keys went to last while the pointer is still there, else from the
    // one under the pointer; from none, the first or the last. A point off
    // the area is gone to as near as the area allows. Not while a point is
    // held, which would drag it there, nor onto points a pending "Clear"
    // takes at the next frame.
    nextPoint: function nextPoint(direction) {
      var state = WebAccess.state;
      if (WebGlut.down || !state.count || state.mode == WebAccess.MODE_CLEAR) return;
      var from = state.selected;
      if (WebAccess.stepped >= 0 && WebAccess.stepped < state.count &&
          WebAccess.x === WebAccess.steppedX && WebAccess.y === WebAccess.steppedY) {
        from = WebAccess.stepped;
      }
      var index = from < 0 ? (direction > 0 ? 0 : state.count - 1) : (from + direction + state.count) % state.count;
      var point = state.points[index];
      WebAccess.x = Math.floor(point[0]);
      WebAccess.y = Math.floor(point[1]);
      WebAccess.keep();
      WebAccess.stepped = index;
      WebAccess.steppedX = WebAccess.x;
      WebAccess.steppedY = WebAccess.y;
      // Said even where the editor highlights the same point as before, or
      // another that lies there too (it takes the first placed).
      WebAccess.landing = index;
      WebAccess.tell(true);
      WebAccess.landing = -1;
    },

    // Enter or Space: a click, or on a highlighted point a press that picks
    // it up, and then the release that drops it.
    // Whether a press picks a point up shows only after it: the press's own
    // frame may carry out a pending clear, and then nothing is held.
    activate: function activate() {
      var x = WebAccess.x;
      var y = WebAccess.y;
      if (WebMove.carried) {  // a click where the point a Move picked up goes
        WebMove.putDown(x, y);
        return;
      }
      if (WebAccess.keysHold()) {
        WebGlut.release(0, x, y);
        return;
      }
      WebGlut.press(0, x, y);
      if (WebAccess.held) {
        WebAccess.held.byKeys = true;
      } else {
        WebGlut.release(0, x, y);
      }
    },

    // Escape: the held point goes back where it was picked up, and is let go there.
    putBack: function putBack() {
      var held = WebAccess.held;
      held.putBack = true;
      WebGlut.motion(held.x, held.y);
      WebAccess.x = held.x;
      WebAccess.y = held.y;
      WebAccess.keep();
      WebGlut.release(0, held.x, held.y);
    },

    // After every call into the editor: what changed, said and listed.
    afterMouse: function afterMouse(button, down, x, y) {
      var before = WebAccess.state;
      var state = WebAccess.observe();
      if (down && (button == 0 || button == 1) && !WebAccess.held) {
        // The press's own frame may carry out a pending clear: the point it
        // picked up must still be there.
        var picked = before.selected >= 0 && before.selected < state.count ? before.points[before.selected] : null;
        if (button == 0 && state.count > before.count) {
          WebAccess.say('status.placed', {n: state.count, x: x, y: y});
        } else if (picked) {
          WebAccess.held = {index: before.selected, x: picked[0], y: picked[1], byKeys: false, putBack: false};
          WebAccess.say('status.pickedUp', {n: before.selected + 1, x: picked[0], y: picked[1]});
        } else if (button == 0 && before.heldSelection == -1 && before.count >= before.max) {
          WebAccess.say('status.full', {count: before.max});
        } else if (button == 0) {
          // A selection left from before a clear, until the pointer moves
          // (the editor's own rule).
          WebAccess.say('status.moveFirst');
        }
        return;
      }
      var held = WebAccess.held;
      if (!down && held && !WebGlut.down) {
        WebAccess.held = null;
        clearTimeout(WebAccess.movedTimer);
        if (held.index >= state.count) return;
        var to = state.points[held.index];
        WebAccess.say(held.putBack ? 'status.putBack' : 'status.dropped', {n: held.index + 1, x: to[0], y: to[1]});
      }
    },

    afterMotion: function afterMotion() {
      var before = WebAccess.state;
      var state = WebAccess.observe();
      var held = WebAccess.held;
      if (!held || held.index >= state.count) return;
      var to = state.points[held.index];
      var from = before.points[held.index];
      if (from && from[0] == to[0] && from[1] == to[1]) return;
      clearTimeout(WebAccess.movedTimer);
      WebAccess.movedTimer = setTimeout(function() {
        WebAccess.say('status.moved', {n: held.index + 1, x: to[0], y: to[1]});
      }, WebAccess.MOVED_QUIET_MS);
    },

    afterPassiveMotion: function afterPassiveMotion() {
      var state = WebAccess.observe();
      var index = state.selected;
      var landing = WebAccess.landing;
      if (landing >= 0) {
        var to = state.points[landing];
        var values = {n: landing + 1, count: state.count, x: to[0], y: to[1], first: index + 1};
        WebAccess.say(!WebSize.inside(to[0], to[1]) ? 'status.onOutside'
                      : index >= 0 && index != landing ? 'status.onBehind' : 'status.on', values);
      } else if (index >= 0 && index != WebAccess.onPoint && !WebAccess.arrowed) {
        var at = state.points[index];
        WebAccess.say('status.on', {n: index + 1, count: state.count, x: at[0], y: at[1]});
      }
      WebAccess.onPoint = index;
    },

    afterMenu: function afterMenu(value) {
      var before = WebAccess.state;
      var state = WebAccess.observe();
      if (value == WebAccess.MODE_HERMITE && state.mode == WebAccess.MODE_HERMITE) {
        WebAccess.say(state.count >= 2 ? 'status.hermite' : 'status.hermiteWaiting', {count: state.count});
      } else if (value == WebAccess.MODE_CLEAR && state.mode == WebAccess.MODE_CLEAR) {
        WebAccess.say('status.cleared', {count: before.count});
      }
    },

    // Of the frames, only one that carries out a pending clear changes the
    // state: the others, a drag's among them, cost nothing here.
    afterFrame: function afterFrame() {
      if (WebAccess.state.mode == WebAccess.MODE_CLEAR) WebAccess.observe();
    },

    // The state after a call into the editor, kept, and shown in the list.
    observe: function observe() {
      var state = WebAccess.read();
      WebAccess.state = state;
      // A "Clear", chosen or carried out, ends a Move's pick-up: its point is gone.
      var carried = WebMove.carried;
      if (carried && (carried.index >= state.count || state.mode == WebAccess.MODE_CLEAR)) WebMove.endCarry(false);
      WebPoints.showList(state);
      return state;
    },

  },
});
