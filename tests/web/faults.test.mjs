// The page when things go wrong, and the paths that no ordinary session
// takes: a crash inside the editor's compiled code, a host that answers the
// program file with an HTML page, the browser's own shortcuts on the
// focused drawing area, the menu beside a classic scrollbar, touches that
// the browser cancels or that pause mid-drag, and frames drawn straight
// through the GL layer. The crash and the strips use the tests' own
// variant of the page (HERMITE_WEB_TEST_SITE), built with a trap on "Clear"
// and a hook into the GL layer; the shipped page has neither.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch} from './lib/browsers.mjs';
import {BLACK, count, CURVE_RED, differingPixels, squareAt, WHITE} from './lib/frames.mjs';
import {EditorPage, FIRST_TITLE, waitUntil} from './lib/page.mjs';
import {click} from './lib/session.mjs';

const SITE = process.env.HERMITE_WEB_SITE;
const TEST_SITE = process.env.HERMITE_WEB_TEST_SITE;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

let server;
let testServer;
let htmlServer;
// The site with one more script of its origin, which rejects a promise
// that nobody handles (a rejection from code the protocol evaluates is not
// reported to the page in Chromium).
let rejectingSite;
let rejectingServer;
before(async () => {
  assert.ok(SITE && TEST_SITE, 'HERMITE_WEB_SITE and HERMITE_WEB_TEST_SITE must be set: run through scripts/web.sh');
  server = await serve(SITE);
  testServer = await serve(TEST_SITE);
  htmlServer = await serve(SITE, {htmlFor: /\.wasm$/});
  rejectingSite = mkdtempSync(join(tmpdir(), 'hermite-rejecting-'));
  cpSync(SITE, rejectingSite, {recursive: true});
  writeFileSync(join(rejectingSite, 'reject.js'), "Promise.reject(new Error('nobody handles this'));\n");
  rejectingServer = await serve(rejectingSite);
});
after(() => {
  for (const s of [server, testServer, htmlServer, rejectingServer]) s.close();
  rmSync(rejectingSite, {recursive: true, force: true});
});

for (const name of BROWSERS) {
  describe(name, () => {
    let browser;
    before(async () => {
      browser = await launch(name);
    });
    after(async () => {
      await browser.close();
    });
    // A page of this browser, closed after `use` whatever happens; with
    // `clean`, nothing may reach its console or be thrown.
    const withPage = async (url, options, use, {clean = true} = {}) => {
      const e = await EditorPage.open(browser, url, options);
      try {
        await use(e);
        if (clean) {
          assert.deepEqual(e.console, [], 'the console stays empty');
          assert.deepEqual(e.errors, [], 'nothing is thrown');
          assert.deepEqual(await e.violations(), [], 'no Content-Security-Policy violation');
        }
      } finally {
        await e.close();
      }
    };

    test('a crash in the editor\'s compiled code shows the message, with the error in the console', async () => {
      await withPage(urlOf(testServer), {}, async (e) => {
        await click(e, 'left', 100, 100);
        // "Clear" traps in this build, inside the WebAssembly.
        await e.pointAtMenuItem(1, 300, 300);
        await e.press('left');
        await e.release('left');
        const failure = await e.failure();
        assert.match(failure.text, /stopped unexpectedly/);
        assert.equal(failure.messageShown, true, 'the message shows');
        assert.equal(failure.canvasShown, false, 'the drawing area no longer shows');
        await waitUntil(() => e.errors.length > 0, {what: 'the error in the console'});
        await sleep(300);
        assert.equal(e.errors.length, 1, `one error, the trap's: ${e.errors}`);
        assert.match(e.errors[0], /unreachable/i);
        assert.deepEqual(await e.violations(), []);
      }, {clean: false});
    });

    // Beside a trap in compiled code: an error thrown in the program's own
    // script (here a pointer capture that the browser refuses, for a
    // pointer it never saw), and a promise rejected with no one to handle
    // it. An error from any other script is not the editor's.
    const FAULTS = [
      ['an error thrown in the program\'s script', true, () => server, () => {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        canvas.dispatchEvent(new PointerEvent('pointerdown', {
          pointerId: 4242, pointerType: 'mouse', button: 0, buttons: 1, isPrimary: true,
          clientX: box.left + 50, clientY: box.top + 50, bubbles: true, cancelable: true,
        }));
      }],
      ['an unhandled promise rejection', true, () => rejectingServer, () => {
        const script = document.createElement('script');
        script.src = 'reject.js';
        document.body.appendChild(script);
      }],
      ['an error thrown in another script', false, () => server, () => {
        setTimeout(() => {
          throw new Error('not the editor\'s');
        });
      }],
    ];
    for (const [what, stops, host, fault] of FAULTS) {
      test(`${what} ${stops ? 'shows' : 'does not show'} the crash message`, async () => {
        await withPage(urlOf(host()), {}, async (e) => {
          await e.page.evaluate(fault);
          if (stops) {
            const failure = await e.failure();
            assert.match(failure.text, /stopped unexpectedly/);
            assert.equal(failure.canvasShown, false, 'the drawing area no longer shows');
          } else {
            await waitUntil(() => e.errors.length + e.console.length > 0, {what: 'the error in the console'});
            await sleep(300);
            assert.equal(await e.page.$eval('#message', (m) => m.hidden), true, 'no message');
            await click(e, 'left', 100, 100);
            await e.waitFrame((f) => squareAt(f, 100, 100), 'the editor goes on');
          }
        }, {clean: false});
      });
    }

    test('a host that answers the program file with an HTML page: the page says the file did not arrive', async () => {
      await withPage(urlOf(htmlServer), {waitForFrame: false}, async (e) => {
        const failure = await e.failure();
        assert.match(failure.text, /hermite-editor\.wasm, did not arrive/);
        assert.equal(failure.canvasShown, false, 'no empty drawing box under the message');
      });
    });

    // A browser acts on a shortcut only when the page has not cancelled its
    // key event; synthetic input reaches no browser's own shortcuts here
    // (headless Chromium has none, Firefox's take only real keys at its
    // window), so the test reads what the page left to the browser.
    test('Alt+ArrowLeft on the focused drawing area is left to the browser; the same keys bare stay on it', async () => {
      await withPage(urlOf(server), {}, async (e) => {
        await click(e, 'left', 100, 100);
        // What each key left to the browser, as seen once the page is done with it.
        await e.page.evaluate(() => {
          window.__keys = [];
          window.addEventListener('keydown', (event) => {
            if (['Alt', 'Control', 'Meta'].includes(event.key)) return;
            const held = ['ctrl', 'alt', 'meta'].filter((m) => event[`${m}Key`]).map((m) => `${m}+`).join('');
            window.__keys.push(`${held}${event.key} on ${document.activeElement.id}: ` +
                               (event.defaultPrevented ? 'held' : 'to the browser'));
          });
        });
        await e.page.focus('#canvas');
        for (const key of ['ArrowLeft', 'ArrowRight', 'Home', 'End']) await e.key(key);
        for (const [modifier, key] of [['Alt', 'ArrowLeft'], ['Alt', 'ArrowRight'], ['Control', 'End']]) {
          await e.page.keyboard.down(modifier);
          await e.key(key);
          await e.page.keyboard.up(modifier);
        }
        assert.deepEqual(await e.page.evaluate(() => window.__keys), [
          'ArrowLeft on canvas: held', 'ArrowRight on canvas: held', 'Home on canvas: held', 'End on canvas: held',
          'alt+ArrowLeft on canvas: to the browser', 'alt+ArrowRight on canvas: to the browser',
          'ctrl+End on canvas: to the browser',
        ]);
      });
    });

    test('the menu near the right edge of a page with a classic scrollbar lies left of the scrollbar', async () => {
      const classic = await launch(name, {scrollbars: true});
      try {
        // Low enough that the help text makes the page scroll.
        const e = await EditorPage.open(classic, urlOf(server), {width: 700, height: 400});
        try {
          const view = () => e.page.evaluate(() => [document.documentElement.clientWidth, innerWidth,
                                                     document.documentElement.clientHeight]);
          const [clientWidth, innerWidth] = await view();
          assert.ok(innerWidth - clientWidth >= 8, `a scrollbar takes room: ${innerWidth - clientWidth} px`);
          const menuBox = () => e.page.$eval('#menu', (m) => {
            const r = m.getBoundingClientRect();
            return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width};
          });
          await e.move(20, 20);
          await e.press('right');
          await e.release('right');
          await waitUntil(() => e.menuOpen(), {what: 'the menu'});
          const {width} = await menuBox();
          await e.key('Escape');
          // Where the menu's right edge would fall 5 px under the scrollbar.
          const canvas = await e.locate();
          const x = Math.ceil(clientWidth - canvas.x - width + 5);
          assert.ok(x < canvas.width, 'the place is on the drawing area');
          await e.move(x, 40);
          await e.press('right');
          await e.release('right');
          await waitUntil(() => e.menuOpen(), {what: 'the menu near the scrollbar'});
          const box = await menuBox();
          assert.ok(box.left >= 0 && box.right <= clientWidth, `the menu (${box.left} to ${box.right}) ` +
                    `lies within the page's ${clientWidth} px, not under the scrollbar`);
          const p = e.at(x, 40);
          const underPointer = await e.page.evaluate((px, py) =>
            Boolean(document.elementFromPoint(px, py)?.closest('[role=menuitem]')), p.x, p.y);
          assert.equal(underPointer, false, 'no item under the pointer');
          assert.deepEqual(e.errors, []);
        } finally {
          await e.close();
        }
      } finally {
        await classic.close();
      }
    });

    // The GL layer clears and shows only what the frames drew: a frame that
    // draws less than the one before must show the rest cleared.
    test('a long line strip is drawn as the same strip cut short, and a smaller frame after it clears the rest', async () => {
      await withPage(urlOf(testServer), {}, async (e) => {
        // 20 rows of 620 one-pixel steps: one strip of 12,420 vertices, then
        // the same rows as strips of 500 vertices each.
        const long = await e.page.evaluate(() => _webTestDrawStrip(20, 0));
        assert.equal(long, 20 * 621);
        const whole = await e.settledFrame();
        await e.page.evaluate(() => _webTestDrawStrip(20, 500));
        const cut = await e.settledFrame();
        const red = count(whole, CURVE_RED);
        assert.ok(red >= 20 * 620, `the rows are drawn: ${red} pixels`);
        assert.equal(differingPixels(whole, cut).differing, 0, 'the same pixels');
        // One row: the 19 others go, and nothing else changes.
        await e.page.evaluate(() => _webTestDrawStrip(1, 0));
        const one = await e.settledFrame();
        const row = count(one, CURVE_RED, 0, 19, one.width - 1, 21);
        assert.ok(row >= 620, `the first row stays: ${row} pixels`);
        assert.equal(count(one, CURVE_RED), row, 'no other row is left');
        assert.equal(count(one, WHITE), one.width * one.height - row, 'the rest is white');
        // And the editor's own next frame draws its state over it all.
        await click(e, 'left', 100, 300);
        const f = await e.waitFrame((g) => squareAt(g, 100, 300) && count(g, CURVE_RED) === 0, 'the editor\'s frame');
        assert.equal(count(f, BLACK), 100, 'one point, and nothing of the strips');
      });
    });

    if (name === 'chromium') {
      // Touch events sent back to back, with no round trip between them, so
      // that a slow machine cannot stretch a gesture into a long press.
      // One protocol session a page, which keeps the touch between calls.
      const touches = async (e, ...events) => {
        e.touchSession ||= await e.page.createCDPSession();
        await Promise.all(events.map(([type, at]) => {
          const points = at ? [e.at(...at)].map((p) => ({x: p.x, y: p.y})) : [];
          return e.touchSession.send('Input.dispatchTouchEvent', {type, touchPoints: points});
        }));
      };

      test('a tap that the browser cancels places nothing, and opens no menu', async () => {
        await withPage(urlOf(server), {hasTouch: true}, async (e) => {
          // A touch that the browser takes over, as a system gesture does.
          await touches(e, ['touchStart', [100, 100]], ['touchCancel']);
          await sleep(800);  // past the long press
          assert.equal(await e.title(), FIRST_TITLE, 'no button event');
          assert.equal(await e.menuOpen(), false, 'no menu');
          assert.equal(count(await e.settledFrame(), BLACK), 0, 'no point');
        });
      });

      test('a touch drag that pauses longer than a long press keeps dragging, and opens no menu', async () => {
        await withPage(urlOf(server), {hasTouch: true}, async (e) => {
          await touches(e, ['touchStart', [100, 100]], ['touchEnd']);
          await e.waitTitle('100 100');
          await touches(e, ['touchStart', [101, 101]], ['touchMove', [130, 120]]);
          await e.waitTitle('101 101');
          await sleep(900);
          assert.equal(await e.menuOpen(), false, 'no menu mid-drag');
          await touches(e, ['touchMove', [200, 150]], ['touchEnd']);
          await e.waitTitle('200 150');
          const f = await e.waitFrame((g) => squareAt(g, 200, 150), 'the point where the drag ended');
          assert.equal(count(f, BLACK), 100, 'one point, moved');
          assert.equal(await e.menuOpen(), false);
        });
      });
    }
  });
}
