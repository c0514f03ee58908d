// The pop-up menu of the browser's GLUT layer (Emscripten JS library, beside
// glut_web.js): opened by its mouse button, a long press or the ContextMenu
// key (glut_web.js, pointer_web.js, touch_web.js), or by the Menu button on
// the window's title line, worked by the pointer and its keys (arrows, Home,
// End, Enter, Space), closed by Escape, Tab or a press elsewhere.
mergeInto(LibraryManager.library, {
  $WebMenu__deps: ['$WebGlut', '$WebSize', '$WebPointer', '$WebTouch', '$WebAccess', '$WebGrip', '$WebMove'],
  $WebMenu: {
    menu: null,  // the list of items, buttons with role=menuitem
    menuButton: -1,  // the GLUT button attached to it; -1: none
    menuOpen: false,
    button: null,  // the Menu button, on a page that has one
    opener: null,  // the Menu button while it opened the menu that is open
    pressed: null,  // the item a press went down on, which its release on the same item chooses: {id, item}
    // CSS pixels at the view's right edge that a scrollbar overlaying it
    // takes the pointer over (WebKitGTK's 21, Firefox's 12).
    SCROLLBAR_ROOM: 24,
    seen: null,  // in another page's frame: the part of the frame that page shows, {top, bottom}
    anchor: null,  // a box where the menu lies, which the page holding the frame scrolls into view

    // The pop-up menu: a list of buttons, placed with its corner at (x, y)
    // of the canvas and kept inside the page's (or the frame's) view.
    openMenu: function openMenu(x, y, byKeyboard) {
      var corner = WebSize.corner();
      WebMenu.show(corner[0] + x, corner[1] + y, byKeyboard, null);
    },

    // From the Menu button: under it, their right edges together, or above
    // it where there is no room below; inside the view either way.
    openFromButton: function openFromButton(byKeyboard) {
      var box = WebMenu.button.getBoundingClientRect();
      WebMenu.show(box.right, box.bottom, byKeyboard, box);
    },

    show: function show(left, top, byKeyboard, buttonBox) {
      WebMenu.letGo();
      // A point or the corner waiting for its click is put back first.
      WebMove.endCarry(true);
      WebGrip.cancel();
      var menu = WebMenu.menu;
      menu.hidden = false;
      // The view less its scrollbars, the box room() fits the area into,
      // and less a scrollbar that overlays it, which gives no room.
      var view = document.documentElement;
      var viewWidth = view.clientWidth;
      var viewHeight = view.clientHeight;
      if (window.innerWidth == viewWidth && view.scrollHeight > viewHeight) viewWidth -= WebMenu.SCROLLBAR_ROOM;
      // In a course page's frame, only what that page shows of it is seen.
      var seen = WebMenu.seen;
      var seenTop = seen ? Math.max(0, seen.top) : 0;
      var seenBottom = seen ? Math.min(viewHeight, seen.bottom) : viewHeight;
      if (buttonBox) {
        left -= menu.offsetWidth;
        var above = buttonBox.top - menu.offsetHeight;
        if (top + menu.offsetHeight > seenBottom) {
          // Above where there is room; in a frame's seen part too short for
          // either, as low in it as it goes whole, over the title line.
          top = !seen || above >= seenTop ? above : Math.max(seenTop, seenBottom - menu.offsetHeight);
        }
      } else {
        // Where it does not fit right of or below the pointer it opens to
        // the left or above, as desktop menus do, so that the pointer is
        // never on an item that the opening button's release would choose.
        if (left + menu.offsetWidth > viewWidth) left -= menu.offsetWidth;
        if (top + menu.offsetHeight > viewHeight) top -= menu.offsetHeight;
      }
      menu.style.left = Math.max(0, Math.min(left, viewWidth - menu.offsetWidth)) + 'px';
      menu.style.top = Math.max(0, Math.min(top, viewHeight - menu.offsetHeight)) + 'px';
      WebMenu.menuOpen = true;
      WebMenu.opener = buttonBox ? WebMenu.button : null;
      if (WebMenu.button) WebMenu.button.setAttribute('aria-expanded', String(Boolean(buttonBox)));
      var items = WebMenu.items();
      if (byKeyboard && items.length) {
        items[0].focus({preventScroll: true});
      } else {
        menu.focus({preventScroll: true});
      }
      // Where the frame's seen part cannot hold it, the page that holds the
      // frame scrolls it into view.
      // A menu fixed to the frame's view scrolls nothing by itself: a box of
      // the page where it lies is scrolled into view in its place.
      var box = menu.getBoundingClientRect();
      if (box.top < seenTop || box.bottom > seenBottom) {
        var anchor = WebMenu.anchor || (WebMenu.anchor = document.body.appendChild(document.createElement('div')));
        anchor.className = 'menu-anchor';
        anchor.style.top = box.top + window.scrollY + 'px';
        anchor.style.left = box.left + window.scrollX + 'px';
        anchor.style.width = box.width + 'px';
        anchor.style.height = box.height + 'px';
        anchor.scrollIntoView({block: 'nearest', inline: 'nearest'});
      }
    },

    // In another page's frame: which part of it that page shows, kept as it
    // scrolls, to the nearest half per cent of the frame's height.
    watchSeen: function watchSeen() {
      if (window.top === window || typeof IntersectionObserver != 'function') return;
      var steps = [];
      for (var i = 0; i <= 200; ++i) steps.push(i / 200);
      new IntersectionObserver(function(entries) {
        var box = entries[entries.length - 1].intersectionRect;
        WebMenu.seen = {top: box.top, bottom: box.bottom};
      }, {threshold: steps}).observe(document.documentElement);
    },

    // The menu takes the buttons still held (the menu's own pressed over a
    // drag): their releases are its own, as freeglut's menu takes them, so
    // the editor hears none, and the moves after are passive again.
    letGo: function letGo() {
      WebPointer.placing = null;
      if (!WebGlut.down) return;
      var held = WebGlut.down;
      WebGlut.down = 0;
      for (var button = 0; held; ++button, held >>= 1) {
        if (held & 1) WebAccess.afterMouse(button, false, WebPointer.lastX, WebPointer.lastY);
      }
    },

    // The focus goes back where the menu came from: the canvas, or the Menu
    // button, unless it went on elsewhere (a Tab, a click on another control).
    closeMenu: function closeMenu() {
      if (!WebMenu.menuOpen) return;
      var opener = WebMenu.opener;
      var active = document.activeElement;
      var focusHere = !active || active == document.body || WebMenu.menu.contains(active);
      WebMenu.menuOpen = false;
      WebMenu.opener = null;
      WebMenu.pressed = null;
      WebMenu.menu.hidden = true;
      if (WebMenu.button) WebMenu.button.setAttribute('aria-expanded', 'false');
      // A screen reader says the drawing area again as the focus comes back
      // to it, and its description, its keys heard on the way in, would
      // hold the menu's result back (Firefox's Orca spoke it for 17 s
      // first): it is left out until the focus leaves.
      var canvas = WebGlut.canvas;
      WebAccess.description = WebAccess.description || canvas.getAttribute('aria-describedby');
      canvas.removeAttribute('aria-describedby');
      if (!opener) {
        WebGlut.focusCanvas();
      } else if (focusHere) {
        opener.focus({preventScroll: true});
      }
      if (document.activeElement != canvas) WebAccess.describe();
    },

    // The Menu button opens the menu and, while it is open, closes it, on
    // its click. Its keys (Enter, Space) open it with the focus on the first item.
    watchButton: function watchButton(button) {
      WebMenu.button = button;
      WebMenu.watchSeen();
      button.addEventListener('click', function(event) {
        if (WebMenu.menuOpen) {
          WebMenu.closeMenu();
          return;
        }
        // Not while a point is held, by the keys or by the mouse, as for the menu key.
        if (WebGlut.down) return;
        WebMenu.openFromButton(event.detail == 0);
      });
    },

    choose: function choose(item) {
      WebMenu.closeMenu();
      WebGlut.menuSelect(Number(item.dataset.value));
    },

    items: function items() {
      return Array.from(WebMenu.menu.querySelectorAll('[role=menuitem]'));
    },

    itemAt: function itemAt(event) {
      var target = document.elementFromPoint(event.clientX, event.clientY);
      var item = target && target.closest ? target.closest('[role=menuitem]') : null;
      return item && WebMenu.menu.contains(item) ? item : null;
    },

    onMenuPointer: function onMenuPointer(event) {
      if (!WebMenu.menuOpen) return;
      var touch = WebTouch.touch;
      if (touch && touch.id == event.pointerId) {
        event.stopPropagation();
        // The long press that opened the menu ends: it chooses nothing.
        if (event.type == 'pointerup' || event.type == 'pointercancel') WebTouch.touch = null;
        return;
      }
      if (event.type == 'pointerdown' && WebMenu.button && WebMenu.button.contains(event.target)) {
        // The Menu button again: its click closes the menu.
        event.stopPropagation();
        event.preventDefault();
        return;
      }
      var item = WebMenu.itemAt(event);
      var target = event.target;
      if (event.type == 'pointerdown' && !item && !WebMenu.menu.contains(target) && target.closest &&
          target.closest(WebGrip.CONTROLS)) {
        // A press on another control (the grip, a Move button, the Points)
        // closes the menu and goes on to that control, which does its job
        // as with no menu open.
        WebMenu.closeMenu();
        return;
      }
      event.stopPropagation();
      if (event.type == 'pointermove' && event.button == -1) {
        // A pointer that has not moved (WebKit's move as the menu appears
        // under it) leaves the focus where the keys put it.
        if (item && !WebPointer.stillMove && document.activeElement != item) item.focus({preventScroll: true});
        return;
      }
      event.preventDefault();
      var bit = WebPointer.DOM_BITS[event.button];
      if (bit === undefined || event.type == 'pointercancel') {
        WebMenu.pressed = null;
        return;
      }
      var pressed = (event.buttons & bit) != 0;
      var button = WebPointer.GLUT_BUTTONS[event.button];
      var at = WebSize.position(event);
      if (!pressed) {
        // An item chooses on the release of a press on it, or of the menu's
        // button held from the press that opened it; let go anywhere else,
        // nothing is chosen. The release of a press that chose is the
        // editor's, as freeglut's menu gives it.
        var from = WebMenu.pressed;
        WebMenu.pressed = null;
        var held = !from && button == WebMenu.menuButton;
        if (!item || !(held || (from && from.id == event.pointerId && from.item == item))) return;
        WebMenu.choose(item);
        if (button != WebMenu.menuButton && event.pointerType != 'touch') WebGlut.mouse(button, WebGlut.UP, at[0], at[1]);
        return;
      }
      if (item) {
        WebMenu.pressed = {id: event.pointerId, item: item};
        return;
      }
      var inCanvas = WebSize.inside(at[0], at[1]);
      WebMenu.closeMenu();
      if (button == WebMenu.menuButton && inCanvas) {
        WebMenu.openMenu(at[0], at[1], false);  // opens anew where pressed, as freeglut does
        return;
      }
      // The release of a press that closed the menu from the canvas is the
      // editor's, wherever it happens.
      if (button != WebMenu.menuButton && event.pointerType != 'touch' && inCanvas) {
        WebGlut.down |= 1 << button;
        WebGlut.canvas.setPointerCapture(event.pointerId);
      }
    },

    onMenuClick: function onMenuClick(event) {
      // Enter or Space on an item; a pointer's release chose already.
      var item = event.target.closest('[role=menuitem]');
      if (WebMenu.menuOpen && item) WebMenu.choose(item);
    },

    // The focus gone on closes the menu; to the Menu button, whose press
    // takes it there, it waits for that press's click.
    onMenuFocusOut: function onMenuFocusOut(event) {
      var to = event.relatedTarget;
      if (WebMenu.menuOpen && to && !WebMenu.menu.contains(to) && to != WebMenu.button) {
        WebMenu.closeMenu();
      }
    },

    onMenuKey: function onMenuKey(event) {
      if (!WebMenu.menuOpen) return;
      var items = WebMenu.items();
      var at = items.indexOf(document.activeElement);
      var next = -1;
      switch (event.key) {
        case 'Escape':
        case 'Tab':
          WebMenu.closeMenu();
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
  },

  webglutAddMenuEntry__deps: ['$WebGlut'],
  webglutAddMenuEntry: function webglutAddMenuEntry(label, value) {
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

  webglutAttachMenu__deps: ['$WebMenu'],
  webglutAttachMenu: function webglutAttachMenu(button) {
    WebMenu.menuButton = button;
  },
});
