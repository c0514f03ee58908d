// The web page's figures, each beside a reference build's of the same run
// (the page as it last drew through WebGL, which bench.sh builds from git)
// and the native build's hover frame:
//   node bench/web_bench.mjs <site folder> [native hover frame in ms]
//                            [--reference <site folder of another build> <its name>]
// Without a reference, this build's figures alone.
// - the page's weight: html + scripts + wasm, gzip'd at level 9 as a host would
//   send them (and the whole folder);
// - in headless Chromium, on the page at 640 x 480: a Hermite frame at 100
//   points driven by hover events (each draws its frame at once), median
//   of 300, each build's page open at once and timed in turns, drawn through (a one-pixel read of the canvas waits until its
//   pixels are there), beside the native hover frame; in one such frame,
//   the calls from wasm into JavaScript (every import wrapped with a
//   counter) and the canvas context's calls (every method of WebGL's and
//   of the 2D context wrapped); the module's memory (its buffer's length)
//   (HERMITE_BENCH_DETAILS=0 skips them);
// - in Chromium, Firefox and WebKit, each build beside the other: from
//   navigation to the first frame, in a fresh browser (its first page,
//   where the first WebGL context is made) and in one that already showed
//   pages, loads alternating between the builds; and the Hermite frame at
//   100 points, batches of 100 hover frames drawn through
//   (HERMITE_BENCH_ENGINES=0 skips them; HERMITE_WEB_BROWSERS, as in the
//   tests, chooses the engines; HERMITE_BENCH_ROUNDS sets the first frames'
//   rounds, 5 unless told; HERMITE_BENCH_HERMITE=0 leaves out the Hermite
//   frames, for the first frames alone);
// - the cost of a frame against the drawing area's size: the same 100 points
//   in an area of 640 x 480 drawing units and in one of 1920 x 1080, both
//   in Chromium at ratio 2 (--force-device-scale-factor), with the module's
//   memory at each (HERMITE_BENCH_AREA=0 skips them);
// - Lighthouse's performance score and metrics, mobile preset, in blocks of
//   five runs alternating with the reference's, three times, each run's
//   score, total blocking time and longest task at start, and their medians;
//   then the desktop preset (one run each page) and the embed page's mobile
//   score (median of 5). HERMITE_BENCH_LIGHTHOUSE=0 skips them.
import {existsSync, readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {serve, urlOf} from '../scripts/serve-web.mjs';
import {BROWSERS, launch} from '../tests/web/lib/browsers.mjs';
import {lighthouseScores} from '../tests/web/lib/lighthouse.mjs';
import {EditorPage, waitUntil} from '../tests/web/lib/page.mjs';
import {chooseMenuItem, click} from '../tests/web/lib/session.mjs';

const args = process.argv.slice(2);
const referenceAt = args.indexOf('--reference');
const [referenceSite, referenceName] = referenceAt >= 0 ? args.splice(referenceAt, 3).slice(1) : [];
const [site, nativeMs] = args;
if (!site || (referenceAt >= 0 && !referenceSite)) {
  console.error('usage: node bench/web_bench.mjs <site folder> [native hover frame in ms] ' +
                '[--reference <site folder> <name>]');
  process.exit(2);
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const list = (values, digits) => values.map((v) => v.toFixed(digits)).join(' ');
const ms = (value) => `${Math.round(value)} ms`;
const ratio = (mine, theirs) => (theirs ? (mine / theirs).toFixed(2) : '-');
const started = Date.now();

// The builds, this one first; each served from its own origin, so that
// neither's cache or service worker answers for the other.
const builds = [{name: 'this build', site, server: await serve(site)}];
if (referenceSite) {
  builds.push({name: `reference ${referenceName || referenceSite}`, site: referenceSite, server: await serve(referenceSite)});
}
const [mine, reference] = builds;
// "this 12.3 (reference 45.6, ratio 0.27)", or this build's figure alone.
const beside = (figures, show, target = '') => {
  if (!reference) return show(figures[0]);
  return `${show(figures[0])} (reference ${show(figures[1])}, ratio ${ratio(figures[0], figures[1])})${target}`;
};

// What an English visit loads before the first frame; the style sheet,
// which blocks the first paint too, apart; another language adds its own file.
const CORE = ['index.html', 'page.js', 'hermite-editor.js', 'hermite-editor.wasm'];
function weights(folder) {
  const gz = (file) => (existsSync(join(folder, file)) ? gzipSync(readFileSync(join(folder, file)), {level: 9}).length : 0);
  const files = readdirSync(folder);
  return {
    core: CORE.map(gz), style: gz('style.css'), folder: files.reduce((sum, file) => sum + gz(file), 0),
    languages: files.filter((file) => /^lang-.+\.js$/.test(file)).sort().map((file) => [file.slice(5, -3), gz(file)]),
  };
}
{
  const [w, r] = builds.map((b) => weights(b.site));
  const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
  const sum = (x) => x.core.reduce((a, b) => a + b, 0);
  console.log(`page weight, html + page.js + the program's script and wasm, gzip -9: ` +
              `${beside([w, r].filter(Boolean).map(sum), kib, '  (target <= 20 KiB)')}`);
  for (const [k, file] of CORE.entries()) {
    console.log(`  ${file}: ${w.core[k]} bytes${r ? ` (reference ${r.core[k]})` : ''}`);
  }
  console.log(`style sheet gzip'd: ${w.style} bytes (about 2 KiB)`);
  console.log(`each other language, gzip'd: ${w.languages.map(([l, n]) => `${l} ${n}`).join(', ')} bytes`);
  console.log(`whole folder gzip'd: ${beside([w, r].filter(Boolean).map((x) => x.folder), kib)}`);
}

// Set up before the page's scripts run: counters on every import of the
// module and every method of the canvas's contexts (WebGL's and the 2D
// one's), counting when the bench says so; and the module's memory.
function countCalls() {
  window.__calls = {imports: 0, context: 0, frames: 0, counting: false};
  for (const proto of [WebGLRenderingContext.prototype, CanvasRenderingContext2D.prototype]) {
    for (const name of Object.getOwnPropertyNames(proto)) {
      const descriptor = Object.getOwnPropertyDescriptor(proto, name);
      if (typeof descriptor.value !== 'function' || name === 'constructor') continue;
      const real = descriptor.value;
      // A frame starts with a clear, or is shown by one put of its pixels.
      const frame = name === 'clear' || name === 'putImageData';
      proto[name] = function(...args) {
        if (window.__calls.counting) {
          ++window.__calls.context;
          if (frame) ++window.__calls.frames;
        }
        return real.apply(this, args);
      };
    }
  }
  const memoryOf = (result) => {
    const instance = result instanceof WebAssembly.Instance ? result : result.instance;
    window.__memory = Object.values(instance.exports).find((value) => value instanceof WebAssembly.Memory);
    return result;
  };
  const wrap = (imports) => {
    for (const space of Object.values(imports || {})) {
      for (const [name, value] of Object.entries(space)) {
        if (value instanceof WebAssembly.Memory) window.__memory = value;
        if (typeof value !== 'function') continue;
        space[name] = function(...args) {
          if (window.__calls.counting) ++window.__calls.imports;
          return value.apply(this, args);
        };
      }
    }
  };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function(source, imports) {
    wrap(imports);
    return instantiate.call(WebAssembly, source, imports).then(memoryOf);
  };
  const streaming = WebAssembly.instantiateStreaming;
  if (streaming) {
    WebAssembly.instantiateStreaming = function(source, imports) {
      wrap(imports);
      return streaming.call(WebAssembly, source, imports).then(memoryOf);
    };
  }
}

// Only the module's memory, where the calls go uncounted.
function keepMemory() {
  const instantiate = WebAssembly.instantiate;
  const memoryOf = (result) => {
    const instance = result instanceof WebAssembly.Instance ? result : result.instance;
    window.__memory = Object.values(instance.exports).find((value) => value instanceof WebAssembly.Memory);
    return result;
  };
  const imported = (imports) => {
    for (const space of Object.values(imports || {})) {
      for (const value of Object.values(space)) if (value instanceof WebAssembly.Memory) window.__memory = value;
    }
  };
  WebAssembly.instantiate = function(source, imports) {
    imported(imports);
    return instantiate.call(WebAssembly, source, imports).then(memoryOf);
  };
  const streaming = WebAssembly.instantiateStreaming;
  if (streaming) {
    WebAssembly.instantiateStreaming = function(source, imports) {
      imported(imports);
      return streaming.call(WebAssembly, source, imports).then(memoryOf);
    };
  }
}

// In the page: `runs` hover frames inside the first point's pick box (each
// draws a frame at once), each timed alone (`batch` false) or all together,
// with a one-pixel read of the canvas after each when `through`, so that
// the time covers the pixels drawn, whichever context the page draws with.
function hoverFrames(runs, through, batch) {
  const canvas = document.getElementById('canvas');
  const context2d = canvas.getContext('2d');
  const gl = context2d ? null : canvas.getContext('webgl');
  const pixel = new Uint8Array(4);
  const read = () => (context2d ? context2d.getImageData(0, 0, 1, 1)
                                : gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel));
  const box = canvas.getBoundingClientRect();
  const hover = (k) => canvas.dispatchEvent(new PointerEvent('pointermove', {
    clientX: box.left + 20 + (k % 5), clientY: box.top + 20 + (k % 3), pointerType: 'mouse',
    button: -1, buttons: 0, bubbles: true,
  }));
  read();
  const durations = [];
  const begin = performance.now();
  for (let k = 0; k < runs; ++k) {
    const start = performance.now();
    hover(k);
    if (through) read();
    if (!batch) durations.push(performance.now() - start);
  }
  if (batch) durations.push((performance.now() - begin) / runs);
  read();
  return durations;
}

// From navigation to the first frame, in a fresh page of `browser`.
async function firstFrame(browser, build) {
  const e = await EditorPage.open(browser, urlOf(build.server));
  const time = await e.page.evaluate(() => performance.getEntriesByName('hermite-first-frame')[0].startTime);
  await e.close();
  return time;
}

// 100 points, no two in one pick box, all within 640 x 480, then "Hermite".
async function hermiteAtHundred(e) {
  for (let i = 0; i < 100; ++i) {
    await click(e, 'left', 20 + 60 * (i % 10), 20 + 44 * Math.floor(i / 10) + (i % 2) * 15);
  }
  await chooseMenuItem(e, 0, 615, 465);
}

// The page of `build` with 100 points and their curve, ready to hover.
async function hermitePage(browser, build, options = {}) {
  const e = await EditorPage.open(browser, urlOf(build.server), options);
  await hermiteAtHundred(e);
  return e;
}

// The page in headless Chromium at ratio 1, each build's open at once, their
// frames timed in alternating rounds: frame, calls, memory.
async function chromiumDetails(browser) {
  const pages = [];
  try {
    for (const build of builds) pages.push(await hermitePage(browser, build, {beforeLoad: countCalls}));
    const frames = builds.map(() => []);
    const calls = builds.map(() => []);
    for (let round = 0; round < 5; ++round) {
      for (const [k, e] of pages.entries()) {
        await e.page.bringToFront();
        frames[k].push(...(await e.page.evaluate(hoverFrames, 60, true, false)));
        calls[k].push(...(await e.page.evaluate(hoverFrames, 60, false, false)));
      }
    }
    const details = [];
    for (const [k, e] of pages.entries()) {
      const counts = await e.page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        Object.assign(window.__calls, {imports: 0, context: 0, frames: 0, counting: true});
        canvas.dispatchEvent(new PointerEvent('pointermove', {
          clientX: box.left + 21, clientY: box.top + 21, pointerType: 'mouse', button: -1, buttons: 0, bubbles: true,
        }));
        window.__calls.counting = false;
        return {...window.__calls, memory: window.__memory ? window.__memory.buffer.byteLength : 0,
                buffer: [canvas.width, canvas.height], kind: canvas.getContext('2d') ? '2D' : 'WebGL'};
      });
      details.push({frame: median(frames[k]), calls: median(calls[k]), ...counts});
    }
    return details;
  } finally {
    for (const e of pages) await e.close();
  }
}

const mib = (bytes) => `${(bytes / 1048576).toFixed(2)} MiB`;

if (process.env.HERMITE_BENCH_DETAILS !== '0') {
  const browser = await launch('chromium');
  try {
    const details = await chromiumDetails(browser);
    const [d] = details;
    console.log(`Hermite frame, 100 points, by hover, headless Chromium at 640 x 480, drawn through: ` +
                `median ${beside(details.map((x) => x.frame), (v) => `${v.toFixed(2)} ms`, '  (target <= 1)')}`);
    console.log(`  without the one-pixel read after each (WebGL's wait for its rasteriser): ${beside(details.map((x) => x.calls), (v) => `${v.toFixed(2)} ms`)}`);
    if (nativeMs) {
      console.log(`  vs the native hover frame ${Number(nativeMs).toFixed(2)} ms (Mesa llvmpipe): ratio ` +
                  `${(d.frame / nativeMs).toFixed(2)}${reference ? ` (reference ${(details[1].frame / nativeMs).toFixed(2)})` : ''}` +
                  '  (target <= 0.5)');
    }
    for (const [k, x] of details.entries()) {
      console.log(`  ${builds[k].name}: draws through ${x.kind}; per hover frame ${x.frames} frame(s) drawn, ` +
                  `${x.imports} calls from wasm into JavaScript (target <= 40), ${x.context} calls of the canvas's ` +
                  `context (target <= 40); the module's memory ${mib(x.memory)} at ${x.buffer.join(' x ')} pixels`);
      if (x.frames !== 1) console.log(`  WARNING: ${builds[k].name} drew ${x.frames} frames for one hover, not 1: its times are not a frame's`);
    }
  } finally {
    await browser.close();
  }
}

// The first frame, and the Hermite frame at 100 points, of each build in one
// engine, timed alike. Firefox and WebKit run in windows on the X server;
// WebKit's clock ticks in whole milliseconds, hence batches.
// A fresh browser's first page differs from a later one's (it makes the
// browser's first WebGL context, where a build makes one): each round
// launches a browser for each build in turn (the order alternating from
// round to round), loads that build's first page, then later ones, and
// closes it. One browser at a time: a window covered by another's runs its
// animation frames, and so the first frame, throttled (Firefox's at 1 Hz).
const ROUNDS = Number(process.env.HERMITE_BENCH_ROUNDS) > 0 ? Math.floor(Number(process.env.HERMITE_BENCH_ROUNDS)) : 5;
const WARM = 2;
const HERMITE_FRAMES = process.env.HERMITE_BENCH_HERMITE !== '0';
const BATCHES = 5;

async function engineFigures(name) {
  const cold = builds.map(() => []);
  const warm = builds.map(() => []);
  for (let round = 0; round < ROUNDS; ++round) {
    for (const k of builds.map((_, i) => (i + round) % builds.length)) {
      const browser = await launch(name);
      try {
        cold[k].push(await firstFrame(browser, builds[k]));
        for (let i = 0; i < WARM; ++i) warm[k].push(await firstFrame(browser, builds[k]));
      } finally {
        await browser.close();
      }
    }
  }
  // Chromium and Firefox hold each build's page at once, and their batches
  // alternate; WebKit's MiniBrowser holds one page at a time: this build's,
  // then the reference's.
  const frames = builds.map(() => []);
  if (!HERMITE_FRAMES) return {cold, warm, frames};
  const browser = await launch(name);
  const pages = [];
  const batches = async (e, k, count) => {
    if (name !== 'webkit') await e.page.bringToFront();
    for (let i = 0; i < count; ++i) frames[k].push(...(await e.page.evaluate(hoverFrames, 100, true, true)));
  };
  try {
    if (name === 'webkit') {
      for (const [k, build] of builds.entries()) {
        const e = await hermitePage(browser, build);
        try {
          await batches(e, k, BATCHES);
        } finally {
          await e.close();
        }
      }
    } else {
      for (const build of builds) pages.push(await hermitePage(browser, build));
      for (let i = 0; i < BATCHES; ++i) {
        for (const [k, e] of pages.entries()) await batches(e, k, 1);
      }
    }
  } finally {
    for (const e of pages) await e.close();
    await browser.close();
  }
  return {cold, warm, frames};
}

if (process.env.HERMITE_BENCH_ENGINES !== '0') {
  console.log('Chromium (headless, SwiftShader), Firefox and WebKit (windows on Xvfb, software GL), ' +
              `${reference ? 'each build beside the other, ' : ''}same run:`);
  for (const name of BROWSERS) {
    const f = await engineFigures(name);
    const show = (lists, digits, unit) => beside(lists.map(median), (v) => `${v.toFixed(digits)} ${unit}`) +
        ` [of ${lists.map((l) => list(l, digits)).join(' | ')}]`;
    // The median of the rounds' (or the pairs') ratios.
    const paired = (lists, per) => (reference ? `, median of the ${per}' ratios ` +
        median(lists[0].map((v, i) => v / lists[1][i])).toFixed(2) : '');
    console.log(`  ${name}: navigation to first frame, a fresh browser's first page: median ${show(f.cold, 0, 'ms')}` +
                `${paired(f.cold, 'rounds')}${reference ? '  (target <= 1)' : ''}`);
    console.log(`  ${name}: navigation to first frame, later pages: median ${show(f.warm, 0, 'ms')}` +
                `${paired(f.warm, 'rounds')}${reference ? '  (target <= 1)' : ''}`);
    if (HERMITE_FRAMES) {
      console.log(`  ${name}: Hermite frame at 100 points, batches of 100 hover frames drawn through: ` +
                  `median ${show(f.frames, 2, 'ms')}${reference ? '  (target <= 1)' : ''}`);
    }
  }
}

// The same 100 points (all within the first 640 x 480 units) in an area of
// 640 x 480 drawing units and in one of 1920 x 1080, at ratio 2: the embed
// page, which fills its view, in a view of the area's size and the title
// line's height. Both pages are open at once, and their batches alternate.
const AREAS = [[640, 480], [1920, 1080]];

async function embedArea(browser, build, [width, height]) {
  const url = `${urlOf(build.server)}embed.html`;
  const e = await EditorPage.open(browser, url, {width, height: height + 26, beforeLoad: keepMemory});
  const area = () => e.page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    return [box.width, box.height];
  });
  // The view less the title line.
  const [w, h] = await area();
  if (w !== width || h !== height) {
    await e.page.setViewport({width: 2 * width - w, height: height + 26 + height - h, deviceScaleFactor: 0});
    await waitUntil(async () => {
      const [w2, h2] = await area();
      return w2 === width && h2 === height;
    }, {what: `the drawing area at ${width} x ${height}`});
    await e.locate();
  }
  await hermiteAtHundred(e);
  return e;
}

async function areaFigures(build) {
  const browser = await launch('chromium', {scale: 2});
  const pages = [];
  try {
    for (const size of AREAS) pages.push(await embedArea(browser, build, size));
    const batches = AREAS.map(() => []);
    for (let i = 0; i < 2 * BATCHES; ++i) {
      for (const [k, e] of pages.entries()) {
        await e.page.bringToFront();
        batches[k].push(...(await e.page.evaluate(hoverFrames, 100, true, true)));
      }
    }
    const at = [];
    for (const e of pages) {
      at.push(await e.page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        return {buffer: [canvas.width, canvas.height], kind: canvas.getContext('2d') ? '2D' : 'WebGL',
                memory: window.__memory ? window.__memory.buffer.byteLength : 0};
      }));
    }
    return {batches, at};
  } finally {
    for (const e of pages) await e.close();
    await browser.close();
  }
}

if (process.env.HERMITE_BENCH_AREA !== '0') {
  console.log('The same 100 points in an area of 640 x 480 units and in one of 1920 x 1080, headless Chromium at ' +
              'ratio 2 (--force-device-scale-factor=2), the embed page filling a view of the area and its title line; ' +
              'batches of 100 hover frames drawn through, the two areas alternating:');
  const figures = [];
  for (const build of builds) figures.push(await areaFigures(build));
  for (const [k, f] of figures.entries()) {
    const [small, large] = f.batches.map(median);
    console.log(`  ${builds[k].name} (${f.at[0].kind}): ${f.at.map((a) => a.buffer.join(' x ')).join(' and ')} pixels: ` +
                `median ${small.toFixed(2)} ms [of ${list(f.batches[0], 2)}] and ${large.toFixed(2)} ms ` +
                `[of ${list(f.batches[1], 2)}]: larger / smaller ${(large / small).toFixed(2)}${k ? '' : '  (target <= 1.5)'}`);
  }
  for (const [k, f] of figures.entries()) {
    console.log(`  ${builds[k].name}: the module's memory at ` +
                `${f.at.map((a) => `${a.buffer.join(' x ')} pixels ${mib(a.memory)}`).join(', ')}`);
  }
}

if (process.env.HERMITE_BENCH_LIGHTHOUSE !== '0') {
  // Blocks of five runs, alternating with the reference's, three times:
  // what the machine does meanwhile falls on both builds alike.
  const BLOCKS = 3;
  const BLOCK = 5;
  const runs = builds.map(() => []);
  for (let block = 0; block < BLOCKS; ++block) {
    for (const [k, build] of builds.entries()) {
      for (let i = 0; i < BLOCK; ++i) runs[k].push(await lighthouseScores(urlOf(build.server), {categories: ['performance']}));
    }
  }
  const score = (r) => r.scores.performance;
  const tbt = (r) => r.metrics['total-blocking-time'];
  const longest = (r) => r.longestTask.ms;
  console.log(`Lighthouse 12.2.3, mobile preset, index.html, ${reference ? `blocks of ${BLOCK} runs alternating with ` +
              `the reference's, ${BLOCKS} times` : `${BLOCKS * BLOCK} runs`}: score, total blocking time, longest task at start:`);
  for (const [k, build] of builds.entries()) {
    for (let block = 0; block < BLOCKS; ++block) {
      console.log(`  ${build.name}, block ${block + 1}: ` +
                  runs[k].slice(BLOCK * block, BLOCK * block + BLOCK).map((r) => `${score(r)}, ${ms(tbt(r))}, ${ms(longest(r))}`).join('; '));
    }
  }
  const of = (pick) => runs.map((r) => median(r.map(pick)));
  console.log(`  performance: median ${beside(of(score), String, '  (target 100)')} ` +
              `(range ${runs.map((r) => `${Math.min(...r.map(score))}-${Math.max(...r.map(score))}`).join(' vs ')})`);
  console.log(`  total blocking time: median ${beside(of(tbt), ms)}; runs above 100 ms: ` +
              `${runs.map((r) => r.filter((x) => tbt(x) > 100).length).join(' vs ')} of ${BLOCKS * BLOCK}  (target 0)`);
  console.log(`  longest task at start: median ${beside(of(longest), ms)}; runs with one above 100 ms: ` +
              `${runs.map((r) => r.filter((x) => longest(x) > 100).length).join(' vs ')} of ${BLOCKS * BLOCK}  (target 0)`);
  // Where the longest tasks ran: the script Lighthouse names, and how often.
  const where = (r) => {
    const counts = {};
    for (const x of r.filter((x) => longest(x) > 0)) {
      const name = (x.longestTask.url || 'no script').replace(/^.*\//, '').replace(/\?.*$/, '') || 'the page';
      counts[name] = (counts[name] || 0) + 1;
    }
    return Object.entries(counts).map(([name, n]) => `${name} ${n}`).join(', ') || 'none';
  };
  console.log(`  the longest tasks' scripts: ${runs.map(where).join(' vs ')}`);
  const middle = [...runs[0]].sort((a, b) => score(a) - score(b))[Math.floor(runs[0].length / 2)];
  console.log(`  this build's median run: FCP ${ms(middle.metrics['first-contentful-paint'])}, ` +
              `LCP ${ms(middle.metrics['largest-contentful-paint'])}, speed index ${ms(middle.metrics['speed-index'])}, ` +
              `CLS ${middle.metrics['cumulative-layout-shift'].toFixed(3)}`);
  for (const page of ['', 'embed.html']) {
    const desktop = await lighthouseScores(`${urlOf(mine.server)}${page}`, {categories: ['performance'], desktop: true});
    console.log(`Lighthouse desktop preset, ${page || 'index.html'}: performance ${desktop.scores.performance}, ` +
                `TBT ${ms(desktop.metrics['total-blocking-time'])}, FCP ${ms(desktop.metrics['first-contentful-paint'])}, ` +
                `LCP ${ms(desktop.metrics['largest-contentful-paint'])}`);
  }
  const embed = [];
  for (let i = 0; i < 5; ++i) embed.push(await lighthouseScores(`${urlOf(mine.server)}embed.html`, {categories: ['performance']}));
  console.log(`Lighthouse mobile preset, embed.html, performance: ` +
              `median ${median(embed.map(score))} (of ${embed.map(score).join(' ')}), ` +
              `TBT median ${ms(median(embed.map(tbt)))}`);
}
for (const build of builds) build.server.close();
console.log(`web bench: ${((Date.now() - started) / 60000).toFixed(1)} minutes`);
