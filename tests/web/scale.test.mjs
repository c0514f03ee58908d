// Exact pixels at every size and scale: the drawing buffer is the device
// pixels the canvas covers, so the engine shows it as drawn. A buffer of
// another size is resampled onto the screen, which turns lines pale and two
// pixels wide and gives each square a grey halo: colours the editor never
// draws. Each browser runs at its own scale, as a desktop's display scaling
// sets it (never an emulated one, which resamples by itself).
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch} from './lib/browsers.mjs';
import {BLACK, colourAt, CURVE_RED, POLYGON_GREEN, sameColour, SELECTION_GREY, WHITE} from './lib/frames.mjs';
import {EditorPage, serveHost, waitUntil} from './lib/page.mjs';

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

// The embed page in a frame 83.3 % of a 980-pixel column wide, 10.3 pixels
// in from the host page's edge: sizes and offsets between device pixels.
async function openInFrame(browser, {beforeLoad = null} = {}) {
  host.page = '<!DOCTYPE html><html lang="en"><title>Course</title>' +
    '<body style="margin:10.3px;width:980px"><p style="margin:0 0 7.7px">Draw a curve:</p>' +
    `<iframe id="editor" title="Hermite Editor" src="${urlOf(server)}embed.html"` +
    ' style="border:0;display:block;width:83.3%;height:505.5px"></iframe></body></html>';
  const page = await browser.newPage();
  try {
    await page.setViewport({width: 1010, height: 560, deviceScaleFactor: 0});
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
              const way = beforeLoad ? 'from the edges' : 'as counted';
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
