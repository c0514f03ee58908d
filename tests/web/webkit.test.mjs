// The page in WebKit (WebKitGTK's MiniBrowser), worked with real X input on
// its window: the right click that WebKit answers differently from
// Chromium and Firefox, and the keyboard alone. The console must stay
// empty.
import assert from 'node:assert/strict';
import {after, afterEach, before, describe, test} from 'node:test';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {count, CURVE_RED, squareAt} from './lib/frames.mjs';
import {waitUntil} from './lib/page.mjs';
import {WebKitEditor} from './lib/webkit.mjs';

const SITE = process.env.HERMITE_WEB_SITE;

let server;
before(async () => {
  assert.ok(SITE, 'HERMITE_WEB_SITE must be set: run through scripts/web.sh');
  server = await serve(SITE);
});
after(() => server.close());

describe('webkit', () => {
  let editor = null;
  const open = async () => (editor = await WebKitEditor.open(urlOf(server)));
  afterEach(async () => {
    if (!editor) return;
    const e = editor;
    editor = null;
    try {
      assert.deepEqual(await e.console(), [], 'the console stays empty, nothing is thrown');
    } finally {
      await e.close();
    }
  });

  const click = async (e, x, y) => {
    await e.move(x, y);
    await e.press('left');
    await e.release('left');
    await e.waitTitle(`${x} ${y}`);
  };

  // WebKit sends the right press's contextmenu to what is under the pointer
  // once the press has opened the editor's menu there: the menu itself.
  test('a right click opens the editor\'s menu and no browser menu; a click on "Hermite" draws the curve', async () => {
    const e = await open();
    for (const [x, y] of [[100, 100], [200, 100], [200, 200]]) await click(e, x, y);
    await e.run(`window.__menus = [];
      document.addEventListener('contextmenu', (event) => window.__menus.push(event.defaultPrevented));`);
    const address = await e.url();
    await e.move(300, 150);
    await e.press('right');
    await e.release('right');
    const item = await e.menuItem(0);
    await waitUntil(() => e.run('return window.__menus.length > 0'), {what: 'the contextmenu event'});
    await new Promise((done) => setTimeout(done, 300));
    const menus = await e.run('return window.__menus');
    assert.ok(menus.every((cancelled) => cancelled), `every contextmenu cancelled: ${menus}`);
    await e.move(item.x, item.y);
    await e.press('left');
    await e.release('left');
    await e.waitTitle(`${item.x} ${item.y}`);
    assert.equal(await e.url(), address, 'still on the editor');
    assert.equal(await e.run('return document.getElementById("status").textContent'),
                 'Hermite: a curve through 3 points.');
    await waitUntil(async () => count(await e.frame(), CURVE_RED) > 100, {what: 'the curve'});
  });

  test('the keyboard alone: Tab in, place a point, pick it up, move it and drop it', async () => {
    const e = await open();
    await e.move(320, 240);  // where the keyboard pointer starts: where the mouse last was
    await e.run('document.activeElement && document.activeElement.blur()');
    await e.key('Tab');
    await waitUntil(() => e.run('return document.activeElement.id === "canvas"'), {what: 'the drawing area focused'});
    await e.key('Return');
    await e.waitTitle('320 240');
    const status = () => e.run('return document.getElementById("status").textContent');
    assert.equal(await status(), 'Point 1 placed at 320, 240.');
    await e.key('Right');
    await e.key('space');
    await e.waitTitle('330 240');
    assert.equal(await status(), 'Point 1 picked up at 320, 240.');
    for (let n = 0; n < 5; ++n) await e.key('Down');
    await e.key('Return');
    await e.waitTitle('330 290');
    assert.equal(await status(), 'Point 1 dropped at 330, 290.');
    await waitUntil(async () => squareAt(await e.frame(), 330, 290), {what: 'the point where it was dropped'});
  });
});
