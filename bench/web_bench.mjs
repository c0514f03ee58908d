// The web page's figures, beside the native build's of the same run:
//   node bench/web_bench.mjs <site folder> [native hover frame in ms]
// - the page's weight: html + js + wasm, gzip'd at level 9 as a host would
//   send them (and the whole folder);
// - from navigation to the first frame in headless Chromium, median of 7;
// - a Hermite frame at 100 points driven by hover events (each renders a
//   frame at once), median of 300, with the drawing finished
//   (a one-pixel readPixels waits for SwiftShader's rasteriser), and its
//   ratio to the native hover frame.
import {readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {serve, urlOf} from '../scripts/serve-web.mjs';
import {launch} from '../tests/web/lib/browsers.mjs';
import {EditorPage} from '../tests/web/lib/page.mjs';
import {chooseMenuItem, click} from '../tests/web/lib/session.mjs';

const [site, nativeMs] = process.argv.slice(2);
if (!site) {
  console.error('usage: node bench/web_bench.mjs <site folder> [native hover frame in ms]');
  process.exit(2);
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const gz = (file) => gzipSync(readFileSync(join(site, file)), {level: 9}).length;

const core = ['index.html', 'hermite-editor.js', 'hermite-editor.wasm'];
const weight = core.reduce((sum, file) => sum + gz(file), 0);
const folder = readdirSync(site).reduce((sum, file) => sum + gz(file), 0);
console.log(`page weight, html + js + wasm gzip'd: ${(weight / 1024).toFixed(1)} KiB ` +
            `(${core.map((f) => `${f} ${gz(f)}`).join(', ')} bytes)  (target <= 64 KiB)`);
console.log(`whole folder gzip'd: ${(folder / 1024).toFixed(1)} KiB`);

const server = await serve(site);
const browser = await launch('chromium');
try {
  const firstFrames = [];
  for (let i = 0; i < 7; ++i) {
    const e = await EditorPage.open(browser, urlOf(server));
    firstFrames.push(await e.page.evaluate(() => performance.getEntriesByName('hermite-first-frame')[0].startTime));
    await e.close();
  }
  console.log(`navigation to first frame, headless Chromium: median ${median(firstFrames).toFixed(1)} ms ` +
              `(of ${firstFrames.map((t) => t.toFixed(0)).join(' ')})  (target <= 1000 ms)`);

  const e = await EditorPage.open(browser, urlOf(server));
  for (let i = 0; i < 100; ++i) {
    const x = 20 + 60 * (i % 10);
    const y = 20 + 44 * Math.floor(i / 10) + (i % 2) * 15;
    await click(e, 'left', x, y);
  }
  await chooseMenuItem(e, 0, 615, 465);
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
  let line = `Hermite frame, 100 points, by hover, headless Chromium (SwiftShader): median ${frame.toFixed(2)} ms  ` +
             '(target <= 16.7 ms)';
  line += `\n  of which the editor's code and the GL calls, before rasterising: ${calls.toFixed(2)} ms`;
  if (nativeMs) line += `\n  vs the native hover frame ${Number(nativeMs).toFixed(2)} ms (Mesa llvmpipe): ratio ${(frame / nativeMs).toFixed(2)}`;
  console.log(line);
  await e.close();
} finally {
  await browser.close();
  server.close();
}
