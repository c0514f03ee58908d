// One pointer that never drags, in each browser, on the page and on the
// embed page in a course page's frame: left clicks alone (a press and a
// release at one place, nothing held while moving, no right button, no
// keys) do everything the editor does, through the Menu button, the points'
// Move buttons and a click on the grip. After each step the frame is that
// of the same session played with drags and the right button, and so is
// the title wherever the step's last click lands alike. Then what a person
// does in between: cancels, a "Clear", a resize, Tab, the menu, a second
// Move, point 100, the grip with the window resized; and every control's
// target measured at 24 x 24 CSS pixels or more.
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import {after, afterEach, before, describe, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch, WEBKIT_CANNOT} from './lib/browsers.mjs';
import {count, CURVE_RED, differingPixels, greySquareAround, pointAt, ppm, squareAt} from './lib/frames.mjs';
import {EditorPage, speaksIn, serveHost, waitUntil, EMBED_CHROME} from './lib/page.mjs';
import {click, HUNDRED_POINTS, titleFor} from './lib/session.mjs';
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

// The menu from the Menu button, and a left click on item `index`; its
// release titles where the click was, as freeglut's menu does.
async function chooseByButton(e, index) {
  await clickOn(e, '#menu-button');
  const item = await e.menuItem(index);
  await clickIn(e, item.x, item.y);
  await e.waitTitle(titleFor(item.x, item.y));
  return item;
}

// Today's way: a right click in the drawing area, then a left click on the item.
async function chooseByRightButton(e, index, x, y) {
  const item = await e.pointAtMenuItem(index, x, y);
  await e.press('left');
  await e.release('left');
  await e.waitTitle(titleFor(item.x, item.y));
  return item;
}

async function gripDrag(e, dx, dy) {
  const grip = await centreOf(e, '#grip');
  const [x, y] = [Math.round(grip.x), Math.round(grip.y)];
  await e.page.mouse.move(x, y);
  await e.page.mouse.down();
  await e.page.mouse.move(x + dx / 2, y + dy / 2);
  await e.page.mouse.move(x + dx, y + dy);
  await e.page.mouse.up();
}

async function gripClicks(e, dx, dy) {
  const grip = await centreOf(e, '#grip');
  const [x, y] = [Math.round(grip.x), Math.round(grip.y)];
  await leftClickAt(e, x, y);
  await waitUntil(async () => (await pressed(e, '#grip')) === 'true', {what: 'the corner picked up'});
  await leftClickAt(e, x + dx, y + dy);
}

const sizeOf = (e) => e.doc.$eval('#canvas', (c) => [c.clientWidth, c.clientHeight]);

const POINTS = [[100, 100], [300, 100], [300, 300], [120, 380]];
const MOVED = [400, 220];
const GRIP = [-100, -50];

// The session, each step by clicks and by today's way: [what, clicks, today's].
// A step's clicks return the title they must leave where it is not today's.
const STEPS = [
  ...POINTS.map(([x, y], i) => [`place point ${i + 1} at (${x}, ${y})`,
    (e) => click(e, 'left', x, y), (e) => click(e, 'left', x, y)]),
  ['Hermite from the menu', async (e) => {
    const item = await chooseByButton(e, 0);
    return titleFor(item.x, item.y);
  }, (e) => chooseByRightButton(e, 0, 560, 60)],
  ['move point 2 to (400, 220)', async (e) => {
    await pressMove(e, 2);
    await clickIn(e, ...MOVED);
    await e.waitTitle(titleFor(...MOVED));
  }, async (e) => {
    await e.move(300, 100);
    await e.waitFrame((f) => greySquareAround(f, 300, 100), 'the grey square on point 2');
    await e.press('left');
    await e.waitTitle('300 100');
    await e.move(350, 160);
    await e.move(...MOVED);
    await e.release('left');
    await e.waitTitle(titleFor(...MOVED));
  }],
  ['resize by the grip', async (e) => {
    const before = await sizeOf(e);
    await gripClicks(e, ...GRIP);
    await waitUntil(async () => (await sizeOf(e))[0] === before[0] + GRIP[0], {what: 'the area resized by two clicks'});
  }, async (e) => {
    const before = await sizeOf(e);
    await gripDrag(e, ...GRIP);
    await waitUntil(async () => (await sizeOf(e))[0] === before[0] + GRIP[0], {what: 'the area resized by a drag'});
  }, 'grip'],
  ['Clear from the menu', async (e) => {
    const item = await chooseByButton(e, 1);
    return titleFor(item.x, item.y);
  }, (e) => chooseByRightButton(e, 1, 480, 60)],
  ['place a point at (200, 200)', (e) => click(e, 'left', 200, 200), (e) => click(e, 'left', 200, 200)],
];

// Plays the steps one way; after each, its title and frame once every
// frame asked for is drawn.
async function playSteps(e, way, steps) {
  const shots = [];
  for (const [what, clicks, today] of steps) {
    let title;
    try {
      title = await (way === 'clicks' ? clicks : today)(e);
    } catch (error) {
      error.message = `${what} (${way}): ${error.message}`;
      throw error;
    }
    shots.push({what, mustTitle: typeof title === 'string' ? title : null, title: await e.title(),
                frame: await e.settledFrame()});
  }
  return shots;
}

const PAGES = [['index.html', null], ['embed.html', {width: 640, height: 480 + EMBED_CHROME}]];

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
    const open = async (file = 'index.html', view = null, options = {}) => {
      const url = `${urlOf(server)}${file}`;
      editor = view ? await EditorPage.openFramed(browser, url, host, view) : await EditorPage.open(browser, url, options);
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

    for (const [file, view] of PAGES) {
      test(`${file}: left clicks alone leave the frames and titles of drags and the right button`, async (t) => {
        const steps = STEPS.filter((step) => !(view && step[3] === 'grip'));  // the embed page's size is its frame's
        const today = await playSteps(await open(file, view), 'today', steps);
        await editor.close();
        editor = null;
        const clicks = await playSteps(await open(file, view), 'clicks', steps);
        const counts = [];
        const failures = [];
        for (const [i, shot] of clicks.entries()) {
          const {differing, first} = differingPixels(shot.frame, today[i].frame);
          counts.push(differing);
          if (differing > 0) {
            const stem = `/tmp/hermite-web-pointer-${name}-${file}-${i}`;
            writeFileSync(`${stem}-today.ppm`, ppm(today[i].frame));
            writeFileSync(`${stem}-clicks.ppm`, ppm(shot.frame));
            failures.push(`after ${shot.what}: ${differing} pixels differ, the first at (${first}); saved as ${stem}-*.ppm`);
          }
          if (shot.mustTitle) {
            assert.equal(shot.title, shot.mustTitle, `the title after ${shot.what}: where the click on the item was`);
          } else {
            assert.equal(shot.title, today[i].title, `the title after ${shot.what}`);
          }
        }
        t.diagnostic(`${name}, ${file}: differing pixels after each of the ${clicks.length} steps: ${counts.join(' ')}`);
        assert.deepEqual(failures, []);
        const hermite = clicks.findIndex((shot) => shot.what === 'Hermite from the menu');
        assert.ok(count(clicks[hermite + 1].frame, CURVE_RED) > 100, 'the curve follows the moved point');
        assert.ok(pointAt(clicks[hermite + 1].frame, ...MOVED), 'point 2 where the click put it');
      });
    }

    // Point 2 picked up, then each way its pick-up ends: what is left, and
    // that the next click in the drawing area places a point rather than
    // moving one the person no longer chose.
    const THREE = [[100, 100], [300, 100], [300, 300]];
    const placeThree = async (e) => {
      for (const [x, y] of THREE) await click(e, 'left', x, y);
    };
    const placesNext = async (e, expected) => {
      await click(e, 'left', 500, 400);
      await waitUntil(async () => (await status(e)).startsWith('Point '), {what: 'a status'});
      assert.equal(await status(e), `Point ${expected} placed at 500, 400.`, 'the next click places a point');
    };
    const ENDINGS = [
      ['Esc', async (e) => {
        await e.key('Escape');
        return 'Point 2 stays at 300, 100: the move is cancelled.';
      }, THREE],
      ['its Move button again', async (e) => {
        await clickOn(e, moveButton(2));
        return 'Point 2 stays at 300, 100: the move is cancelled.';
      }, THREE],
      ['a click on another control, after Tab on to it', async (e) => {
        await e.doc.focus(moveButton(2));  // where a click leaves it, in engines that focus a clicked button
        await e.key('Tab');  // the keys on their way: the pick-up goes on
        assert.equal(await e.doc.evaluate(() => document.activeElement.textContent), 'Move point 3');
        assert.equal(await pressed(e, moveButton(2)), 'true', 'Tab keeps the pick-up');
        await clickOn(e, '#points summary');
        return 'Point 2 stays at 300, 100: the move is cancelled.';
      }, THREE],
      ['the menu, then Escape', async (e) => {
        await clickOn(e, '#menu-button');
        await waitUntil(() => e.menuOpen(), {what: 'the menu'});
        await e.key('Escape');
        return 'Point 2 stays at 300, 100: the move is cancelled.';
      }, THREE],
      ['a right click, which opens the menu', async (e) => {
        await e.move(450, 300);
        await e.press('right');
        await e.release('right');
        await waitUntil(() => e.menuOpen(), {what: 'the menu'});
        await e.key('Escape');
        return 'Point 2 stays at 300, 100: the move is cancelled.';
      }, THREE],
      ['"Clear" from the drawing area\'s menu, by keys', async (e) => {
        await e.doc.focus('#canvas');
        await e.page.keyboard.down('Shift');
        await e.key('F10');
        await e.page.keyboard.up('Shift');
        await waitUntil(() => e.menuOpen(), {what: 'the menu'});
        await e.key('ArrowDown');
        await e.key('Enter');
        await e.settledFrame();
        return 'Clear: 3 points removed.';
      }, []],
      ['"Clear" from the Menu button', async (e) => {
        await chooseByButton(e, 1);
        await e.settledFrame();
        return 'Clear: 3 points removed.';
      }, []],
    ];
    for (const [how, end, left] of ENDINGS) {
      test(`a Move's pick-up ended by ${how} moves nothing`, async () => {
        const e = await open();
        await placeThree(e);
        await pressMove(e, 2);
        assert.equal(await status(e), 'Point 2 picked up at 300, 100: click or tap where it goes in the drawing area, ' +
                                      'or take the keyboard pointer there and press Enter. Esc or its Move button again cancels.');
        assert.equal(await pressed(e, moveButton(2)), 'true', 'its button shows it pressed');
        const said = await end(e);
        await waitUntil(async () => (await status(e)) === said, {what: `the status "${said}"`});
        if (left.length) assert.equal(await pressed(e, moveButton(2)), 'false', 'its button no longer pressed');
        assert.deepEqual(await listed(e), left.map(([x, y], i) => `Point ${i + 1}: ${x}, ${y}`), 'every point where it was');
        await placesNext(e, left.length + 1);
        const f = await e.settledFrame();
        for (const [x, y] of left) assert.ok(squareAt(f, x, y), `a point still at (${x}, ${y})`);
      });
    }

    test('a resize that leaves the picked-up point outside the area ends the pick-up', async () => {
      const e = await open(undefined, null, {width: 1000, height: 800});
      for (const [x, y] of [[100, 100], [300, 100], [560, 300]]) await click(e, 'left', x, y);
      await pressMove(e, 3);
      // A narrower window: the area shrinks to 432 wide, and point 3 at x 560 is outside.
      await e.page.setViewport({width: 450, height: 800});
      await waitUntil(async () => (await sizeOf(e))[0] < 560, {what: 'the narrower area'});
      await e.locate();
      await waitUntil(async () => (await status(e)) === 'Point 3 stays at 560, 300: the move is cancelled.',
                      {what: 'the pick-up ended'});
      assert.equal(await pressed(e, moveButton(3)), 'false');
      await click(e, 'left', 200, 200);
      await waitUntil(async () => (await status(e)) === 'Point 4 placed at 200, 200.', {what: 'the next click placing a point'});
      assert.deepEqual(await listed(e), ['Point 1: 100, 100', 'Point 2: 300, 100', 'Point 3: 560, 300, outside the drawing area',
                                         'Point 4: 200, 200']);
    });

    test('a second Move takes the other point; the first stays where it was', async () => {
      const e = await open();
      await placeThree(e);
      await pressMove(e, 2);
      await pressMove(e, 3);
      assert.equal(await pressed(e, moveButton(2)), 'false');
      assert.equal(await pressed(e, moveButton(3)), 'true');
      await clickIn(e, 450, 350);
      await e.waitTitle('450 350');
      await waitUntil(async () => (await status(e)) === 'Point 3 dropped at 450, 350.', {what: 'point 3 dropped'});
      assert.deepEqual(await listed(e), ['Point 1: 100, 100', 'Point 2: 300, 100', 'Point 3: 450, 350']);
    });

    test('a Move on a point under an earlier one moves only that point, or none', async () => {
      const e = await open();
      // Points 1 and 2 at one place: two presses with no move between.
      await click(e, 'left', 100, 100);
      await e.press('left');
      await e.release('left');
      await waitUntil(async () => (await status(e)) === 'Point 2 placed at 100, 100.', {what: 'point 2 on point 1'});
      // Point 3's box half under point 1's: its hover goes where only point 3 is.
      await e.move(300, 300);
      await click(e, 'left', 112, 100);
      await pressMove(e, 3);
      await clickIn(e, 400, 300);
      await waitUntil(async () => (await status(e)) === 'Point 3 dropped at 400, 300.', {what: 'point 3 dropped'});
      assert.deepEqual(await listed(e), ['Point 1: 100, 100', 'Point 2: 100, 100', 'Point 3: 400, 300']);
      // Point 2 under point 1's whole box: no hover can take it, so it is not picked up.
      await openPoints(e);
      await clickOn(e, moveButton(2));
      await waitUntil(async () => (await status(e)).startsWith('Point 2 cannot'), {what: 'the covered point refused'});
      assert.equal(await status(e), 'Point 2 cannot be picked up by itself: point 1 lies over it, and a click takes that ' +
                                    'one. Move point 1 first.');
      assert.equal(await pressed(e, moveButton(2)), 'false');
      await placesNext(e, 4);
      assert.deepEqual((await listed(e)).slice(0, 3), ['Point 1: 100, 100', 'Point 2: 100, 100', 'Point 3: 400, 300']);
    });

    test('point 100 of 100 moves by its button, and only it', async () => {
      const e = await open();
      for (const [x, y] of HUNDRED_POINTS) {
        await e.move(x, y);
        await e.press('left');
        await e.release('left');
      }
      const [lastX, lastY] = HUNDRED_POINTS[99];
      await e.waitTitle(titleFor(lastX, lastY));
      await openPoints(e);
      await waitUntil(async () => (await listed(e)).length === 100, {what: '100 points listed'});
      await e.doc.$eval(moveButton(100), (b) => b.scrollIntoView({block: 'center'}));
      await pressMove(e, 100);
      await e.doc.evaluate(() => window.scrollTo(0, 0));
      await e.locate();
      await clickIn(e, 615, 15);
      await e.waitTitle('615 15');
      await waitUntil(async () => (await status(e)) === 'Point 100 dropped at 615, 15.', {what: 'point 100 dropped'});
      const lines = await listed(e);
      assert.deepEqual(lines.slice(0, 99), HUNDRED_POINTS.slice(0, 99).map(([x, y], i) => `Point ${i + 1}: ${x}, ${y}`));
      assert.equal(lines[99], 'Point 100: 615, 15');
    });

    test('the grip: a click picks the corner up, Esc and a second click on it cancel, the window resized in between', async () => {
      const e = await open(undefined, null, {width: 1000, height: 800});
      await click(e, 'left', 100, 100);
      const grip = await centreOf(e, '#grip');
      const [x, y] = [Math.round(grip.x), Math.round(grip.y)];
      await leftClickAt(e, x, y);
      await waitUntil(async () => (await pressed(e, '#grip')) === 'true', {what: 'the corner picked up'});
      assert.equal(await status(e), 'The corner is picked up: click or tap where it goes, or press Esc or click the ' +
                                    'corner again to cancel.');
      await e.key('Escape');
      await waitUntil(async () => (await pressed(e, '#grip')) === 'false', {what: 'Esc to cancel'});
      assert.equal(await status(e), 'The drawing area keeps its size, 640 by 480 pixels.');
      await leftClickAt(e, x, y);
      await waitUntil(async () => (await pressed(e, '#grip')) === 'true', {what: 'the corner picked up'});
      await leftClickAt(e, x, y);  // the grip again
      await waitUntil(async () => (await pressed(e, '#grip')) === 'false', {what: 'the grip again to cancel'});
      assert.deepEqual(await sizeOf(e), [640, 480]);
      // Picked up; the window narrows, which shrinks the area; the next click,
      // on the drawing area, is the grip's: the corner goes there, and no
      // point is placed.
      await leftClickAt(e, x, y);
      await waitUntil(async () => (await pressed(e, '#grip')) === 'true', {what: 'the corner picked up'});
      await e.page.setViewport({width: 600, height: 800});
      await waitUntil(async () => (await sizeOf(e))[0] < 640, {what: 'the narrower area'});
      assert.equal(await pressed(e, '#grip'), 'true', 'a resize of the window keeps the corner picked up');
      const title = await e.title();
      const now = await centreOf(e, '#grip');
      const [width, height] = await sizeOf(e);
      await leftClickAt(e, Math.round(now.x) - 150, Math.round(now.y) - 100);
      await waitUntil(async () => (await sizeOf(e))[0] === width - 150, {what: 'the corner put down'});
      assert.deepEqual(await sizeOf(e), [width - 150, height - 100], 'the grip went where the click was');
      assert.equal(await status(e), `The drawing area is ${width - 150} by ${height - 100} pixels.`);
      assert.equal(await pressed(e, '#grip'), 'false');
      assert.equal(await e.title(), title, 'the click on the drawing area reached no editor');
      assert.deepEqual(await e.doc.evaluate(() => document.querySelectorAll('#points-list li').length), 0);
      await e.doc.evaluate(() => { document.getElementById('points').open = true; });
      await waitUntil(async () => (await listed(e)).length === 1, {what: 'the list'});
      // Dragging and the arrow keys still resize.
      await gripDrag(e, 20, 10);
      await waitUntil(async () => (await sizeOf(e))[0] === width - 130, {what: 'the area dragged wider'});
      await e.doc.focus('#grip');
      await e.key('ArrowDown');
      await waitUntil(async () => (await sizeOf(e))[1] === height - 80, {what: 'the area 10 pixels higher'});
    });

    // A click on the grip right after a cancel's release, before the page's
    // next task, as a loaded machine or a quick hand gives it: the events
    // are the page's own, sent in one task, an order real input cannot
    // make sure of.
    test('a click on the grip right after a cancel, before the page\'s next task, picks the corner up',
         {skip: name === 'firefox' && 'Firefox captures no pointer for a press of the page\'s own (setPointerCapture: ' +
                                      '"Invalid pointer id")'}, async () => {
      const e = await open(undefined, null, {width: 1000, height: 800});
      const grip = await centreOf(e, '#grip');
      await leftClickAt(e, Math.round(grip.x), Math.round(grip.y));
      await waitUntil(async () => (await pressed(e, '#grip')) === 'true', {what: 'the corner picked up'});
      const states = await e.doc.evaluate(() => {
        const target = document.getElementById('grip');
        const r = target.getBoundingClientRect();
        const at = {clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, pointerId: 1, pointerType: 'mouse',
                    isPrimary: true, button: 0, bubbles: true, cancelable: true, composed: true};
        const seen = [];
        for (let i = 0; i < 2; ++i) {
          target.dispatchEvent(new PointerEvent('pointerdown', {...at, buttons: 1}));
          target.dispatchEvent(new PointerEvent('pointerup', {...at, buttons: 0}));
          seen.push(target.getAttribute('aria-pressed'));
        }
        return seen;
      });
      assert.deepEqual(states, ['false', 'true'], 'the grip again cancels, and the click right after picks the corner up');
      await e.key('Escape');
    });

    test('the Menu button: its keys focus the first item, Escape and the button again close it, the focus back on it',
         async () => {
      const e = await open();
      await click(e, 'left', 100, 100);
      const focused = () => e.doc.evaluate(() => document.activeElement && (document.activeElement.id ||
                                                                             document.activeElement.textContent));
      const expanded = () => e.doc.$eval('#menu-button', (b) => b.getAttribute('aria-expanded'));
      await e.doc.focus('#menu-button');
      await e.key('Enter');
      await waitUntil(() => e.menuOpen(), {what: 'the menu opened by Enter'});
      assert.equal(await focused(), 'Hermite', 'Enter: the focus on the first item');
      assert.equal(await expanded(), 'true');
      await e.key('Escape');
      await waitUntil(async () => !(await e.menuOpen()), {what: 'the menu closed by Escape'});
      assert.equal(await focused(), 'menu-button', 'the focus back on the button');
      assert.equal(await expanded(), 'false');
      // By the pointer: the menu has the focus; the button again closes it.
      await clickOn(e, '#menu-button');
      await waitUntil(() => e.menuOpen(), {what: 'the menu opened by a click'});
      assert.equal(await focused(), 'menu');
      const box = await e.doc.evaluate(() => {
        const menu = document.getElementById('menu').getBoundingClientRect();
        const button = document.getElementById('menu-button').getBoundingClientRect();
        return {right: [menu.right, button.right], top: [menu.top, button.bottom]};
      });
      assert.ok(Math.abs(box.right[0] - box.right[1]) < 1 && Math.abs(box.top[0] - box.top[1]) < 1,
                `under the button, their right edges together: ${JSON.stringify(box)}`);
      await clickOn(e, '#menu-button');
      await waitUntil(async () => !(await e.menuOpen()), {what: 'the menu closed by its button'});
      assert.equal(await focused(), 'menu-button');
      assert.equal(await e.title(), '100 100', 'the button titles nothing');
      // Space on it, then Tab on: the menu closes and the focus goes on.
      await e.key(' ');
      await waitUntil(() => e.menuOpen(), {what: 'the menu opened by Space'});
      await e.key('Tab');
      await waitUntil(async () => !(await e.menuOpen()), {what: 'the menu closed by Tab'});
      assert.notEqual(await focused(), 'Hermite');
    });

    test('the embed page: the Points button shows the list, and a Move gives the drawing area the focus', async () => {
      const e = await open('embed.html', {width: 640, height: 480 + EMBED_CHROME});
      await click(e, 'left', 100, 100);
      await click(e, 'left', 300, 400);
      const covers = () => e.doc.evaluate(() => {
        const list = document.getElementById('points').getBoundingClientRect();
        const canvas = document.getElementById('canvas').getBoundingClientRect();
        return list.top < canvas.bottom;
      });
      assert.equal(await covers(), false, 'the list out of the way');
      await pressMove(e, 2);
      assert.equal(await e.doc.evaluate(() => document.activeElement.id), 'canvas');
      await waitUntil(async () => !(await covers()), {what: 'the list giving way'});
      // Its place under the list is free to click.
      await clickIn(e, 350, 450);
      await e.waitTitle('350 450');
      await waitUntil(async () => (await status(e)) === 'Point 2 dropped at 350, 450.', {what: 'point 2 dropped'});
      assert.equal(await e.doc.evaluate(() => document.getElementById('pointer').hidden), true, 'no keyboard ring');
    });

    test('taps: a Move and a tap put the point down', {skip: name === 'webkit' && WEBKIT_CANNOT.touch}, async () => {
      const e = await open(undefined, null, {hasTouch: true});
      for (const [x, y] of THREE) {
        await e.touchStart(x, y);
        await e.touchEnd();
        await e.waitTitle(titleFor(x, y));
      }
      await openPoints(e);
      const move = await centreOf(e, moveButton(1));
      await e.page.touchscreen.tap(Math.round(move.x), Math.round(move.y));
      await waitUntil(async () => (await pressed(e, moveButton(1))) === 'true', {what: 'point 1 picked up by a tap'});
      await e.touchStart(200, 250);
      await e.touchEnd();
      await e.waitTitle('200 250');
      await waitUntil(async () => (await status(e)) === 'Point 1 dropped at 200, 250.', {what: 'point 1 dropped'});
      assert.deepEqual(await listed(e), ['Point 1: 200, 250', 'Point 2: 300, 100', 'Point 3: 300, 300']);
    });

    // Every control takes a pointer over a 24 x 24 square of CSS pixels:
    // measured by what the page hits there, so a larger hit box than the
    // control's look (the grip's) counts, and a control under another does not.
    const TARGETS = ['#menu-button', '#grip', '#points summary', '#points-list button', '#menu [role=menuitem]',
                     '#points-button'];
    const VIEWS = [['the page', 'index.html', {width: 1000, height: 800}],
                   ['the page in German', 'index.html?lang=de', {width: 1000, height: 800}],
                   ['a phone\'s view', 'index.html', {width: 412, height: 780}],
                   ['the embed page', 'embed.html', {width: 480, height: 360}]];
    for (const [what, file, asked] of VIEWS) {
      test(`every control is a target of 24 x 24 CSS pixels or more: ${what}`, async (t) => {
        let size = asked;
        // Firefox's overlay scrollbar takes the pointer over the view's
        // right 12 pixels, and gives the page no room for it (a desktop
        // window as narrow as a phone; a phone's Firefox overlays nothing
        // that takes the pointer): the narrow view is measured with the
        // scrollbars that take their room, as the page then keeps clear of them.
        const narrowFirefox = name === 'firefox' && size.width < 500;
        // WebKitGTK's window is never narrower than a view of 447 pixels.
        if (name === 'webkit') size = {...size, width: Math.max(size.width, 450)};
        const own = narrowFirefox ? await launch(name, {scrollbars: true}) : null;
        const e = own ? await EditorPage.open(own, `${urlOf(server)}${file}`, size) : await open(file, null, size);
        if (own) {
          editor = e;
          const close = e.close.bind(e);
          e.close = async () => {
            await close();
            await own.close();
          };
        }
        const lang = new URL(`http://x/${file}`).searchParams.get('lang');
        if (lang) await waitUntil(() => e.doc.evaluate(speaksIn, lang), {what: lang});
        await click(e, 'left', 50, 50);
        await e.doc.evaluate(() => { document.getElementById('points').open = true; });
        await waitUntil(async () => (await listed(e)).length === 1, {what: 'the point listed'});
        await clickOn(e, '#menu-button');
        await waitUntil(() => e.menuOpen(), {what: 'the menu'});
        const sizes = await e.doc.evaluate(async (selectors) => {
          // The embed page's list shows only while it is used: shown here as it is then.
          const points = document.getElementById('points');
          if (document.documentElement.classList.contains('embed')) points.style.transform = 'none';
          const measured = [];
          for (const selector of selectors) {
            for (const element of document.querySelectorAll(selector)) {
              if (!element.getClientRects().length) continue;
              element.scrollIntoView({block: 'center', inline: 'center'});
              const r = element.getBoundingClientRect();
              // What a pointer hits, pixel by pixel, in the box and 12 pixels about it.
              const left = Math.floor(r.left) - 12;
              const top = Math.floor(r.top) - 12;
              const w = Math.ceil(r.width) + 24;
              const h = Math.ceil(r.height) + 24;
              const hit = new Uint8Array(w * h);
              for (let y = 0; y < h; ++y) {
                for (let x = 0; x < w; ++x) {
                  const at = document.elementFromPoint(left + x + 0.5, top + y + 0.5);
                  hit[y * w + x] = at && (at === element || element.contains(at)) ? 1 : 0;
                }
              }
              // The largest square of hits, by the usual dynamic programme.
              const side = new Uint16Array(w * h);
              let largest = 0;
              for (let y = 0; y < h; ++y) {
                for (let x = 0; x < w; ++x) {
                  if (!hit[y * w + x]) continue;
                  side[y * w + x] = x && y ? 1 + Math.min(side[y * w + x - 1], side[(y - 1) * w + x], side[(y - 1) * w + x - 1]) : 1;
                  largest = Math.max(largest, side[y * w + x]);
                }
              }
              measured.push([selector, element.textContent || element.getAttribute('aria-label'), largest]);
            }
          }
          points.style.transform = '';
          return measured;
        }, TARGETS);
        t.diagnostic(`${name}, ${what}: ${sizes.map(([s, label, side]) => `${s} "${label}" ${side}`).join('; ')}`);
        const expected = ['#menu-button', '#points summary', '#points-list button', '#menu [role=menuitem]']
          .concat(file.startsWith('embed') ? ['#points-button'] : ['#grip']);
        for (const selector of expected) assert.ok(sizes.some(([s]) => s === selector), `${selector} measured`);
        assert.deepEqual(sizes.filter(([, , side]) => side < 24), [], 'targets under 24 x 24');
      });
    }
  });
}
