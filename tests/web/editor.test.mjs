// The page in each browser, worked with real input: pointer, buttons, wheel,
// touch and keys through the browser's own input pipeline. After every test
// the console must be empty, nothing thrown and no Content-Security-Policy
// violated.
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import {after, afterEach, before, describe, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch, WEBKIT_CANNOT} from './lib/browsers.mjs';
import {allWhite, BLACK, count, CURVE_RED, greySquareAround, pointAt, POLYGON_GREEN, squareAt, WHITE} from './lib/frames.mjs';
import {EditorPage, FIRST_TITLE, waitUntil} from './lib/page.mjs';
import {chooseMenuItem, click, settled, titleFor} from './lib/session.mjs';

const SITE = process.env.HERMITE_WEB_SITE;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const hasCurve = (f) => count(f, CURVE_RED, 148, 85, 152, 90) > 0;  // it passes (150, 87.5)

let server;
let hidingServer;
before(async () => {
  assert.ok(SITE, 'HERMITE_WEB_SITE must be set: run through scripts/web.sh');
  server = await serve(SITE);
  hidingServer = await serve(SITE, {hide: /\.wasm$/});
});
after(() => {
  server.close();
  hidingServer.close();
});

for (const name of BROWSERS) {
  describe(name, () => {
    let browser;
    let editor;
    before(async () => {
      browser = await launch(name);
    });
    after(async () => {
      await browser.close();
    });
    const open = async (options) => {
      editor = await EditorPage.open(browser, urlOf(server), options);
      return editor;
    };
    afterEach(async () => {
      if (!editor) return;
      const page = editor;
      editor = null;
      assert.deepEqual(page.console, [], 'the console stays empty');
      assert.deepEqual(page.errors, [], 'nothing is thrown');
      assert.deepEqual(await page.violations(), [], 'no Content-Security-Policy violation');
      await page.close();
    });

    test('opens a white 640 x 480 drawing area under the first title', async () => {
      const e = await open();
      assert.equal(await e.title(), FIRST_TITLE);
      assert.equal(await e.page.$eval('#title', (bar) => bar.textContent), FIRST_TITLE);
      const size = await e.page.$eval('#canvas', (c) => [c.clientWidth, c.clientHeight, c.width, c.height]);
      assert.deepEqual(size, [640, 480, 640, 480]);
      assert.ok(allWhite(await e.frame()));
    });

    test('places points, highlights on one move, and drags off the drawing area and back', async () => {
      const e = await open();
      await click(e, 'left', 100, 100);
      await click(e, 'left', 300, 200);
      assert.equal(await e.page.$eval('#title', (bar) => bar.textContent), '300 200', 'the title line follows');
      await e.move(305, 207);
      await e.waitFrame((f) => greySquareAround(f, 300, 200), 'the grey square after one move');
      await e.press('left');
      await e.waitTitle('305 207');
      await e.move(-40, 470);
      await e.move(150, 250);
      await e.waitFrame((f) => squareAt(f, 150, 250), 'the point back inside');
      await e.move(700, -20);
      await e.release('left');
      await e.waitTitle('700 -20');
      let f = await settled(e);
      assert.equal(count(f, BLACK, 140, 240, 160, 260), 0, 'the dragged point left with the pointer');
      assert.equal(count(f, BLACK, 295, 195, 315, 215), 0, 'the press on it placed none');
      assert.ok(squareAt(f, 100, 100));

      // Hover comes only over the drawing area: just outside, within a
      // point's pick box, nothing; just inside, the point.
      await click(e, 'left', 5, 300);
      await e.move(-3, 300);
      f = await settled(e);
      assert.ok(!greySquareAround(f, 5, 300), 'no hover from outside the drawing area');
      await e.move(2, 300);
      await e.waitFrame((g) => count(g, [128, 128, 128], 0, 290, 14, 309) >= 150, 'the grey square from inside');
    });

    test('the middle button and the wheel title and place nothing, and the page stays put', async () => {
      const e = await open();
      const scroll = () => e.page.evaluate(() => [window.scrollX, window.scrollY]);
      const before = await scroll();
      await click(e, 'middle', 200, 300);
      await e.wheel(250, 150, -120);
      await e.waitTitle('250 150');
      await e.wheel(260, 160, 120);
      await e.waitTitle('260 160');
      assert.deepEqual(await scroll(), before);
      assert.ok(allWhite(await e.settledFrame()));
    });

    test('holds at most 100 points, and a press on a full table still titles', async () => {
      const e = await open();
      const spots = [];
      for (let row = 0; row < 11; ++row) {
        for (let column = 0; column < 10; ++column) spots.push([20 + 60 * column, 15 + 42 * row]);
      }
      for (const [x, y] of spots.slice(0, 101)) {
        await e.move(x, y);
        await e.press('left');
        await e.release('left');
      }
      const [lastX, lastY] = spots[100];
      await e.waitTitle(titleFor(lastX, lastY));
      const f = await settled(e);
      // Each square shows, though the polygon runs over it.
      const placed = spots.slice(0, 100).filter(([x, y]) => pointAt(f, x, y));
      assert.equal(placed.length, 100);
      assert.equal(count(f, BLACK, lastX - 5, lastY - 5, lastX + 4, lastY + 4), 0, 'the 101st press placed nothing');
    });

    test('the menu: chosen by a click, by holding the right button, by the keyboard; closed without choosing', async () => {
      const e = await open();
      for (const [x, y] of [[100, 100], [200, 100], [200, 200]]) await click(e, 'left', x, y);
      const labels = await e.page.$$eval('#menu [role=menuitem]', (items) => items.map((i) => i.textContent));
      assert.deepEqual(labels, ['Hermite', 'Clear']);
      assert.equal(await e.page.$eval('#menu', (m) => m.getAttribute('role')), 'menu');

      // Escape, a click elsewhere in the drawing area, a click outside it.
      await e.pointAtMenuItem(0, 450, 300);
      await e.key('Escape');
      assert.equal(await e.menuOpen(), false);
      await e.pointAtMenuItem(0, 450, 300);
      await e.move(400, 400);
      await e.press('left');  // closes the menu, and only its release titles
      await e.release('left');
      await e.waitTitle('400 400');
      assert.equal(await e.menuOpen(), false);
      await e.pointAtMenuItem(0, 450, 300);
      await e.move(-30, 200);
      await e.press('left');
      await e.release('left');
      assert.equal(await e.menuOpen(), false);
      let f = await settled(e);
      assert.ok(!hasCurve(f), 'nothing was chosen');
      assert.ok(!squareAt(f, 400, 400), 'the press that closed the menu placed nothing');

      // The keyboard: arrows and Enter choose; no title follows.
      await e.pointAtMenuItem(1, 450, 300);
      const title = await e.title();
      await e.key('Home');
      await e.key('Enter');
      await e.waitFrame(hasCurve, 'the curve after Hermite by keyboard');
      assert.equal(await e.title(), title);
      // The menu key opens it from the drawing area, first item focused.
      await e.page.focus('#canvas');
      // Where the focus goes from here, and the events that move it, for a
      // failure to show.
      await e.doc.evaluate(() => {
        window.__focus = [];
        const name = (el) => (el && (el.id || el.getAttribute('role') || el.tagName)) || String(el);
        for (const type of ['focusin', 'contextmenu', 'pointerdown', 'keydown', 'blur']) {
          (type === 'blur' ? window : document).addEventListener(type, (event) => {
            window.__focus.push(`${type} ${event.key || ''} ${name(event.target)} -> ${name(document.activeElement)}`);
          }, true);
        }
      });
      await e.page.keyboard.down('Shift');
      await e.key('F10');
      await e.page.keyboard.up('Shift');
      await waitUntil(() => e.menuOpen(), {what: 'the menu from Shift+F10'});
      // Each key once the one before has shown, as a person presses them.
      const focusedItem = () => e.doc.evaluate(() =>
        [...document.querySelectorAll('#menu [role=menuitem]')].indexOf(document.activeElement));
      await waitUntil(async () => (await focusedItem()) === 0, {what: 'the first item focused'}).catch(async (error) => {
        error.message += `: ${JSON.stringify(await e.doc.evaluate(() => window.__focus))}`;
        throw error;
      });
      await e.key('ArrowDown');
      await waitUntil(async () => (await focusedItem()) === 1, {what: 'Clear focused'});
      await e.key('Enter');
      await e.waitFrame(allWhite, 'the empty frame after Clear by keyboard');

      // A click on an item; then holding the right button onto an item.
      for (const [x, y] of [[100, 100], [200, 100], [200, 200]]) await click(e, 'left', x, y);
      await chooseMenuItem(e, 0, 450, 300);
      await e.waitFrame(hasCurve, 'the curve after Hermite by a click');
      await e.move(450, 300);
      await e.press('right');
      const item = await e.menuItem(1);
      await e.move(item.x, item.y);
      await e.release('right');
      await e.waitFrame(allWhite, 'the empty frame after Clear by holding the right button');
      f = await settled(e);
      assert.ok(allWhite(f));
    });

    test('the redisplay requests of one task make one animation frame', async () => {
      const e = await open();
      await click(e, 'left', 200, 200);
      await e.move(203, 198);
      await e.waitFrame((f) => greySquareAround(f, 200, 200), 'the grey square');
      await e.press('left');
      await e.waitTitle('203 198');
      // Twenty drag moves in one task post twenty redisplay requests: the
      // browser is asked for one animation frame, which draws the last.
      const asked = await e.page.evaluate(() => {
        let frames = 0;
        const request = window.requestAnimationFrame;
        window.requestAnimationFrame = (callback) => {
          ++frames;
          return request.call(window, callback);
        };
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        for (let i = 1; i <= 20; ++i) {
          canvas.dispatchEvent(new PointerEvent('pointermove', {
            clientX: box.left + 200 + 5 * i, clientY: box.top + 200, pointerType: 'mouse', button: -1, buttons: 1,
            bubbles: true,
          }));
        }
        window.requestAnimationFrame = request;
        return frames;
      });
      assert.equal(asked, 1);
      await e.waitFrame((f) => squareAt(f, 300, 200), 'the point at the last move');
      await e.release('left');
      await e.waitTitle('203 198');
    });

    test('the grip resizes the drawing area; points keep their pixel positions', async () => {
      const e = await open();
      await click(e, 'left', 100, 100);
      await click(e, 'left', 500, 400);
      // The grip follows the pointer, like a window's corner.
      const drag = async (dx, dy) => {
        const grip = await e.page.$eval('#grip', (g) => {
          const r = g.getBoundingClientRect();
          return {x: r.left + r.width / 2, y: r.top + r.height / 2};
        });
        await e.page.mouse.move(grip.x, grip.y);
        await e.page.mouse.down();
        await e.page.mouse.move(grip.x + dx / 2, grip.y + dy / 2);
        await e.page.mouse.move(grip.x + dx, grip.y + dy);
        await e.page.mouse.up();
      };
      // A canvas given a new size is cleared, and WebKit shows it so (black)
      // until it is drawn: the new size must be drawn at once, not at the
      // next animation frame, which is held back here.
      await e.page.evaluate(() => {
        const held = window.__heldFrames = [];
        window.__requestFrame = window.requestAnimationFrame;
        window.requestAnimationFrame = (callback) => held.push(callback);
      });
      await drag(-200, -150);
      let f = await e.waitFrame((g) => g.width === 440 && g.height === 330, 'a 440 x 330 frame');
      assert.ok(squareAt(f, 100, 100) && count(f, WHITE) > 440 * 330 / 2, 'drawn with no animation frame');
      assert.ok(count(f, POLYGON_GREEN) > 200, 'the polygon still leads to the point outside, which stays stored');
      await e.page.evaluate(() => {
        window.requestAnimationFrame = window.__requestFrame;
        for (const callback of window.__heldFrames) requestAnimationFrame(callback);
      });
      await drag(200, 150);
      f = await e.waitFrame((g) => g.width === 640 && squareAt(g, 500, 400), 'the second point back');
      assert.ok(squareAt(f, 100, 100));
      assert.equal(await e.title(), '500 400', 'resizing titles nothing');
      // And with the keyboard.
      await e.page.focus('#grip');
      await e.key('ArrowRight');
      await e.waitFrame((g) => g.width === 650, 'ten pixels wider');
    });

    test('touch: a tap places, a touch on a point drags it, a long press opens the menu',
         {skip: name === 'webkit' && WEBKIT_CANNOT.touch}, async () => {
      const e = await open({hasTouch: true});
      const tap = async (x, y) => {
        await e.touchStart(x, y);
        await e.touchEnd();
      };
      await tap(100, 100);
      await e.waitTitle('100 100');
      await e.touchStart(102, 98);
      await e.touchMove(150, 130);
      await e.touchMove(200, 150);
      await e.touchEnd();
      await e.waitTitle('200 150');
      let f = await e.waitFrame((g) => squareAt(g, 200, 150), 'the point dragged by touch');
      assert.equal(count(f, BLACK, 90, 90, 110, 110), 0, 'the point left; the drag placed none');
      await e.touchStart(300, 300);
      await sleep(800);
      await e.touchEnd();
      assert.equal(await e.menuOpen(), true, 'the long press opened the menu');
      const item = await e.menuItem(0);
      await tap(item.x, item.y);
      await tap(400, 300);
      await e.waitTitle('400 300');
      f = await e.waitFrame((g) => count(g, CURVE_RED) > 100, 'the curve after Hermite by touch');
      assert.equal(count(f, BLACK, 290, 290, 310, 310), 0, 'the long press placed no point');
      assert.ok(squareAt(f, 400, 300));
    });

    // Drawn at devicePixelRatio 2: crisp, in CSS pixels.
    const crisp = async (e) => {
      const size = await e.page.$eval('#canvas', (c) => [c.clientWidth, c.clientHeight, c.width, c.height]);
      assert.deepEqual(size, [640, 480, 1280, 960]);
      await click(e, 'left', 100, 100);
      const f = await e.settledFrame();
      assert.equal(f.width, 1280);
      // A 10-pixel square is 20 device pixels, black to its edge, white
      // right beside: nothing was scaled up and blurred.
      assert.equal(count(f, BLACK, 190, 190, 209, 209), 400);
      assert.equal(count(f, BLACK), 400);
      assert.equal(count(f, WHITE, 188, 188, 211, 211), 24 * 24 - 400);
    };

    test('at devicePixelRatio 2 the drawing is crisp and the units stay CSS pixels', async () => {
      // The browser's own scale, as display scaling sets it, not an emulated one.
      const scaled = await launch(name, {scale: 2});
      try {
        const e = await EditorPage.open(scaled, urlOf(server), {height: 700});
        await crisp(e);
        assert.deepEqual(e.console, [], 'the console stays empty');
        assert.deepEqual(e.errors, [], 'nothing is thrown');
      } finally {
        await scaled.close();
      }
    });

    // The README's picture of the page: five points, the curve, one
    // highlighted, in Chromium. HERMITE_WEB_SCREENSHOT names the file.
    if (name === 'chromium' && process.env.HERMITE_WEB_SCREENSHOT) {
      test('draws the README\'s picture', async () => {
        const e = await open({width: 760, height: 600});
        for (const [x, y] of [[80, 380], [190, 120], [330, 300], [470, 110], [570, 330]]) await click(e, 'left', x, y);
        await chooseMenuItem(e, 0, 600, 60);
        await e.move(332, 303);
        await e.waitFrame((f) => greySquareAround(f, 330, 300) && count(f, CURVE_RED) > 300, 'the picture');
        await e.page.mouse.move(5, 5);  // the pointer left the point: its grey square stays until the next frame
        await e.page.evaluate(() => document.activeElement.blur());
        writeFileSync(process.env.HERMITE_WEB_SCREENSHOT, await e.page.screenshot({type: 'png'}));
      });
    }

    // The page draws its own pixels on a 2D canvas: a browser with WebGL
    // turned off (by its settings or a policy) works as any other.
    test('with WebGL turned off the page draws and takes input as ever', async () => {
      const noWebGL = await launch(name, {disableWebGL: true});
      try {
        const e = await EditorPage.open(noWebGL, urlOf(server));
        try {
          for (const [x, y] of [[100, 100], [200, 100], [200, 200]]) await click(e, 'left', x, y);
          await chooseMenuItem(e, 0, 450, 300);
          const f = await e.waitFrame((g) => hasCurve(g) && squareAt(g, 200, 200), 'the points and the curve');
          assert.ok(count(f, POLYGON_GREEN) > 100, 'the control polygon');
          assert.equal(await e.page.$eval('#message', (m) => m.hidden), true, 'no message');
          assert.deepEqual(e.console, [], 'the console stays empty');
          assert.deepEqual(e.errors, [], 'nothing is thrown');
          assert.deepEqual(await e.violations(), []);
        } finally {
          await e.close();
        }
      } finally {
        await noWebGL.close();
      }
    });

    test('a press outside the drawing area, released over it, reaches nobody; so do moves of its drag', async () => {
      const e = await open();
      await click(e, 'left', 200, 200);
      await e.move(-20, 100);
      await e.press('left');
      await e.move(200, 203);  // over the point, with a button the editor never saw pressed
      let f = await e.settledFrame();
      assert.ok(!greySquareAround(f, 200, 200), 'no hover from a foreign drag');
      await e.release('left');
      f = await e.settledFrame();
      assert.equal(await e.title(), '200 200', 'the release reached nobody');
      await e.move(100, 100);
      await e.press('middle');
      await e.release('middle');
      assert.equal(await e.title(), '100 100');
      f = await settled(e);
      assert.equal(count(f, BLACK), 100, 'the foreign release placed nothing');
    });

    test('the menu: arrows wrap around, it opens inside the view near its edges, and closing it gives the focus back', async () => {
      // Low enough for the narrow margin, so the drawing area reaches near the view's bottom.
      const e = await open({width: 720, height: 450});
      const menuKey = async () => {
        await e.page.keyboard.down('Shift');
        await e.key('F10');
        await e.page.keyboard.up('Shift');
      };
      const focused = () => e.page.evaluate(() => document.activeElement && (document.activeElement.id ||
                                                                            document.activeElement.textContent));
      await e.page.focus('#canvas');
      await menuKey();
      await waitUntil(() => e.menuOpen(), {what: 'the menu by key'});
      assert.equal(await focused(), 'Hermite');
      await e.key('ArrowUp');
      assert.equal(await focused(), 'Clear', 'ArrowUp on the first goes to the last');
      await e.key('ArrowDown');
      assert.equal(await focused(), 'Hermite', 'ArrowDown on the last goes to the first');
      // Each way of closing it leaves the focus on the drawing area, where the menu key opens it again.
      const closers = {
        'Escape': () => e.key('Escape'),
        'a choice': () => e.key('Enter'),
        'a click elsewhere': async () => {
          await e.move(50, 400);
          await e.press('left');
          await e.release('left');
        },
      };
      for (const [how, close] of Object.entries(closers)) {
        await close();
        assert.equal(await e.menuOpen(), false, `closed by ${how}`);
        assert.equal(await focused(), 'canvas', `the focus back after ${how}`);
        await menuKey();
        await waitUntil(() => e.menuOpen(), {what: `the menu by key after ${how}`});
      }
      await e.key('Escape');
      // Near the view's right and bottom edges it still lies wholly inside.
      const view = await e.page.evaluate(() => [document.documentElement.clientWidth, innerHeight]);
      const canvas = await e.locate();
      for (const [x, y] of [[canvas.width - 3, 20], [20, canvas.height - 3], [canvas.width - 3, canvas.height - 3]]) {
        await e.move(x, y);
        await e.press('right');
        await e.release('right');
        await waitUntil(() => e.menuOpen(), {what: 'the menu'});
        const box = await e.page.$eval('#menu', (m) => {
          const r = m.getBoundingClientRect();
          return [r.left, r.top, r.right, r.bottom];
        });
        assert.ok(box[0] >= 0 && box[1] >= 0 && box[2] <= view[0] && box[3] <= view[1],
                  `the menu opened at (${x}, ${y}) lies inside the view: ${box}`);
        const p = e.at(x, y);
        const underPointer = await e.page.evaluate((px, py) => {
          const target = document.elementFromPoint(px, py);
          return Boolean(target && target.closest('[role=menuitem]'));
        }, p.x, p.y);
        assert.equal(underPointer, false, `the menu opened at (${x}, ${y}) puts no item under the pointer: ${box}`);
        assert.equal(await e.menuOpen(), true, 'the opening release chose nothing');
        await e.key('Escape');
      }
    });

    test('scrolling keys on the focused drawing area leave the page where it is', async () => {
      const e = await open({width: 760, height: 400});  // the help text below makes the page scroll
      const scroll = () => e.page.evaluate(() => [window.scrollX, window.scrollY]);
      // The same keys scroll the page from elsewhere (smoothly: the scroll is read after a while).
      const settle = () => sleep(400);
      await e.page.evaluate(() => document.activeElement && document.activeElement.blur());
      await e.key('PageDown');
      await settle();
      assert.notDeepEqual(await scroll(), [0, 0], 'PageDown scrolls the page from its body');
      await e.page.evaluate(() => window.scrollTo(0, 0));
      await e.page.focus('#canvas');
      for (const key of [' ', 'ArrowDown', 'ArrowRight', 'PageDown', 'End']) {
        await e.key(key);
        await settle();
        assert.deepEqual(await scroll(), [0, 0], `after ${key}`);
      }
    });

    test('a pointer cancelled mid-drag lets go where it was last seen, and the next press starts afresh', async () => {
      const e = await open();
      await click(e, 'left', 200, 200);
      await e.move(202, 201);
      await e.waitFrame((f) => greySquareAround(f, 200, 200), 'the grey square');
      await e.press('left');
      await e.waitTitle('202 201');
      await e.move(260, 240);
      await e.waitFrame((f) => squareAt(f, 260, 240), 'the point dragged');
      await e.page.$eval('#canvas', (canvas) => {
        canvas.dispatchEvent(new PointerEvent('pointercancel', {pointerId: 1, pointerType: 'mouse', bubbles: true}));
      });
      await e.waitTitle('260 240');
      // The browser's own button is still down; the editor's is not: moves do not drag.
      await e.move(300, 300);
      await e.release('left');
      let f = await settled(e);
      assert.ok(squareAt(f, 260, 240), 'the point stays where the cancel let it go');
      await click(e, 'left', 400, 100);
      f = await settled(e);
      assert.ok(squareAt(f, 400, 100), 'the next press places afresh');
      assert.ok(!pointAt(f, 300, 300), 'no drag after the cancel');
    });

    // A browser short of memory may drop a 2D canvas's pixels and give it
    // back blank ('contextrestored'); frames put only what changed, so the
    // next one must put everything.
    test('a canvas given back blank shows the whole drawing at the next frame', async () => {
      const e = await open();
      for (const [x, y] of [[100, 100], [200, 100], [200, 200]]) await click(e, 'left', x, y);
      await chooseMenuItem(e, 0, 450, 300);
      await e.waitFrame(hasCurve, 'the curve');
      await e.page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const context = canvas.getContext('2d');  // the page's own
        context.fillStyle = '#00f';  // a colour the editor never draws
        context.fillRect(0, 0, canvas.width, canvas.height);
        canvas.dispatchEvent(new Event('contextrestored'));
      });
      // A middle click in a corner: a frame that changes no pixel.
      const f = await settled(e);
      assert.ok(pointAt(f, 100, 100) && pointAt(f, 200, 100) && pointAt(f, 200, 200) && hasCurve(f),
                'the points and the curve again');
      assert.equal(count(f, WHITE) + count(f, BLACK) + count(f, POLYGON_GREEN) + count(f, CURVE_RED),
                   f.width * f.height, 'nothing of the blank canvas left');
    });

    // Never a WebGL context: its start is what held the page back.
    test('the page asks the canvas for a 2D context only', {skip: name === 'webkit' && WEBKIT_CANNOT.scriptBeforePage},
         async () => {
      const page = await EditorPage.open(browser, urlOf(server), {
        beforeLoad: () => {
          window.__contexts = [];
          const real = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function(type, ...rest) {
            window.__contexts.push(type);
            return real.call(this, type, ...rest);
          };
        },
      });
      try {
        // A canvas of its own asked at the start, whether the browser has
        // 2D contexts; the drawing area's own only once it draws anything
        // but white, which until then is its background.
        assert.deepEqual(await page.page.evaluate(() => window.__contexts), ['2d'], 'at the start');
        assert.equal(await page.page.evaluate(() => getComputedStyle(document.getElementById('canvas')).backgroundColor),
                     'rgb(255, 255, 255)', 'the first frame, white, as the canvas\'s background');
        await click(page, 'left', 100, 100);
        await page.waitFrame((f) => squareAt(f, 100, 100), 'the point');
        assert.deepEqual(await page.page.evaluate(() => window.__contexts), ['2d', '2d']);
      } finally {
        await page.close();
      }
    });

    test('a browser with no 2D canvas gets one message, not an exception',
         {skip: name === 'webkit' && WEBKIT_CANNOT.scriptBeforePage}, async () => {
      const page = await EditorPage.open(browser, urlOf(server), {
        waitForFrame: false,
        beforeLoad: () => {
          const real = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function(type, ...rest) {
            return type === '2d' ? null : real.call(this, type, ...rest);
          };
        },
      });
      try {
        const {text, canvasShown} = await page.failure();
        assert.match(text, /no 2D canvas/);
        assert.equal(canvasShown, false, 'no empty drawing box under the message');
        assert.deepEqual(page.errors, [], 'nothing is thrown');
        assert.deepEqual(page.console, [], 'the console stays empty');
      } finally {
        await page.close();
      }
    });

    test('when the .wasm cannot be loaded the page says so', async () => {
      const page = await EditorPage.open(browser, urlOf(hidingServer), {waitForFrame: false});
      try {
        const {text, canvasShown} = await page.failure();
        assert.match(text, /hermite-editor\.wasm/);
        assert.equal(canvasShown, false, 'no empty drawing box under the message');
        assert.deepEqual(page.errors, [], 'nothing is thrown');
        assert.deepEqual(await page.violations(), []);
        // The browser itself logs the failed request; the program adds nothing.
        assert.deepEqual(page.console.filter((line) => !/404|Not Found/i.test(line)), []);
      } finally {
        await page.close();
      }
    });
  });
}
