// The page against the WCAG 2.2 criteria that no other group holds by
// itself, in each browser, with real input: pointer cancellation (a press
// moved off its target and let go there does nothing, for every pointer
// function), the keyboard pointer's place and the grip's size said, the
// grip worked by keys, character keys that do nothing, a visible focus on
// every control, the contrast of every control in every state in both
// colour schemes, the embed page's status line, help and focus, and the
// page at 400 % (a 320 CSS pixel view).
import assert from 'node:assert/strict';
import {after, afterEach, before, describe, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch, WEBKIT_CANNOT} from './lib/browsers.mjs';
import {squareAt} from './lib/frames.mjs';
import {EditorPage, EMBED_CHROME, serveHost, waitUntil} from './lib/page.mjs';
import {click} from './lib/session.mjs';
import {centreOf, clickIn, clickOn, moveButton, pressed, pressMove, status} from './lib/controls.mjs';

const SITE = process.env.HERMITE_WEB_SITE;
const FIRST_TITLE = 'Hermite(24681357,Tovan)';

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

const points = (e) => e.doc.evaluate(() => {
  const at = _webEditorState() >> 3;
  return Array.from({length: HEAPF64[at]}, (_, i) => [HEAPF64[at + 5 + 2 * i], HEAPF64[at + 6 + 2 * i]]);
});
const mode = (e) => e.doc.evaluate(() => HEAPF64[(_webEditorState() >> 3) + 3]);
const sizeOf = (e) => e.doc.$eval('#canvas', (c) => [c.clientWidth, c.clientHeight]);
const focused = (e) => e.doc.evaluate(() => document.activeElement && document.activeElement.id);
// Two animation frames: whatever the last event asked for is done.
const settle = (e) => e.doc.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

// Presses at `from` (page CSS pixels), moves off to `to` and lets go there.
async function slideOff(e, from, to) {
  await e.page.mouse.move(from[0], from[1]);
  await e.page.mouse.down();
  await e.page.mouse.move((from[0] + to[0]) / 2, (from[1] + to[1]) / 2);
  await e.page.mouse.move(to[0], to[1]);
  await e.page.mouse.up();
  await settle(e);
}

// The drawing area's unit (x, y) in page CSS pixels.
const pageAt = (e, x, y) => {
  const p = e.at(x, y);
  return [p.x, p.y];
};

// The focus indicator of the focused element, as computed: its outline, or
// for the drawing area its frame's border (the page) or its title line's
// fill (the embed page).
const focusShown = (e) => e.doc.evaluate(() => {
  const active = document.activeElement;
  const style = getComputedStyle(active);
  if (active.id === 'canvas') {
    const frame = getComputedStyle(document.getElementById('window'));
    const bar = getComputedStyle(document.getElementById('title'));
    return {id: active.id, border: frame.borderTopColor, width: frame.borderTopWidth, bar: bar.backgroundColor};
  }
  return {id: active.id || active.className || active.textContent, outline: style.outlineStyle,
          width: parseFloat(style.outlineWidth), color: style.outlineColor};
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
    const open = async (file = 'index.html', options = {}) => {
      editor = await EditorPage.open(browser, `${urlOf(server)}${file}`, options);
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

    // Pointer cancellation: each pointer function, pressed on its target,
    // moved off and let go there, does nothing; let go on its target, it acts.
    test('a mouse press on empty space places only when let go over the drawing area, where it was pressed', async () => {
      const e = await open();
      // Let go on the page beside the frame.
      await slideOff(e, pageAt(e, 200, 200), pageAt(e, 740, 200));
      assert.deepEqual(await points(e), [], 'no point placed');
      assert.equal(await e.title(), FIRST_TITLE, 'the editor heard no button event');
      assert.equal(await status(e), '', 'nothing said');
      // Let go over the area after a move: the point where the press was.
      await slideOff(e, pageAt(e, 200, 200), pageAt(e, 260, 250));
      assert.deepEqual(await points(e), [[200, 200]]);
      assert.equal(await e.title(), '260 250', 'the release\'s title, as the desktop gives it');
      assert.equal(await status(e), 'Point 1 placed at 200, 200.');
      // A press on a point still drags it at once, and its release outside
      // completes the drag, as on the desktop.
      await e.move(200, 200);
      await e.press('left');
      await e.waitTitle('200 200');
      await e.move(230, 240);
      await e.move(-20, 300);
      await e.release('left');
      await e.waitTitle('-20 300');
      assert.deepEqual(await points(e), [[-20, 300]], 'the drag carried the point out');
    });

    test('a press on a menu item or on the Menu button, moved off and let go, chooses and closes nothing', async () => {
      const e = await open();
      for (const [x, y] of [[100, 100], [300, 100]]) await click(e, 'left', x, y);
      await e.move(400, 300);
      await e.press('right');
      await e.release('right');
      const clear = await e.menuItem(1);
      await slideOff(e, pageAt(e, clear.x, clear.y), pageAt(e, clear.x, clear.y + 120));
      assert.equal(await e.menuOpen(), true, 'the menu stays open');
      await slideOff(e, pageAt(e, clear.x, clear.y), pageAt(e, (await e.menuItem(0)).x, (await e.menuItem(0)).y));
      assert.equal(await e.menuOpen(), true, 'a release on the other item chooses neither');
      await settle(e);
      assert.equal(await mode(e), -1, 'neither "Hermite" nor "Clear"');
      assert.equal((await points(e)).length, 2, 'the points stay');
      // Pressed and let go on it, the item chooses.
      await clickIn(e, clear.x, clear.y);
      await e.waitTitle(`${clear.x} ${clear.y}`);
      await settle(e);
      assert.deepEqual(await points(e), [], '"Clear" chosen by its click');
      // The Menu button: a press slid off leaves its menu open; its click closes it.
      await clickOn(e, '#menu-button');
      await waitUntil(() => e.menuOpen(), {what: 'the menu from its button'});
      const button = await centreOf(e, '#menu-button');
      await slideOff(e, [button.x, button.y], [button.x - 200, button.y + 300]);
      assert.equal(await e.menuOpen(), true, 'a press on the Menu button slid off does not close its menu');
      await clickOn(e, '#menu-button');
      await waitUntil(async () => !(await e.menuOpen()), {what: 'the menu closed by the button\'s click'});
      await clickOn(e, '#menu-button');
      await waitUntil(() => e.menuOpen(), {what: 'and opened by the next'});
    });

    test('a Move\'s put-down and the grip\'s, moved off their target and let go, move nothing', async () => {
      const e = await open();
      for (const [x, y] of [[100, 100], [300, 100]]) await click(e, 'left', x, y);
      await pressMove(e, 2);
      await slideOff(e, pageAt(e, 400, 300), pageAt(e, 740, 300));
      assert.deepEqual(await points(e), [[100, 100], [300, 100]], 'point 2 where it was');
      assert.equal(await pressed(e, moveButton(2)), 'true', 'and still picked up');
      // Let go in the area, it goes where the release is.
      await slideOff(e, pageAt(e, 400, 300), pageAt(e, 420, 310));
      await waitUntil(async () => (await status(e)) === 'Point 2 dropped at 420, 310.', {what: 'point 2 put down'});
      assert.deepEqual(await points(e), [[100, 100], [420, 310]]);
      assert.equal(await e.title(), '420 310');
      // The grip: picked up, then a press let go back on the grip cancels.
      const before = await sizeOf(e);
      const grip = await centreOf(e, '#grip');
      await e.page.mouse.move(grip.x, grip.y);
      await e.page.mouse.down();
      await e.page.mouse.up();
      await waitUntil(async () => (await pressed(e, '#grip')) === 'true', {what: 'the corner picked up'});
      await e.page.mouse.move(grip.x - 150, grip.y - 100);
      await e.page.mouse.down();
      await e.page.mouse.move(grip.x - 50, grip.y - 30);
      await e.page.mouse.move(grip.x, grip.y);
      await e.page.mouse.up();
      await settle(e);
      assert.deepEqual(await sizeOf(e), before, 'the size stays');
      assert.equal(await pressed(e, '#grip'), 'false');
      assert.equal(await status(e), `The drawing area keeps its size, ${before[0]} by ${before[1]} pixels.`);
      // Picked up again, the release's place is the corner's.
      await e.page.mouse.move(grip.x, grip.y);
      await e.page.mouse.down();
      await e.page.mouse.up();
      await waitUntil(async () => (await pressed(e, '#grip')) === 'true', {what: 'the corner picked up again'});
      await slideOff(e, [grip.x - 150, grip.y - 100], [grip.x - 100, grip.y - 50]);
      assert.deepEqual(await sizeOf(e), [before[0] - 100, before[1] - 50], 'the corner where the release was');
    });

    test('touch: a slide from empty space lifted outside places nothing, a touch on an item slid off chooses nothing',
         {skip: name === 'webkit' && WEBKIT_CANNOT.touch}, async () => {
      const e = await open('index.html', {hasTouch: true});
      await e.touchStart(200, 200);
      await e.touchMove(200, 120);
      await e.touchMove(200, -40);
      await e.touchEnd();
      await settle(e);
      assert.deepEqual(await points(e), [], 'no point placed');
      assert.equal(await e.title(), FIRST_TITLE, 'the editor heard no button event');
      // Lifted over the area, the slide places where it began.
      await e.touchStart(200, 200);
      await e.touchMove(240, 230);
      await e.touchMove(260, 250);
      await e.touchEnd();
      await e.waitTitle('260 250');
      assert.deepEqual(await points(e), [[200, 200]]);
      // The menu's item touched and slid off.
      await clickOn(e, '#menu-button');
      const clear = await e.menuItem(1);
      await e.touchStart(clear.x, clear.y);
      await e.touchMove(clear.x, clear.y + 60);
      await e.touchMove(clear.x, clear.y + 140);
      await e.touchEnd();
      await settle(e);
      assert.equal(await e.menuOpen(), true, 'the menu stays open');
      assert.deepEqual(await points(e), [[200, 200]], 'nothing cleared');
      await e.touchStart(clear.x, clear.y);
      await e.touchEnd();
      await waitUntil(async () => (await points(e)).length === 0, {what: '"Clear" by a tap'});
    });

    // The keyboard pointer's place, said when the focus comes in and once
    // the arrows stop, never at every step.
    test('the keyboard pointer\'s place is said on coming in and once the arrows stop', async () => {
      const e = await open();
      await click(e, 'left', 340, 240);
      await e.move(320, 240);  // the keys start where the mouse was last over the area
      await e.page.mouse.move(5, 5);
      await e.doc.focus('#grip');
      await e.page.keyboard.down('Shift');
      await e.key('Tab');
      await e.page.keyboard.up('Shift');
      assert.equal(await focused(e), 'canvas');
      assert.equal(await status(e), 'Keyboard pointer at 320, 240.');
      await e.key('ArrowUp');
      await e.key('ArrowUp');
      assert.equal(await status(e), 'Keyboard pointer at 320, 240.', 'nothing said at each step');
      await waitUntil(async () => (await status(e)) === 'Keyboard pointer at 320, 220.', {what: 'the place once the arrows stop'});
      // Onto a point: the place and the point, once the keys stop, and
      // nothing at each step, where the next would cut it off.
      await e.key('ArrowDown');
      await e.key('ArrowDown');
      await e.key('ArrowRight');
      assert.equal(await status(e), 'Keyboard pointer at 320, 220.', 'nothing said onto the point at once');
      await waitUntil(async () => (await status(e)) === 'Keyboard pointer at 330, 240, on point 1 of 1.',
                      {what: 'the point under the pointer once the arrows stop'});
      await e.page.keyboard.down('Shift');
      await e.key('ArrowRight');
      await e.page.keyboard.up('Shift');
      await waitUntil(async () => (await status(e)) === 'Keyboard pointer at 331, 240, on point 1 of 1.',
                      {what: 'the place and the point under it'});
      // A key before the quiet time ends takes its place.
      await e.key('ArrowLeft');
      await e.titled('321 240', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 2 placed at 321, 240.');
      await new Promise((done) => setTimeout(done, 1000));
      assert.equal(await status(e), 'Point 2 placed at 321, 240.', 'the placed point is not talked over');
    });

    test('the grip by keys: Enter or Space picks the corner up, the arrows carry it, Enter puts it down, Esc puts it back',
         async () => {
      const e = await open();
      const [width, height] = await sizeOf(e);
      await e.doc.focus('#grip');
      await e.key('Enter');
      assert.equal(await pressed(e, '#grip'), 'true');
      assert.equal(await status(e), 'The corner is picked up: the arrow keys move it, Enter or Space puts it down, and Esc cancels.');
      for (const key of ['ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowUp']) await e.key(key);
      assert.deepEqual(await sizeOf(e), [width - 30, height - 10], 'the area follows the corner');
      await e.key('Enter');
      assert.equal(await pressed(e, '#grip'), 'false');
      assert.equal(await status(e), `The drawing area is ${width - 30} by ${height - 10} pixels.`);
      await e.key(' ');
      assert.equal(await pressed(e, '#grip'), 'true');
      await e.key('ArrowRight');
      await e.key('ArrowDown');
      assert.deepEqual(await sizeOf(e), [width - 20, height], 'carried again');
      await e.key('Escape');
      assert.deepEqual(await sizeOf(e), [width - 30, height - 10], 'Esc puts the size back');
      assert.equal(await pressed(e, '#grip'), 'false');
      assert.equal(await status(e), `The drawing area keeps its size, ${width - 30} by ${height - 10} pixels.`);
      // The arrows alone resize, and the size is said once they stop.
      await e.key('ArrowDown');
      await e.key('ArrowDown');
      assert.deepEqual(await sizeOf(e), [width - 30, height + 10]);
      await waitUntil(async () => (await status(e)) === `The drawing area is ${width - 30} by ${height + 10} pixels.`,
                      {what: 'the size once the keys stop'});
    });

    test('a Move finished by keys: Shift+Tab back to the drawing area keeps the point picked up, and Enter puts it at the keyboard pointer',
         async () => {
      const e = await open();
      for (const [x, y] of [[100, 100], [300, 100]]) await click(e, 'left', x, y);
      await e.move(200, 300);  // where the keys will start
      await e.page.mouse.move(5, 5);
      await e.doc.evaluate(() => { document.getElementById('points').open = true; });
      await waitUntil(() => e.doc.evaluate(() => document.querySelectorAll('.move').length === 2), {what: 'the Move buttons'});
      await e.doc.focus(moveButton(2));
      await e.key('Enter');
      assert.match(await status(e), /^Point 2 picked up at 300, 100: .* take the keyboard pointer there and press Enter\./);
      const way = [];
      for (let i = 0; i < 6 && (await focused(e)) !== 'canvas'; ++i) {
        await e.page.keyboard.down('Shift');
        await e.key('Tab');
        await e.page.keyboard.up('Shift');
        way.push(await focused(e) || await e.doc.evaluate(() => document.activeElement.textContent));
        assert.equal(await pressed(e, moveButton(2)), 'true', `still picked up on ${way.join(', ')}`);
      }
      assert.deepEqual(way, ['Move point 1', 'Points', 'menu-button', 'grip', 'canvas'],
                       'back through Move point 1, the Points summary, the Menu button and the grip');
      assert.equal(await status(e), 'Keyboard pointer at 200, 300.');
      await e.key('ArrowRight');
      await e.key('ArrowRight');
      await e.titled('220 300', () => e.key('Enter'));
      assert.equal(await status(e), 'Point 2 dropped at 220, 300.');
      assert.deepEqual(await points(e), [[100, 100], [220, 300]]);
      assert.equal(await pressed(e, moveButton(2)), 'false');
    });

    // Letters, digits and symbols on the focused drawing area do nothing:
    // the page has no character key shortcuts.
    test('character keys on the drawing area do nothing', async () => {
      const e = await open();
      await click(e, 'left', 320, 240);
      await e.doc.focus('#canvas');
      await e.key('ArrowRight');
      const before = {title: await e.title(), points: await points(e), said: await status(e), mode: await mode(e),
                      marker: await e.doc.$eval('#pointer', (m) => [m.style.left, m.style.top, m.hidden])};
      // ('/' and "'" are Firefox's own quick find, which takes the focus.)
      for (const key of ['h', 'c', 'H', 'C', 'm', 'p', 'x', 'q', '1', '2', '0', '-', '+', '.', ',', '[', '?', 'Delete', 'Backspace']) {
        await e.key(key);
      }
      await settle(e);
      assert.deepEqual({title: await e.title(), points: await points(e), said: await status(e), mode: await mode(e),
                        marker: await e.doc.$eval('#pointer', (m) => [m.style.left, m.style.top, m.hidden])},
                       before, 'nothing changed');
      assert.equal(await e.menuOpen(), false, 'no menu');
      assert.equal(await focused(e), 'canvas', 'the focus stays');
    });

    // Focus visible: Tab to every control in turn, each shows its indicator.
    test('every control that Tab reaches shows its focus', async () => {
      const e = await open();
      await e.page.mouse.move(5, 5);
      const seen = [];
      for (let i = 0; i < 5; ++i) {
        await e.key('Tab');
        const shown = await focusShown(e);
        seen.push(shown.id);
        assert.ok(typeof shown.id === 'string' && shown.id.length < 20, `Tab ${i + 1} reaches a control: ${seen.join(', ')}`);
        if (shown.id === 'canvas') {
          assert.notEqual(shown.border, 'rgb(118, 118, 118)', 'the frame\'s border takes the focus colour');
          assert.equal(shown.width, '1px');
          // A point, for a Move button in the list that Tab goes on to.
          await e.key('Enter');
          await e.doc.evaluate(() => { document.getElementById('points').open = true; });
          // The list fills when its toggle event comes.
          await waitUntil(() => e.doc.evaluate(() => Boolean(document.querySelector('.move'))), {what: 'point 1\'s Move button'});
        } else {
          assert.notEqual(shown.outline, 'none', `${shown.id} has an outline`);
          assert.ok(shown.width >= 2, `${shown.id}'s outline is 2 px or more: ${shown.width}`);
        }
      }
      assert.deepEqual(seen, ['canvas', 'grip', 'menu-button', 'Points', 'move'], 'the order Tab goes');
    });

    test('the embed page: a status line a sighted person sees, help by a button, a description of its own, a focus shown',
         async () => {
      const view = {width: 640, height: 480 + EMBED_CHROME};
      editor = await EditorPage.openFramed(browser, `${urlOf(server)}embed.html`, host, view);
      const e = editor;
      assert.deepEqual(await sizeOf(e), [640, 480], 'the drawing area keeps its size: the frame holds the status line');
      for (let i = 0; i < 3; ++i) await click(e, 'left', 100 + 100 * i, 100);
      await pressMove(e, 2);
      const line = () => e.doc.evaluate(() => {
        const s = document.getElementById('status');
        const r = s.getBoundingClientRect();
        const at = document.elementFromPoint(r.left + 20, r.top + r.height / 2);
        return {text: s.textContent, top: r.top, bottom: r.bottom, height: r.height, inView: r.bottom <= innerHeight && r.top >= 0,
                fits: s.scrollHeight <= s.clientHeight + 1, onTop: s.contains(at), clip: getComputedStyle(s).clipPath,
                font: parseFloat(getComputedStyle(s).fontSize)};
      });
      const seen = await line();
      assert.ok(seen.text.startsWith('Point 2 picked up at 200, 100'), seen.text);
      assert.ok(seen.inView && seen.onTop && seen.fits && seen.height >= 30 && seen.font >= 12 && seen.clip === 'none',
                `the status line shows whole, in the frame: ${JSON.stringify(seen)}`);
      await e.key('Escape');
      // The help: a button on the title line shows the instructions, true to this page.
      const help = () => e.doc.evaluate(() => {
        const p = document.getElementById('help');
        const r = p.getBoundingClientRect();
        return {shown: !p.hidden && r.height > 40, text: p.textContent.replace(/\s+/g, ' '),
                expanded: document.getElementById('help-button').getAttribute('aria-expanded'),
                described: document.getElementById('canvas').getAttribute('aria-describedby')};
      });
      assert.equal((await help()).shown, false, 'no help until asked for');
      await clickOn(e, '#help-button');
      const shown = await help();
      assert.equal(shown.shown, true, 'the help shows');
      assert.equal(shown.expanded, 'true');
      assert.equal(shown.described, 'keys', 'the drawing area\'s description, its keys in short');
      assert.ok(!/corner|grip/.test(shown.text), `the embed page has no grip: ${shown.text}`);
      assert.match(shown.text, /Points button/);
      assert.match(shown.text, /status line/);
      await e.key('Escape');
      assert.equal((await help()).shown, false, 'Esc closes it');
      // The drawing area's focus shows on its title line.
      const bar = () => e.doc.$eval('#title', (t) => getComputedStyle(t).backgroundColor);
      const resting = await bar();
      await e.doc.focus('#help-button');
      await e.page.keyboard.down('Shift');
      await e.key('Tab');
      await e.page.keyboard.up('Shift');
      if ((await focused(e)) !== 'canvas') {
        // WebKit's driver here: the focus by script, then a key on it,
        // which makes it the keyboard's.
        await e.doc.focus('#canvas');
        await e.key('ArrowRight');
      }
      assert.equal(await focused(e), 'canvas');
      assert.notEqual(await bar(), resting, 'the title line takes the focus colour');
    });

    // What the page is made of, read as an auditor reads it.
    test('the page\'s make-up: reading order, text not images, nothing animated, no fields, nothing shown on hover',
         async () => {
      const e = await open();
      for (const [x, y] of [[100, 100], [300, 100], [300, 300]]) await click(e, 'left', x, y);
      await e.doc.evaluate(() => { document.getElementById('points').open = true; });
      await waitUntil(() => e.doc.evaluate(() => document.querySelectorAll('.move').length === 3), {what: 'the Move buttons'});
      const made = await e.doc.evaluate(() => {
        const order = ['title', 'canvas', 'grip', 'menu-button', 'status', 'points', 'help-heading'].map((id) =>
          id === 'help-heading' ? document.querySelector('.help h1') : document.getElementById(id));
        const inOrder = order.every((element, i) => i === 0 ||
          Boolean(order[i - 1].compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING));
        const all = Array.from(document.querySelectorAll('body *'));
        return {
          inOrder,
          images: document.images.length + document.querySelectorAll('svg, picture, object, embed, video, audio').length,
          urls: all.filter((element) => /url\(/.test(getComputedStyle(element).backgroundImage)).map((element) => element.id),
          fields: document.querySelectorAll('input, select, textarea, [contenteditable]').length,
          titles: all.filter((element) => element.hasAttribute('title')).length,
          animated: all.filter((element) => {
            const style = getComputedStyle(element);
            return style.animationName !== 'none' || parseFloat(style.transitionDuration) > 0;
          }).map((element) => element.id || element.className),
          running: document.getAnimations().length,
          words: [document.getElementById('title'), ...document.querySelectorAll('#menu [role=menuitem], .move, #status')]
            .every((element) => element.textContent.trim().length > 0),
        };
      });
      assert.deepEqual(made, {inOrder: true, images: 0, urls: [], fields: 0, titles: 0, animated: [], running: 0, words: true});
      // Hovering each control shows nothing that was not there.
      const shown = () => e.doc.evaluate(() => Array.from(document.querySelectorAll('body *'))
        .filter((element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden').length);
      const before = await shown();
      for (const selector of ['#menu-button', '#grip', '#points summary', '.move', '#title', '#status']) {
        const at = await centreOf(e, selector);
        await e.page.mouse.move(at.x, at.y);
        await settle(e);
        assert.equal(await shown(), before, `hovering ${selector} shows nothing new`);
      }
    });

    test('the embed page\'s Points section stays while the pointer moves over it and the drawing area', async () => {
      editor = await EditorPage.openFramed(browser, `${urlOf(server)}embed.html`, host, {width: 640, height: 480 + EMBED_CHROME});
      const e = editor;
      await click(e, 'left', 100, 100);
      await clickOn(e, '#points-button');
      const over = () => e.doc.evaluate(() => {
        const list = document.getElementById('points').getBoundingClientRect();
        return list.top < document.getElementById('canvas').getBoundingClientRect().bottom;
      });
      await waitUntil(over, {what: 'the list over the drawing area\'s foot'});
      const list = await centreOf(e, '#points');
      for (const [x, y] of [[list.x, list.y], [list.x + 100, list.y], [list.x, list.y - 200]]) {
        await e.page.mouse.move(x, y);
        await settle(e);
        assert.equal(await over(), true, `the list stays with the pointer at (${x}, ${y})`);
      }
    });

    // Text at 200 % of a 1280 pixel wide screen, and WCAG's text spacing:
    // every box of words holds them (the words' own boxes inside it, or
    // a box that scrolls).
    test('at 200 % (a 640 CSS pixel view) and with WCAG\'s text spacing every box holds its words', async () => {
      for (const spacing of [false, true]) {
        const e = await open('index.html', {width: 640, height: 400});
        await click(e, 'left', 100, 100);
        await e.doc.evaluate((spaced) => {
          document.getElementById('points').open = true;
          if (!spaced) return;
          // Through the style sheet's own rules, as a reader's style sheet
          // would: the page allows no inline style.
          const sheet = Array.from(document.styleSheets).find((s) => /style\.css/.test(s.href));
          sheet.insertRule('* { line-height: 1.5 !important; letter-spacing: 0.12em !important; ' +
                           'word-spacing: 0.16em !important; }', sheet.cssRules.length);
          sheet.insertRule('p { margin-bottom: 2em !important; }', sheet.cssRules.length);
        }, spacing);
        await waitUntil(() => e.doc.evaluate(() => Boolean(document.querySelector('.move'))), {what: 'the Move button'});
        if (spacing) {
          assert.equal(await e.doc.$eval('.help p', (p) => getComputedStyle(p).letterSpacing), `${0.12 * 14}px`, 'the spacing applies');
        }
        await e.doc.evaluate(() => document.getElementById('menu-button').click());
        const lost = await e.doc.evaluate(() => {
          const boxes = ['#title', '#status', '#points summary', '#points-curve', '.point-line', '.move',
                         '#menu [role=menuitem]', '.help p', '.help li', '.help h1', '.help h2'];
          const out = [];
          for (const selector of boxes) {
            for (const element of document.querySelectorAll(selector)) {
              const box = element.getBoundingClientRect();
              const range = document.createRange();
              range.selectNodeContents(element);
              const words = range.getBoundingClientRect();
              const scrolls = /auto|scroll/.test(getComputedStyle(element).overflowY);
              const inside = words.left >= box.left - 1 && words.right <= box.right + 1 && words.top >= box.top - 1 &&
                             words.bottom <= box.bottom + 1;
              const inView = words.right <= document.documentElement.clientWidth + 1;
              if ((!inside && !scrolls) || !inView) out.push(`${selector}: words ${JSON.stringify(words)} in ${JSON.stringify(box)}`);
            }
          }
          return out;
        });
        assert.deepEqual(lost, [], spacing ? 'with the text spacing' : 'at 200 %');
        assert.deepEqual([e.console, e.errors], [[], []], 'nothing logged or thrown');
        await e.close();
        editor = null;
      }
    });

    // Reflow: at 400 % of a 1280 pixel wide screen the view is 320 CSS pixels.
    test('at 320 CSS pixels wide nothing but the drawing scrolls sideways',
         {skip: name === 'webkit' && 'WebKitGTK\'s window is never narrower than 447 CSS pixels here'}, async () => {
      const e = await open('index.html', {width: 320, height: 256});
      const widths = await e.doc.evaluate(() => {
        const help = document.querySelector('.help').getBoundingClientRect();
        return {scroll: document.documentElement.scrollWidth, view: document.documentElement.clientWidth,
                help: help.right, status: document.getElementById('status').getBoundingClientRect().right};
      });
      assert.ok(widths.scroll <= widths.view, `the page scrolls sideways: ${JSON.stringify(widths)}`);
      assert.ok(widths.help <= widths.view && widths.status <= widths.view, `the words wrap in the view: ${JSON.stringify(widths)}`);
      await click(e, 'left', 50, 50);
      await e.waitFrame((f) => squareAt(f, 50, 50), 'a point placed in the narrow view');
    });
  });
}

// Contrast: every control's look in every state against what lies next to
// it, from the computed colours, in both schemes: 3:1 at least (WCAG 1.4.11),
// and a control's words 4.5:1.
// Focus shown as a keyboard gives it: Tab from the control before.
const tabFrom = (before) => async (e) => {
  await e.doc.focus(before);
  await e.key('Tab');
};
const openMenu = (e) => e.doc.evaluate(() => document.getElementById('menu-button').click());
const CONTRAST_STATES = [
  ['the Menu button', async () => {}, '#menu-button', ['color', 'back']],
  ['the Menu button, hovered', async (e) => {
    const at = await centreOf(e, '#menu-button');
    await e.page.mouse.move(at.x, at.y);
  }, '#menu-button', ['color', 'back']],
  ['the Menu button, focused', tabFrom('#grip'), '#menu-button', ['outline', 'back'], ['color', 'back']],
  ['the Menu button, its menu open', openMenu, '#menu-button', ['color', 'back']],
  ['the grip', async () => {}, '#grip', ['lines', 'back']],
  ['the grip, focused', tabFrom('#canvas'), '#grip', ['outline', 'parent'], ['outline', 'back'], ['lines', 'back']],
  ['the frame, its drawing area focused', async (e) => {
    await e.doc.evaluate(() => document.activeElement && document.activeElement.blur());
    await e.page.mouse.move(5, 5);
    await e.key('Tab');
  }, '#window', ['border', 'parent']],
  ['the Points summary, focused', tabFrom('#menu-button'), '#points summary', ['outline', 'parent']],
  ['a Move button', async () => {}, '.move', ['border', 'parent'], ['text', 'back']],
  ['a Move button, focused', tabFrom('#points summary'), '.move', ['outline', 'parent']],
  ['a Move button, pressed', (e) => e.doc.evaluate(() => document.querySelector('.move').click()), '.move',
   ['back', 'parent'], ['text', 'back']],
  ['the menu', openMenu, '#menu', ['border', 'parent']],
  // Its ring is the cue, against its fill and the menu: the fill alone is
  // too near the dark scheme's menu.
  ['the menu\'s focused item', openMenu, '#menu [role=menuitem]', ['outline', 'back'], ['outline', 'parent'],
   ['text', 'back']],
];

// In the page: an element's look and the colours about it, each composed
// over what the page shows under it there (elementsFromPoint): `back` at the
// element's centre, its own background included; `parent` just outside its
// box, `outside` CSS pixels to the left of it.
function looks(selector, outside) {
  const rgba = (text) => {
    const m = /rgba?\(([^)]+)\)/.exec(text || '');
    if (!m) return null;
    const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return [r, g, b, a];
  };
  const over = (top, under) => top.slice(0, 3).map((c, i) => c * top[3] + under[i] * (1 - top[3])).concat(1);
  const element = document.querySelector(selector);
  const box = element.getBoundingClientRect();
  const stackAt = (x, y, skip) => {
    const layers = [];
    for (const at of document.elementsFromPoint(x, y)) {
      if (skip && skip.contains(at)) continue;
      const c = rgba(getComputedStyle(at).backgroundColor);
      if (c && c[3] > 0) layers.push(c);
      if (c && c[3] === 1) break;
    }
    let colour = [255, 255, 255, 1];
    for (const layer of layers.reverse()) colour = over(layer, colour);
    return colour;
  };
  const middle = box.top + box.height / 2;
  const back = stackAt(box.left + box.width / 2, middle, null);
  const parent = stackAt(box.left - outside, middle, element);
  const style = getComputedStyle(element);
  const solid = (text, under) => {
    const c = rgba(text);
    return c ? over(c, under) : null;
  };
  // A control drawn by gradients (the grip's lines): its first colour that shows.
  const stops = (style.backgroundImage.match(/rgba?\([^)]+\)/g) || []).map(rgba).filter((c) => c[3] > 0);
  return {
    back, parent,
    color: solid(style.color, back),
    text: solid(style.color, back),
    outline: style.outlineStyle !== 'none' ? solid(style.outlineColor, back) : null,
    border: style.borderTopStyle !== 'none' && parseFloat(style.borderTopWidth) > 0 ? solid(style.borderTopColor, parent) : null,
    lines: stops.length ? over(stops[0], back) : null,
  };
}

const luminance = (c) => {
  const [r, g, b] = c.slice(0, 3).map((v) => {
    const s = v / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
export const contrast = (a, b) => {
  const [l1, l2] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (l1 + 0.05) / (l2 + 0.05);
};

for (const name of BROWSERS) {
  for (const scheme of ['light', 'dark']) {
    describe(`${name}, ${scheme} scheme`, () => {
      let browser;
      before(async () => {
        browser = await launch(name, {colorScheme: scheme});
      });
      after(async () => {
        await browser.close();
      });
      test('every control, in every state, stands out 3:1 from what lies next to it', async (t) => {
        const failures = [];
        for (const [state, reach, selector, ...pairs] of CONTRAST_STATES) {
          const e = await EditorPage.open(browser, urlOf(server));
          try {
            if (name !== 'firefox') await e.page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: scheme}]);
            assert.equal(await e.page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches), scheme === 'dark',
                         `the page sees the ${scheme} scheme`);
            await click(e, 'left', 100, 100);
            await e.doc.evaluate(() => { document.getElementById('points').open = true; });
            await waitUntil(() => e.doc.evaluate(() => Boolean(document.querySelector('.move'))), {what: 'a Move button'});
            await reach(e);
            const seen = await e.doc.evaluate(looks, selector, selector === '#window' ? 4 : 1);
            for (const [a, b] of pairs) {
              assert.ok(seen[a] && seen[b], `${state}: its ${a} and ${b} are there: ${JSON.stringify(seen)}`);
              const ratio = contrast(seen[a], seen[b]);
              const least = a === 'text' ? 4.5 : 3;
              t.diagnostic(`${name}, ${scheme}, ${state}: ${a} against ${b} ${ratio.toFixed(2)}:1`);
              if (ratio < least) failures.push(`${state}: ${a} ${seen[a]} against ${b} ${seen[b]}: ${ratio.toFixed(2)}:1`);
            }
          } finally {
            await e.close();
          }
        }
        assert.deepEqual(failures, []);
      });
    });
  }
}
