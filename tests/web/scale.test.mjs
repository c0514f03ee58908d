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
    // Firefox's window holds it as it is: its setViewport never returned
    // for this page at 0.9 here.
    if (browser.engine !== 'firefox') await page.setViewport({width: 900, height: 560, deviceScaleFactor: 0});
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    await page.goto(host.url, {waitUntil: 'load'});
    const frame = await (await page.$('#editor')).contentFrame();
    const editor = new EditorPage(page, frame);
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
// reaches whole CSS pixels only).
async function drawScene(e) {
  const points = [[100, 100], [300, 150], [200, 300], [450, 250]];
  for (let k = 0; k < points.length; ++k) {
    await e.move(...points[k]);
    await e.press('left');
    await e.release('left');
    await waitUntil(() => e.doc.$eval('#status', (s, n) => s.textContent.startsWith(`Point ${n} placed`), k + 1),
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

// The engine's count switched off, as WebKit lacks it: observing that box
// throws, as it does there.
function withoutDevicePixelBox() {
  const observe = ResizeObserver.prototype.observe;
  ResizeObserver.prototype.observe = function(target, options) {
    if (options && options.box === 'device-pixel-content-box') throw new RangeError('no such box');
    return observe.call(this, target, options);
  };
}

// The drawing buffer against the device pixels the canvas covers, as the
// page works them out, and the frame as shown.
async function measure(e) {
  const frame = await e.settledFrame();
  const buffer = await e.doc.$eval('#canvas', (c) => [c.width, c.height]);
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
            const ways = name === 'webkit' ? [null] : [null, withoutDevicePixelBox];
            const buffers = [];
            for (const beforeLoad of ways) {
              const e = await c.open(browser, {beforeLoad});
              const way = beforeLoad || name === 'webkit' ? 'from the edges' : 'as counted by the engine';
              try {
                await drawScene(e);
                const {frame, buffer, blended: count} = await measure(e);
                buffers.push(buffer);
                t.diagnostic(`${name} at ${e.scale}, ${c.name}, ${way}: buffer ${buffer.join(' x ')}, shown ` +
                             `${frame.width} x ${frame.height}, ${count} blended pixels`);
                assert.equal(count, 0, `${c.name}, ${way}: blended pixels`);
                assert.deepEqual(e.console, [], 'the console stays empty');
                assert.deepEqual(e.errors, [], 'nothing thrown');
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
      const e = await EditorPage.open(browser, urlOf(server), {width: null});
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
    const exact = async (e, what) => {
      await e.locate();
      const {frame, buffer, blended: count} = await measure(e);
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
      for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowLeft']) {
        await e.key(key);
        await exact(e, `the grip's ${key}`);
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
      for (const width of ['77.7%', '91.1%']) {
        await framed.page.evaluate((w) => { document.getElementById('editor').style.width = w; }, width);
        await framed.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        await exact(framed, `the frame at ${width}`);
      }
      assert.deepEqual(framed.console, [], 'the console stays empty');
      await framed.close();
    } finally {
      await browser.close();
    }
  });
}
