// The page in the visitor's language, in each browser: which language a
// page address and the browser's own languages choose, what <html lang>
// and dir then say, and a session whose status line and points list speak
// Spanish, Russian and Arabic with the right numbers; the embed page
// chosen by its frame's address.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {after, before, describe, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch, WEBKIT_CANNOT} from './lib/browsers.mjs';
import {EditorPage, serveHost, waitUntil} from './lib/page.mjs';
import {chooseMenuItem, click} from './lib/session.mjs';

const SITE = process.env.HERMITE_WEB_SITE;
const table = (tag) => JSON.parse(readFileSync(new URL(`../../web/lang/${tag}.json`, import.meta.url), 'utf8'));

let server;
let hiding;  // a host that lacks the Arabic file
let host;
before(async () => {
  assert.ok(SITE, 'HERMITE_WEB_SITE must be set: run through scripts/web.sh');
  host = await serveHost();
  server = await serve(SITE, {frameAncestors: [host.origin]});
  hiding = await serve(SITE, {hide: /lang-ar\.js$/});
});
after(() => {
  server.close();
  hiding.close();
  host.server.close();
});

// The address or the browser's languages, and what the page must speak.
const CHOICES = [
  {query: '?lang=es', lang: 'es', dir: 'ltr'},
  {query: '?lang=pt_br', lang: 'pt-BR', dir: 'ltr'},
  {query: '?locale=fr', lang: 'fr', dir: 'ltr'},
  {query: '?lang=ar', lang: 'ar', dir: 'rtl'},
  {query: '?lang=zh-CN', lang: 'zh-Hans', dir: 'ltr'},
  {query: '?lang=xx', lang: 'en', dir: ''},
  {query: '?lang=en_US_POSIX!', lang: 'en', dir: ''},
  {query: '?lang=zh-TW', lang: 'en', dir: ''},  // Traditional characters: not zh-Hans
  {languages: ['fr-CA', 'en'], query: '', lang: 'fr', dir: 'ltr'},
  {languages: ['zz'], query: '', lang: 'en', dir: ''},
  {languages: ['de-AT', 'fr'], query: '?lang=ru', lang: 'ru', dir: 'ltr'},  // the address first
  {languages: ['de-AT', 'fr'], query: '?lang=qq', lang: 'de', dir: 'ltr'},  // then the browser's
];

// What the page must say: the editor's words as they stand, numbers in the
// language's digits, the marks left out (they are elements). Worked out in
// the page, with its engine's own plural rules and digits.
function expected(doc, tag, message, values = {}) {
  return doc.evaluate((tag, message, values) => {
    const text = typeof message === 'string' ? message : message[new Intl.PluralRules(tag).select(values.count)];
    const number = new Intl.NumberFormat(tag, {useGrouping: false});
    return text.replace(/<\/?(b|kbd)>/g, '').replace(/\{(\w+)\}/g, (_, name) => ({hermite: 'Hermite', clear: 'Clear'})[name] ??
      (typeof values[name] === 'number' ? number.format(values[name]) : values[name]));
  }, tag, message, values);
}

// Until the page speaks `lang`; for English, until it has had time to ask
// for a language, and has asked for none.
async function speaks(doc, lang) {
  if (lang === 'en') {
    await doc.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    assert.equal(await doc.evaluate(() => document.querySelectorAll('script[src*="lang-"]').length), 0,
                 'no language is loaded');
  }
  await waitUntil(() => doc.evaluate((lang) => document.documentElement.lang === lang, lang),
                  {what: `<html lang="${lang}">`});
}

for (const name of BROWSERS) {
  describe(name, () => {
    const browsers = new Map();
    // One browser for each set of the person's languages.
    const browserFor = async (languages) => {
      const key = String(languages);
      if (!browsers.has(key)) browsers.set(key, await launch(name, {languages}));
      return browsers.get(key);
    };
    after(async () => {
      for (const browser of browsers.values()) await browser.close();
    });
    // A page at `url` in the browser of those languages, closed after `use`.
    const withPage = async (url, use, languages = null) => {
      const e = await EditorPage.open(await browserFor(languages), url);
      try {
        await use(e);
      } finally {
        await e.close();
      }
    };

    for (const {query, languages = null, lang, dir} of CHOICES) {
      const given = languages ? `languages ${languages.join(', ')}` : 'English';
      test(`index.html${query} with the browser's ${given} speaks ${lang}`,
           {skip: name === 'webkit' && languages ? WEBKIT_CANNOT.languages : false}, async () => {
        await withPage(`${urlOf(server)}${query}`, async (e) => {
          await speaks(e.doc, lang);
          const words = lang === 'en' ? table('en') : table(lang);
          const page = await e.doc.evaluate(() => ({
            dir: document.documentElement.getAttribute('dir') || '',
            heading: document.querySelector('h1').textContent,
            label: document.getElementById('canvas').getAttribute('aria-label'),
            grip: document.getElementById('grip').getAttribute('aria-label'),
            title: [document.getElementById('title').lang, document.title],
          }));
          assert.equal(page.dir, dir);
          assert.equal(page.heading, words['help.title']);
          assert.equal(page.label, words['canvas.label']);
          assert.equal(page.grip, words['grip.label']);
          assert.deepEqual(page.title, ['en', 'Hermite(24681357,Tovan)'], 'the title stays the editor\'s');
          assert.deepEqual(e.console, [], 'nothing in the console');
          assert.deepEqual(e.errors, [], 'nothing thrown');
        }, languages);
      });
    }

    for (const tag of ['es', 'ru', 'ar']) {
      test(`a session in ${tag}: every status and the points list in its words and digits`, async () => {
        const words = table(tag);
        await withPage(`${urlOf(server)}?lang=${tag}`, async (e) => {
          await speaks(e.doc, tag);
          // The list is kept while it is open.
          await e.doc.evaluate(() => { document.getElementById('points').open = true; });
          const points = [];
          const check = async (what, key, values) => {
            const want = await expected(e.doc, tag, words[key], values);
            await waitUntil(() => e.doc.evaluate(() => document.getElementById('status').textContent)
                .then((text) => text === want), {what: `the status after ${what}: "${want}"`}).catch(async (error) => {
              const text = await e.doc.evaluate(() => document.getElementById('status').textContent);
              throw new Error(`${error.message}; it says "${text}"`);
            });
            const shown = await e.doc.evaluate(() => ({
              summary: document.getElementById('points-curve').textContent,
              items: [...document.querySelectorAll('#points-list li')].map((item) => item.textContent),
              english: [...document.querySelectorAll('#status [lang="en"]')].map((word) => word.textContent),
            }));
            assert.ok(!/[{}]/.test(shown.summary + shown.items.join('')), `no placeholder is left after ${what}`);
            const items = [];
            for (const [i, [x, y]] of points.entries()) items.push(await expected(e.doc, tag, words['list.item'], {n: i + 1, x, y}));
            assert.deepEqual(shown.items, items, `the points list after ${what}`);
            return shown;
          };
          const summary = async (curve) => expected(e.doc, tag, words['list.summary'], {
            points: await (points.length ? expected(e.doc, tag, words['list.count'], {count: points.length})
                                          : expected(e.doc, tag, words['list.none'])),
            curve: await expected(e.doc, tag, words[curve]),
          });
          for (const [x, y] of [[100, 100], [300, 100], [300, 300]]) {
            await click(e, 'left', x, y);
            points.push([x, y]);
            const shown = await check(`a click at ${x}, ${y}`, 'status.placed', {n: points.length, x, y});
            assert.equal(shown.summary, await summary('list.noCurve'));
          }
          await e.move(303, 296);
          await check('moving onto point 3', 'status.on', {n: 3, count: 3, x: 300, y: 300});
          await e.press('left');
          await check('the press on it', 'status.pickedUp', {n: 3, x: 300, y: 300});
          await e.move(320, 310);
          await e.release('left');
          points[2] = [320, 310];
          await check('the drag\'s release', 'status.dropped', {n: 3, x: 320, y: 310});
          await chooseMenuItem(e, 0, 500, 60);
          let shown = await check('Hermite', 'status.hermite', {count: 3});
          assert.deepEqual(shown.english, ['Hermite'], 'the editor\'s word, marked as English');
          assert.equal(shown.summary, await summary('list.curveShown'));
          await chooseMenuItem(e, 1, 500, 60);
          points.length = 0;
          shown = await check('Clear', 'status.cleared', {count: 3});
          assert.deepEqual(shown.english, ['Clear']);
          assert.equal(shown.summary, await summary('list.noCurve'));
          assert.deepEqual(e.console, [], 'nothing in the console');
          assert.deepEqual(e.errors, [], 'nothing thrown');
        });
      });
    }

    test('a language whose file does not arrive leaves the page in English, left to right', async () => {
      await withPage(`${urlOf(hiding)}?lang=ar`, async (e) => {
        await waitUntil(() => e.doc.evaluate(() => !document.documentElement.hasAttribute('dir')),
                        {what: 'the page left to right again'});
        const page = await e.doc.evaluate(() => [document.documentElement.lang, document.querySelector('h1').textContent]);
        assert.deepEqual(page, ['en', 'Hermite Editor']);
        await click(e, 'left', 100, 100);
        await waitUntil(() => e.doc.evaluate(() => document.getElementById('status').textContent)
            .then((text) => text === 'Point 1 placed at 100, 100.'), {what: 'the status in English'});
        // The browser reports the missing file; the page adds nothing.
        assert.deepEqual(e.console.filter((line) => !/lang-ar\.js|404|Failed to load/.test(line)), []);
        assert.deepEqual(e.errors, [], 'nothing thrown');
      });
    });

    // The frame keeps its margin on the side the text starts from: on the
    // right, where the page reads right to left.
    test('in Arabic the drawing area takes the room the view has, as in English, and stays in view', async () => {
      await withPage(`${urlOf(server)}?lang=ar`, async (e) => {
        await speaks(e.doc, 'ar');
        const area = () => e.doc.evaluate(() => {
          const canvas = document.getElementById('canvas').getBoundingClientRect();
          const frame = document.getElementById('window').getBoundingClientRect();
          const view = document.documentElement.clientWidth;
          return {width: Math.round(canvas.width), inView: frame.left >= 0 && frame.right <= view,
                  margin: Math.round(view - frame.right)};
        });
        for (const [view, width, margin] of [[1000, 640, 48], [500, 500 - 16 - 2, 8], [1000, 640, 48]]) {
          await e.page.setViewport({width: view, height: 800});
          await waitUntil(async () => (await area()).width === width, {what: `an area ${width} wide in a view of ${view}`})
              .catch(async (error) => { throw new Error(`${error.message}: ${JSON.stringify(await area())}`); });
          const shown = await area();
          assert.ok(shown.inView, `the frame in a view of ${view}`);
          assert.equal(shown.margin, margin, `the margin right of the frame in a view of ${view}`);
        }
      });
    });

    test('the embed page speaks the language its frame\'s address names', async () => {
      const e = await EditorPage.openFramed(await browserFor(null), `${urlOf(server)}embed.html?lang=de`, host,
                                            {width: 640, height: 506});
      try {
        await speaks(e.doc, 'de');
        const label = await e.doc.evaluate(() => document.getElementById('canvas').getAttribute('aria-label'));
        assert.equal(label, table('de')['canvas.embedLabel']);
        await click(e, 'left', 100, 100);
        const want = await expected(e.doc, 'de', table('de')['status.placed'], {n: 1, x: 100, y: 100});
        await waitUntil(() => e.doc.evaluate(() => document.getElementById('status').textContent)
            .then((text) => text === want), {what: `"${want}"`});
      } finally {
        await e.close();
      }
    });
  });
}
