// One scripted session, the Windows differential's, played on the Linux
// build under X and on the page in each browser: after every step the
// titles must be equal and the drawing areas the same but for lines drawn
// one pixel off (every differing pixel finds its colour within one pixel
// in the other frame, and at most 0.5% differ). WebGL and Mesa rasterise
// lines by slightly different rules; points, squares and colours agree.
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import {after, before, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch} from './lib/browsers.mjs';
import {compareFrames, count, CURVE_RED, ppm} from './lib/frames.mjs';
import {EditorPage, serveHost, waitUntil} from './lib/page.mjs';
import {HUNDRED_SESSION, play, SESSION} from './lib/session.mjs';
import {XEditor} from './lib/x-editor.mjs';

const SITE = process.env.HERMITE_WEB_SITE;
const PROGRAM = process.env.HERMITE_EDITOR;
const MAX_DIFFERING = 0.005;

let server;
// The Linux build's session on a desktop at each scale (Xft.dpi 96, 120,
// 144, 192), for the page at that devicePixelRatio: 100 %, what many
// Windows laptops and browser zooms give (125 %, 150 %), and 200 %.
const SCALES = [1, 1.25, 1.5, 2];
const linuxAt = new Map();
// The Linux build's curve through 100 points.
let linuxHundred;
// A host page of another origin, for the embed page's frame.
let host;

before(async () => {
  assert.ok(SITE && PROGRAM, 'HERMITE_WEB_SITE and HERMITE_EDITOR must be set: run through scripts/web.sh');
  host = await serveHost();
  server = await serve(SITE, {frameAncestors: [host.origin]});
  // First, while no browser window is on the X server to cover it.
  for (const scale of SCALES) {
    const desktop = await XEditor.start(PROGRAM, {scale});
    try {
      linuxAt.set(scale, await play(desktop));
    } finally {
      await desktop.close();
    }
  }
  const full = await XEditor.start(PROGRAM);
  try {
    linuxHundred = await play(full, HUNDRED_SESSION);
  } finally {
    await full.close();
  }
});

// Every difference must be a line one pixel off, and few: how the two
// rasterise lines is all they may differ in.
function expectSameFrames(web, reference, stem) {
  const counts = [];
  for (let i = 0; i < web.length; ++i) {
    const what = web[i].what;
    assert.equal(web[i].title, reference[i].title, `the title after ${what}`);
    const {differing, unmatched, total} = compareFrames(web[i].frame, reference[i].frame);
    counts.push(differing);
    const allowed = Math.floor(total * MAX_DIFFERING);
    if (unmatched > 0 || differing > allowed) {
      writeFileSync(`${stem}-${i}-linux.ppm`, ppm(reference[i].frame));
      writeFileSync(`${stem}-${i}-web.ppm`, ppm(web[i].frame));
      assert.fail(`after ${what}: ${differing} pixels differ (at most ${allowed}), ${unmatched} of them ` +
                  `not a line one pixel off; frames saved as ${stem}-${i}-*.ppm`);
    }
  }
  return counts;
}

after(() => {
  server && server.close();
  host && host.server.close();
});

// The page, the embed page in a frame of 640 x 480 and the title line, the
// page in Arabic (which reads right to left around the drawing), and the
// page at devicePixelRatio 1.25, 1.5 and 2 against the Linux build at the
// same scale.
const PAGES = [['index.html', null, 1], ['embed.html', {width: 640, height: 480 + 26}, 1], ['index.html?lang=ar', null, 1],
               ...SCALES.filter((scale) => scale !== 1).map((scale) => ['index.html', null, scale])];

// WebKitGTK takes its scale from GDK_SCALE, a whole number.
const SKIPPED = (name, scale) => scale !== Math.round(scale) && name === 'webkit' &&
  'WebKitGTK scales by whole numbers only (GDK_SCALE)';

for (const name of BROWSERS) for (const [file, view, scale] of PAGES) {
  const at = scale === 1 ? '' : ` at scale ${scale}`;
  test(`${name} plays the session on ${file}${at} to the Linux build's titles and frames`,
       {skip: SKIPPED(name, scale)}, async (t) => {
    const browser = await launch(name, {scale});
    try {
      const url = `${urlOf(server)}${file}`;
      const page = view ? await EditorPage.openFramed(browser, url, host, view)
                        : await EditorPage.open(browser, url, {deviceScaleFactor: scale});
      const lang = new URL(url).searchParams.get('lang');
      if (lang) {
        // Played once its words are there, where they put the drawing area.
        await waitUntil(() => page.doc.evaluate((lang) => document.documentElement.lang === lang, lang),
                        {what: `the page in ${lang}`});
        await page.locate();
      }
      // Firefox's automation reaches whole CSS pixels only.
      page.xPointer = name === 'firefox' && !Number.isInteger(scale);
      const reference = linuxAt.get(scale);
      const web = await play(page);
      assert.equal(web.length, SESSION.length);
      const counts = expectSameFrames(web, reference, `/tmp/hermite-web-differential-${name}-${file}-${scale}`);
      t.diagnostic(`${name}, ${file}${at}: differing pixels after each of the ${web.length} steps: ${counts.join(' ')} ` +
                   `(of ${reference[0].frame.width * reference[0].frame.height}; most ${Math.max(...counts)})`);
      assert.deepEqual(page.console, [], 'the console stays empty');
      assert.deepEqual(page.errors, [], 'nothing thrown');
      await page.close();
    } finally {
      await browser.close();
    }
  });
}

// The longest curve: drawn by the page in several batches of its GL layer,
// each strip going on from the last vertex of the batch before.
for (const name of BROWSERS) {
  test(`${name} draws the curve through 100 points as the Linux build does`, async (t) => {
    const browser = await launch(name);
    try {
      const page = await EditorPage.open(browser, urlOf(server));
      // The curve must outgrow the GL layer's table, or no join is tested.
      const capacity = await page.page.evaluate(() => _webglVertexCapacity());
      assert.ok(14850 > 2 * capacity, `the curve's 14,850 vertices take several tables of ${capacity}`);
      const web = await play(page, HUNDRED_SESSION);
      const counts = expectSameFrames(web, linuxHundred, `/tmp/hermite-web-hundred-${name}`);
      const red = count(web[1].frame, CURVE_RED);
      t.diagnostic(`${name}, 100 points: differing pixels after the points and after Hermite: ${counts.join(' ')}; ` +
                   `${red} curve pixels`);
      assert.ok(red > 3000, `the whole curve is drawn: ${red} pixels`);
      assert.deepEqual(page.console, [], 'the console stays empty');
      assert.deepEqual(page.errors, [], 'nothing thrown');
      await page.close();
    } finally {
      await browser.close();
    }
  });
}
