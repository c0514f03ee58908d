// One scripted session, the Windows differential's, played on the Linux
// build under X (Mesa) and on the page in each browser, which draws its
// own pixels after Mesa's rules: after every step the titles must be equal
// and the drawing areas the same to the byte, at every scale; with WebGL
// turned off too, which the page does not use. Each engine's frames are
// written down by their digests (HERMITE_WEB_FRAMES), for engines.test.mjs
// to hold the engines against each other, byte for byte.
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {mkdirSync, rmSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch} from './lib/browsers.mjs';
import {count, CURVE_RED, differingPixels, ppm} from './lib/frames.mjs';
import {EditorPage, speaksIn, serveHost, waitUntil, EMBED_CHROME} from './lib/page.mjs';
import {linuxSession} from './lib/linux-frames.mjs';
import {HUNDRED_SESSION, play, SESSION} from './lib/session.mjs';
import {XEditor} from './lib/x-editor.mjs';

const SITE = process.env.HERMITE_WEB_SITE;
const PROGRAM = process.env.HERMITE_EDITOR;
const FRAMES = process.env.HERMITE_WEB_FRAMES;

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
  // First, while no browser window is on the X server to cover it; once
  // for every engine's run (lib/linux-frames.mjs).
  const playLinux = (scale, name, session) => linuxSession(PROGRAM, name, scale, async () => {
    const desktop = await XEditor.start(PROGRAM, {scale});
    try {
      return await play(desktop, session);
    } finally {
      await desktop.close();
    }
  });
  for (const scale of SCALES) linuxAt.set(scale, await playLinux(scale, 'session', SESSION));
  linuxHundred = await playLinux(1, 'hundred', HUNDRED_SESSION);
});

// The same titles and the same bytes after every step; the counts of
// differing pixels are all given before a failure, with the frames saved.
function expectSameFrames(web, reference, stem, against = 'linux') {
  const counts = [];
  const failures = [];
  for (let i = 0; i < web.length; ++i) {
    const what = web[i].what;
    assert.equal(web[i].title, reference[i].title, `the title after ${what}`);
    const {differing, first} = differingPixels(web[i].frame, reference[i].frame);
    counts.push(differing);
    if (differing > 0) {
      writeFileSync(`${stem}-${i}-${against}.ppm`, ppm(reference[i].frame));
      writeFileSync(`${stem}-${i}-web.ppm`, ppm(web[i].frame));
      failures.push(`after ${what}: ${differing} pixels differ, the first at (${first}); frames saved as ${stem}-${i}-*.ppm`);
    }
  }
  assert.deepEqual(failures, [], `differing pixels after each step: ${counts.join(' ')}`);
  return counts;
}

// Each session that equalled the Linux build's, as its steps' titles and
// the digests of their frames, for holding the engines against each other.
const played = [];
const digest = (frame) => createHash('sha256').update(`${frame.width}x${frame.height}:`).update(frame.rgb).digest('hex');

before(() => {
  // An engine's record is of this run only, or none.
  if (FRAMES) rmSync(join(FRAMES, `${BROWSERS.join('-')}.json`), {force: true});
});

after(() => {
  server && server.close();
  host && host.server.close();
  if (FRAMES) {
    mkdirSync(FRAMES, {recursive: true});
    writeFileSync(join(FRAMES, `${BROWSERS.join('-')}.json`), JSON.stringify(played));
  }
});

// The page, the embed page in a frame of 640 x 480 and the title line, the
// page in Arabic (which reads right to left around the drawing), the page
// in a browser with WebGL turned off, and the page at devicePixelRatio
// 1.25, 1.5 and 2 against the Linux build at the same scale.
const PAGES = [['index.html', null, 1], ['embed.html', {width: 640, height: 480 + EMBED_CHROME}, 1], ['index.html?lang=ar', null, 1],
               ['index.html', null, 1, {disableWebGL: true}],
               ...SCALES.filter((scale) => scale !== 1).map((scale) => ['index.html', null, scale])];

// WebKitGTK takes its scale from GDK_SCALE, a whole number.
const SKIPPED = (name, scale) => scale !== Math.round(scale) && name === 'webkit' &&
  'WebKitGTK scales by whole numbers only (GDK_SCALE)';

for (const name of BROWSERS) for (const [file, view, scale, options = {}] of PAGES) {
  const at = `${scale === 1 ? '' : ` at scale ${scale}`}${options.disableWebGL ? ' with WebGL turned off' : ''}`;
  test(`${name} plays the session on ${file}${at} to the Linux build's titles and frames`,
       {skip: SKIPPED(name, scale)}, async (t) => {
    const browser = await launch(name, {scale, ...options});
    try {
      const url = `${urlOf(server)}${file}`;
      const page = view ? await EditorPage.openFramed(browser, url, host, view)
                        : await EditorPage.open(browser, url, {deviceScaleFactor: scale});
      const lang = new URL(url).searchParams.get('lang');
      if (lang) {
        // Played once its words are there, where they put the drawing area.
        await waitUntil(() => page.doc.evaluate(speaksIn, lang),
                        {what: `the page in ${lang}`});
        await page.locate();
      }
      if (options.disableWebGL) {
        assert.equal(await page.doc.evaluate(() => Boolean(document.createElement('canvas').getContext('webgl'))),
                     false, 'the browser has no WebGL');
      }
      // Firefox's automation reaches whole CSS pixels only.
      page.xPointer = name === 'firefox' && !Number.isInteger(scale);
      const reference = linuxAt.get(scale);
      const web = await play(page);
      assert.equal(web.length, SESSION.length);
      const stem = `/tmp/hermite-web-differential-${name}-${file}-${scale}${options.disableWebGL ? '-no-webgl' : ''}`;
      const counts = expectSameFrames(web, reference, stem);
      played.push({engine: name, page: `${file}${at}`, scale,
                   steps: web.map(({what, title, frame}) => ({what, title, frame: digest(frame)}))});
      t.diagnostic(`${name}, ${file}${at}: differing pixels after each of the ${web.length} steps: ${counts.join(' ')} ` +
                   `(of ${reference[0].frame.width * reference[0].frame.height})`);
      assert.deepEqual(page.console, [], 'the console stays empty');
      assert.deepEqual(page.errors, [], 'nothing thrown');
      await page.close();
    } finally {
      await browser.close();
    }
  });
}

// The longest curve, 14,850 vertices in one strip.
for (const name of BROWSERS) {
  test(`${name} draws the curve through 100 points as the Linux build does`, async (t) => {
    const browser = await launch(name);
    try {
      const page = await EditorPage.open(browser, urlOf(server));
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
