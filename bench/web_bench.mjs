// The web page's figures, beside the native build's of the same run:
//   node bench/web_bench.mjs <site folder> [native hover frame in ms]
//                            [--reference <site folder of another build> <its name>]
// - the page's weight: html + scripts + wasm, gzip'd at level 9 as a host would
//   send them (and the whole folder);
// - from navigation to the first frame in headless Chromium, median of 7;
// - a Hermite frame at 100 points driven by hover events (each renders a
//   frame at once), median of 300, with the drawing finished
//   (a one-pixel readPixels waits for SwiftShader's rasteriser), and its
//   ratio to the native hover frame;
// - in one such frame, the calls from wasm into JavaScript (every import
//   wrapped with a counter) and the WebGL calls (every method of the
//   context wrapped);
// - Lighthouse's performance score and metrics, mobile preset (median of
//   5) and desktop preset (one run); with a reference build, the mobile
//   runs alternate with the reference's, and each pair gives both builds'
//   score, total blocking time and longest task at start, so that a fall
//   shows as a ratio within one run of a noisy machine.
//   HERMITE_BENCH_LIGHTHOUSE=0 skips them;
// - the first frame at ratio 1 and at 1.25 (WebKit at 2), loads alternating
//   between the two, with the median of the pairs' ratios, and the Hermite
//   frame, in Chromium, Firefox and WebKit, timed alike
//   (HERMITE_BENCH_ENGINES=0 skips them).
import {readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {serve, urlOf} from '../scripts/serve-web.mjs';
import {launch} from '../tests/web/lib/browsers.mjs';
import {lighthouseScores} from '../tests/web/lib/lighthouse.mjs';
import {EditorPage} from '../tests/web/lib/page.mjs';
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
const gz = (file) => gzipSync(readFileSync(join(site, file)), {level: 9}).length;

// What an English visit loads before the first frame; the style sheet,
// which blocks the first paint too, apart; another language adds its own file.
const core = ['index.html', 'page.js', 'hermite-editor.js', 'hermite-editor.wasm'];
const weight = core.reduce((sum, file) => sum + gz(file), 0);
const folder = readdirSync(site).reduce((sum, file) => sum + gz(file), 0);
const languages = readdirSync(site).filter((file) => /^lang-.+\.js$/.test(file)).sort();
console.log(`page weight, html + scripts + wasm gzip'd: ${(weight / 1024).toFixed(1)} KiB ` +
            `(${core.map((f) => `${f} ${gz(f)}`).join(', ')} bytes)  (target <= 20 KiB)`);
console.log(`style sheet gzip'd: ${gz('style.css')} bytes (about 2 KiB)`);
console.log(`each other language, gzip'd: ${languages.map((f) => `${f.slice(5, -3)} ${gz(f)}`).join(', ')} bytes`);
console.log(`whole folder gzip'd: ${(folder / 1024).toFixed(1)} KiB`);

// Counters on every import of the module and every WebGL method, set up
// before the page's scripts run; counting starts when the bench says so.
function countCalls() {
  window.__calls = {imports: 0, webgl: 0, counting: false};
  const proto = WebGLRenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(proto)) {
    const descriptor = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof descriptor.value !== 'function' || name === 'constructor') continue;
    const real = descriptor.value;
    proto[name] = function(...args) {
      if (window.__calls.counting) ++window.__calls.webgl;
      return real.apply(this, args);
    };
  }
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function(source, imports) {
    for (const space of Object.values(imports || {})) {
      for (const [name, value] of Object.entries(space)) {
        if (typeof value !== 'function') continue;
        space[name] = function(...args) {
          if (window.__calls.counting) ++window.__calls.imports;
          return value.apply(this, args);
        };
      }
    }
    return instantiate.call(WebAssembly, source, imports);
  };
}

// From navigation to the first frame, in a fresh page of `browser`.
async function firstFrame(browser) {
  const e = await EditorPage.open(browser, urlOf(server));
  const time = await e.page.evaluate(() => performance.getEntriesByName('hermite-first-frame')[0].startTime);
  await e.close();
  return time;
}

// The same, in 7 fresh pages.
async function firstFramesIn(browser) {
  const times = [];
  for (let i = 0; i < 7; ++i) times.push(await firstFrame(browser));
  return times;
}

// 100 points, no two in one pick box, then "Hermite".
async function hermiteAtHundred(e) {
  for (let i = 0; i < 100; ++i) {
    await click(e, 'left', 20 + 60 * (i % 10), 20 + 44 * Math.floor(i / 10) + (i % 2) * 15);
  }
  await chooseMenuItem(e, 0, 615, 465);
}

const server = await serve(site);
const browser = await launch('chromium');
try {
  const firstFrames = await firstFramesIn(browser);
  console.log(`navigation to first frame, headless Chromium: median ${median(firstFrames).toFixed(1)} ms ` +
              `(of ${firstFrames.map((t) => t.toFixed(0)).join(' ')})  (target <= 200 ms)`);

  const e = await EditorPage.open(browser, urlOf(server), {beforeLoad: countCalls});
  await hermiteAtHundred(e);
  const measure = (finish) => e.page.evaluate((runs, finish) => {
    const canvas = document.getElementById('canvas');
    const gl = canvas.getContext('webgl');
    const box = canvas.getBoundingClientRect();
    const pixel = new Uint8Array(4);
    const durations = [];
    for (let i = 0; i < runs; ++i) {
      // Inside the first point's pick box: every move renders a frame.
      const event = new PointerEvent('pointermove', {
        clientX: box.left + 20 + (i % 5), clientY: box.top + 20 + (i % 3), pointerType: 'mouse',
        button: -1, buttons: 0, bubbles: true,
      });
      const start = performance.now();
      canvas.dispatchEvent(event);
      if (finish) gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      durations.push(performance.now() - start);
    }
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    return durations;
  }, 300, finish);
  const frame = median(await measure(true));
  const calls = median(await measure(false));
  let line = `Hermite frame, 100 points, by hover, headless Chromium (SwiftShader): median ${frame.toFixed(2)} ms`;
  line += `\n  of which the editor's code and the GL calls, before rasterising: ${calls.toFixed(2)} ms`;
  if (nativeMs) {
    line += `\n  vs the native hover frame ${Number(nativeMs).toFixed(2)} ms (Mesa llvmpipe): ` +
            `ratio ${(frame / nativeMs).toFixed(2)}  (target <= 0.5)`;
  }
  console.log(line);
  const calls1 = await e.page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    window.__calls.imports = window.__calls.webgl = 0;
    window.__calls.counting = true;
    canvas.dispatchEvent(new PointerEvent('pointermove', {
      clientX: box.left + 21, clientY: box.top + 21, pointerType: 'mouse', button: -1, buttons: 0, bubbles: true,
    }));
    window.__calls.counting = false;
    return window.__calls;
  });
  console.log(`calls from wasm into JavaScript per Hermite/100 hover frame: ${calls1.imports}  (target <= 40)`);
  console.log(`WebGL calls per Hermite/100 hover frame: ${calls1.webgl}  (target <= 40)`);
  await e.close();
} finally {
  await browser.close();
}

if (process.env.HERMITE_BENCH_LIGHTHOUSE !== '0') {
  const referenceServer = referenceSite ? await serve(referenceSite) : null;
  const runs = [];
  const referenceRuns = [];
  for (let i = 0; i < 5; ++i) {
    if (referenceServer) referenceRuns.push(await lighthouseScores(urlOf(referenceServer), {categories: ['performance']}));
    runs.push(await lighthouseScores(urlOf(server), {categories: ['performance']}));
  }
  const middle = [...runs].sort((a, b) => a.scores.performance - b.scores.performance)[2];
  const ms = (value) => `${Math.round(value)} ms`;
  if (referenceServer) {
    referenceServer.close();
    const figures = (run) => `${run.scores.performance}, TBT ${ms(run.metrics['total-blocking-time'])}, ` +
                             `longest task ${ms(run.longestTask.ms)}`;
    console.log(`Lighthouse 12.2.3, mobile preset, this build beside ${referenceName || referenceSite}, alternating:`);
    runs.forEach((run, i) => console.log(`  run ${i + 1}: this ${figures(run)}; reference ${figures(referenceRuns[i])}`));
    const of = (list, pick) => median(list.map(pick));
    const pairs = [['performance', (r) => r.scores.performance, (v) => String(v)],
                   ['total blocking time', (r) => r.metrics['total-blocking-time'], ms],
                   ['longest task at start', (r) => r.longestTask.ms, ms]];
    for (const [what, pick, show] of pairs) {
      const mine = of(runs, pick);
      const theirs = of(referenceRuns, pick);
      console.log(`  ${what}: median ${show(mine)} vs ${show(theirs)}, ratio ` +
                  `${theirs ? (mine / theirs).toFixed(2) : '-'}${what === 'performance' ? '  (target >= 1)' : '  (target <= 1)'}`);
    }
  }
  console.log(`Lighthouse 12.2.3, mobile preset, performance: median ${middle.scores.performance} ` +
              `(of ${runs.map((r) => r.scores.performance).join(' ')})  (target >= 95)`);
  console.log(`  total blocking time: median ${ms(median(runs.map((r) => r.metrics['total-blocking-time'])))} ` +
              `(of ${runs.map((r) => ms(r.metrics['total-blocking-time'])).join(' ')})  (target <= 200 ms)`);
  console.log(`  the median run: FCP ${ms(middle.metrics['first-contentful-paint'])}, ` +
              `LCP ${ms(middle.metrics['largest-contentful-paint'])}, speed index ${ms(middle.metrics['speed-index'])}, ` +
              `CLS ${middle.metrics['cumulative-layout-shift'].toFixed(3)}`);
  for (const page of ['', 'embed.html']) {
    const desktop = await lighthouseScores(`${urlOf(server)}${page}`, {categories: ['performance'], desktop: true});
    console.log(`Lighthouse desktop preset, ${page || 'index.html'}: performance ${desktop.scores.performance}, ` +
                `TBT ${ms(desktop.metrics['total-blocking-time'])}, FCP ${ms(desktop.metrics['first-contentful-paint'])}, ` +
                `LCP ${ms(desktop.metrics['largest-contentful-paint'])}`);
  }
  const embed = [];
  for (let i = 0; i < 5; ++i) embed.push(await lighthouseScores(`${urlOf(server)}embed.html`, {categories: ['performance']}));
  console.log(`Lighthouse mobile preset, embed.html, performance: ` +
              `median ${median(embed.map((r) => r.scores.performance))} (of ${embed.map((r) => r.scores.performance).join(' ')}), ` +
              `TBT median ${ms(median(embed.map((r) => r.metrics['total-blocking-time'])))}`);
}
// Beside each other in the same run: the first frame, at ratio 1 and at a
// fractional one (whose buffer the page sizes from the engine's count of
// device pixels), and the Hermite frame at 100 points, in Chromium
// (headless), Firefox and WebKit (WebKitGTK's MiniBrowser), the last two in
// windows on the X server, each timed the same way. WebKit scales by whole
// numbers only (GDK_SCALE), so its second ratio is 2. WebKit's clock ticks
// in whole milliseconds, so frames are timed in batches and divided.
const SECOND_RATIO = {chromium: 1.25, firefox: 1.25, webkit: 2};

// Loads alternate between the two ratios, so that the machine's noise falls
// on both alike; each browser's first load (its first WebGL context, cold)
// is left out; the ratio is the median of the pairs'.
const PAIRS = 9;

async function engineFigures(name) {
  const browser = await launch(name);
  const scaled = await launch(name, {scale: SECOND_RATIO[name]});
  try {
    await firstFrame(browser);
    await firstFrame(scaled);
    const firstFrames = [];
    const scaledFirstFrames = [];
    for (let i = 0; i < PAIRS; ++i) {
      firstFrames.push(await firstFrame(browser));
      scaledFirstFrames.push(await firstFrame(scaled));
    }
    const e = await EditorPage.open(browser, urlOf(server));
    await hermiteAtHundred(e);
    const batches = [];
    for (let i = 0; i < 5; ++i) {
      batches.push(await e.page.evaluate((runs) => {
        const canvas = document.getElementById('canvas');
        const gl = canvas.getContext('webgl');
        const box = canvas.getBoundingClientRect();
        const pixel = new Uint8Array(4);
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        const start = performance.now();
        for (let k = 0; k < runs; ++k) {
          canvas.dispatchEvent(new PointerEvent('pointermove', {
            clientX: box.left + 20 + (k % 5), clientY: box.top + 20 + (k % 3), pointerType: 'mouse',
            button: -1, buttons: 0, bubbles: true,
          }));
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        }
        return (performance.now() - start) / runs;
      }, 100));
    }
    await e.close();
    const pairRatio = median(scaledFirstFrames.map((time, i) => time / firstFrames[i]));
    return {firstFrames, scaledFirstFrames, pairRatio, frame: median(batches), batches};
  } finally {
    await scaled.close();
    await browser.close();
  }
}

if (process.env.HERMITE_BENCH_ENGINES !== '0') {
  const engines = {};
  for (const name of ['chromium', 'firefox', 'webkit']) engines[name] = await engineFigures(name);
  const list = (values, digits) => values.map((v) => v.toFixed(digits)).join(' ');
  console.log('Chromium (headless, SwiftShader), Firefox and WebKit (windows on Xvfb, software GL), same run:');
  for (const [name, figures] of Object.entries(engines)) {
    const first = median(figures.firstFrames);
    const scaledFirst = median(figures.scaledFirstFrames);
    console.log(`  ${name}: first frame, ${PAIRS} loads alternating: median ${first.toFixed(0)} ms ` +
                `(of ${list(figures.firstFrames, 0)}), at ${SECOND_RATIO[name]} ${scaledFirst.toFixed(0)} ms ` +
                `(of ${list(figures.scaledFirstFrames, 0)}), median of the pairs' ratios ` +
                `${figures.pairRatio.toFixed(2)} (target <= 1.10); Hermite frame at 100 points, ` +
                `batches of 100 hover frames drawn through: median ${figures.frame.toFixed(2)} ms ` +
                `(of ${list(figures.batches, 2)})`);
  }
  const base = engines.chromium;
  for (const name of ['firefox', 'webkit']) {
    console.log(`  ${name} / chromium: first frame ${(median(engines[name].firstFrames) / median(base.firstFrames))
      .toFixed(2)}, Hermite frame ${(engines[name].frame / base.frame).toFixed(2)}`);
  }
}
server.close();
