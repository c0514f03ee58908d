// The page in Chromium under at least 10,000 random input events: pointer
// moves inside, at the edges of and outside the drawing area, presses and
// releases of every button, drags, the wheel, touch taps, drags and long
// presses, the menu opened, chosen and dismissed by pointer and keyboard,
// the keyboard pointer's keys and others, and resizes. Gestures are whole (every press is released), so
// a small model knows after each which title the last button event wrote
// and whether the menu is open. The keyboard pointer is checked as it
// goes: each arrow moves it by its step, the edges hold it, it stays in a
// smaller area, a Page key's point is the one Enter then picks up, and
// Enter picks up only a point whose box holds the pointer. Afterwards the page must be alive, its
// console empty, its title the model's, a known drawing must come out
// right, and memory must stay bounded from the first rounds to the last.
// HERMITE_WEB_SOAK_EVENTS makes it longer, HERMITE_WEB_SOAK_SEED replays one.
import assert from 'node:assert/strict';
import {test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {launch} from './lib/browsers.mjs';
import {allWhite, count, CURVE_RED, greySquareAround, pointAt} from './lib/frames.mjs';
import {EditorPage, waitUntil} from './lib/page.mjs';
import {generator, keyboardModel} from './lib/keyboard_model.mjs';
import {chooseMenuItem, click, settled, titleFor} from './lib/session.mjs';

const SITE = process.env.HERMITE_WEB_SITE;
const EVENTS = Number(process.env.HERMITE_WEB_SOAK_EVENTS || 10000);
const SEED = Number(process.env.HERMITE_WEB_SOAK_SEED || 20261216);
const ROUNDS = 10;

test(`Chromium stays alive, quiet and right under ${EVENTS} random events`, async (t) => {
  assert.ok(SITE, 'HERMITE_WEB_SITE must be set: run through scripts/web.sh');
  const server = await serve(SITE);
  const browser = await launch('chromium');
  const random = generator(SEED);
  t.diagnostic(`seed ${SEED} (HERMITE_WEB_SOAK_SEED replays it)`);
  try {
    const e = await EditorPage.open(browser, urlOf(server), {width: 1200, height: 1000, hasTouch: true});
    const page = e.page;
    const cdp = await page.createCDPSession();
    const model = {title: await e.title(), menuOpen: false, width: 640, height: 480};
    let events = 0;

    const inside = () => [random.int(0, model.width - 1), random.int(0, model.height - 1)];
    // Anywhere: inside, on the edges just in and just out, or well outside.
    const anywhere = () => {
      const kind = random.int(0, 9);
      if (kind < 6) return inside();
      if (kind < 8) {
        return [random.pick([-1, 0, model.width - 1, model.width]), random.pick([-1, 0, model.height - 1, model.height])];
      }
      return [random.int(-40, model.width + 40), random.int(-40, model.height + 40)];
    };
    const isInside = ([x, y]) => x >= 0 && y >= 0 && x < model.width && y < model.height;
    const keys = keyboardModel(e, () => [model.width, model.height]);
    const setTitle = (at) => { model.title = titleFor(at[0], at[1]); };
    // A left press or a touch let go outside the drawing area: a drag from a
    // point titles its release, a press on empty space does nothing at all.
    const dragOrNothing = (at) => { model.titles = [model.title, titleFor(at[0], at[1])]; };
    const menuBox = () => page.$eval('#menu', (m) => {
      const r = m.getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
    });
    const overMenu = (box, [x, y]) => {
      const p = e.at(x, y);
      return p.x >= box.left - 1 && p.x <= box.right + 1 && p.y >= box.top - 1 && p.y <= box.bottom + 1;
    };
    const move = async (at) => {
      await e.move(at[0], at[1]);
      ++events;
    };
    const button = async (name, down) => {
      await (down ? e.press(name) : e.release(name));
      ++events;
    };

    // Gestures while the menu is closed.
    const closedGestures = [
      [30, 'hovering', async () => {
        for (let i = random.int(1, 5); i > 0; --i) await move(anywhere());
      }],
      [20, 'a click or a drag with the left or middle button, or back and forward', async () => {
        const which = random.pick(['left', 'left', 'middle']);
        const from = random.next() < 0.8 ? inside() : anywhere();
        await move(from);
        await button(which, true);
        let at = from;
        for (let i = random.int(0, 4); i > 0; --i) await move(at = anywhere());
        await button(which, false);
        if (isInside(from) && which === 'left' && !isInside(at)) {
          dragOrNothing(at);
        } else if (isInside(from)) {
          model.title = titleFor(at[0], at[1]);
        }
      }],
      [5, 'two buttons at once', async () => {
        const from = inside();
        await move(from);
        await button('left', true);
        await button('middle', true);
        const at = anywhere();
        await move(at);
        await button('left', false);
        await button('middle', false);
        model.title = titleFor(at[0], at[1]);
      }],
      [8, 'the wheel', async () => {
        const at = inside();
        await e.wheel(at[0], at[1], random.pick([-120, 120]));
        events += 2;
        model.title = titleFor(at[0], at[1]);
      }],
      [8, 'the right button opens the menu where it is pressed', async () => {
        const at = random.next() < 0.9 ? inside() : anywhere();
        await move(at);
        await button('right', true);
        let to = at;
        for (let i = random.int(0, 2); i > 0; --i) await move(to = anywhere());
        // Letting go over an item chooses it.
        const p = e.at(to[0], to[1]);
        const overItem = await page.evaluate((x, y) => {
          const target = document.elementFromPoint(x, y);
          return Boolean(target && target.closest('#menu [role=menuitem]'));
        }, p.x, p.y);
        await button('right', false);
        model.menuOpen = isInside(at) && !overItem;
      }],
      [8, 'a touch tap, or a touch drag', async () => {
        const from = inside();
        await e.touchStart(from[0], from[1]);
        ++events;
        let at = from;
        if (random.next() < 0.5) {
          for (let i = random.int(1, 4); i > 0; --i) {
            at = anywhere();
            await e.touchMove(at[0], at[1]);
            ++events;
          }
        }
        await e.touchEnd();
        ++events;
        if (isInside(at)) {
          model.title = titleFor(at[0], at[1]);
        } else {
          dragOrNothing(at);
        }
      }],
      [1, 'a long press opens the menu', async () => {
        const at = inside();
        await e.touchStart(at[0], at[1]);
        await waitUntil(() => e.menuOpen(), {what: 'the menu from a long press'});
        await e.touchEnd();
        events += 2;
        model.menuOpen = true;
      }],
      [5, 'keys on the drawing area, the menu key among them', async () => {
        // Focus as Tab gives it, which shows the keyboard pointer.
        await page.evaluate(() => document.activeElement && document.activeElement.blur());
        await page.focus('#canvas');
        await keys.shown('on focus');
        const key = random.pick(['a', 'Enter', 'Escape', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown',
                                 'PageDown', 'PageUp', 'Delete', ' ', 'F10']);
        if (key === 'F10') {
          await page.keyboard.down('Shift');
          await e.key('F10');
          await page.keyboard.up('Shift');
          ++events;
          model.menuOpen = true;
        } else if (key.startsWith('Arrow')) {
          events += await keys.arrows(key, random.int(1, 40), random.next() < 0.3);  // often to an edge
        } else if (key === 'PageDown' || key === 'PageUp') {
          events += await keys.page(key, setTitle);
        } else if (key === 'Enter' || key === ' ') {
          events += (await keys.activate(key, 'on a key', setTitle)).events;
        } else {
          await e.key(key);
          ++events;
        }
        await e.locate();
      }],
      [4, 'a resize from the keyboard on the grip', async () => {
        await page.focus('#grip');
        for (let i = random.int(1, 4); i > 0; --i) {
          const key = random.pick(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']);
          const dx = {ArrowLeft: -10, ArrowRight: 10}[key] || 0;
          const dy = {ArrowUp: -10, ArrowDown: 10}[key] || 0;
          if (model.width + dx < 200 || model.width + dx > 800 || model.height + dy < 150 || model.height + dy > 600) continue;
          await e.key(key);
          ++events;
          model.width += dx;
          model.height += dy;
        }
        await e.locate();
        // Back on the drawing area, the keys act inside the new size.
        if (random.next() < 0.5) {
          await page.focus('#canvas');  // from the grip, as Shift+Tab gives it
          events += (await keys.activate(random.pick(['Enter', ' ']), 'after a resize', setTitle)).events;
        }
      }],
    ];
    // Gestures while the menu is open.
    const openGestures = [
      [4, 'a click on an item chooses it; its release titles', async () => {
        const item = await e.menuItem(random.int(0, 1));
        await move([item.x, item.y]);
        await button('left', true);
        await button('left', false);
        model.title = titleFor(item.x, item.y);
        model.menuOpen = false;
      }],
      [3, 'Escape', async () => {
        await e.key('Escape');
        ++events;
        model.menuOpen = false;
      }],
      [2, 'the keyboard chooses', async () => {
        await e.key(random.pick(['Home', 'End', 'ArrowDown', 'ArrowUp']));
        await e.key('Enter');
        events += 2;
        model.menuOpen = false;
      }],
      [3, 'a press elsewhere closes the menu; from the drawing area, its release titles', async () => {
        const box = await menuBox();
        let at = anywhere();
        while (overMenu(box, at)) at = anywhere();
        const which = random.pick(['left', 'middle', 'right']);
        await move(at);
        await button(which, true);
        await button(which, false);
        if (which === 'right') {
          model.menuOpen = isInside(at);  // the menu opens anew there
        } else {
          model.menuOpen = false;
          if (isInside(at)) model.title = titleFor(at[0], at[1]);
        }
      }],
      [2, 'moving over the menu changes nothing', async () => {
        const box = await menuBox();
        await page.mouse.move(random.int(Math.ceil(box.left), Math.floor(box.right) - 1),
                              random.int(Math.ceil(box.top), Math.floor(box.bottom) - 1));
        ++events;
      }],
    ];
    const history = [];
    const choose = (gestures) => {
      const total = gestures.reduce((sum, [weight]) => sum + weight, 0);
      let r = random.next() * total;
      let chosen = gestures[0];
      for (const gesture of gestures) {
        if ((r -= gesture[0]) < 0) {
          chosen = gesture;
          break;
        }
      }
      history.push(chosen[1]);
      if (history.length > 5) history.shift();
      return chosen[2];
    };

    const memory = [];
    const measure = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      const metrics = await page.metrics();
      // The module's memory, through a view the build keeps by its name.
      const wasm = await page.evaluate(() => HEAPF64.buffer.byteLength);
      return {heap: metrics.JSHeapUsedSize, nodes: metrics.Nodes, listeners: metrics.JSEventListeners, wasm};
    };
    for (let round = 1; round <= ROUNDS; ++round) {
      const goal = Math.ceil((EVENTS * round) / ROUNDS);
      while (events < goal) {
        await choose(model.menuOpen ? openGestures : closedGestures)();
        const after = `after ${events} events, the last gestures: ${history.join('; ')}`;
        const seen = await page.evaluate(() => ({menuOpen: !document.getElementById('menu').hidden, title: document.getElementById('title').textContent}));
        assert.equal(seen.menuOpen, model.menuOpen, `the menu's state ${after}`);
        if (model.titles) {
          assert.ok(model.titles.includes(seen.title), `the title ${after}: "${seen.title}", not one of ${model.titles.join(', ')}`);
          model.title = seen.title;
          model.titles = null;
        }
        assert.equal(seen.title, model.title, `the title ${after}`);
      }
      memory.push(await measure());
    }
    t.diagnostic(`${events} events; JS heap after each round (KiB): ${memory.map((m) => m.heap >> 10).join(' ')}; ` +
                 `DOM nodes ${memory.map((m) => m.nodes).join(' ')}; listeners ${memory[0].listeners} -> ` +
                 `${memory[memory.length - 1].listeners}; wasm memory ${memory[0].wasm >> 10} -> ` +
                 `${memory[memory.length - 1].wasm >> 10} KiB`);

    assert.ok(events >= EVENTS);
    assert.deepEqual(e.errors, [], 'nothing thrown');
    assert.deepEqual(e.console, [], 'the console stays empty');
    assert.deepEqual(await e.violations(), []);
    const early = Math.max(memory[1].heap, memory[2].heap);
    const late = memory[memory.length - 1].heap;
    assert.ok(late <= early + 1024 * 1024, `the JS heap grew from ${early} to ${late} bytes`);
    const nodesEarly = Math.max(memory[0].nodes, memory[1].nodes, memory[2].nodes);
    assert.ok(memory[memory.length - 1].nodes <= nodesEarly + 10, 'DOM nodes stay');
    assert.equal(memory[memory.length - 1].listeners, memory[0].listeners, 'event listeners stay');
    assert.equal(memory[memory.length - 1].wasm, memory[0].wasm, 'wasm memory stays');

    // Then a known drawing: back to 640 x 480, cleared, three points and
    // the curve.
    if (model.menuOpen) await e.key('Escape');
    await page.focus('#grip');
    for (; model.width < 640; model.width += 10) await e.key('ArrowRight');
    for (; model.width > 640; model.width -= 10) await e.key('ArrowLeft');
    for (; model.height < 480; model.height += 10) await e.key('ArrowDown');
    for (; model.height > 480; model.height -= 10) await e.key('ArrowUp');
    await e.locate();
    await chooseMenuItem(e, 1, 600, 440);
    await e.move(300, 400);  // away from every point: no stale selection
    await e.waitFrame(allWhite, 'the cleared frame');
    for (const [x, y] of [[100, 100], [200, 100], [200, 200]]) await click(e, 'left', x, y);
    await chooseMenuItem(e, 0, 600, 440);
    const f = await settled(e);
    assert.equal(f.width, 640);
    for (const [x, y] of [[100, 100], [200, 100], [200, 200]]) assert.ok(pointAt(f, x, y), `a point at (${x}, ${y})`);
    assert.ok(!greySquareAround(f, 200, 200));
    assert.ok(count(f, CURVE_RED, 148, 85, 152, 90) > 0, 'the curve passes (150, 87.5)');
    assert.ok(count(f, CURVE_RED) > 150, 'the whole curve');
    assert.deepEqual(e.console, []);
    await e.close();
  } finally {
    await browser.close();
    server.close();
  }
});
