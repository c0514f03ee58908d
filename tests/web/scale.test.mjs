// Exact pixels at every size and scale: the drawing buffer is the device
// pixels the canvas covers, so the engine shows it as drawn. A buffer of
// another size is resampled onto the screen, which turns lines pale and two
// pixels wide and gives each square a grey halo: colours the editor never
// draws. Each browser runs at its own scale, as a desktop's display scaling
// sets it (never an emulated one, which resamples by itself).
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {promisify} from 'node:util';
import {after, before, describe, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch} from './lib/browsers.mjs';
import {BLACK, colourAt, CURVE_RED, POLYGON_GREEN, sameColour, SELECTION_GREY, WHITE} from './lib/frames.mjs';
import {EditorPage, serveHost, waitUntil} from './lib/page.mjs';
import {click} from './lib/session.mjs';

const run = promisify(execFile);
const SITE = process.env.HERMITE_WEB_SITE;
const PALETTE = [WHITE, BLACK, SELECTION_GREY, POLYGON_GREEN, CURVE_RED];

// Windows' and browsers' usual scales and zooms, fractions of every kind,
// and one below 1. WebKitGTK scales by whole numbers only (GDK_SCALE).
const RATIOS = {chromium: [0.9, 1.1, 1.25, 1.5, 1.75, 2.2, 2.5], firefox: [0.9, 1.1, 1.25, 1.5, 1.75, 2.2, 2.5],
                webkit: [1, 2]};

// Where the area takes its size: chosen (640 x 480), fitted to a view too
// low for it, and the embed page in a course page's frame of a percent
// width at a fractional offset.
const CASES = [
  {name: 'the full area', open: (browser, options) => EditorPage.open(browser, urlOf(server), {width: 760, height: 620, ...options})},
  {name: 'an area fitted to a low view',
   open: (browser, options) => EditorPage.open(browser, urlOf(server), {width: 760, height: 500, ...options})},
  {name: 'the embed page in a frame', open: (browser, options) => openInFrame(browser, options)},
];

let server;
let host;

before(async () => {
  assert.ok(SITE, 'HERMITE_WEB_SITE must be set: run through scripts/web.sh');
  host = await serveHost();
  server = await serve(SITE, {frameAncestors: [host.origin]});
});

after(() => {
  server && server.close();
  host && host.server.close();
});

// The embed page in a frame 83.3 % of an 870-pixel column wide, 10.3 pixels
// in from the host page's edge: sizes and offsets between device pixels.
async function openInFrame(browser, {beforeLoad = null} = {}) {
  host.page = '<!DOCTYPE html><html lang="en"><title>Course</title>' +
    '<body style="margin:10.3px;width:870px"><p style="margin:0 0 7.7px">Draw a curve:</p>' +
    `<iframe id="editor" title="Hermite Editor" src="${urlOf(server)}embed.html"` +
    ' style="border:0;display:block;width:83.3%;height:505.5px"></iframe></body></html>';
  const page = await browser.newPage();
  try {
    const editor = new EditorPage(page);
    await editor.listen();  // its console and errors, from the start
    // Firefox's window holds it as it is: its setViewport never returned
    // for this page at 0.9 here.
    if (browser.engine !== 'firefox') await page.setViewport({width: 900, height: 560, deviceScaleFactor: 0});
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    await page.goto(host.url, {waitUntil: 'load'});
    editor.doc = await (await page.$('#editor')).contentFrame();
    editor.scale = await page.evaluate(() => window.devicePixelRatio);
    await editor.ready();
    return editor;
  } catch (error) {
    await page.close().catch(() => {});
    throw error;
  }
}

// Pixels of the frame in no colour the editor draws with. The outermost
// ring is left out: the frame's edge may share it.
function blended(frame) {
  let n = 0;
  for (let y = 1; y < frame.height - 1; ++y) {
    for (let x = 1; x < frame.width - 1; ++x) {
      const c = colourAt(frame, x, y);
      if (!PALETTE.some((p) => sameColour(c, p))) ++n;
    }
  }
  return n;
}

// Four points, the curve, and the pointer over one of them. Each click
// waits for the status line to say it placed a point; which unit it names
// is the differential's and the zoom test's to check (Firefox's automation
// reaches whole CSS pixels only). The page is read with one script each
// time: through $eval's element handle Firefox's automation takes ~90 ms.
async function drawScene(e) {
  const points = [[100, 100], [300, 150], [200, 300], [450, 250]];
  for (let k = 0; k < points.length; ++k) {
    await e.move(...points[k]);
    await e.press('left');
    await e.release('left');
    await waitUntil(() => e.doc.evaluate((n) => document.getElementById('status').textContent.startsWith(`Point ${n} placed`),
                                         k + 1),
                    {what: `point ${k + 1} placed`});
  }
  await e.pointAtMenuItem(0, 500, 60);
  await e.press('left');
  await e.release('left');
  await e.move(302, 152);
  await e.waitFrame((f) => countOf(f, SELECTION_GREY) > 0 && countOf(f, CURVE_RED) > 0, 'the curve and a grey square');
}

const countOf = (frame, colour) => {
  let n = 0;
  for (let i = 0; i < frame.rgb.length; i += 3) {
    if (sameColour([frame.rgb[i], frame.rgb[i + 1], frame.rgb[i + 2]], colour)) ++n;
  }
  return n;
};

// Every ResizeObserver the page makes, counted (`made`, `calls` of their
// callbacks) with those that watch the canvas (`canvas`, any box, and
// `deviceBox`, its device pixels); with
// `refuse`, the engine's count switched off, as WebKit lacks it: observing
// that box throws, as it does there (`refused` counts the tries).
const watchObservers = (refuse) => new Function(`
  const Native = ResizeObserver;
  const seen = window.__observers = {made: 0, calls: 0, canvas: new Set(), deviceBox: new Set(), refused: 0};
  window.ResizeObserver = class extends Native {
    constructor(callback) {
      super((entries, observer) => { ++seen.calls; callback(entries, observer); });
      ++seen.made;
    }
    observe(target, options) {
      const deviceBox = Boolean(options && options.box === 'device-pixel-content-box');
      if (deviceBox && ${Boolean(refuse)}) {
        ++seen.refused;
        throw new RangeError('no such box');
      }
      super.observe(target, options);
      if (target.id !== 'canvas') return;
      seen.canvas.add(this);
      if (deviceBox) seen.deviceBox.add(this);
    }
    unobserve(target) {
      super.unobserve(target);
      if (target.id !== 'canvas') return;
      seen.canvas.delete(this);
      seen.deviceBox.delete(this);
    }
    disconnect() {
      super.disconnect();
      seen.canvas.delete(this);
      seen.deviceBox.delete(this);
    }
  };`);
const withoutDevicePixelBox = watchObservers(true);
const observers = (e) => e.doc.evaluate(() => {
  const seen = window.__observers;
  return seen && {made: seen.made, calls: seen.calls, canvas: seen.canvas.size, deviceBox: seen.deviceBox.size,
                  refused: seen.refused};
});

// The drawing buffer's size.
const bufferSize = (e) => e.doc.evaluate(() => {
  const canvas = document.getElementById('canvas');
  return [canvas.width, canvas.height];
});

// The drawing buffer against the device pixels the canvas covers, as the
// page works them out, and the frame as shown.
async function measure(e) {
  const frame = await e.settledFrame();
  const buffer = await bufferSize(e);
  return {frame, buffer, blended: blended(frame)};
}

for (const name of BROWSERS) {
  describe(`${name}: every pixel a colour the editor draws with`, () => {
    for (const ratio of RATIOS[name]) {
      test(`at ratio ${ratio}`, async (t) => {
        const browser = await launch(name, {scale: ratio});
        try {
          for (const c of CASES) {
            // Where the engine counts the pixels, the page's own count from
            // the edges (WebKit's way) must come to the same.
            const ways = name === 'webkit' ? [null] : [watchObservers(false), withoutDevicePixelBox];
            const buffers = [];
            for (const beforeLoad of ways) {
              const e = await c.open(browser, {beforeLoad});
              const way = beforeLoad === withoutDevicePixelBox || name === 'webkit' ? 'from the edges'
                                                                                   : 'as counted by the engine';
              try {
                // Each way is the one meant: the engine's count watched, or refused and never watched.
                if (beforeLoad) {
                  const seen = await observers(e);
                  assert.ok(seen, `${c.name}, ${way}: the observers watched`);
                  if (beforeLoad === withoutDevicePixelBox) {
                    assert.ok(seen.refused > 0 && seen.canvas === 0, `${c.name}, ${way}: no count of the engine's (${JSON.stringify(seen)})`);
                  } else {
                    assert.ok(seen.refused === 0 && seen.deviceBox === 1, `${c.name}, ${way}: the engine's count (${JSON.stringify(seen)})`);
                  }
                }
                await drawScene(e);
                const {frame, buffer, blended: count} = await measure(e);
                buffers.push(buffer);
                t.diagnostic(`${name} at ${e.scale}, ${c.name}, ${way}: buffer ${buffer.join(' x ')}, shown ` +
                             `${frame.width} x ${frame.height}, ${count} blended pixels`);
                assert.equal(count, 0, `${c.name}, ${way}: blended pixels`);
                assert.deepEqual(e.console, [], 'the console stays empty');
                assert.deepEqual(e.errors, [], 'nothing thrown');
                if (e.doc === e.page || name !== 'webkit') assert.deepEqual(await e.violations(), [], 'no Content-Security-Policy violation');
              } finally {
                await e.close();
              }
            }
            if (buffers.length === 2) assert.deepEqual(buffers[1], buffers[0], `${c.name}: the size from the edges`);
          }
        } finally {
          await browser.close();
        }
      });
    }
  });
}

// The browser's own zoom keys, on its window on the X server, as a person
// zooms: from 100 % up to 175 % (Firefox's steps stop at 170 %) and back,
// with the drawing kept. After each step every pixel is a colour the
// editor draws with, and a middle click, which changes nothing else, titles
// the unit it is in. WebKit is left out: MiniBrowser's zoom under
// automation is not driven here yet.
const ZOOMS = {chromium: 1.75, firefox: 1.7};

// The page has sized its buffer at the ratio the engine has now: the
// canvas's CSS width is its buffer's width at that ratio, give or take the
// pixel that the edges' rounding corrects.
function bufferAtRatio() {
  const canvas = document.getElementById('canvas');
  return Math.abs(parseFloat(canvas.style.width) * devicePixelRatio - canvas.width) <= 1 &&
         Math.abs(parseFloat(canvas.style.height) * devicePixelRatio - canvas.height) <= 1;
}

async function zoomKey(browser, key) {
  const pid = browser.process().pid;
  const {stdout} = await run('xdotool', ['search', '--onlyvisible', '--pid', String(pid)]).catch(() => ({stdout: ''}));
  const window = stdout.trim().split('\n').filter(Boolean).pop();
  assert.ok(window, `the ${browser.engine} window on the X server`);
  await run('xdotool', ['windowfocus', '--sync', window]);
  await run('xdotool', ['key', '--clearmodifiers', key]);
}

for (const name of BROWSERS.filter((engine) => engine in ZOOMS)) {
  const top = ZOOMS[name];
  test(`${name}: zoom steps to ${top * 100} % and back keep the drawing exact`, async (t) => {
    const browser = await launch(name, {windowed: true});
    try {
      const e = await EditorPage.open(browser, urlOf(server), {width: null, beforeLoad: watchObservers(false)});
      const start = await observers(e);
      assert.equal(start.canvas, 1, 'one observer of the canvas at the start');
      // Firefox's automation reaches whole CSS pixels only, and its
      // screenshots leave its zoom out: the X server's pointer and screen.
      e.xPointer = name === 'firefox';
      e.xCapture = name === 'firefox';
      await drawScene(e);
      const ratio = () => e.page.evaluate(() => window.devicePixelRatio);
      // One step of the zoom keys, once the page has its new ratio.
      const step = async (key) => {
        const before = await ratio();
        await zoomKey(browser, key);
        await waitUntil(async () => (await ratio()) !== before, {what: `a new ratio after ${key}`});
        // And until the page has taken it: its buffer sized at the new ratio
        // (before, a click would be placed at the old one).
        await waitUntil(() => e.page.evaluate(bufferAtRatio), {what: `the page at its new ratio after ${key}`});
        e.scale = await ratio();
        e.screen = null;
        await e.locate();
      };
      // Two middle clicks inside the smallest area (at 175 % in this
      // window), which title where they are and change nothing else.
      const check = async () => {
        await click(e, 'middle', 240, 30);
        await click(e, 'middle', 133, 177);
        const {frame, buffer, blended: count} = await measure(e);
        t.diagnostic(`${name} at ${e.scale}: buffer ${buffer.join(' x ')}, shown ${frame.width} x ${frame.height}, ` +
                     `${count} blended pixels`);
        assert.equal(count, 0, `blended pixels at ${e.scale}`);
        assert.ok(countOf(frame, CURVE_RED) > 100, `the curve kept at ${e.scale}`);
        assert.deepEqual(buffer, [frame.width, frame.height], `the buffer is the pixels shown at ${e.scale}`);
        // Each change of ratio keeps the one observer: none made, none left watching.
        const seen = await observers(e);
        assert.ok(seen.canvas === 1 && seen.deviceBox === 1 && seen.made === start.made,
                  `the observers at ${e.scale}: ${JSON.stringify(seen)}`);
      };
      while (e.scale < top - 0.01) {
        await step('ctrl+equal');
        await check();
      }
      await step('ctrl+0');
      assert.equal(e.scale, 1, 'the zoom back at 100 %');
      await check();
      assert.deepEqual(e.console, [], 'the console stays empty');
      assert.deepEqual(e.errors, [], 'nothing thrown');
    } finally {
      await browser.close();
    }
  });
}

// Every way the area changes size at a fractional ratio: the grip's keys,
// the view narrowing and growing again, and the course page resizing the
// embed page's frame. After each, the buffer is the pixels shown and every
// pixel is a colour the editor draws with.
const CHANGE_RATIO = 1.25;
for (const name of BROWSERS.filter((engine) => engine !== 'webkit')) {
  test(`${name}: at ratio ${CHANGE_RATIO} every change of size stays exact`, async (t) => {
    const browser = await launch(name, {scale: CHANGE_RATIO});
    // `css`: the area's size in CSS pixels that the change must give.
    const exact = async (e, what, css) => {
      await e.locate();
      const {frame, buffer, blended: count} = await measure(e);
      if (css) {
        const want = css.map((v) => Math.floor(v * e.scale + 1e-6));
        assert.ok(Math.abs(buffer[0] - want[0]) <= 1 && Math.abs(buffer[1] - want[1]) <= 1,
                  `${what}: a buffer of ${buffer.join(' x ')} for an area of ${css.join(' x ')}, not ${want.join(' x ')}`);
      }
      t.diagnostic(`${name}, ${what}: buffer ${buffer.join(' x ')}, shown ${frame.width} x ${frame.height}, ` +
                   `${count} blended pixels`);
      assert.equal(count, 0, `${what}: blended pixels`);
      assert.deepEqual(buffer, [frame.width, frame.height], `${what}: the buffer is the pixels shown`);
      assert.ok(countOf(frame, CURVE_RED) > 100, `${what}: the curve kept`);
    };
    try {
      const e = await EditorPage.open(browser, urlOf(server), {width: 760, height: 620});
      await drawScene(e);
      await e.page.focus('#grip');
      for (const [key, css] of [['ArrowLeft', [630, 480]], ['ArrowUp', [630, 470]], ['ArrowLeft', [620, 470]]]) {
        await e.key(key);
        await exact(e, `the grip's ${key}`, css);
      }
      for (const [width, height] of [[703, 620], [760, 577], [760, 620]]) {
        await e.page.setViewport({width, height, deviceScaleFactor: 0});
        await waitUntil(() => e.page.evaluate((w) => window.innerWidth === w, width), {what: `the view ${width} wide`});
        await exact(e, `the view at ${width} x ${height}`);
      }
      assert.deepEqual(e.console, [], 'the console stays empty');
      await e.close();
      const framed = await openInFrame(browser);
      await drawScene(framed);
      // The area takes the box it fills in the frame's own page, whole CSS pixels of it.
      const box = () => framed.doc.evaluate(() => {
        const r = document.querySelector('.client').getBoundingClientRect();
        return [Math.floor(r.width), Math.floor(r.height)];
      });
      let was = await box();
      for (const width of ['77.7%', '91.1%']) {
        await framed.page.evaluate((w) => { document.getElementById('editor').style.width = w; }, width);
        await framed.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        const css = await box();
        assert.notEqual(css[0], was[0], `the frame at ${width} is another width`);
        was = css;
        await exact(framed, `the frame at ${width}`, css);
      }
      assert.deepEqual(framed.console, [], 'the console stays empty');
      assert.deepEqual(framed.errors, [], 'nothing thrown');
      await framed.close();
    } finally {
      await browser.close();
    }
  });
}

// At 1.1 the area's 480 CSS pixels of height are 528 device pixels, and
// 528 / 1.1 is 479.99999999999994: the editor's size in units must still
// be 640 x 480, to its last row and column, which the keyboard pointer's
// edges show. Chromium only: Firefox rounds its
// scale to 60 / n (1.1 is 1.0909), and no such ratio, nor WebKit's whole
// ones, makes a whole quotient fall short for this size.
for (const name of BROWSERS.filter((engine) => engine === 'chromium')) {
  test(`${name}: at ratio 1.1 the editor is 640 x 480 units, to the last row and column`, async () => {
    const browser = await launch(name, {scale: 1.1});
    try {
      const e = await EditorPage.open(browser, urlOf(server), {width: 760, height: 620});
      assert.deepEqual(await bufferSize(e), [704, 528]);
      // The marker is placed from the device pixel the area starts on, off
      // its box by a fraction: its moves from the centre (320, 240) count.
      const marker = () => e.doc.$eval('#pointer', (m) => [parseFloat(m.style.left), parseFloat(m.style.top)]);
      await e.page.focus('#canvas');
      const centre = await marker();
      for (let n = 0; n < 40; ++n) await e.key('ArrowRight');
      for (let n = 0; n < 30; ++n) await e.key('ArrowDown');
      const moved = (await marker()).map((v, i) => Math.round(v - centre[i]) + [320, 240][i]);
      assert.deepEqual(moved, [639, 479], 'the keyboard pointer stops at the last unit');
      await e.titled('639 479', () => e.key('Enter'));
      assert.equal(await e.doc.$eval('#status', (s) => s.textContent), 'Point 1 placed at 639, 479.');
      assert.deepEqual(e.console, [], 'the console stays empty');
      await e.close();
    } finally {
      await browser.close();
    }
  });
}

// The area moved by fractions of a device pixel with no change of size (a
// host page's layout, a scroll): where the engine gives no count of its own
// (WebKit, Safari), the buffer is measured only on a resize, so the pixels
// the canvas covers must not change with such a move. The engine's own
// count, where it has one, is watched at every offset; in WebKit, the frame
// at some of them.
const MOVE_RATIOS = {chromium: 1.25, firefox: 1.25, webkit: 2};
for (const name of BROWSERS) {
  test(`${name}: at ratio ${MOVE_RATIOS[name]} a move by fractions of a pixel leaves the pixels covered`, async (t) => {
    const browser = await launch(name, {scale: MOVE_RATIOS[name]});
    try {
      const e = await EditorPage.open(browser, urlOf(server), {width: 760, height: 620});
      // Firefox's automation reaches whole CSS pixels only: the X server's pointer.
      e.xPointer = name === 'firefox';
      await drawScene(e);
      await e.page.focus('#grip');  // an area whose CSS size is no whole number of CSS pixels at this ratio
      await e.key('ArrowLeft');
      await e.key('ArrowUp');
      await e.page.focus('#canvas');
      await e.settledFrame();
      const buffer = await bufferSize(e);
      const counted = await e.doc.evaluate(async () => {
        const canvas = document.getElementById('canvas');
        const frame = document.getElementById('window');
        const seen = [];
        let observer = null;
        try {
          observer = new ResizeObserver((entries) => {
            const box = entries[entries.length - 1].devicePixelContentBoxSize;
            if (box && box[0]) seen.push([box[0].inlineSize, box[0].blockSize]);
          });
          observer.observe(canvas, {box: 'device-pixel-content-box'});
        } catch (error) {
          observer = null;
        }
        const nextFrame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
        for (let k = 0; k < 128; ++k) {
          frame.style.marginLeft = `${k / 128}px`;
          frame.style.marginTop = `${(k * 37 % 128) / 128}px`;
          if (observer) await nextFrame();
        }
        if (observer) observer.disconnect();
        return observer ? seen : null;
      });
      if (counted) {
        t.diagnostic(`${name}: buffer ${buffer.join(' x ')}, the engine's counts ${JSON.stringify([...new Set(counted.map(String))])}`);
        assert.ok(counted.length > 0, 'the engine counted');
        assert.ok(counted.every(([w, h]) => w === buffer[0] && h === buffer[1]),
                  `the engine's counts at every offset: ${JSON.stringify([...new Set(counted.map(String))])}`);
      }
      for (const k of [0, 32, 77, 101]) {
        await e.doc.evaluate((k) => {
          const frame = document.getElementById('window');
          frame.style.marginLeft = `${k / 128}px`;
          frame.style.marginTop = `${(k * 37 % 128) / 128}px`;
        }, k);
        const {frame, buffer: now, blended: count} = await measure(e);
        assert.equal(count, 0, `moved by ${k} / 128 of a CSS pixel: blended pixels`);
        assert.deepEqual(now, [frame.width, frame.height], `moved by ${k} / 128: the buffer is the pixels shown`);
        // And the pointer still finds each unit where the area now starts:
        // middle clicks title the unit they are in, and change nothing else.
        // WebKit tells pointer positions in whole CSS pixels, so where the
        // area starts between two, a unit's first device pixel comes as the
        // one before it, which no page can tell apart: there the clicks are
        // made where the area starts on a whole CSS pixel.
        await e.locate();
        const whole = (device) => Number.isInteger(device / e.scale);
        if (name === 'webkit' && !(whole(e.origin.deviceX) && whole(e.origin.deviceY))) continue;
        for (const [x, y] of [[240, 30], [133, 177]]) {
          await click(e, 'middle', x, y).catch((error) => {
            throw new Error(`moved by ${k} / 128, at ${e.origin.deviceX}, ${e.origin.deviceY}: ${error.message}`);
          });
        }
      }
      assert.deepEqual(e.console, [], 'the console stays empty');
      await e.close();
    } finally {
      await browser.close();
    }
  });
}
