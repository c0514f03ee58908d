// The page as an app: it fits the screen it is on (phones, landscape, a
// narrow window), the embed page in a frame of another origin, the
// installability, the offline reload and the update of the service worker's
// cache, the exact Content-Security-Policy, and a start from file://.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {createServer, request as httpRequest} from 'node:http';
import {appendFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, afterEach, before, describe, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch, WEBKIT_CANNOT} from './lib/browsers.mjs';
import {count, CURVE_RED, squareAt} from './lib/frames.mjs';
import {EditorPage, speaksIn, serveHost, waitUntil, EMBED_CHROME} from './lib/page.mjs';
import {chooseMenuItem, click} from './lib/session.mjs';

const SITE = process.env.HERMITE_WEB_SITE;
const SOURCE = new URL('../..', import.meta.url).pathname;
const FRENCH = JSON.parse(readFileSync(join(SOURCE, 'web/site/lang/fr.json'), 'utf8'));
const GERMAN = JSON.parse(readFileSync(join(SOURCE, 'web/site/lang/de.json'), 'utf8'));

// The agreed policy, written out here so that a loosened one fails.
const AGREED_POLICY = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; " +
  "style-src 'self'; img-src 'self'; manifest-src 'self'; worker-src 'self'; base-uri 'none'; form-action 'none'";

let server;
before(async () => {
  assert.ok(SITE, 'HERMITE_WEB_SITE must be set: run through scripts/web.sh');
  server = await serve(SITE);
});
after(() => server.close());

// The drawing area, its frame's grip and what scrolls, in CSS pixels.
const layout = (e) => e.page.evaluate(() => {
  const canvas = document.getElementById('canvas').getBoundingClientRect();
  const grip = document.getElementById('grip').getBoundingClientRect();
  const root = document.documentElement;
  return {
    width: Math.round(canvas.width), height: Math.round(canvas.height),
    // The drawing buffer in device pixels, against the area's CSS size times the ratio.
    buffer: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    covered: [Math.round(canvas.width * devicePixelRatio), Math.round(canvas.height * devicePixelRatio)],
    gripInside: grip.left >= 0 && grip.top >= 0 && grip.right <= root.clientWidth && grip.bottom <= innerHeight,
    sideways: root.scrollWidth > root.clientWidth,
  };
});

// The files the service worker keeps, as it names them.
const KEPT = () => JSON.parse(readFileSync(join(SITE, 'sw.js'), 'utf8').match(/var FILES = (\[.*\]);/)[1].replace(/'/g, '"'));

// The build's cache in the page's origin, by name: how many entries each holds.
const cachesOf = (e) => e.page.evaluate(() => caches.keys().then((names) => Promise.all(names.map((name) =>
  caches.open(name).then((cache) => cache.keys()).then((keys) => [name, keys.length])))));

// Until the service worker controls the page: it has cached every file of
// this build and taken over, and its cache holds them all.
async function waitControlled(e) {
  await e.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await waitUntil(() => e.page.evaluate(() => !!navigator.serviceWorker.controller), {what: 'the worker in control'});
  const kept = await cachesOf(e);
  assert.equal(kept.length, 1, `one cache: ${JSON.stringify(kept)}`);
  assert.equal(kept[0][1], KEPT().length, `every file in ${kept[0][0]}`);
}

// Stops `server` and cuts every connection to it, as a network that is
// gone does: a browser may hold one open with nothing asked on it yet (a
// preconnect), and closing alone would wait for that for ever.
async function networkGone(server) {
  const closed = new Promise((done) => server.once('close', done));
  server.close();
  server.closeAllConnections();
  await closed;
}

for (const name of BROWSERS) {
  describe(name, () => {
    let browser;
    const pages = [];
    const windows = [];  // WebKit's second windows (offline, below)
    before(async () => {
      browser = await launch(name);
    });
    after(async () => {
      await browser.close();
    });
    afterEach(async () => {
      for (const page of pages.splice(0)) {
        assert.deepEqual(page.console, [], 'the console stays empty');
        assert.deepEqual(page.errors, [], 'nothing is thrown');
        await page.close();
      }
      for (const window of windows.splice(0)) await window.close();
    });
    const open = async (url, options) => {
      const page = await EditorPage.open(browser, url, options);
      pages.push(page);
      return page;
    };

    // WebKit's automation session keeps everything in memory (nothing of
    // it reaches its data folder), and there a cache can lose its entries
    // while its name and the worker stay: once a page of the origin has
    // been open with the network gone, a second or so with no page of the
    // origin open anywhere empties it (a pause put there did so every time,
    // a loaded machine's slower window sizing often). Every load offline
    // then fails. A person's WebKit keeps caches on disk and reads them
    // back. The same pause after a page opened with the network there, or
    // with a page of the origin open in another window, loses nothing. So
    // in WebKit an offline session keeps its origin's embed page open in a
    // second window (keepOrigin) from before the network goes to its end,
    // as a person's other tab of the site: the loads are still the
    // worker's, from its cache. Should one still fail, it is looked into,
    // with the network back: where the build's cache is there by name and
    // empty, the session is played once more, in a new origin, and the log
    // says so; anything else fails. `play(origin)` sets origin.port to the
    // port it serves on.
    const keepOrigin = async (url) => {
      if (name === 'webkit') windows.push(await browser.openWindow(`${url}embed.html`));
    };
    const offline = async (t, play) => {
      for (let attempt = 1; ; attempt++) {
        const origin = {port: 0};
        try {
          return await play(origin);
        } catch (error) {
          if (name !== 'webkit' || !error.loadFailed || attempt === 2 || !origin.port) throw error;
          const back = await serve(SITE, {port: origin.port});
          let kept;
          try {
            const e = await EditorPage.open(browser, `${urlOf(back)}embed.html`);
            kept = await cachesOf(e);
            await e.close();
          } finally {
            await networkGone(back);
          }
          if (!kept.some(([cache, entries]) => cache.startsWith('hermite-editor-') && entries === 0)) throw error;
          for (const page of pages.splice(0)) await page.close();
          for (const window of windows.splice(0)) await window.close();
          const said = `WebKit's cache ${JSON.stringify(kept)} lost its entries (${error.message}): played once more`;
          t.diagnostic(said);
          process.stderr.write(`${said}\n`);
        }
      }
    };

    if (name === 'chromium') {
      test('fits phones upright and on their side, follows the view, and keeps what the grip chose', async () => {
        // A phone's view, touch and ratio together: what the protocol's
        // emulation is for. Its pixels are checked at 2 only, a whole
        // ratio, where emulation resamples nothing.
        const e = await open(urlOf(server), {width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true});
        // Phones: the area shrinks to the view; the grip stays on screen; nothing scrolls sideways.
        const views = [[390, 844, 340, 480], [320, 568, 270, 480], [844, 390, 640, 331]];
        for (const [width, height, areaWidth, areaHeight] of views) {
          await e.page.setViewport({width, height, deviceScaleFactor: 2, hasTouch: true, isMobile: true});
          await waitUntil(async () => (await layout(e)).width === areaWidth, {what: `the area at ${width} x ${height}`});
          const l = await layout(e);
          assert.deepEqual([l.width, l.height], [areaWidth, areaHeight], `the area at ${width} x ${height}`);
          assert.ok(l.gripInside, `the grip on screen at ${width} x ${height}`);
          assert.ok(!l.sideways, `nothing scrolls sideways at ${width} x ${height}`);
          assert.deepEqual(l.buffer, l.covered, `the buffer is the device pixels covered at ${width} x ${height}`);
          assert.deepEqual(l.buffer, [areaWidth * 2, areaHeight * 2], `a full-resolution buffer at ${width} x ${height}`);
        }
        // Points keep their pixels; a tap still places.
        await e.page.setViewport({width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true, isMobile: true});
        await waitUntil(async () => (await layout(e)).width === 340, {what: 'the upright area'});
        await e.locate();
        await e.touchStart(100, 100);
        await e.touchEnd();
        await e.waitTitle('100 100');
        await e.waitFrame((f) => squareAt(f, 200, 200), 'the point, 20 device pixels a side');
        if (process.env.HERMITE_WEB_PHONE_SCREENSHOT) {
          // The README's picture: four points and the curve, chosen by a long press.
          for (const [x, y] of [[180, 260], [300, 380], [70, 420]]) {
            await e.touchStart(x, y);
            await e.touchEnd();
            await e.waitTitle(`${x} ${y}`);
          }
          await e.touchStart(320, 60);
          await waitUntil(() => e.menuOpen(), {what: 'the menu from a long press'});
          await e.touchEnd();
          const item = await e.menuItem(0);
          await e.touchStart(item.x, item.y);
          await e.touchEnd();
          await e.waitFrame((f) => count(f, CURVE_RED) > 200, 'the curve');
          await e.page.evaluate(() => document.activeElement.blur());
          writeFileSync(process.env.HERMITE_WEB_PHONE_SCREENSHOT, await e.page.screenshot({type: 'png'}));
        }
        // A desktop window: the grip's choice shows as far as the view allows.
        await e.page.setViewport({width: 1000, height: 800});
        await waitUntil(async () => (await layout(e)).width === 640, {what: 'the full area'});
        await e.page.setViewport({width: 500, height: 800});
        await waitUntil(async () => (await layout(e)).width === 500 - 48 - 2, {what: 'the narrowed area'});
        await e.page.setViewport({width: 1000, height: 800});
        await waitUntil(async () => (await layout(e)).width === 640, {what: 'the chosen size back'});
      });

      test('a long press that wobbles a little opens the menu; a tap that wobbles places', async () => {
        const e = await open(urlOf(server), {hasTouch: true});
        await e.touchStart(100, 100);
        await e.touchMove(104, 103);
        await e.touchEnd();
        await e.waitTitle('104 103');
        await e.waitFrame((f) => squareAt(f, 100, 100), 'a point where the tap began');
        await e.touchStart(300, 300);
        await e.touchMove(306, 304);
        await waitUntil(() => e.menuOpen(), {what: 'the menu from the wobbling long press'});
        await e.touchEnd();
        assert.equal(await e.title(), '104 103', 'and reached the editor with nothing');
      });
    }

    test('the embed page fills a frame on another origin, and works there', async () => {
      const host = await serveHost();
      try {
        const allowed = await serve(SITE, {frameAncestors: [host.origin]});
        try {
          // A course page that scrolls, with the editor in a frame whose drawing area is 480 x 334.
          const e = await EditorPage.openFramed(browser, `${urlOf(allowed)}embed.html`, host,
                                                {width: 480, height: 334 + EMBED_CHROME, below: '<p style="height:1500px">Notes</p>'});
          pages.push(e);
          const {page, doc: frame} = e;
          const size = await frame.$eval('#canvas', (c) => [c.clientWidth, c.clientHeight]);
          assert.deepEqual(size, [480, 334], 'the frame less the title line and the status line');
          await click(e, 'left', 100, 100);
          assert.equal(await frame.$eval('#title', (t) => t.textContent), '100 100', 'the title line');
          // Drag out of the frame and back.
          await click(e, 'left', 300, 200);
          await e.move(302, 203);
          await e.press('left');
          await e.waitTitle('302 203');
          await e.move(560, 400);
          await e.move(200, 250);
          await e.release('left');
          await e.waitTitle('200 250');
          await e.waitFrame((f) => squareAt(f, 200, 250), 'the point dragged out and back');
          // The menu, near the frame's corner, lies inside the frame.
          await chooseMenuItem(e, 0, 470, 325);
          const menu = await frame.$eval('#menu', (m) => {
            const r = m.getBoundingClientRect();
            return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight];
          });
          assert.ok(menu[0] >= 0 && menu[1] >= 0 && menu[2] <= menu[4] && menu[3] <= menu[5], 'the menu in the frame');
          await e.waitFrame((f) => count(f, CURVE_RED) > 50, 'the curve');
          // Keys on the canvas leave the host page where it is.
          const scrolled = () => page.evaluate(() => window.scrollY);
          const before = await scrolled();
          await frame.focus('#canvas');
          for (const key of [' ', 'ArrowDown', 'PageDown', 'End']) await e.key(key);
          assert.equal(await scrolled(), before, 'the host page stays put');
          // The frame follows its element's size.
          await page.$eval('#editor', (f) => { f.width = '300'; f.height = '200'; });
          await waitUntil(async () => (await frame.$eval('#canvas', (c) => c.clientWidth)) === 300,
                          {what: 'the area at the new frame size'});
          assert.equal(await frame.$eval('#canvas', (c) => c.clientHeight), 200 - EMBED_CHROME);
        } finally {
          allowed.close();
        }
      } finally {
        host.server.close();
      }
    });

    test('the embed page started in a hidden frame takes its size when shown', async () => {
      const host = await serveHost();
      try {
        const allowed = await serve(SITE, {frameAncestors: [host.origin]});
        try {
          // A course page's tab not shown yet: the frame is not laid out.
          const e = await EditorPage.openFramed(browser, `${urlOf(allowed)}embed.html`, host,
                                                {width: 480, height: 334 + EMBED_CHROME, hidden: true});
          pages.push(e);
          await waitUntil(() => e.doc.evaluate(() => document.getElementById('menu').children.length > 0),
                          {what: 'the editor started in the hidden frame'});
          await e.page.$eval('#editor', (f) => { f.style.display = 'block'; });
          await e.ready();
          const seen = () => e.doc.evaluate(() => {
            const c = document.getElementById('canvas');
            return [c.clientWidth, c.clientHeight, c.width, c.height];
          });
          await waitUntil(async () => (await seen())[0] === 480, {what: 'the area at the frame\'s size'});
          const s = e.scale;
          assert.deepEqual(await seen(), [480, 334, Math.floor(480 * s), Math.floor(334 * s)],
                           'the area and its buffer at the frame\'s size');
          await click(e, 'left', 470, 320);  // near the far corner: the editor's size is the frame's too
          await e.waitFrame((f) => squareAt(f, 470, 320, s), 'the point drawn there');
        } finally {
          allowed.close();
        }
      } finally {
        host.server.close();
      }
    });

    if (name === 'chromium') {
      test('touch works in the embed page', async () => {
        const e = await open(`${urlOf(server)}embed.html`, {width: 400, height: 300, hasTouch: true});
        await e.touchStart(50, 60);
        await e.touchEnd();
        await e.waitTitle('50 60');
        await e.touchStart(52, 58);
        await e.touchMove(150, 120);
        await e.touchEnd();
        await e.waitFrame((f) => squareAt(f, 150, 120), 'the point dragged by touch');
      });

      // The largest drawing buffer the page makes is 2^25 device pixels.
      test('a frame beyond the largest buffer holds the area at it, says so, and loses nothing', async () => {
        const host = await serveHost();
        try {
          const allowed = await serve(SITE, {frameAncestors: [host.origin]});
          try {
            const e = await EditorPage.openFramed(browser, `${urlOf(allowed)}embed.html`, host,
                                                  {width: 6000, height: 6000 + EMBED_CHROME});
            pages.push(e);
            const {page, doc: frame} = e;
            const [width, height, cssWidth, cssHeight] = await frame.$eval('#canvas', (c) =>
              [c.width, c.height, c.clientWidth, c.clientHeight]);
            assert.ok(width * height <= 2 ** 25 && width * height > 0.99 * 2 ** 25,
                      `a buffer of ${width} x ${height}, as large as it may be`);
            assert.equal(width, height, 'in the frame\'s proportions');
            assert.deepEqual([cssWidth, cssHeight], [width, height], 'the area is the buffer, nothing resampled');
            assert.equal(await frame.$eval('#status', (s) => s.textContent),
                         `The drawing area is held at ${width} by ${height} pixels, the largest the page draws at ` +
                         'this zoom. Every point is kept.');
            await click(e, 'left', 100, 100);
            await click(e, 'left', width - 100, height - 100);
            // Smaller, then as large again: both points are still the editor's.
            await page.$eval('#editor', (f, height) => { f.height = height; f.width = '640'; }, String(480 + EMBED_CHROME));
            await waitUntil(async () => (await frame.$eval('#canvas', (c) => c.width)) === 640, {what: 'the smaller area'});
            await e.waitFrame((f) => squareAt(f, 100, 100), 'the first point');
            await page.$eval('#editor', (f, height) => { f.height = height; f.width = '6000'; }, String(6000 + EMBED_CHROME));
            await waitUntil(async () => (await frame.$eval('#canvas', (c) => c.width)) === width, {what: 'the area again'});
            assert.deepEqual(await frame.evaluate(() => {
              const at = _webEditorState() >> 3;
              return Array.from({length: HEAPF64[at]}, (_, i) => [HEAPF64[at + 5 + 2 * i], HEAPF64[at + 6 + 2 * i]]);
            }), [[100, 100], [width - 100, height - 100]]);
            assert.deepEqual(e.errors, [], 'nothing thrown');
          } finally {
            allowed.close();
          }
        } finally {
          host.server.close();
        }
      });
    }

    test('a page in Arabic reads right to left before its words arrive: the drawing area stays where it is',
         {skip: name === 'webkit' && WEBKIT_CANNOT.scriptBeforePage}, async () => {
      // The Arabic words are held back until the page has drawn its first
      // frame, which asks for them (/__words); the area's place is noted
      // then and when the words arrive.
      let release;
      const held = new Promise((done) => { release = done; });
      const gated = createServer(async (request, response) => {
        const path = new URL(request.url, 'http://localhost').pathname;
        if (path === '/__words') {
          release();
          response.writeHead(204).end();
          return;
        }
        if (path === '/lang-ar.js') await held;
        const upstream = httpRequest(`${urlOf(server)}${request.url.slice(1)}`,
                                     {method: request.method, headers: request.headers}, (reply) => {
          response.writeHead(reply.statusCode, reply.headers);
          reply.pipe(response);
        });
        upstream.on('error', () => response.destroy());
        request.pipe(upstream);
      });
      await new Promise((done) => gated.listen(0, '127.0.0.1', done));
      try {
        const e = await open(`http://127.0.0.1:${gated.address().port}/?lang=ar`, {beforeLoad: () => {
          window.__places = [];
          const note = (when) => {
            const canvas = document.getElementById('canvas');
            const r = canvas.getBoundingClientRect();
            const root = document.documentElement;
            window.__places.push({when, left: r.left, top: r.top, width: r.width, lang: root.lang, dir: root.dir,
                                  label: canvas.getAttribute('aria-label')});
          };
          new PerformanceObserver((list) => {
            if (!list.getEntriesByName('hermite-first-frame').length) return;
            note('the first frame');
            fetch('/__words');
          }).observe({entryTypes: ['mark']});
          // The words' arrival: the drawing area's name in Arabic.
          document.addEventListener('DOMContentLoaded', () => {
            new MutationObserver(() => note('the words')).observe(document.getElementById('canvas'),
                                                                  {attributes: true, attributeFilter: ['aria-label']});
          });
        }});
        await waitUntil(() => e.page.evaluate(() => window.__places.length >= 2), {what: 'the Arabic words'});
        const [early, late] = await e.page.evaluate(() => window.__places);
        assert.equal(early.when, 'the first frame');
        assert.equal(early.label, 'Drawing area', 'the first frame before the words');
        assert.equal(early.dir, 'rtl', 'right to left from the first frame');
        // Named from the start: Firefox reads it once, as it makes the
        // accessibility tree.
        assert.equal(early.lang, 'ar', 'the page\'s language from the first frame');
        assert.equal(late.when, 'the words');
        assert.notEqual(late.label, 'Drawing area');
        assert.equal(late.lang, 'ar');
        assert.deepEqual([late.left, late.top, late.width], [early.left, early.top, early.width],
                         'the drawing area did not move when the words arrived');
      } finally {
        release();
        gated.closeAllConnections();
        gated.close();
      }
    });

    test('the Content-Security-Policy is exactly the agreed one, in the pages and in the header', async () => {
      for (const page of ['index.html', 'embed.html']) {
        const html = readFileSync(join(SITE, page), 'utf8');
        const meta = html.match(/http-equiv="Content-Security-Policy" content="([^"]*)"/);
        assert.equal(meta && meta[1], AGREED_POLICY, `${page}'s <meta>`);
        const response = await fetch(`${urlOf(server)}${page}`);
        const frames = page === 'embed.html' ? "'self'" : "'none'";
        assert.equal(response.headers.get('content-security-policy'), `${AGREED_POLICY}; frame-ancestors ${frames}`);
      }
      // What the browser enforces: an inline script is refused.
      const e = await open(urlOf(server));
      const ran = await e.page.evaluate(() => new Promise((done) => {
        window.__inline = false;
        const script = document.createElement('script');
        script.textContent = 'window.__inline = true';
        document.addEventListener('securitypolicyviolation', () => done(window.__inline), {once: true});
        document.body.appendChild(script);
      }));
      assert.equal(ran, false);
      // The browser reports the refusal there; nothing else may be.
      e.console = e.console.filter((line) => !/Content Security Policy|Content-Security-Policy|inline script/i.test(line));
    });

    // The page at `query`, visited once and then opened with the network gone.
    const openOffline = async (query, origin) => {
      const own = await serve(SITE);
      origin.port = own.address().port;
      const url = `${urlOf(own)}${query}`;
      await keepOrigin(urlOf(own));
      await waitControlled(await open(url));
      await pages.pop().close();
      await networkGone(own);  // the network is gone
      return open(url);
    };

    test('once visited, it loads and works with no network', (t) => offline(t, async (origin) => {
      const e = await openOffline('', origin);
      await click(e, 'left', 100, 100);
      await click(e, 'left', 200, 100);
      await click(e, 'left', 200, 200);
      await chooseMenuItem(e, 0, 450, 300);
      await e.waitFrame((f) => count(f, CURVE_RED) > 100, 'the curve, offline');
    }));

    test('once visited in French, it speaks French with no network', (t) => offline(t, async (origin) => {
      const e = await openOffline('?lang=fr', origin);
      await waitUntil(() => e.page.evaluate(speaksIn, 'fr'), {what: 'French'});
      // The help's heading is the product's name in every language; the next one is French.
      assert.equal(await e.page.evaluate(() => document.querySelector('h2').textContent), FRENCH['help.keyboard']);
      await click(e, 'left', 100, 100);
      await waitUntil(() => e.page.evaluate(() => document.getElementById('status').textContent)
          .then((text) => text === 'Point 1 placé en 100, 100.'), {what: 'the status in French'});
    }));

    // A new build, made by changing only one input of the site: a file of
    // its own, the policy written into the pages, or a page's template.
    // Each must give the build a new name, so that the service worker is
    // installed anew and every visitor, offline too, gets the change.
    const NEXT_POLICY = AGREED_POLICY.replace("img-src 'self'", "img-src 'self' data:");
    const CHANGES = [
      ['a file of the site (style.css)', (site) => {
        appendFileSync(join(site, 'style.css'), '\n.help { letter-spacing: 0.01em; }\n');
      }, (e) => e.page.evaluate(() => getComputedStyle(document.querySelector('.help')).letterSpacing !== 'normal')],
      ['the Content-Security-Policy', (site, source) => {
        writeFileSync(join(source, 'content-security-policy.txt'), `${NEXT_POLICY}\n`);
      }, (e) => e.page.evaluate((policy) =>
        document.querySelector('meta[http-equiv="Content-Security-Policy"]').content === policy, NEXT_POLICY)],
      ['the page\'s template (index.html)', (site, source) => {
        const file = join(source, 'index.html');
        writeFileSync(file, readFileSync(file, 'utf8').replace('<html lang="en">', '<html lang="en" data-build="next">'));
      }, (e) => e.page.evaluate(() => document.documentElement.dataset.build === 'next')],
    ];
    for (const [what, change, changed] of CHANGES) {
      test(`a new build that changes only ${what} replaces the old one at the next visit, offline too`, (t) => offline(t, async (origin) => {
        const site = mkdtempSync(join(tmpdir(), 'hermite-site-'));
        const source = mkdtempSync(join(tmpdir(), 'hermite-web-'));
        try {
          cpSync(SITE, site, {recursive: true});
          cpSync(join(SOURCE, 'web/site'), source, {recursive: true});
          let own = await serve(site);
          const port = own.address().port;
          origin.port = port;
          const url = urlOf(own);
          const cacheNames = (e) => e.page.evaluate(() => caches.keys());
          let second;
          let e = await open(url);
          // Installed whole: its worker controls the page only once every file is cached.
          await waitControlled(e);
          const [first] = await cacheNames(e);
          await e.close();
          pages.length = 0;
          own.close();
          // The next build: one input differs, and the build names itself anew.
          change(site, source);
          execFileSync('cmake', [`-DSITE=${site}`, `-DSOURCE=${source}`, '-P', join(SOURCE, 'cmake/web-site.cmake')]);
          own = await serve(site, {port});
          try {
            e = await open(url);
            await waitUntil(async () => {
              const names = await cacheNames(e);
              return names.length === 1 && names[0] !== first;
            }, {timeout: 15000, what: 'the new cache alone'});
            [second] = await cacheNames(e);
            await e.close();
            pages.length = 0;
            // Not before: a page of the old build kept open would take part in the update.
            await keepOrigin(url);
            e = await open(url);
            assert.ok(await changed(e), 'the new build runs');
            assert.deepEqual(await cacheNames(e), [second]);
            await e.close();
            pages.length = 0;
          } finally {
            await networkGone(own);
          }
          // With no network, from the new cache.
          e = await open(url);
          assert.ok(await changed(e), 'the new build runs offline');
          await click(e, 'left', 100, 100);
          t.diagnostic(`${name}, ${what}: cache before ${first}, after ${second}`);
        } finally {
          rmSync(site, {recursive: true, force: true});
          rmSync(source, {recursive: true, force: true});
        }
      }));
    }

    test('offline, links with a query of their own open the page and the embed page', (t) => offline(t, async (origin) => {
      const own = await serve(SITE);
      origin.port = own.address().port;
      const url = urlOf(own);
      await keepOrigin(url);
      let e = await open(url);
      await waitControlled(e);
      await e.close();
      pages.length = 0;
      await networkGone(own);  // the network is gone
      // Files are matched with their query: this build's answer from the
      // cache, another build's are not answered by this one's.
      const version = readFileSync(join(SITE, 'index.html'), 'utf8').match(/\?v=([0-9a-f]+)/)[1];
      e = await open(url);
      const statuses = await e.page.evaluate((v) => Promise.all(
          [`style.css?v=${v}`, 'style.css?v=0000000000000000', `hermite-editor.js?v=${v}`, 'hermite-editor.js?v=1']
              .map((file) => fetch(file).then((r) => r.status, () => 'no answer'))), version);
      assert.deepEqual(statuses, [200, 'no answer', 200, 'no answer']);
      // The browser reports the failed fetches there; nothing else may be.
      e.console = e.console.filter((line) => !/Failed to load resource|NetworkError|ERR_|net::|fetch/i.test(line));
      await e.close();
      pages.length = 0;
      for (const link of ['index.html?utm_source=x', 'embed.html?x=1', '?ref=moodle']) {
        e = await open(`${url}${link}`, {width: 800, height: 600});
        await click(e, 'left', 100, 100);
        await e.waitFrame((f) => squareAt(f, 100, 100), `a point placed on ${link}`);
        await e.close();
        pages.length = 0;
      }
    }));

    test('the service worker keeps every file the pages name, under the very address they ask for', () => {
      const files = KEPT();
      for (const page of ['index.html', 'embed.html']) {
        const named = [...readFileSync(join(SITE, page), 'utf8').matchAll(/(?:src|href)="([^"]+)"/g)].map((m) => m[1]);
        assert.ok(named.length >= 5, `${page} names its files`);
        for (const file of named) assert.ok(files.includes(file), `${page}'s ${file} is kept as it is asked for`);
      }
      // The languages' scripts, asked for with the query page.js was given.
      const version = files.find((file) => file.startsWith('page.js?')).slice('page.js'.length);
      for (const table of readdirSync(join(SOURCE, 'web/site/lang')).filter((name) => name !== 'en.json')) {
        assert.ok(files.includes(`lang-${table.slice(0, -5)}.js${version}`), `${table}'s script is kept`);
      }
    });

    test('the pages, the manifest and the service worker are revalidated; the files they name are kept', async () => {
      const html = readFileSync(join(SITE, 'index.html'), 'utf8');
      const version = html.match(/\?v=([0-9a-f]+)/)[1];
      const cases = [
        ['', 'no-cache'], ['index.html', 'no-cache'], ['embed.html', 'no-cache'],
        ['manifest.webmanifest', 'no-cache'], ['sw.js', 'no-cache'],
        [`hermite-editor.js?v=${version}`, 'immutable'], [`hermite-editor.wasm?v=${version}`, 'immutable'],
        [`page.js?v=${version}`, 'immutable'], [`style.css?v=${version}`, 'immutable'],
      ];
      for (const [file, kind] of cases) {
        const response = await fetch(`${urlOf(server)}${file}`);
        assert.equal(response.status, 200, file);
        const control = response.headers.get('cache-control');
        if (kind === 'no-cache') assert.equal(control, 'no-cache', `${file || './'} is asked for again at every visit`);
        else assert.match(control, /max-age=31536000.*immutable/, `${file} is kept`);
      }
    });

    if (name === 'chromium') {
      test('Chromium finds it installable', async () => {
        const e = await open(urlOf(server));
        const session = await e.page.createCDPSession();
        const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        const manifest = await session.send('Page.getAppManifest');
        assert.deepEqual(manifest.errors, []);
      });
    }

    test('opened from file:// it says how to open it', async () => {
      const e = await open(`file://${SITE}/index.html`, {waitForFrame: false});
      const text = await waitUntil(() => e.page.$eval('#message', (m) => !m.hidden && m.textContent),
                                   {what: 'the message'});
      assert.match(text, /web server/);
      // The browser itself reports what file:// refuses; the page adds nothing.
      e.console = e.console.filter((line) => !/file:|ERR_FAILED/.test(line));
    });

    test('opened from file:// with ?lang=de it says so in German', async () => {
      const e = await open(`file://${SITE}/index.html?lang=de`, {waitForFrame: false});
      await waitUntil(() => e.page.$eval('#message', (m, want) => !m.hidden && m.textContent === want, GERMAN['fault.file']),
                      {what: 'the message in German'});
      assert.equal(await e.page.evaluate(() => document.documentElement.lang), 'de');
      e.console = e.console.filter((line) => !/file:|ERR_FAILED/.test(line));
    });
  });
}
