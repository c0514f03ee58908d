// The page without a mouse: the keyboard pointer and its keys, the status
// line that says what each action did, the points as text, and what a
// screen reader finds in the accessibility tree. The keys are the
// browser's real key events; the keyboard's session must give the mouse's
// titles and frames, pixel for pixel, in the same browser.
import assert from 'node:assert/strict';
import {after, afterEach, before, describe, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch, WEBKIT_CANNOT} from './lib/browsers.mjs';
import {BLACK, colourAt, count, CURVE_RED, greySquareAround, POLYGON_GREEN, SELECTION_GREY, squareAt, WHITE}
  from './lib/frames.mjs';
import {EditorPage, waitUntil} from './lib/page.mjs';
import {generator, keyboardModel} from './lib/keyboard_model.mjs';
import {click, HUNDRED_POINTS, titleFor} from './lib/session.mjs';

const SITE = process.env.HERMITE_WEB_SITE;

let server;
before(async () => {
  assert.ok(SITE, 'HERMITE_WEB_SITE must be set: run through scripts/web.sh');
  server = await serve(SITE);
});
after(() => server.close());

// A list item's own words, without the object character that stands for
// the button inside it.
const itemText = (node) => node.text.replace(/\uFFFC/g, '').trim();
// What the page shows a screen reader and a sighted keyboard user.
const status = (e) => e.doc.$eval('#status', (s) => s.textContent);
// The points section, opened as a reader opens it.
const pointsList = (e) => e.doc.evaluate(async () => {
  const points = document.getElementById('points');
  if (!points.open) {
    const opened = new Promise((done) => points.addEventListener('toggle', done, {once: true}));
    points.open = true;
    await opened;
  }
  return [document.getElementById('points-curve').textContent,
          ...Array.from(document.querySelectorAll('#points-list li .point-line'), (item) => item.textContent)];
});
const marker = (e) => e.doc.evaluate(() => {
  const m = document.getElementById('pointer');
  return m.hidden ? null : [parseFloat(m.style.left) - 0.5, parseFloat(m.style.top) - 0.5];
});
const focused = (e) => e.doc.evaluate(() => document.activeElement && (document.activeElement.id ||
                                                                      document.activeElement.tagName));

// The keyboard's gestures, from where the test knows the keyboard pointer
// to be (`e.keyAt`, kept up to date here and checked against the marker).
async function withShift(e, key) {
  await e.page.keyboard.down('Shift');
  await e.key(key);
  await e.page.keyboard.up('Shift');
}

// Arrows to (x, y): steps of 10, then of 1 with Shift; across first, then down or up.
async function goTo(e, x, y) {
  for (const [delta, less, more] of [[x - e.keyAt[0], 'ArrowLeft', 'ArrowRight'], [y - e.keyAt[1], 'ArrowUp', 'ArrowDown']]) {
    const key = delta < 0 ? less : more;
    for (let n = Math.floor(Math.abs(delta) / 10); n > 0; --n) await e.key(key);
    for (let n = Math.abs(delta) % 10; n > 0; --n) await withShift(e, key);
  }
  e.keyAt = [x, y];
  assert.deepEqual(await marker(e), e.keyAt, 'the marker shows the keyboard pointer');
}

async function menuByKey(e, index, key = e.menuKey) {
  if (key === 'ContextMenu') {
    await e.key('ContextMenu');
  } else {
    await withShift(e, 'F10');
  }
  await waitUntil(() => e.menuOpen(), {what: 'the menu from the keyboard'});
  for (let n = 0; n < index; ++n) await e.key('ArrowDown');
  await e.key('Enter');
  await waitUntil(async () => !(await e.menuOpen()), {what: 'the menu to close'});
}

// The mouse's gestures for the same steps.
async function mouseMenu(e, index, x, y) {
  await e.move(x, y);
  await e.press('right');
  const item = await e.menuItem(index);
  await e.move(item.x, item.y);
  await e.release('right');  // over the item: chosen, and the editor sees no button
  await waitUntil(async () => !(await e.menuOpen()), {what: 'the menu to close'});
}

async function mouseDrag(e, path) {
  await e.move(...path[0]);
  await e.titled(titleFor(...path[0]), () => e.press('left'));
  for (const at of path.slice(1)) await e.move(...at);
  await e.titled(titleFor(...path[path.length - 1]), () => e.release('left'));
}

const FIVE_POINTS = [[100, 100], [300, 100], [300, 300], [120, 380], [500, 240]];
const placeByKey = (x, y) => async (e) => {
  await goTo(e, x, y);
  await e.key('Enter');
  await e.waitTitle(titleFor(x, y));
};

// Each step: what it does, by keys, by the mouse, and the status line the
// keys leave.
const SESSION = [
  ['Tab into the drawing area', async (e) => {
    await e.doc.evaluate(() => document.activeElement && document.activeElement.blur());
    await e.key('Tab');
    assert.equal(await focused(e), 'canvas', 'Tab reaches the drawing area first');
    e.keyAt = [320, 240];
    assert.deepEqual(await marker(e), e.keyAt, 'the keyboard pointer starts at the centre');
  }, async () => {}, 'Keyboard pointer at 320, 240.'],
  ...FIVE_POINTS.map(([x, y], i) => [`place point ${i + 1} at (${x}, ${y})`, placeByKey(x, y),
    (e) => click(e, 'left', x, y), `Point ${i + 1} placed at ${x}, ${y}.`]),
  ['pick up point 3', async (e) => {
    await goTo(e, 300, 300);
    await e.key(' ');
    await e.waitTitle('300 300');
  }, (e) => e.move(300, 300).then(() => e.press('left')).then(() => e.waitTitle('300 300')),
  'Point 3 picked up at 300, 300.'],
  ['move it to (400, 220) and drop it', async (e) => {
    await goTo(e, 400, 220);
    await e.key('Enter');
    await e.waitTitle('400 220');
  }, async (e) => {
    await e.move(350, 260);
    await e.move(400, 220);
    await e.release('left');
    await e.waitTitle('400 220');
  }, 'Point 3 dropped at 400, 220.'],
  ['"Hermite" from the menu, opened by the menu key', (e) => menuByKey(e, 0),
    (e) => mouseMenu(e, 0, 400, 220), 'Hermite: a curve through 5 points.'],
  ['Page Down onto point 4', async (e) => {
    await e.key('PageDown');
    e.keyAt = [120, 380];
  }, (e) => e.move(120, 380), 'On point 4 of 5, at 120, 380.'],
  ['Page Down twice, onto point 1', async (e) => {
    await e.key('PageDown');
    await e.key('PageDown');
    e.keyAt = [100, 100];
  }, (e) => e.move(100, 100), 'On point 1 of 5, at 100, 100.'],
  ['Page Up onto point 5', async (e) => {
    await e.key('PageUp');
    e.keyAt = [500, 240];
  }, (e) => e.move(500, 240), 'On point 5 of 5, at 500, 240.'],
  ['pick up point 5, move it, and put it back with Escape', async (e) => {
    await e.key('Enter');
    await goTo(e, 530, 262);
    await e.titled('500 240', () => e.key('Escape'));
    e.keyAt = [500, 240];
  }, (e) => mouseDrag(e, [[500, 240], [530, 262], [500, 240]]), 'Point 5 put back at 500, 240.'],
  ['"Clear" from the menu, opened by Shift+F10', (e) => menuByKey(e, 1, 'F10'),
    (e) => mouseMenu(e, 1, 500, 240), 'Clear: 5 points removed.'],
  ['Shift+arrow, then Space, places a point', async (e) => {
    await goTo(e, 499, 240);
    await e.key(' ');
    await e.waitTitle('499 240');
  }, (e) => click(e, 'left', 499, 240), 'Point 1 placed at 499, 240.'],
];

// The points list after the step of that name.
const LISTS = {
  '"Hermite" from the menu, opened by the menu key': ['5 points. The curve is shown.', 'Point 1: 100, 100',
    'Point 2: 300, 100', 'Point 3: 400, 220', 'Point 4: 120, 380', 'Point 5: 500, 240'],
  '"Clear" from the menu, opened by Shift+F10': ['No points. No curve.'],
  'Shift+arrow, then Space, places a point': ['1 point. No curve.', 'Point 1: 499, 240'],
};

const sameFrame = (a, b) => a.width === b.width && a.height === b.height && a.rgb.equals(b.rgb);

// WCAG's contrast ratio of two 8-bit sRGB colours.
function contrast(a, b) {
  const luminance = (c) => {
    const [r, g, bl] = c.map((v) => {
      const s = v / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
}

for (const name of BROWSERS) {
  describe(name, () => {
    let browser;
    const pages = [];
    before(async () => {
      browser = await launch(name, {accessibility: true});
    });
    after(async () => {
      await browser.close();
    });
    const open = async (options) => {
      const e = await EditorPage.open(browser, urlOf(server), options);
      e.menuKey = name === 'firefox' ? 'F10' : 'ContextMenu';  // Firefox's automation has no menu key
      pages.push(e);
      // The pointer off the drawing area, wherever the last page left it,
      // so that the keyboard pointer starts where no mouse has been.
      await e.page.mouse.move(5, 5);
      return e;
    };
    // A page whose drawing area has the keys, the pointer at the centre.
    const openByKeys = async () => {
      const e = await open();
      await e.page.focus('#canvas');
      e.keyAt = [320, 240];
      assert.deepEqual(await marker(e), e.keyAt);
      return e;
    };
    // Then a point placed at the centre and picked up by keys from 330, 240.
    const pointPickedUpByKeys = async () => {
      const e = await openByKeys();
      await e.titled('320 240', () => e.key('Enter'));
      await e.key('ArrowRight');
      await e.titled('330 240', () => e.key('Enter'));
      return e;
    };
    // Nothing reached its console, nothing was thrown or refused.
    const finish = async (e) => {
      pages.splice(pages.indexOf(e), 1);
      try {
        assert.deepEqual(e.console, [], 'the console stays empty');
        assert.deepEqual(e.errors, [], 'nothing is thrown');
        assert.deepEqual(await e.violations(), [], 'no Content-Security-Policy violation');
      } finally {
        await e.close();
      }
    };
    afterEach(async () => {
      for (const e of [...pages]) await finish(e);
    });

    test('the session by keys alone gives the mouse\'s titles and frames, and says each step', async (t) => {
      // The mouse's session first, in a page of its own.
      const byMouse = await open();
      await byMouse.move(630, 470);  // a mouse resting in a corner, as the keys' pointer starts with none
      const expected = [];
      for (const [what, , mouse] of SESSION) {
        await mouse(byMouse);
        expected.push({title: await byMouse.title(), frame: await byMouse.settledFrame()});
      }
      await finish(byMouse);  // one page at a time, as WebKit has one window
      const byKeys = await open();
      for (const [index, [what, keys, , said]] of SESSION.entries()) {
        await keys(byKeys).catch((error) => {
          error.message = `${what}, by keys: ${error.message}`;
          throw error;
        });
        const frame = await byKeys.settledFrame();
        assert.equal(await byKeys.title(), expected[index].title, `${what}: the title`);
        assert.ok(sameFrame(frame, expected[index].frame), `${what}: the frame, pixel for pixel`);
        assert.equal(await status(byKeys), said, `${what}: the status line`);
        if (LISTS[what]) assert.deepEqual(await pointsList(byKeys), LISTS[what], `${what}: the points list`);
        t.diagnostic(`${what}: "${await byKeys.title()}", ${said || '(nothing said)'}`);
      }
      assert.equal(await focused(byKeys), 'canvas', 'the focus stayed on the drawing area');
    });

    test('the mouse\'s actions are said too, and a burst of drag keys once it stops', async () => {
      const e = await open();
      await click(e, 'left', 200, 200);
      assert.equal(await status(e), 'Point 1 placed at 200, 200.');
      await e.move(205, 203);
      await waitUntil(async () => (await status(e)) === 'On point 1 of 1, at 200, 200.', {what: 'the hover said'});
      await e.press('left');
      assert.equal(await status(e), 'Point 1 picked up at 200, 200.');
      await e.move(250, 230);
      await waitUntil(async () => (await status(e)) === 'Point 1 moved to 250, 230.', {what: 'the move said'});
      await e.release('left');
      assert.equal(await status(e), 'Point 1 dropped at 250, 230.');
      // By keys: the moves are said after the last one only.
      await e.page.focus('#canvas');
      e.keyAt = [250, 230];
      await e.key('Enter');
      assert.equal(await status(e), 'Point 1 picked up at 250, 230.');
      for (let n = 0; n < 5; ++n) await e.key('ArrowRight');
      await waitUntil(async () => (await status(e)) === 'Point 1 moved to 300, 230.', {what: 'the burst said'});
      await e.key('Enter');
      assert.equal(await status(e), 'Point 1 dropped at 300, 230.');
      await e.waitFrame((f) => squareAt(f, 300, 230) && greySquareAround(f, 300, 230), 'the point at (300, 230)');
      // "Hermite" with one point.
      await mouseMenu(e, 0, 400, 400);
      assert.equal(await status(e), 'Hermite: the curve shows once there are at least two points.');
      assert.deepEqual(await pointsList(e), ['1 point. The curve shows once there are at least two points.',
                                             'Point 1: 300, 230']);
      // "Clear" by keys while the point is highlighted: as with the mouse, a
      // click before the pointer moves places nothing, and that is said.
      await e.page.focus('#canvas');
      await e.key('PageDown');
      assert.equal(await status(e), 'On point 1 of 1, at 300, 230.');
      await menuByKey(e, 1);
      assert.equal(await status(e), 'Clear: 1 point removed.');
      await e.titled('300 230', () => e.key('Enter'));
      assert.equal(await status(e), 'No point placed: move the pointer first.');
      assert.deepEqual(await pointsList(e), ['No points. No curve.']);
    });

    test('the 101st point placed by key is refused, and the status says so', async () => {
      const e = await open();
      for (const [x, y] of HUNDRED_POINTS) await click(e, 'left', x, y);
      assert.equal(await status(e), 'Point 100 placed at 40, 444.');
      await e.page.focus('#canvas');
      e.keyAt = [40, 444];
      await goTo(e, 40, 470);
      await e.key('Enter');
      await e.waitTitle('40 470');
      assert.equal(await status(e), 'No point placed: the editor holds at most 100 points.');
      const list = await pointsList(e);
      assert.equal(list.length, 101);
      assert.equal(list[0], '100 points. No curve.');
      assert.ok(!squareAt(await e.settledFrame(), 40, 470), 'nothing drawn there');
    });

    test('Tab and Shift+Tab leave the drawing area, a held point too; Ctrl, Alt and Meta keys stay the browser\'s',
         async () => {
      const e = await open();
      // A point held by the keys is let go where it is when the focus leaves.
      await e.page.focus('#canvas');
      e.keyAt = [320, 240];
      await e.key('Enter');
      await e.key('ArrowRight');  // onto the point: highlighted
      e.keyAt = [330, 240];
      await e.key('Enter');
      await e.waitTitle('330 240');
      assert.equal(await status(e), 'Point 1 picked up at 320, 240.');
      await e.key('ArrowDown');
      await e.key('Tab');
      await e.waitTitle('330 250');
      assert.equal(await status(e), 'Point 1 dropped at 330, 250.');
      assert.equal(await focused(e), 'grip', 'Tab goes on to the grip');
      assert.equal(await marker(e), null, 'the marker goes with the focus');
      await withShift(e, 'Tab');
      assert.equal(await focused(e), 'canvas');
      assert.deepEqual(await marker(e), [330, 250], 'and comes back with it');
      // With a modifier, no key reaches the editor, and none is taken from the browser.
      await e.doc.evaluate(() => {
        window.__keys = [];
        window.addEventListener('keydown', (event) => window.__keys.push(
            [event.key, event.defaultPrevented, event.ctrlKey || event.altKey || event.metaKey]));
      });
      const title = await e.title();
      const said = await status(e);
      for (const modifier of ['Control', 'Alt', 'Meta']) {
        for (const key of ['ArrowLeft', 'ArrowDown', 'Enter', ' ']) {
          await e.page.keyboard.down(modifier);
          await e.key(key);
          await e.page.keyboard.up(modifier);
        }
      }
      const keys = (await e.doc.evaluate(() => window.__keys))
        .filter(([key]) => !['Control', 'Alt', 'Meta', 'Shift', 'OS', 'Super', 'Hyper'].includes(key));
      assert.deepEqual(keys.map(([key]) => key), Array(3).fill(['ArrowLeft', 'ArrowDown', 'Enter', ' ']).flat(),
                       'every key reached the page');
      assert.ok(keys.every(([, , modified]) => modified), 'each with its modifier');
      assert.equal(keys.filter(([, prevented]) => prevented).length, 0, 'no key with Ctrl, Alt or Meta is taken from the browser');
      assert.equal(await e.title(), title, 'nor clicks');
      assert.equal(await status(e), said, 'nor moves or places anything');
      assert.deepEqual(await marker(e), [330, 250], 'nor moves the keyboard pointer');
      await withShift(e, 'Tab');
      assert.notEqual(await focused(e), 'canvas', 'Shift+Tab goes back out');
    });

    test('the keyboard pointer starts where the mouse last was, keeps inside the area, and opens the menu there',
         async () => {
      const e = await open();
      await e.move(600, 30);
      await e.page.focus('#canvas');
      assert.deepEqual(await marker(e), [600, 30]);
      for (let n = 0; n < 5; ++n) await e.key('ArrowRight');
      for (let n = 0; n < 5; ++n) await e.key('ArrowUp');
      assert.deepEqual(await marker(e), [639, 0], 'it stops at the edges');
      await e.key('Enter');
      await e.waitTitle('639 0');
      // Far from the resting mouse, the menu opens at the keys' pointer:
      // its corner there, as it fits right of and below it.
      e.keyAt = [639, 0];
      await goTo(e, 100, 300);
      await withShift(e, 'F10');
      await e.menuItem(0);
      const corner = await e.doc.evaluate(() => {
        const menu = document.getElementById('menu').getBoundingClientRect();
        const canvas = document.getElementById('canvas').getBoundingClientRect();
        return [menu.left - canvas.left, menu.top - canvas.top];
      });
      assert.deepEqual(corner, [100, 300], 'the menu opens at the keyboard pointer');
      await e.key('Escape');
      await waitUntil(async () => (await marker(e)) !== null, {what: 'the marker back with the focus'});
      // Back from the menu, the area is described without its keys, which a
      // screen reader said on the way in, until the focus leaves it.
      const described = () => e.doc.evaluate(() => document.getElementById('canvas').getAttribute('aria-describedby'));
      assert.equal(await described(), null, 'back from the menu, the keys are not said again');
      await e.doc.evaluate(() => document.getElementById('canvas').blur());
      assert.equal(await described(), 'keys', 'and they are once the focus has left');
      await e.page.focus('#canvas');
      // A mouse press hands the area back to the mouse: no marker.
      await click(e, 'left', 100, 100);
      assert.equal(await marker(e), null);
    });

    test('the marker stands out against every colour the editor draws (3:1 at least)', async (t) => {
      const e = await open();
      for (const [x, y] of [[100, 100], [300, 100], [300, 300]]) await click(e, 'left', x, y);
      await mouseMenu(e, 0, 500, 400);
      await e.page.focus('#canvas');
      e.keyAt = [500, 400];
      // The curve's second segment bulges to (325, 200); the polygon runs down x = 300.
      const places = [
        ['white', WHITE, 450, 400],
        ['black', BLACK, 106, 100],  // its ring across the point's square
        ['grey', SELECTION_GREY, 300, 100],  // on a point: its grey square around
        ['green', POLYGON_GREEN, 300, 200],
        ['red', CURVE_RED, 325, 200],
      ];
      for (const [what, colour, x, y] of places) {
        await goTo(e, x, y);
        const drawn = await e.settledFrame();
        const seen = await e.view();
        let over = 0;
        let clear = 0;
        for (let py = 0; py < drawn.height; ++py) {
          for (let px = 0; px < drawn.width; ++px) {
            const under = colourAt(drawn, px, py);
            const mine = colourAt(seen, px, py);
            if (mine.every((v, i) => v === under[i]) || count(drawn, colour, px, py, px, py) === 0) continue;
            ++over;
            if (contrast(mine, under) >= 3) ++clear;
          }
        }
        t.diagnostic(`${what}: ${clear} of ${over} marker pixels over it at 3:1 or more`);
        assert.ok(over >= 4 && clear / over >= 0.6, `the marker over ${what}: ${clear} of ${over} pixels at 3:1`);
      }
    });

    test('a right click opens the editor\'s menu only: every contextmenu event is cancelled, and "Hermite" works',
         async () => {
      const e = await open();
      for (const [x, y] of [[100, 100], [200, 100], [200, 200]]) await click(e, 'left', x, y);
      await e.doc.evaluate(() => {
        window.__menus = [];
        document.addEventListener('contextmenu', (event) => window.__menus.push(event.defaultPrevented));
      });
      const address = await e.page.url();
      await e.move(300, 150);
      await e.press('right');
      await e.release('right');
      const item = await e.menuItem(0);
      const menus = await e.doc.evaluate(() => window.__menus);
      assert.ok(menus.length >= 1 && menus.every((cancelled) => cancelled), `contextmenu events: ${menus}`);
      await e.move(item.x, item.y);
      await e.press('left');
      await e.release('left');
      await e.waitTitle(titleFor(item.x, item.y));
      await e.waitFrame((f) => count(f, CURVE_RED) > 50, 'the curve');
      assert.equal(await e.page.url(), address, 'still on the editor');
      assert.deepEqual(await e.doc.evaluate(() => window.__menus.every((cancelled) => cancelled)), true);
    });

    test('at random, the keys and resizes keep the keyboard pointer and the editor together', async (t) => {
      const seed = Number(process.env.HERMITE_WEB_KEYS_SEED || 20261217);
      const random = generator(seed);
      t.diagnostic(`seed ${seed} (HERMITE_WEB_KEYS_SEED replays it)`);
      const e = await openByKeys();
      const area = [640, 480];
      const keys = keyboardModel(e, () => area);
      const title = (at) => { e.expectedTitle = titleFor(at[0], at[1]); };
      const actions = [
        [4, async () => keys.arrows(random.pick(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']),
                                    random.int(1, 40), random.next() < 0.3)],
        [3, async () => keys.activate(random.pick(['Enter', ' ']), 'on a key', title)],
        [3, async () => keys.page(random.pick(['PageDown', 'PageUp']), title)],
        [2, async () => {  // the grip's keys, then back to the drawing area
          // Often to just past the keyboard pointer, which the smaller area
          // must then keep, with a point it may be on; else back to the
          // full size, or a few steps.
          const at = await keys.shown('before a resize');
          let goal = [...area];
          const kind = random.next();
          if (kind < 0.5) {
            const axis = random.int(0, 1);
            goal[axis] = Math.max([200, 150][axis], Math.floor((at[axis] - random.int(5, 30)) / 10) * 10);
          } else if (kind < 0.7) {
            goal = [640, 480];
          } else {
            for (let i = random.int(1, 4); i > 0; --i) goal[random.int(0, 1)] += random.pick([-10, 10]);
          }
          goal[0] = Math.max(200, Math.min(640, goal[0]));
          goal[1] = Math.max(150, Math.min(480, goal[1]));
          await e.page.focus('#grip');
          for (; area[0] > goal[0]; area[0] -= 10) await e.key('ArrowLeft');
          for (; area[0] < goal[0]; area[0] += 10) await e.key('ArrowRight');
          for (; area[1] > goal[1]; area[1] -= 10) await e.key('ArrowUp');
          for (; area[1] < goal[1]; area[1] += 10) await e.key('ArrowDown');
          await e.page.focus('#canvas');
          await keys.activate(random.pick(['Enter', ' ']), 'after a resize', title);
        }],
      ];
      const total = actions.reduce((sum, [weight]) => sum + weight, 0);
      for (let step = 0; step < (name === 'webkit' ? 60 : 120); ++step) {
        let r = random.next() * total;
        const [, action] = actions.find(([weight]) => (r -= weight) < 0) || actions[0];
        await action();
        if (e.expectedTitle) assert.equal(await e.title(), e.expectedTitle, `the title after step ${step}`);
      }
      t.diagnostic(`${(await keys.points()).length} points placed; the area ${area.join(' x ')}`);
    });

    test('the edges hold the keyboard pointer, and a point carried to them', async () => {
      const e = await openByKeys();
      await withShift(e, 'ArrowLeft');
      for (let n = 0; n < 32; ++n) await e.key('ArrowLeft');
      assert.deepEqual(await marker(e), [0, 240], 'the left edge');
      for (let n = 0; n < 25; ++n) await e.key('ArrowDown');
      assert.deepEqual(await marker(e), [0, 479], 'the bottom edge');
      e.keyAt = [0, 479];
      await goTo(e, 50, 240);
      await e.titled('50 240', () => e.key('Enter'));
      await withShift(e, 'ArrowRight');
      await e.titled('51 240', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 1 picked up at 50, 240.');
      for (let n = 0; n < 6; ++n) await e.key('ArrowLeft');
      await e.titled('0 240', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 1 dropped at 0, 240.');
      assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 0, 240']);
    });

    test('Page Up and Page Down land on a point and highlight it: right after placing, from no point, ' +
         'on coincident points and on a point off the area', async () => {
      const e = await openByKeys();
      await e.titled('320 240', () => e.key('Enter'));
      for (let n = 0; n < 5; ++n) await e.key('ArrowRight');
      await e.titled('370 240', () => e.key('Enter'));
      // Onto the point already under the keyboard pointer: the last, from none.
      await e.key('PageUp');
      assert.equal(await status(e), 'On point 2 of 2, at 370, 240.');
      await e.titled('370 240', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 2 picked up at 370, 240.');
      await e.titled('370 240', () => e.key('Enter'));
      assert.deepEqual(await pointsList(e), ['2 points. No curve.', 'Point 1: 320, 240', 'Point 2: 370, 240']);
      // From a place with no point, Page Up goes to the last and Page Down to the first.
      e.keyAt = [370, 240];
      await goTo(e, 370, 400);
      await e.key('PageUp');
      assert.equal(await status(e), 'On point 2 of 2, at 370, 240.');
      e.keyAt = [370, 240];
      await goTo(e, 370, 400);
      await e.key('PageDown');
      assert.equal(await status(e), 'On point 1 of 2, at 320, 240.');
      // Point 3 dragged onto point 1: the keys go to it, and say that the
      // editor picks up point 1 there, as it does for the mouse.
      e.keyAt = [320, 240];
      await goTo(e, 320, 100);
      await e.titled('320 100', () => e.key('Enter'));
      await withShift(e, 'ArrowRight');
      await e.key('Enter');
      e.keyAt = [321, 100];
      await goTo(e, 320, 240);
      await e.titled('320 240', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 3 dropped at 320, 240.');
      await e.key('PageDown');  // from point 3, where the keys left the pointer: point 1
      assert.equal(await status(e), 'On point 1 of 3, at 320, 240.');
      await e.key('PageDown');
      assert.equal(await status(e), 'On point 2 of 3, at 370, 240.');
      await e.key('PageDown');
      assert.equal(await status(e), 'On point 3 of 3, at 320, 240; point 1 is also here, and a click picks it up instead.');
      await e.key('PageDown');
      assert.equal(await status(e), 'On point 1 of 3, at 320, 240.', 'on past the coincident point');
      // A point the mouse dragged off the area: the keys go as near as they
      // can, say so, and go on past it.
      await e.move(370, 240);
      await e.press('left');
      await e.move(200, 300);
      await e.move(-30, 520);
      await e.titled('-30 520', () => e.release('left'));
      await e.page.focus('#canvas');
      await e.key('PageDown');
      await e.key('PageDown');
      assert.equal(await status(e), 'On point 2 of 3, at -30, 520, outside the drawing area.');
      assert.deepEqual(await marker(e), [0, 479]);
      await e.key('PageDown');
      assert.equal(await status(e), 'On point 3 of 3, at 320, 240; point 1 is also here, and a click picks it up instead.');
      await e.key('PageUp');
      await e.key('PageUp');
      assert.equal(await status(e), 'On point 1 of 3, at 320, 240.');
    });

    test('a smaller area keeps the keyboard pointer in it and tells the editor; so does the first Tab in',
         async () => {
      const e = await open();
      await e.move(639, 479);
      await e.page.focus('#canvas');
      assert.deepEqual(await marker(e), [639, 479], 'the keys start where the mouse was');
      await e.titled('639 479', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 1 placed at 639, 479.');
      await e.key('ArrowLeft');
      await e.key('ArrowRight');
      await waitUntil(async () => (await status(e)) === 'Keyboard pointer at 639, 479, on point 1 of 1.',
                      {what: 'the point highlighted, said once the arrows stop'});
      await e.page.mouse.move(5, 5);  // off the drawing area
      // The view narrowed until the area is 482 wide: the marker moves in
      // with it, and the editor hears of the move.
      const areaWidth = () => e.doc.$eval('#canvas', (c) => c.getBoundingClientRect().width);
      let view = 1000;
      for (let tries = 0; tries < 8 && (await areaWidth()) !== 482; ++tries) {  // the margins change with the view
        view -= (await areaWidth()) - 482;
        await e.page.setViewport({width: view, height: 800});
        await waitUntil(async () => (await e.doc.evaluate(() => innerWidth)) === view, {what: 'the view resized'});
        await e.settledFrame();  // the resize event has fitted the area
      }
      assert.equal(await areaWidth(), 482);
      await waitUntil(async () => JSON.stringify(await marker(e)) === '[481,479]', {what: 'the marker kept inside'});
      // The editor heard of the move at the resize itself, before any key:
      // the point it highlighted is no longer under the pointer.
      assert.equal(await e.doc.evaluate(() => HEAPF64[(_webEditorState() >> 3) + 1]), -1, 'point 1 no longer highlighted');
      await e.locate();
      await e.titled('481 479', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 2 placed at 481, 479.', 'Enter acts where the marker is');
      // The point the narrower area left outside is listed so.
      assert.deepEqual(await pointsList(e), ['2 points. No curve.', 'Point 1: 639, 479, outside the drawing area',
                                             'Point 2: 481, 479']);
    });

    test('"Clear" by keys, then Enter on the highlighted point before the next frame, holds nothing', async () => {
      const e = await openByKeys();
      await e.titled('320 240', () => e.key('Enter'));
      await e.key('ArrowRight');  // onto the point
      await e.key('ArrowLeft');
      await waitUntil(async () => (await status(e)) === 'Keyboard pointer at 320, 240, on point 1 of 1.',
                      {what: 'the point under the pointer, said once the arrows stop'});
      // The menu's "Clear" and Enter in one task: no frame between them.
      await withShift(e, 'F10');
      await e.menuItem(1);
      await e.doc.evaluate(() => {
        document.querySelector('#menu [role=menuitem][data-value="3"]').click();
        document.getElementById('canvas').dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));
      });
      assert.equal(await status(e), 'No point placed: move the pointer first.');
      // The editor keeps its selection from before the clear, but the page
      // reads none: no point is stored.
      assert.deepEqual(await e.doc.evaluate(() => {
        const at = _webEditorState() >> 3;
        return [HEAPF64[at], HEAPF64[at + 1], HEAPF64[at + 2]];
      }), [0, -1, 0], 'no points; no stored selection; the stale one the editor keeps');
      // No button was left held: the keys hover and place again.
      await e.key('ArrowDown');
      await e.titled('320 250', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 1 placed at 320, 250.');
      await e.move(100, 100);  // the mouse hovers, it does not drag
      await e.move(320, 250);
      assert.equal(await status(e), 'On point 1 of 1, at 320, 250.');
      assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 320, 250']);
    });

    test('a point the keys hold is theirs: a mouse move passes it by, the menu key waits, a mouse press drops it first',
         async () => {
      const e = await pointPickedUpByKeys();
      assert.equal(await status(e), 'Point 1 picked up at 320, 240.');
      await e.move(100, 100);
      await e.move(120, 110);
      assert.deepEqual(await marker(e), [330, 240], 'the keyboard pointer stays');
      assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 320, 240'], 'the point stays');
      if (e.menuKey === 'ContextMenu') {
        await e.key('ContextMenu');
        assert.equal(await e.menuOpen(), false, 'no menu on the menu key while the keys hold a point');
      }
      await withShift(e, 'F10');
      assert.equal(await e.menuOpen(), false, 'no menu on Shift+F10 while the keys hold a point');
      await e.key('ArrowDown');
      assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 330, 250'], 'the keys still carry it');
      // A mouse press: the keys let go where they are, then the click is the
      // mouse's, which places on empty space when let go there.
      await e.press('left');
      await waitUntil(async () => (await status(e)) === 'Point 1 dropped at 330, 250.', {what: 'the keys\' point let go'});
      await e.titled('120 110', () => e.release('left'));
      assert.equal(await status(e), 'Point 2 placed at 120, 110.');
      assert.deepEqual(await pointsList(e), ['2 points. No curve.', 'Point 1: 330, 250', 'Point 2: 120, 110']);
      assert.equal(await marker(e), null, 'the mouse has the area');
    });

    test('a drag of the mouse\'s is the mouse\'s: the area\'s keys and the menu keys wait until it ends', async () => {
      const e = await open();
      await click(e, 'left', 200, 200);
      await e.page.focus('#canvas');  // the keys have the area too
      await e.move(205, 203);
      await e.titled('205 203', () => e.press('left'));
      assert.equal(await status(e), 'Point 1 picked up at 200, 200.');
      await e.move(250, 220);
      const menuKeys = e.menuKey === 'ContextMenu' ? [['ContextMenu'], ['Shift', 'F10']] : [['Shift', 'F10']];
      for (const keys of [['ArrowRight'], ['Enter'], [' '], ['PageDown'], ['PageUp'], ['Shift', 'ArrowDown'], ...menuKeys]) {
        if (keys.length === 2) {
          await withShift(e, keys[1]);
        } else {
          await e.key(keys[0]);
        }
        assert.equal(await e.menuOpen(), false, `no menu on ${keys.join('+')} while the mouse holds a point`);
        assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 250, 220'],
                         `${keys.join('+')} leaves the mouse's point where the mouse has it`);
      }
      await e.key('Escape');  // puts nothing back
      await e.move(260, 230);
      assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 260, 230'], 'the mouse still drags');
      await e.titled('260 230', () => e.release('left'));
      assert.equal(await status(e), 'Point 1 dropped at 260, 230.');
      await e.key('Escape');
      await e.move(400, 400);  // a plain move: no button held
      assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 260, 230'], 'the point stays dropped');
      // After the drag the keys act again.
      await e.key('PageDown');
      assert.equal(await status(e), 'On point 1 of 1, at 260, 230.');
    });

    test('the menu opened by the right button in the middle of a drag lets the drag go: a plain move then drags nothing',
         async () => {
      const e = await open();
      await click(e, 'left', 200, 200);
      await e.move(205, 203);
      await e.titled('205 203', () => e.press('left'));
      await e.move(250, 220);
      // The menu takes the held button as freeglut's does: its release is
      // the menu's, and the editor hears none. (Chromium's focus on the
      // press closes the menu again at once.)
      await e.press('right');
      await waitUntil(async () => (await status(e)) === 'Point 1 dropped at 250, 220.', {what: 'the drop said'});
      await e.release('right');
      await e.release('left');
      if (await e.menuOpen()) {
        await e.key('Escape');
        await waitUntil(async () => !(await e.menuOpen()), {what: 'the menu to close'});
      }
      await e.move(400, 400);
      await e.move(420, 410);
      assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 250, 220'], 'the point stays where it was let go');
      assert.equal(await e.title(), '205 203', 'the editor heard no release');
      // The next press is a click of its own.
      await e.titled('420 410', async () => {
        await e.press('left');
        await e.release('left');
      });
      assert.equal(await status(e), 'Point 2 placed at 420, 410.');
    });

    test('Tab out and back in onto a point the keys placed: the editor hears where the keys are, and Enter picks it up',
         async () => {
      const e = await open();
      await e.doc.evaluate(() => document.activeElement && document.activeElement.blur());
      await e.key('Tab');
      assert.equal(await focused(e), 'canvas');
      assert.deepEqual(await marker(e), [320, 240]);
      await e.titled('320 240', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 1 placed at 320, 240.');
      await e.key('Tab');
      assert.equal(await focused(e), 'grip');
      await withShift(e, 'Tab');
      assert.equal(await focused(e), 'canvas');
      assert.equal(await status(e), 'On point 1 of 1, at 320, 240.', 'coming back in is a hover where the keys are');
      await e.titled('320 240', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 1 picked up at 320, 240.', 'no second point on the first');
      await e.key('ArrowDown');
      await e.titled('320 250', () => e.key('Enter'));
      assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 320, 250']);
      // Out again, the mouse over another place and off: the keys come back
      // where the mouse last was in the area, and the editor hears of it.
      await e.key('Tab');
      await e.move(500, 100);
      await e.page.mouse.move(5, 5);
      await withShift(e, 'Tab');
      assert.deepEqual(await marker(e), [500, 100]);
      await e.titled('500 100', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 2 placed at 500, 100.');
    });

    test('a Page key in the same task as "Clear" goes to no point: the points are about to go', async () => {
      const e = await openByKeys();
      await e.titled('320 240', () => e.key('Enter'));
      for (let n = 0; n < 3; ++n) await e.key('ArrowDown');
      await e.titled('320 270', () => e.key('Enter'));
      await withShift(e, 'F10');
      await e.menuItem(1);
      for (const key of ['PageDown', 'PageUp']) {
        if (key === 'PageUp') {
          await withShift(e, 'F10');
          await e.menuItem(1);
        }
        await e.doc.evaluate((k) => {
          document.querySelector('#menu [role=menuitem][data-value="3"]').click();
          document.getElementById('canvas').dispatchEvent(new KeyboardEvent('keydown', {key: k, bubbles: true}));
        }, key);
        assert.match(await status(e), /^Clear: \d points? removed\.$/, `${key}: nothing said of a point`);
        assert.deepEqual(await marker(e), [320, 270], `${key}: the keyboard pointer stays`);
        await e.settledFrame();
        assert.deepEqual(await pointsList(e), ['No points. No curve.']);
      }
    });

    test('a point the keys hold: the Page keys leave it, steps carry it, and a smaller area drags it inward',
         async () => {
      const e = await pointPickedUpByKeys();
      assert.equal(await status(e), 'Point 1 picked up at 320, 240.');
      for (const key of ['PageDown', 'PageUp']) {
        await e.key(key);
        assert.equal(await status(e), 'Point 1 picked up at 320, 240.', `${key} says nothing while a point is held`);
        assert.deepEqual(await marker(e), [330, 240], `${key} leaves the keyboard pointer`);
      }
      assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 320, 240']);
      // Carried over several steps, the list follows each one.
      e.keyAt = [330, 240];
      for (const [x, y] of [[400, 240], [400, 300], [595, 300], [595, 420]]) {
        await goTo(e, x, y);
        assert.deepEqual(await pointsList(e), ['1 point. No curve.', `Point 1: ${x}, ${y}`], `carried to ${x}, ${y}`);
      }
      // The view narrows while it is held: the edge takes the keyboard
      // pointer in, and the point with it.
      const areaWidth = () => e.doc.$eval('#canvas', (c) => c.getBoundingClientRect().width);
      let view = 1000;
      for (let tries = 0; tries < 8 && (await areaWidth()) !== 502; ++tries) {
        view -= (await areaWidth()) - 502;
        await e.page.setViewport({width: view, height: 800});
        await waitUntil(async () => (await e.doc.evaluate(() => innerWidth)) === view, {what: 'the view resized'});
        await e.settledFrame();
      }
      assert.equal(await areaWidth(), 502);
      await waitUntil(async () => JSON.stringify(await marker(e)) === '[501,420]', {what: 'the marker kept inside'});
      assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 501, 420'], 'the point dragged inward');
      await e.locate();
      await e.titled('501 420', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 1 dropped at 501, 420.');
      await e.page.setViewport({width: 1000, height: 800});
    });

    test('Enter or Space held down places one point, and picks up and drops once', async () => {
      const e = await openByKeys();
      for (const key of ['Enter', ' ']) {
        await e.page.keyboard.down(key);
        for (let n = 0; n < 3; ++n) await e.page.keyboard.down(key);  // the key's own repeats
        await e.page.keyboard.up(key);
        await e.key('ArrowDown');
        await e.key('ArrowDown');
      }
      assert.deepEqual(await pointsList(e), ['2 points. No curve.', 'Point 1: 320, 240', 'Point 2: 320, 260']);
      await e.key('ArrowUp');  // onto point 2, at its box's lower edge
      await e.page.keyboard.down('Enter');
      for (let n = 0; n < 3; ++n) await e.page.keyboard.down('Enter');
      await e.page.keyboard.up('Enter');
      assert.equal(await status(e), 'Point 2 picked up at 320, 260.', 'picked up, not dropped by a repeat');
      await e.key('ArrowRight');
      await e.key('Enter');
      assert.deepEqual(await pointsList(e), ['2 points. No curve.', 'Point 1: 320, 240', 'Point 2: 330, 270']);
    });

    test('a touch leaves the keyboard pointer where it was, and the keys tell the editor where they are',
         {skip: name === 'webkit' && WEBKIT_CANNOT.touch}, async () => {
      const e = await openByKeys();
      await e.touchStart(200, 200);
      await e.touchEnd();
      await e.waitTitle('200 200');
      await e.page.focus('#canvas');
      assert.deepEqual(await marker(e), [320, 240], 'the keys stay where they were');
      await e.titled('320 240', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 2 placed at 320, 240.');
      await e.key('ArrowRight');
      assert.deepEqual(await marker(e), [330, 240]);
    });

    test('the first Tab in puts the keyboard pointer at the centre and tells the editor, which highlights a point there',
         {skip: name === 'webkit' && WEBKIT_CANNOT.touch}, async () => {
      const e = await open();
      await e.touchStart(320, 240);  // a point at the centre, with no keyboard pointer yet
      await e.touchEnd();
      await e.waitTitle('320 240');
      assert.equal(await marker(e), null, 'a touch shows no keyboard pointer');
      await e.doc.evaluate(() => document.activeElement.blur());
      await e.page.focus('#canvas');  // as Tab gives it
      assert.deepEqual(await marker(e), [320, 240]);
      assert.equal(await status(e), 'On point 1 of 1, at 320, 240.');
      await e.titled('320 240', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 1 picked up at 320, 240.', 'no second point on the first');
      await e.titled('320 240', () => e.key('Enter'));
      assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 320, 240']);
    });

    test('the mouse: a click on an unfocused area shows no marker, a still move leaves the keys\' pointer, ' +
         'Escape during its drag puts nothing back, and the open points list follows the drag and "Hermite"',
         async () => {
      const e = await open();
      await click(e, 'left', 200, 200);
      assert.equal(await focused(e), 'canvas');
      assert.equal(await marker(e), null, 'a click gives the area no marker');
      await click(e, 'left', 300, 200);
      await e.page.focus('#canvas');
      e.keyAt = [300, 200];
      await goTo(e, 300, 260);
      // A move that leaves the mouse where it was is none. The moves that
      // reach the page are counted, so that one surely came: the
      // automation's to the same place, and in WebKit (whose layer sends
      // nothing for that) the engine's own when the page scrolls under the
      // resting mouse. Firefox sends neither: there no move comes at all.
      await e.doc.evaluate(() => {
        window.__stillMoves = 0;
        document.addEventListener('pointermove', (event) => { if (event.isTrusted) ++window.__stillMoves; }, true);
      });
      if (name === 'webkit') {
        await e.doc.evaluate(() => {
          document.body.style.paddingBottom = '2000px';
          window.scrollBy(0, 7);
        });
        await waitUntil(() => e.doc.evaluate(() => window.__stillMoves > 0), {what: 'WebKit\'s move under the resting mouse'});
        await e.doc.evaluate(() => {
          window.scrollTo(0, 0);
          document.body.style.paddingBottom = '';
        });
        await e.settledFrame();
        await e.locate();
      } else {
        await e.move(300, 200);  // where the mouse already is
      }
      if (name !== 'firefox') assert.ok(await e.doc.evaluate(() => window.__stillMoves > 0), 'a move reached the page');
      // The keys go on from where they were (the marker moves only with them).
      await withShift(e, 'ArrowRight');
      await withShift(e, 'ArrowLeft');
      assert.deepEqual(await marker(e), [300, 260], 'a still mouse leaves the keyboard pointer');
      assert.deepEqual(await pointsList(e), ['2 points. No curve.', 'Point 1: 200, 200', 'Point 2: 300, 200']);
      await e.move(201, 202);
      await e.titled('201 202', () => e.press('left'));
      await e.move(250, 260);
      await e.key('Escape');
      await e.key('ArrowRight');
      await e.move(260, 280);
      await e.waitFrame((f) => squareAt(f, 260, 280), 'the point where the mouse drags it');
      assert.deepEqual(await pointsList(e), ['2 points. No curve.', 'Point 1: 260, 280', 'Point 2: 300, 200'],
                       'the list follows the drag');
      await e.titled('260 280', () => e.release('left'));
      assert.equal(await status(e), 'Point 1 dropped at 260, 280.', 'Escape put nothing back');
      await mouseMenu(e, 0, 400, 400);
      assert.deepEqual(await pointsList(e), ['2 points. The curve is shown.', 'Point 1: 260, 280', 'Point 2: 300, 200']);
    });

    test('a burst of drag keys is said once, a quiet time after the last key, at the final place; a drop cancels it',
         async () => {
      const e = await pointPickedUpByKeys();
      // A timer of the page's own, set now for longer than the quiet time:
      // it runs after any the last key set, however late the page's thread
      // runs them.
      const quietTimeOver = () => e.doc.evaluate(() => new Promise((done) => setTimeout(done, 1000)));
      await e.doc.evaluate(() => {
        window.__said = [];
        window.__keysAt = [];
        const status = document.getElementById('status');
        new MutationObserver(() => window.__said.push([status.textContent, performance.now()]))
          .observe(status, {childList: true, characterData: true, subtree: true});
        window.addEventListener('keydown', (event) => window.__keysAt.push([event.key, performance.now()]), true);
      });
      for (let n = 0; n < 5; ++n) await e.key('ArrowRight');
      await waitUntil(async () => (await status(e)).includes('moved'), {what: 'the burst said'});
      await quietTimeOver();  // nothing more comes
      const said = await e.doc.evaluate(() => window.__said);
      const keys = await e.doc.evaluate(() => window.__keysAt);
      const lastArrow = keys.filter(([key]) => key === 'ArrowRight').pop()[1];
      const moved = said.filter(([text]) => text.includes('moved'));
      assert.deepEqual(moved.map(([text]) => text), ['Point 1 moved to 380, 240.'], 'said once, at the final place');
      assert.ok(moved[0][1] - lastArrow >= 695, `said ${Math.round(moved[0][1] - lastArrow)} ms after the last key`);
      // Moved and dropped within the quiet time: only the drop is said.
      await e.key('ArrowDown');
      await e.titled('380 250', () => e.key('Enter'));
      await quietTimeOver();
      const after = (await e.doc.evaluate(() => window.__said)).slice(said.length).map(([text]) => text);
      assert.deepEqual(after, ['Point 1 dropped at 380, 250.']);
    });

    // A page with one point placed by keys at (150, 120), its points list open.
    const onePointByKeys = async () => {
      const e = await open();
      await e.page.focus('#canvas');
      e.keyAt = [320, 240];
      await goTo(e, 150, 120);
      await e.key('Enter');
      assert.deepEqual(await pointsList(e), ['1 point. No curve.', 'Point 1: 150, 120']);
      return e;
    };

    if (name === 'chromium') {
      test('a screen reader finds the drawing area, its keys, the status and the points', async (t) => {
        const e = await onePointByKeys();
        const session = await e.page.createCDPSession();
        const {nodes} = await session.send('Accessibility.getFullAXTree');
        const byId = new Map(nodes.map((node) => [node.nodeId, node]));
        const text = (node) => (node.childIds || []).map((id) => byId.get(id)).filter(Boolean)
          .map((child) => (child.role?.value === 'StaticText' ? child.name?.value : text(child))).join('');
        const property = (node, key) => node.properties?.find((p) => p.name === key)?.value?.value;
        // The canvas, which has the focus, inside the application that holds it.
        const applications = nodes.filter((node) => node.role?.value === 'application');
        const area = applications.find((node) => property(node, 'focused'));
        assert.ok(area, 'the drawing area is an application');
        assert.equal(applications.length, 2, 'the drawing area, and the application around it');
        // Its own words: what it shows, for a screen reader that reads inside it.
        assert.equal(text(area), '1 point. No curve.', 'the canvas\'s words');
        assert.equal(area.name?.value, 'Drawing area');
        assert.match(area.description?.value || '', /Arrow keys move the keyboard pointer/);
        assert.equal(property(area, 'focused'), true);
        const live = nodes.find((node) => node.role?.value === 'status');
        assert.ok(live, 'a status region');
        assert.equal(property(live, 'live'), 'polite');
        assert.equal(text(live), 'Point 1 placed at 150, 120.');
        // The points' list is the one in the Points section, which the
        // drawing area names as its details; the help's lists are others.
        const summary = nodes.find((node) => node.role?.value === 'DisclosureTriangle');
        assert.equal(summary?.name?.value, 'Points');
        const details = area.properties?.find((p) => p.name === 'details')?.value?.relatedNodes || [];
        assert.deepEqual(details.map((related) => related.idref), ['points'], 'the drawing area\'s details: the Points section');
        const section = nodes.find((node) => node.backendDOMNodeId === details[0].backendDOMNodeId);
        const within = (node) => (node.childIds || []).map((id) => byId.get(id)).filter(Boolean)
          .flatMap((child) => [child, ...within(child)]);
        assert.ok(within(section).includes(summary), 'the section that holds the summary');
        const list = within(section).find((node) => node.role?.value === 'list');
        assert.ok(list, 'the points as a list in the Points section');
        // Its item's words, and beside them point 1's Move button, a toggle not pressed.
        const words = (node) => (node.childIds || []).map((id) => byId.get(id)).filter(Boolean)
          .map((child) => (child.role?.value === 'StaticText' ? child.name?.value
            : child.role?.value === 'button' ? '' : words(child))).join('');
        assert.equal(words(list), 'Point 1: 150, 120');
        const inside = (node) => (node.childIds || []).map((id) => byId.get(id)).filter(Boolean)
          .flatMap((child) => [child, ...inside(child)]);
        const move = inside(list).find((node) => node.role?.value === 'button');
        assert.equal(move?.name?.value, 'Move point 1');
        assert.equal(property(move, 'pressed'), 'false');
        t.diagnostic(`application "${area.name.value}": ${area.description.value}`);
        t.diagnostic(`status (live ${property(live, 'live')}): ${text(live)}`);
      });
    }

    // WebKitGTK gives its tree to screen readers (Orca) over AT-SPI, as
    // Safari gives it to VoiceOver.
    if (name === 'webkit') {
      test('a screen reader finds the drawing area, its keys, the status and the points (AT-SPI)', async (t) => {
        const e = await onePointByKeys();
        await e.page.focus('#canvas');
        const nodes = await browser.accessibilityTree((tree) =>
          tree.some((node) => node.attributes['xml-roles'] === 'application' && node.focused) &&
          tree.some((node) => node.role === 'list item' && itemText(node) === 'Point 1: 150, 120'));
        const area = nodes.find((node) => node.attributes['xml-roles'] === 'application' && node.focused);
        assert.ok(area, 'the drawing area is an application');
        assert.equal(area.name, 'Drawing area');
        assert.match(area.description, /Arrow keys move the keyboard pointer/);
        assert.equal(area.focused, true);
        const live = nodes.find((node) => node.attributes['xml-roles'] === 'status');
        assert.ok(live, 'a status region');
        assert.equal(live.role, 'status bar');
        assert.equal(live.attributes.live, 'polite');
        assert.equal(live.text, 'Point 1 placed at 150, 120.');
        const items = [...nodes.entries()].filter(([, node]) => node.role === 'list item' &&
                                                                  /^Point \d+: /.test(itemText(node)));
        assert.deepEqual(items.map(([, item]) => itemText(item)), ['Point 1: 150, 120']);
        const [at, item] = items[0];
        const parent = nodes.slice(0, at).reverse().find((node) => node.depth < item.depth);
        assert.equal(parent.role, 'list', 'the points as a list');
        // Its Move button, inside the item, as a toggle that is not pressed.
        const next = nodes.slice(at + 1);
        const end = next.findIndex((node) => node.depth <= item.depth);
        const inside = end < 0 ? next : next.slice(0, end);
        const move = inside.find((node) => node.name === 'Move point 1');
        assert.ok(move, `point 1's Move button in its item: ${JSON.stringify(inside.map((node) => [node.role, node.name]))}`);
        assert.match(move.role, /toggle button|push button/);
        const summary = nodes.find((node) => node.attributes.tag === 'summary');
        assert.equal(summary?.name, 'Points');
        t.diagnostic(`${area.role} (xml-roles application) "${area.name}": ${area.description}`);
        t.diagnostic(`${live.role} (live ${live.attributes.live}): ${live.text}`);
      });
    }
  });
}
