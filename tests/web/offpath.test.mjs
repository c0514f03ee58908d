// One pointer off the path the other tests take, in each browser: with the
// browser's own scrollbars (overlaid on the view's edge, as Firefox's and
// WebKitGTK's are by default, and classic ones), in narrow views, on a
// scrolled page, in a course page scrolled anywhere, right to left, and
// with a stray click in between. Each test holds one rule of the Menu
// button, the Move buttons, the grip and the embed page's Points button,
// by real input through the browser.
import assert from 'node:assert/strict';
import {after, afterEach, before, describe, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch} from './lib/browsers.mjs';
import {EditorPage, speaksIn, serveHost, waitUntil, EMBED_CHROME} from './lib/page.mjs';
import {click} from './lib/session.mjs';
import {centreOf, clickIn, clickOn, leftClickAt, listed, moveButton, openPoints, pressed, pressMove, status} from './lib/controls.mjs';

const SITE = process.env.HERMITE_WEB_SITE;

let server;
let host;
before(async () => {
  assert.ok(SITE, 'HERMITE_WEB_SITE must be set: run through scripts/web.sh');
  host = await serveHost();
  server = await serve(SITE, {frameAncestors: [host.origin]});
});
after(() => {
  server.close();
  host.server.close();
});

// The page at its top, as the browser's own scrolling (off the page's
// thread, which real input goes through) shows it too.
async function toTop(e) {
  await waitUntil(() => e.doc.evaluate(() => new Promise((done) => {
    window.scrollTo(0, 0);
    requestAnimationFrame(() => requestAnimationFrame(() => done(window.scrollX === 0 && window.scrollY === 0)));
  })), {what: 'the page at its top'});
}

const sizeOf = (e) => e.doc.$eval('#canvas', (c) => [c.clientWidth, c.clientHeight]);
const scrolled = (e) => e.page.evaluate(() => [window.scrollX, window.scrollY]);
const picked = (e) => waitUntil(async () => (await pressed(e, '#grip')) === 'true', {what: 'the corner picked up'});

// Where the area's corner is, and the grip's centre, in the page's CSS pixels.
const corners = (e) => e.doc.evaluate(() => {
  const canvas = document.getElementById('canvas').getBoundingClientRect();
  const grip = document.getElementById('grip').getBoundingClientRect();
  const rtl = document.documentElement.dir === 'rtl';
  return {area: [rtl ? canvas.left : canvas.right, canvas.bottom], grip: [rtl ? grip.left : grip.right, grip.top],
          centre: [grip.left + grip.width / 2, grip.top + grip.height / 2]};
});

async function gripCentre(e) {
  const at = await centreOf(e, '#grip');
  return [Math.round(at.x), Math.round(at.y)];
}

// The grip is on the area's corner: its outer side and the area's together,
// its top one pixel (the frame's line) under the area.
async function gripOnCorner(e, what) {
  const c = await corners(e);
  assert.ok(Math.abs(c.grip[0] - c.area[0]) < 1 && Math.abs(c.grip[1] - c.area[1] - 1) < 1,
            `${what}: the grip on the area's corner: ${JSON.stringify(c)}`);
}

// Every real press the browser delivers over each control's target, as a
// person's pointer would land: the largest square that the page hits
// there, and real presses at its four corners and its centre, each of
// which must reach the control, with the page left where it was. What the
// presses would do is held back (the page's own handlers see none). Each
// control is measured where the view shows it, unscrolled.
async function targetsTakePresses(e, selectors) {
  await e.doc.evaluate(() => {
    window.__probe = [];
    const hold = (event) => {
      if (event.type === 'pointerdown') window.__probe.push(event.target);
      event.stopImmediatePropagation();
      event.preventDefault();
    };
    const types = ['pointerdown', 'pointerup', 'mousedown', 'mouseup', 'click', 'contextmenu', 'auxclick'];
    for (const type of types) window.addEventListener(type, hold, true);
    window.__unprobe = () => { for (const type of types) window.removeEventListener(type, hold, true); };
  });
  const failures = [];
  const found = [];
  for (const selector of selectors) {
    const count = await e.doc.evaluate((s) => document.querySelectorAll(s).length, selector);
    for (let i = 0; i < count; ++i) {
      const frames = () => e.doc.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const square = await e.doc.evaluate((s, i) => {
        const element = document.querySelectorAll(s)[i];
        if (!element.getClientRects().length) return null;
        const r = element.getBoundingClientRect();
        const left = Math.floor(r.left) - 12;
        const top = Math.floor(r.top) - 12;
        const w = Math.ceil(r.width) + 24;
        const h = Math.ceil(r.height) + 24;
        const side = new Uint16Array(w * h);
        let best = {side: 0};
        for (let y = 0; y < h; ++y) {
          for (let x = 0; x < w; ++x) {
            // A pointer is on a whole pixel, and the page hits at that point.
            const at = document.elementFromPoint(left + x, top + y);
            if (!at || !(at === element || element.contains(at))) continue;
            side[y * w + x] = x && y ? 1 + Math.min(side[y * w + x - 1], side[(y - 1) * w + x], side[(y - 1) * w + x - 1]) : 1;
            // The square's last pixel; its first is side - 1 up and left.
            if (side[y * w + x] > best.side) best = {side: side[y * w + x], x: left + x, y: top + y};
          }
        }
        return {...best, scroll: [window.scrollX, window.scrollY], label: element.textContent || element.getAttribute('aria-label')};
      }, selector, i);
      if (!square) continue;
      found.push(selector);
      const s = Math.min(square.side, 24) - 1;
      const probes = [[0, 0], [s, 0], [0, s], [s, s], [s >> 1, s >> 1]].map(([dx, dy]) => [square.x - s + dx, square.y - s + dy]);
      for (const [x, y] of probes) {
        await e.doc.evaluate(() => { window.__probe.length = 0; });
        await leftClickAt(e, x, y);
        const seen = await e.doc.evaluate(async (s, i, scroll) => {
          await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
          const element = document.querySelectorAll(s)[i];
          const hit = window.__probe.some((target) => target === element || element.contains(target));
          const moved = window.scrollX !== scroll[0] || window.scrollY !== scroll[1];
          window.scrollTo(scroll[0], scroll[1]);
          return {hit, moved};
        }, selector, i, square.scroll);
        await frames();
        if (square.side < 24 || !seen.hit || seen.moved) {
          failures.push(`${selector} "${square.label}": a square of ${square.side}; a press at (${x}, ${y}) ` +
                        `${seen.hit ? 'reached it' : 'did not reach it'}${seen.moved ? ' and scrolled the page' : ''}`);
        }
      }
    }
  }
  await e.doc.evaluate(() => window.__unprobe());
  return {failures, found};
}

const VIEWS = [
  // [what, file, view, scrollbars]: the narrowest views each engine opens
  // (WebKitGTK's window is never narrower than a view of 447 pixels).
  ['a narrow view, the browser\'s own scrollbars', 'index.html', {width: 320, height: 800}, false],
  ['a view of 600, the browser\'s own scrollbars', 'index.html', {width: 600, height: 800}, false],
  ['a narrow view, classic scrollbars', 'index.html', {width: 320, height: 800}, true],
  ['a narrow view in Arabic, the browser\'s own scrollbars', 'index.html?lang=ar', {width: 320, height: 800}, false],
];

for (const name of BROWSERS) {
  describe(name, () => {
    let browser;
    let classic;
    let editor;
    before(async () => {
      browser = await launch(name);
    });
    after(async () => {
      await browser.close();
      if (classic) await classic.close();
    });
    const open = async (file = 'index.html', options = {}, scrollbars = false) => {
      if (scrollbars && !classic) classic = await launch(name, {scrollbars: true});
      editor = await EditorPage.open(scrollbars ? classic : browser, `${urlOf(server)}${file}`, {width: 1000, height: 800, ...options});
      const lang = new URL(`http://x/${file}`).searchParams.get('lang');
      if (lang) {
        await waitUntil(() => editor.doc.evaluate(speaksIn, lang), {what: lang});
        await editor.locate();
      }
      return editor;
    };
    const framed = async (view, below = '') => {
      editor = await EditorPage.openFramed(browser, `${urlOf(server)}embed.html`, host, {...view, below});
      return editor;
    };
    afterEach(async () => {
      if (!editor) return;
      const page = editor;
      editor = null;
      assert.deepEqual(page.console, [], 'the console stays empty');
      assert.deepEqual(page.errors, [], 'nothing is thrown');
      await page.close();
    });

    // 1. The scrollbar that overlays the view's edge takes presses there.
    for (const [what, file, asked, scrollbars] of VIEWS) {
      test(`every control and the whole drawing area take real presses, clear of the scrollbar: ${what}`, async () => {
        const view = name === 'webkit' ? {...asked, width: Math.max(asked.width, 450)} : asked;
        const e = await open(file, view, scrollbars);
        await click(e, 'left', 50, 50);
        await e.doc.evaluate(() => { document.getElementById('points').open = true; });
        await waitUntil(async () => (await listed(e)).length === 1, {what: 'the point listed'});
        // The page scrolls (its help is below), so an overlaid scrollbar is there.
        assert.ok(await e.page.evaluate(() => document.documentElement.scrollHeight > innerHeight), 'the page scrolls');
        const controls = await targetsTakePresses(e, ['#menu-button', '#grip', '#points summary', '#points-list button']);
        await toTop(e);
        await clickOn(e, '#menu-button');
        await waitUntil(() => e.menuOpen(), {what: 'the menu'});
        const items = await targetsTakePresses(e, ['#menu [role=menuitem]']);
        // The drawing area's last column of units takes a press too.
        await toTop(e);
        const area = await e.locate();
        const edge = await e.doc.evaluate(() => {
          window.__probe = [];
          document.getElementById('canvas').addEventListener('pointerdown', (event) => window.__probe.push(event.target));
          return window.scrollY;
        });
        await e.key('Escape');
        await leftClickAt(e, Math.floor(area.x + area.width) - 1, Math.round(area.y + area.height / 2));
        const last = await e.doc.evaluate(async () => {
          await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
          return {hit: window.__probe.some((t) => t.id === 'canvas'), scroll: window.scrollY};
        });
        assert.deepEqual([...controls.failures, ...items.failures], [], 'presses that miss their control');
        assert.deepEqual([...new Set([...controls.found, ...items.found])].sort(),
                         ['#grip', '#menu [role=menuitem]', '#menu-button', '#points summary', '#points-list button'].sort());
        assert.deepEqual(last, {hit: true, scroll: edge}, 'the area\'s last column takes a press, and nothing scrolls');
      });
    }

    // 2. The embed page in a course page scrolled so that only the frame's
    // top shows: what its buttons open is in view.
    // WebKitGTK scrolls no page of another origin for its frame (neither
    // scrollIntoView nor focus): a menu taller than the part shown cannot be.
    const NO_HOST_SCROLL = name === 'webkit' &&
      'WebKitGTK scrolls no page of another origin for what its frame shows (scrollIntoView, focus)';
    for (const shown of [40, 70]) {
      test(`embed.html with only its top ${shown} pixels in the course page's view: the menu is in view`,
           {skip: shown < 60 && NO_HOST_SCROLL}, async () => {
        const e = await framed({width: 640, height: 480 + EMBED_CHROME}, '<div style="height:3000px"></div>');
        await click(e, 'left', 100, 100);
        await click(e, 'left', 300, 300);
        await e.page.evaluate((shown) => {
          const spacer = document.createElement('div');
          spacer.style.height = '2000px';
          document.body.insertBefore(spacer, document.body.firstChild);
          const frame = document.getElementById('editor').getBoundingClientRect();
          window.scrollBy(0, frame.top - (innerHeight - shown));
        }, shown);
        await e.locate();
        const seen = async (selector) => {
          const frame = await e.page.evaluate(() => {
            const f = document.getElementById('editor').getBoundingClientRect();
            return {top: f.top, view: innerHeight};
          });
          const boxes = await e.doc.evaluate((s) => [...document.querySelectorAll(s)].map((el) => {
            const r = el.getBoundingClientRect();
            return [r.top, r.bottom];
          }), selector);
          return boxes.map(([top, bottom]) => top + frame.top >= 0 && bottom + frame.top <= frame.view);
        };
        // Let the frame learn what shows of it.
        await e.doc.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        await clickOn(e, '#menu-button');
        await waitUntil(() => e.menuOpen(), {what: 'the menu'});
        await waitUntil(async () => (await seen('#menu [role=menuitem]')).every(Boolean), {what: 'every item in view'});
        const item = await centreOf(e, '#menu [role=menuitem]:last-child');
        await leftClickAt(e, Math.round(item.x), Math.round(item.y));
        await waitUntil(async () => (await status(e)) === 'Clear: 2 points removed.', {what: '"Clear" chosen'});
      });
    }

    test('embed.html in a course page scrolled to its top: the Points button brings the list into view',
         {skip: NO_HOST_SCROLL}, async () => {
      const e = await framed({width: 640, height: 480 + EMBED_CHROME}, '<div style="height:3000px"></div>');
      await click(e, 'left', 100, 100);
      await e.page.evaluate(() => {
        const spacer = document.createElement('div');
        spacer.style.height = '2000px';
        document.body.insertBefore(spacer, document.body.firstChild);
        const frame = document.getElementById('editor').getBoundingClientRect();
        window.scrollBy(0, frame.top - (innerHeight - 40));
      });
      await e.locate();
      await clickOn(e, '#points-button');
      const moveSeen = async () => {
        const top = await e.page.evaluate(() => [document.getElementById('editor').getBoundingClientRect().top, innerHeight]);
        const r = await e.doc.evaluate(() => {
          const b = document.querySelector('#points-list button');
          if (!b) return null;
          const box = b.getBoundingClientRect();
          return [box.top, box.bottom];
        });
        return r && r[0] + top[0] >= 0 && r[1] + top[0] <= top[1];
      };
      await waitUntil(moveSeen, {what: 'point 1\'s Move button in the course page\'s view'});
    });

    // 3. A stray click while the corner is picked up: a control cancels and
    // does its job; anywhere else the corner goes there, never smaller than
    // the area's least size, and the grip stays on the area's corner.
    const STRAY = [
      ['the Menu button', (e) => clickOn(e, '#menu-button'), async (e) => {
        await waitUntil(() => e.menuOpen(), {what: 'the menu open'});
        await e.key('Escape');
        return [640, 480];
      }],
      ['the Points summary', (e) => clickOn(e, '#points summary'), async (e) => {
        await waitUntil(() => e.doc.$eval('#points', (p) => p.open), {what: 'the points shown'});
        return [640, 480];
      }],
      ['the title line', async (e) => {
        const title = await centreOf(e, '#title');
        await leftClickAt(e, Math.round(title.x - title.width / 2 + 30), Math.round(title.y));
      }, async () => [120, 90]],
      ['the page\'s top-left corner', (e) => leftClickAt(e, 1, 1), async () => [120, 90]],
    ];
    for (const [what, stray, after] of STRAY) {
      test(`the corner picked up, then a click on ${what}`, async () => {
        const e = await open();
        const grip = await gripCentre(e);
        await leftClickAt(e, ...grip);
        await picked(e);
        await stray(e);
        const size = await after(e);
        await waitUntil(async () => (await pressed(e, '#grip')) === 'false', {what: 'the pick-up over'});
        assert.deepEqual(await sizeOf(e), size);
        await gripOnCorner(e, `after a click on ${what}`);
        // The next pick-up and put-down at the first corner give the first size.
        await leftClickAt(e, ...(await gripCentre(e)));
        await picked(e);
        await leftClickAt(e, ...grip);
        await waitUntil(async () => (await pressed(e, '#grip')) === 'false', {what: 'the corner put down'});
        assert.deepEqual(await sizeOf(e), [640, 480], 'put down where the first corner was');
        await gripOnCorner(e, 'put down again');
      });
    }

    // 4. The corner put down at the view's very edge scrolls nothing.
    for (const fromEdge of [2, 10, 18]) {
      test(`the corner put down ${fromEdge} pixels from the view's right edge: the page stays, the height too`, async () => {
        const e = await open('index.html', {width: 1000, height: 700});
        const grip = await gripCentre(e);
        await leftClickAt(e, ...grip);
        await picked(e);
        const width = await e.page.evaluate(() => innerWidth);
        await leftClickAt(e, width - fromEdge, grip[1]);
        await waitUntil(async () => (await pressed(e, '#grip')) === 'false', {what: 'the corner put down'});
        await e.doc.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        assert.deepEqual(await scrolled(e), [0, 0], 'the page where it was');
        const [w, h] = await sizeOf(e);
        assert.equal(h, 480, 'the height the click was at');
        assert.ok(w > 640, `wider: ${w}`);
      });
    }

    // 5. The corner goes where the click is, off the usual page too.
    const PUTS = [
      ['the page', 'index.html', {}, null],
      ['a scrolled page', 'index.html', {width: 1000, height: 500}, 120],
      ['a narrow view', 'index.html', {width: name === 'webkit' ? 450 : 400, height: 700}, null],
      ['the page in Arabic, right to left', 'index.html?lang=ar', {}, null],
    ];
    for (const [what, file, view, scroll] of PUTS) {
      test(`on ${what} the corner goes where the click is, and where a drag takes it`, async () => {
        const e = await open(file, view);
        if (scroll) await e.page.evaluate((y) => window.scrollTo(0, y), scroll);
        const rtl = file.includes('lang=ar');
        const dx = rtl ? 100 : -100;
        const start = await gripCentre(e);
        const before = await sizeOf(e);
        await leftClickAt(e, ...start);
        await picked(e);
        await leftClickAt(e, start[0] + dx, start[1] - 50);
        await waitUntil(async () => (await pressed(e, '#grip')) === 'false', {what: 'the corner put down'});
        assert.deepEqual(await sizeOf(e), [before[0] - 100, before[1] - 50], 'the area by the click');
        assert.deepEqual(await gripCentre(e), [start[0] + dx, start[1] - 50], 'the grip where the click was');
        await gripOnCorner(e, 'after the click');
        // A drag back, by small steps.
        const [x, y] = await gripCentre(e);
        await e.page.mouse.move(x, y);
        await e.page.mouse.down();
        await e.page.mouse.move(x - dx / 2, y + 25);
        await e.page.mouse.move(x - dx, y + 50);
        await e.page.mouse.up();
        await waitUntil(async () => (await sizeOf(e))[0] === before[0], {what: 'the area dragged back'});
        assert.deepEqual(await sizeOf(e), before);
        assert.deepEqual(await gripCentre(e), start, 'the grip where the drag ended');
        assert.equal(await pressed(e, '#grip'), 'false', 'a drag picks nothing up');
      });
    }

    // 6. The title line's words stop before the window's buttons.
    const TITLES = [['index.html', 160], ['index.html', 120], ['embed.html', 250]];
    for (const [file, width] of TITLES) {
      test(`${file} ${width} pixels wide: the title's words stop before the window's buttons`, async () => {
        let e;
        if (file === 'embed.html') {
          e = await framed({width, height: 300});
        } else {
          e = await open(file);
          const grip = await gripCentre(e);
          await leftClickAt(e, ...grip);
          await picked(e);
          await leftClickAt(e, grip[0] - (640 - width), grip[1]);
          await waitUntil(async () => (await sizeOf(e))[0] === width, {what: `an area ${width} wide`});
        }
        const box = await e.doc.evaluate(() => {
          const title = document.getElementById('title');
          const r = title.getBoundingClientRect();
          const style = getComputedStyle(title);
          // Words show up to the padding's edge, where the line clips them.
          const clip = r.right - parseFloat(style.borderRightWidth);
          const buttons = [...document.querySelectorAll('.window-button')].map((b) => b.getBoundingClientRect().left);
          const range = document.createRange();
          range.selectNodeContents(title);
          return {clip, buttons: Math.min(...buttons), words: range.getBoundingClientRect().right};
        });
        assert.ok(box.clip <= box.buttons, `the words clipped before the buttons: ${JSON.stringify(box)}`);
        assert.ok(box.words > box.clip, `a title longer than the line: ${JSON.stringify(box)}`);
      });
    }

    // 7. With the menu open, a click on another control closes the menu and
    // does that control's job.
    const WHILE_MENU = [
      ['the grip', (e) => clickOn(e, '#grip'), (e) => picked(e)],
      ['a Move button', (e) => clickOn(e, moveButton(1)),
       (e) => waitUntil(async () => (await pressed(e, moveButton(1))) === 'true', {what: 'point 1 picked up'})],
      ['the Points summary', (e) => clickOn(e, '#points summary'),
       (e) => waitUntil(async () => !(await e.doc.$eval('#points', (p) => p.open)), {what: 'the points closed'})],
    ];
    for (const [what, act, done] of WHILE_MENU) {
      test(`with the menu open, a click on ${what} closes the menu and does its job`, async () => {
        const e = await open();
        await click(e, 'left', 100, 100);
        await openPoints(e);
        await clickOn(e, '#menu-button');
        await waitUntil(() => e.menuOpen(), {what: 'the menu'});
        await act(e);
        await waitUntil(async () => !(await e.menuOpen()), {what: 'the menu closed'});
        await done(e);
        await e.key('Escape');
      });
    }

    // Also: what a pick-up ends is said first; the wheel while the corner
    // is picked up reaches no editor; the focus leaving the page ends a pick-up.
    test('a grip pick-up that ends a Move says the Move\'s end, then the corner\'s', async () => {
      const e = await open();
      await click(e, 'left', 100, 100);
      await pressMove(e, 1);
      await e.doc.evaluate(() => {
        window.__said = [];
        new MutationObserver(() => window.__said.push(document.getElementById('status').textContent))
          .observe(document.getElementById('status'), {childList: true, subtree: true, characterData: true});
      });
      await clickOn(e, '#grip');
      await picked(e);
      await waitUntil(async () => (await status(e)).startsWith('The corner is picked up'), {what: 'the corner\'s words'});
      const said = await e.doc.evaluate(() => window.__said.filter((text, i, all) => text && text !== all[i - 1]));
      assert.deepEqual(said.map((text) => text.split(':')[0]), ['Point 1 stays at 100, 100', 'The corner is picked up']);
    });

    test('the wheel while the corner is picked up reaches no editor, and the corner stays picked up', async () => {
      const e = await open();
      await click(e, 'left', 100, 100);
      await clickOn(e, '#grip');
      await picked(e);
      const writes = await e.doc.evaluate(() => window.__hermiteTitles);
      await e.wheel(200, 200, 100);
      await e.wheel(200, 200, -100);
      await e.doc.evaluate(() => new Promise((done) => setTimeout(done, 200)));
      assert.equal(await e.doc.evaluate(() => window.__hermiteTitles), writes, 'no button event titled');
      assert.equal(await e.title(), '100 100');
      assert.equal(await pressed(e, '#grip'), 'true');
      await e.key('Escape');
    });

    test('Tab from the last Move button out of the page ends the pick-up', {skip: name === 'webkit' &&
         'WebKitGTK\'s MiniBrowser keeps the focus in the page: Tab from its last control goes to its first'}, async () => {
      const e = await open();
      await click(e, 'left', 100, 100);
      await pressMove(e, 1);
      await e.doc.focus(moveButton(1));
      await e.key('Tab');
      await waitUntil(async () => (await pressed(e, moveButton(1))) === 'false', {what: 'the pick-up ended'});
      assert.equal(await status(e), 'Point 1 stays at 100, 100: the move is cancelled.');
    });

    // Each rule of the one-pointer code, where a line of it could go wrong.
    test('after the grip\'s put-down, a hover on a point highlights it and a drag from it moves it', async () => {
      const e = await open();
      await click(e, 'left', 100, 100);
      const grip = await gripCentre(e);
      await leftClickAt(e, ...grip);
      await picked(e);
      await leftClickAt(e, grip[0] - 40, grip[1] - 30);
      await waitUntil(async () => (await sizeOf(e))[0] === 600, {what: 'the corner put down'});
      await e.locate();
      await e.move(100, 100);
      // The editor's grey square about the point (its grey, give or take a level).
      await e.waitFrame((f) => {
        let grey = 0;
        for (let y = 90; y <= 110; ++y) {
          for (let x = 90; x <= 110; ++x) {
            const [r, g, b] = f.rgb.subarray((y * f.width + x) * 3, (y * f.width + x) * 3 + 3);
            if (r === g && g === b && Math.abs(r - 128) <= 1) ++grey;
          }
        }
        return grey >= 40;  // its outline, 21 by 20
      }, 'the grey square on the point');
      await e.press('left');
      await e.move(150, 130);
      await e.move(200, 160);
      await e.release('left');
      await e.waitTitle('200 160');
      await e.doc.evaluate(() => { document.getElementById('points').open = true; });
      await waitUntil(async () => (await listed(e)).length === 1, {what: 'the list'});
      assert.deepEqual(await listed(e), ['Point 1: 200, 160'], 'the point moved, none placed');
    });

    test('a grip drag that comes back to within 4 pixels of where it began is a drag', async () => {
      const e = await open();
      const [x, y] = await gripCentre(e);
      await e.page.mouse.move(x, y);
      await e.page.mouse.down();
      await e.page.mouse.move(x - 20, y - 20);
      await e.page.mouse.move(x - 40, y - 40);
      await e.page.mouse.move(x - 3, y);
      await e.page.mouse.up();
      await waitUntil(async () => (await sizeOf(e))[0] === 637, {what: 'the area 3 pixels narrower'});
      await e.doc.evaluate(() => new Promise((done) => setTimeout(done, 100)));
      assert.equal(await pressed(e, '#grip'), 'false', 'nothing picked up');
      assert.deepEqual(await sizeOf(e), [637, 480]);
    });

    test('the grip clicked again a few pixels off its first click, still on it, cancels', async () => {
      const e = await open();
      const [x, y] = await gripCentre(e);
      await leftClickAt(e, x - 4, y - 4);
      await picked(e);
      await leftClickAt(e, x + 5, y + 5);
      await waitUntil(async () => (await pressed(e, '#grip')) === 'false', {what: 'the pick-up over'});
      assert.deepEqual(await sizeOf(e), [640, 480]);
      assert.equal(await status(e), 'The drawing area keeps its size, 640 by 480 pixels.');
    });

    test('a Move picked up, a click on the page\'s background, then its Move button again: the pick-up ends', async () => {
      const e = await open();
      await click(e, 'left', 100, 100);
      await pressMove(e, 1);
      const area = await e.locate();
      await leftClickAt(e, Math.round(area.x + area.width + 100), Math.round(area.y + 100));
      assert.equal(await pressed(e, moveButton(1)), 'true', 'a click off the area leaves it waiting');
      await clickOn(e, moveButton(1));
      await waitUntil(async () => (await pressed(e, moveButton(1))) === 'false', {what: 'the pick-up ended'});
      assert.equal(await status(e), 'Point 1 stays at 100, 100: the move is cancelled.');
      await click(e, 'left', 300, 300);
      await waitUntil(async () => (await listed(e)).length === 2, {what: 'a point placed'});
      assert.deepEqual(await listed(e), ['Point 1: 100, 100', 'Point 2: 300, 300']);
    });

    test('a press on the Menu button slid off and let go opens nothing; the next click on it opens the menu', async () => {
      const e = await open();
      const at = await centreOf(e, '#menu-button');
      await e.page.mouse.move(Math.round(at.x), Math.round(at.y));
      await e.page.mouse.down();
      await e.page.mouse.move(Math.round(at.x) - 60, Math.round(at.y) + 80);
      await e.page.mouse.up();
      await e.doc.evaluate(() => new Promise((done) => setTimeout(done, 100)));
      assert.equal(await e.menuOpen(), false, 'slid off: no menu');
      await clickOn(e, '#menu-button');
      await waitUntil(() => e.menuOpen(), {what: 'the menu opened by the next click'});
      await e.key('Escape');
    });

    test('embed.html opened alone: after each Move the Points button shows the list again', async () => {
      const e = await open('embed.html', {width: 640, height: 480 + EMBED_CHROME});
      await click(e, 'left', 100, 100);
      for (const [x, y] of [[200, 200], [300, 150]]) {
        await pressMove(e, 1);
        await clickIn(e, x, y);
        await waitUntil(async () => (await status(e)) === `Point 1 dropped at ${x}, ${y}.`, {what: 'point 1 dropped'});
      }
      await openPoints(e);
      assert.deepEqual(await listed(e), ['Point 1: 300, 150']);
    });

    // After a put-down, by the mouse: the cursor is the drawing area's own
    // again, and no keyboard ring shows.
    const PUT_DOWNS = [
      ['a Move', async (e) => {
        await click(e, 'left', 100, 100);
        await pressMove(e, 1);
        await clickIn(e, 250, 200);
        await waitUntil(async () => (await status(e)) === 'Point 1 dropped at 250, 200.', {what: 'point 1 dropped'});
      }],
      ['the grip', async (e) => {
        const grip = await gripCentre(e);
        await leftClickAt(e, ...grip);
        await picked(e);
        await leftClickAt(e, grip[0] - 40, grip[1] - 40);
        await waitUntil(async () => (await pressed(e, '#grip')) === 'false', {what: 'the corner put down'});
      }],
    ];
    for (const [what, putDown] of PUT_DOWNS) {
      test(`after ${what}'s put-down the drawing area's cursor is its own and no keyboard ring shows`, async () => {
        const e = await open();
        const cursor = () => e.doc.evaluate(() => getComputedStyle(document.getElementById('canvas')).cursor);
        assert.equal(await cursor(), 'crosshair');
        await putDown(e);
        assert.equal(await cursor(), 'crosshair');
        assert.equal(await e.doc.evaluate(() => document.getElementById('pointer').hidden), true, 'no keyboard ring');
      });
    }
  });
}
