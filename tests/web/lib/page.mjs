// The editor's page in a browser, worked as a user works it: pointer,
// buttons, touch and keys at positions relative to the drawing area, the
// title read back, frames taken as screenshots of the drawing area. It also
// collects what the page must never show: console messages, uncaught
// errors and Content-Security-Policy violations.
import {execFile} from 'node:child_process';
import {createServer} from 'node:http';
import {promisify} from 'node:util';
import {decodePng} from './png.mjs';
import {grabScreen} from './x-screen.mjs';

const run = promisify(execFile);
const X_BUTTONS = {left: 1, middle: 2, right: 3};

// The embed page's frame holds its title line (26 CSS pixels) and its status
// line (36) around the drawing area.
export const EMBED_CHROME = 26 + 36;

export const FIRST_TITLE = 'Hermite(24681357,Tovan)';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Run in the page: its words are in `lang`. Its <html lang> names the
// language from the start; the language's words have come and been said
// once Module.translation, which takes them, is gone.
export function speaksIn(lang) {
  return document.documentElement.lang === lang && !(window.Module && 'translation' in window.Module);
}

// Until `check()` gives a true value, for `timeout` ms. A check still
// running then is given 30 s more (a frame read back on a loaded machine
// can be slow), not forever (a browser that stopped answering), and the
// error names what was awaited either way.
export async function waitUntil(check, {timeout = 5000, what = 'a condition'} = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    let late;
    const hung = new Promise((_, fail) => {
      late = setTimeout(() => fail(new Error(`timed out waiting for ${what} (a check of it hung)`)),
                        Math.max(0, deadline - Date.now()) + 30000);
    });
    const pending = Promise.resolve().then(check);
    pending.catch(() => {});  // once given up on, its end is nobody's
    let value;
    try {
      value = await Promise.race([pending, hung]);
    } finally {
      clearTimeout(late);
    }
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(10);
  }
}

// A host page on another origin (a course page, say), with no policy of its
// own: a server on 127.0.0.1 that answers every request with `host.page`,
// which openFramed sets. `origin` is what the embed page must allow.
export async function serveHost() {
  const host = {page: ''};
  host.server = createServer((request, response) => {
    response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'}).end(host.page);
  });
  await new Promise((done) => host.server.listen(0, '127.0.0.1', done));
  host.origin = `http://127.0.0.1:${host.server.address().port}`;
  host.url = `${host.origin}/`;
  return host;
}

// Until the page is shown. Firefox, in a real window on the X server, marks
// its pages hidden while another window covers its own (a second browser
// that the same test file launched later, in the same place), and then
// holds back their frames and resize events for seconds: such a page is
// raised first. A page that stays hidden fails here, not later in a test
// that waits on a frame.
async function shown(page) {
  const visible = () => page.evaluate(() => document.visibilityState === 'visible');
  if (await visible()) return;
  const browser = typeof page.browser === 'function' ? page.browser() : null;
  const pid = browser && typeof browser.process === 'function' && browser.process() && browser.process().pid;
  if (pid && process.env.DISPLAY) {
    const {stdout} = await run('xdotool', ['search', '--onlyvisible', '--pid', String(pid)]).catch(() => ({stdout: ''}));
    for (const window of stdout.split('\n').filter(Boolean)) await run('xdotool', ['windowraise', window]).catch(() => {});
  }
  await waitUntil(visible, {what: 'the page shown, not hidden behind another window'});
}

export class EditorPage {
  // `beforeLoad`, a function, runs in the page before any of its scripts.
  // `deviceScaleFactor`, where it is not the browser's own scale, is
  // emulated (Chromium and Firefox only): for phone views, not for pixels.
  static async open(browser, url, {width = 1000, height = 800, deviceScaleFactor = browser.scale || 1,
                                    hasTouch = false, waitForFrame = true, beforeLoad = null} = {}) {
    const page = await browser.newPage();
    const editor = new EditorPage(page);
    const emulated = deviceScaleFactor !== (browser.scale || 1);
    editor.scale = deviceScaleFactor;
    editor.emulated = emulated;
    try {
      await editor.listen();
      if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
      // 0: no override, the browser's own scale. A width of null keeps the
      // browser's window as it is (its zoom keys then work as a person's).
      if (width !== null) {
        await page.setViewport({width, height, deviceScaleFactor: emulated ? deviceScaleFactor : 0, hasTouch});
      }
      await page.goto(url, {waitUntil: 'load'});
      // Firefox rounds its scale to 60 / n.
      if (!emulated) editor.scale = await page.evaluate(() => window.devicePixelRatio);
      await shown(page);
      if (waitForFrame) await editor.ready();
    } catch (error) {
      await page.close().catch(() => {});
      throw error;
    }
    return editor;
  }

  // The page at `url` in an <iframe> of width x height, on a page of
  // `host` (serveHost) with room around it and `below` after the frame.
  // A `hidden` frame (display: none, as in a tab of the host page not yet
  // shown) is not waited for: ready() once it shows.
  static async openFramed(browser, url, host, {width, height, below = '', hidden = false}) {
    host.page = '<!DOCTYPE html><html lang="en"><title>Host</title><body style="margin:60px">' +
      `<iframe id="editor" title="Hermite Editor" width="${width}" height="${height}" src="${url}"` +
      ` style="border:0;display:${hidden ? 'none' : 'block'}"></iframe>${below}</body></html>`;
    const page = await browser.newPage();
    try {
      // Listening from the start: what is logged while the frame loads counts.
      const editor = new EditorPage(page);
      await editor.listen();
      await page.setViewport({width: width + 200, height: height + 200, deviceScaleFactor: 0});
      await page.goto(host.url, {waitUntil: 'load'});
      editor.doc = await (await page.$('#editor')).contentFrame();
      await shown(page);
      if (!hidden) await editor.ready();
      return editor;
    } catch (error) {
      await page.close().catch(() => {});
      throw error;
    }
  }

  // `frame`: the editor in a frame of `page` (the embed page on a host page).
  constructor(page, frame = null) {
    this.page = page;
    this.doc = frame || page;
    this.console = [];
    this.errors = [];
    this.origin = null;
    this.scale = 1;  // device pixels per CSS pixel in its frames
    const browser = typeof page.browser === 'function' ? page.browser() : page.browser;
    this.engine = browser && browser.engine;
    this.xPointer = false;
    this.xCapture = false;
    this.emulated = false;  // its ratio the protocol's emulation, not the browser's
    this.screen = null;
  }

  // What the page and its frames log and throw, from before anything loads,
  // and in each of their documents (frames too: the script before the
  // page's own runs in every frame) its Content-Security-Policy violations
  // and the title's writes. WebKit runs the script once the page has loaded
  // (WEBKIT_CANNOT.scriptBeforePage), in the page's document only.
  async listen() {
    this.page.on('console', (message) => this.console.push(`${message.type()}: ${message.text()}`));
    this.page.on('pageerror', (error) => this.errors.push(String(error && error.message || error)));
    await this.page.evaluateOnNewDocument(() => {
      window.__hermiteViolations = [];
      document.addEventListener('securitypolicyviolation', (event) => {
        window.__hermiteViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
      });
      // Every write of the title, the same text again included, so that a
      // test can wait for a button event's title rather than find it there.
      window.__hermiteTitles = 0;
      const watchTitle = () => {
        const bar = document.getElementById('title');
        if (bar) new MutationObserver(() => ++window.__hermiteTitles).observe(bar, {childList: true, characterData: true, subtree: true});
      };
      if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', watchTitle);
      } else {
        watchTitle();
      }
    });
  }

  async ready() {
    await this.doc.waitForFunction(() => performance.getEntriesByName('hermite-first-frame').length > 0,
                                     {timeout: 15000, polling: 20});
    await this.locate();
  }

  // The drawing area's top-left corner in the page, which a resize keeps.
  // Read in one script (as the page's other reads here): through $eval's
  // element handle Firefox's automation takes some 90 ms, before every frame.
  async locate() {
    const box = await this.doc.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {x: r.left, y: r.top, width: r.width, height: r.height};
    });
    // The device pixel the area starts on: the nearest edge, a half rounded
    // up, once single precision's blur is taken off layout's 1/64 of a
    // pixel. A frame's document starts on a whole device pixel of its own.
    const s = this.scale;
    const pixel = (css) => Math.round(Math.round(css * s * 64) / 64);
    box.deviceX = pixel(box.x);
    box.deviceY = pixel(box.y);
    if (this.doc !== this.page) {
      const frame = await (await this.doc.frameElement()).evaluate((f) => {
        const r = f.getBoundingClientRect();
        return {x: r.left + f.clientLeft, y: r.top + f.clientTop};
      });
      box.x += frame.x;
      box.y += frame.y;
      box.deviceX += pixel(frame.x);
      box.deviceY += pixel(frame.y);
    }
    this.origin = box;
    return box;
  }

  // The failure message once it shows, as a user sees it: its text, and
  // whether the drawing area still takes room on the page under it.
  failure() {
    return waitUntil(() => this.doc.evaluate(() => {
      const message = document.getElementById('message');
      if (!message || message.hidden || !message.textContent) return null;
      return {
        text: message.textContent,
        messageShown: message.getClientRects().length > 0,
        canvasShown: document.getElementById('canvas').getClientRects().length > 0,
      };
    }), {what: 'the failure message'});
  }

  // A document nobody watched has no answer: "none" must mean none seen.
  async violations() {
    const seen = await this.doc.evaluate(() => window.__hermiteViolations || null);
    if (!seen) throw new Error('no watcher of Content-Security-Policy violations in this document');
    return seen;
  }

  // The editor's title, as its title line shows it (the document's title
  // names the page after it).
  title() {
    return this.doc.evaluate(() => document.getElementById('title').textContent);
  }

  async waitTitle(expected) {
    await waitUntil(async () => (await this.title()) === expected, {what: `the title "${expected}"`})
        .catch(async () => {
          throw new Error(`expected the title "${expected}", it is "${await this.title()}"`);
        });
  }

  // Does `action`, then waits until it has written the title anew, and that
  // title is `expected`: one already shown does not count.
  async titled(expected, action) {
    const writes = () => this.doc.evaluate(() => window.__hermiteTitles);
    const before = await writes();
    await action();
    await waitUntil(async () => (await writes()) > before, {what: `a new title "${expected}"`});
    const title = await this.title();
    if (title !== expected) throw new Error(`expected the title "${expected}", it is "${title}"`);
  }

  // Page coordinates of a point of the drawing area: the first device pixel
  // of that drawing unit, from the device pixel the engine starts the area
  // on, since a mouse is always on a whole device pixel.
  at(x, y) {
    const s = this.scale;
    return {x: (this.origin.deviceX + Math.ceil(x * s)) / s, y: (this.origin.deviceY + Math.ceil(y * s)) / s};
  }

  // The X server's own pointer, on the browser's window, in place of the
  // automation's: Firefox's puts the pointer on whole CSS pixels, which at
  // a scale such as 1.25 miss some device pixels, and so some drawing
  // units, altogether. Set `xPointer` to work the page so.
  async xMove(x, y) {
    const s = this.scale;
    if (!this.screen) {
      // The view's corner on the screen, in device pixels.
      const corner = await this.page.evaluate(() => [window.mozInnerScreenX, window.mozInnerScreenY]);
      this.screen = corner.map((v) => Math.round(v * s));
    }
    await run('xdotool', ['mousemove', '--sync', String(this.screen[0] + this.origin.deviceX + Math.ceil(x * s)),
                          String(this.screen[1] + this.origin.deviceY + Math.ceil(y * s))]);
    // Until the page has seen it.
    await this.doc.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  }

  async move(x, y) {
    if (this.xPointer) return this.xMove(x, y);
    const p = this.at(x, y);
    await this.page.mouse.move(p.x, p.y);
  }

  press(button) {
    if (this.xPointer) return run('xdotool', ['mousedown', String(X_BUTTONS[button])]);
    return this.page.mouse.down({button});
  }

  release(button) {
    if (this.xPointer) return run('xdotool', ['mouseup', String(X_BUTTONS[button])]);
    return this.page.mouse.up({button});
  }

  async wheel(x, y, deltaY) {
    await this.move(x, y);
    await this.page.mouse.wheel({deltaY});
  }

  async key(key) {
    await this.page.keyboard.press(key);
  }

  // Touch, through the browser's touch input.
  async touchStart(x, y) {
    const p = this.at(x, y);
    this.touch = await this.page.touchscreen.touchStart(p.x, p.y);
  }

  async touchMove(x, y) {
    const p = this.at(x, y);
    await this.page.touchscreen.touchMove(p.x, p.y);
  }

  async touchEnd() {
    await this.page.touchscreen.touchEnd();
  }

  // One frame after every request made so far has been drawn.
  async settledFrame() {
    await this.doc.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    return this.frame();
  }

  // The drawing area's frame, in device pixels: what the editor drew,
  // without the keyboard pointer's marker over it.
  async frame() {
    const marker = (visibility) => this.doc.evaluate((v) => {
      const element = document.getElementById('pointer');
      if (element) element.style.visibility = v;
    }, visibility);
    await marker('hidden');
    try {
      return await this.view();
    } finally {
      await marker('');
    }
  }

  // The drawing area as the user sees it, marker and all. Its edges are
  // rounded to the device pixels the engine puts them on. Where they fall
  // between device pixels, the whole view is taken and the area cut out:
  // a clip there would be rounded outwards and resampled by the capture.
  async view() {
    const box = await this.locate();
    const s = this.scale;
    if (this.xCapture) return this.xView(box);
    const edges = [box.x, box.y, box.x + box.width, box.y + box.height].map((v) => v * s);
    // Only at scale 1 (or an emulated one, which the capture takes as it
    // shows it): elsewhere the capture's rounding of a clip in single
    // precision can take in a row more (86.99999 rounded down).
    if (this.emulated || (s === 1 && [box.x, box.y, box.width, box.height].every(Number.isInteger))) {
      const shot = await this.page.screenshot({
        type: 'png', clip: {x: box.x, y: box.y, width: box.width, height: box.height}, captureBeyondViewport: false,
      });
      return this.engine === 'webkit' ? shot : decodePng(Buffer.from(shot));
    }
    // The whole view, unclipped (WebKit's screenshots take the view as a clip).
    const size = await this.page.evaluate(() => [window.innerWidth, window.innerHeight]);
    // WebKit's are read from the screen, already pixels.
    const all = this.engine === 'webkit'
      ? await this.page.screenshot({type: 'png', clip: {x: 0, y: 0, width: size[0], height: size[1]}})
      : decodePng(Buffer.from(await this.page.screenshot({type: 'png', captureBeyondViewport: false})));
    const left = box.deviceX;
    const top = box.deviceY;
    const width = Math.min(left + Math.round(edges[2] - edges[0]), all.width) - left;
    const height = Math.min(top + Math.round(edges[3] - edges[1]), all.height) - top;
    const rgb = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; ++y) {
      all.rgb.copy(rgb, y * width * 3, ((top + y) * all.width + left) * 3, ((top + y) * all.width + left + width) * 3);
    }
    return {width, height, rgb};
  }

  // The area as the X server's screen shows it (`xCapture`): what a
  // browser window on it paints, whatever its screenshots scale by (Firefox's
  // leave out its zoom).
  async xView(box) {
    const s = this.scale;
    const corner = await this.page.evaluate(() => [window.mozInnerScreenX, window.mozInnerScreenY]);
    const [x, y] = [Math.round(corner[0] * s) + box.deviceX, Math.round(corner[1] * s) + box.deviceY];
    const [width, height] = [Math.round((box.x + box.width) * s) - Math.round(box.x * s),
                             Math.round((box.y + box.height) * s) - Math.round(box.y * s)];
    await this.doc.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    return grabScreen(x, y, width, height);
  }

  async waitFrame(check, what = 'the expected frame') {
    let last = null;
    await waitUntil(async () => check(last = await this.frame()), {what}).catch((error) => {
      error.frame = last;
      throw error;
    });
    return last;
  }

  menuOpen() {
    return this.doc.evaluate(() => !document.getElementById('menu').hidden);
  }

  // Where item `index` of the open menu is, relative to the drawing area.
  async menuItem(index) {
    await waitUntil(() => this.menuOpen(), {what: 'the menu to open'});
    const box = await this.doc.evaluate((i) => {
      const r = document.querySelectorAll('#menu [role=menuitem]')[i].getBoundingClientRect();
      const canvas = document.getElementById('canvas').getBoundingClientRect();
      return {x: r.left + r.width / 2 - canvas.left, y: r.top + r.height / 2 - canvas.top};
    }, index);
    return {x: Math.round(box.x), y: Math.round(box.y)};
  }

  // Opens the menu with a right click at (x, y) and points at an item.
  async pointAtMenuItem(index, x, y) {
    await this.move(x, y);
    await this.press('right');
    await this.release('right');
    const item = await this.menuItem(index);
    await this.move(item.x, item.y);
    return item;
  }

  async close() {
    await this.page.close().catch(() => {});
  }
}
