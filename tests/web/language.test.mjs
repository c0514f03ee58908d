// The page in the visitor's language, in each browser: which language a
// page address and the browser's own languages choose, what <html lang>
// and dir then say, and a session whose status line and points list speak
// Spanish, Russian and Arabic with the right numbers; the embed page
// chosen by its frame's address. What a translator or a change to the
// page's formatting can break is checked against sentences written out
// here: a position of four digits in every language, and the counts of
// Russian and Arabic in every form the editor can reach.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {after, before, describe, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch, WEBKIT_CANNOT} from './lib/browsers.mjs';
import {EditorPage, speaksIn, serveHost, waitUntil, EMBED_CHROME} from './lib/page.mjs';
import {chooseMenuItem, click, HUNDRED_POINTS, titleFor} from './lib/session.mjs';

const SITE = process.env.HERMITE_WEB_SITE;
const table = (tag) => JSON.parse(readFileSync(new URL(`../../web/site/lang/${tag}.json`, import.meta.url), 'utf8'));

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

// A point placed at 1234, 1056, as each language says it: numbers in the
// language's digits and never grouped ("1,234, 1,056" would be heard as
// three numbers). Where the engines' ICU data differs, the engine's own:
// WebKitGTK's writes Arabic-Indic digits for ar, Chromium's and Firefox's
// Latin ones.
const FAR_POINT = [1234, 1056];
const PLACED_FAR = {
  en: 'Point 1 placed at 1234, 1056.',
  de: 'Punkt 1 bei 1234, 1056 gesetzt.',
  es: 'Punto 1 colocado en 1234, 1056.',
  fr: 'Point 1 placé en 1234, 1056.',
  'pt-BR': 'Ponto 1 colocado em 1234, 1056.',
  ru: 'Точка 1 поставлена в позиции 1234, 1056.',
  'zh-Hans': '点 1 已放置在 (1234, 1056)。',
  ar: {chromium: 'وُضعت النقطة 1 عند 1234، 1056.', firefox: 'وُضعت النقطة 1 عند 1234، 1056.',
       webkit: 'وُضعت النقطة ١ عند ١٢٣٤، ١٠٥٦.'},
};

// The same point then dragged up over the title line, to 1050, -12: a
// minus sign as the language writes it. Arabic puts a direction mark
// before it (left-to-right with Latin digits, Arabic letter mark with
// Arabic-Indic ones), so that right-to-left text keeps it on the number's
// left; English has none.
const DRAG_TO = [1050, -12];
const DROPPED_ABOVE = {
  en: 'Point 1 dropped at 1050, -12.',
  de: 'Punkt 1 bei 1050, -12 abgelegt.',
  es: 'Punto 1 soltado en 1050, -12.',
  fr: 'Point 1 posé en 1050, -12.',
  'pt-BR': 'Ponto 1 solto em 1050, -12.',
  ru: 'Точка 1 отпущена в позиции 1050, -12.',
  'zh-Hans': '点 1 已放在 (1050, -12)。',
  ar: {chromium: 'أُفلتت النقطة 1 عند 1050، \u200e-12.', firefox: 'أُفلتت النقطة 1 عند 1050، \u200e-12.',
       webkit: 'أُفلتت النقطة ١ عند ١٠٥٠، \u061c-١٢.'},
};

// Clear's status for each count the test clears, and the points list's
// first line on the way there: every plural form of Russian and Arabic
// that whole counts reach (Russian's "other" is for fractions only).
const COUNTS = {
  ru: {
    cleared: {0: 'Clear: удалено 0 точек.', 1: 'Clear: удалена 1 точка.', 2: 'Clear: удалены 2 точки.',
              5: 'Clear: удалено 5 точек.', 21: 'Clear: удалена 21 точка.'},
    listed: {0: 'Точек нет. Кривой нет.', 1: '1 точка. Кривой нет.', 2: '2 точки. Кривой нет.', 3: '3 точки. Кривой нет.',
             5: '5 точек. Кривой нет.', 11: '11 точек. Кривой нет.', 21: '21 точка. Кривой нет.'},
  },
  ar: {
    cleared: {0: 'Clear: لم تُزَل أي نقطة.', 1: 'Clear: أُزيلت نقطة واحدة.', 2: 'Clear: أُزيلت نقطتان.',
              3: 'Clear: أُزيلت 3 نقاط.', 11: 'Clear: أُزيلت 11 نقطة.', 100: 'Clear: أُزيلت 100 نقطة.'},
    listed: {0: 'لا توجد نقاط. لا يوجد منحنى.', 1: 'نقطة واحدة. لا يوجد منحنى.', 2: 'نقطتان. لا يوجد منحنى.', 3: '3 نقاط. لا يوجد منحنى.',
             10: '10 نقاط. لا يوجد منحنى.', 11: '11 نقطة. لا يوجد منحنى.', 100: '100 نقطة. لا يوجد منحنى.'},
  },
};
COUNTS['ar-webkit'] = {
  cleared: {0: 'Clear: لم تُزَل أي نقطة.', 1: 'Clear: أُزيلت نقطة واحدة.', 2: 'Clear: أُزيلت نقطتان.',
            3: 'Clear: أُزيلت ٣ نقاط.', 11: 'Clear: أُزيلت ١١ نقطة.', 100: 'Clear: أُزيلت ١٠٠ نقطة.'},
  listed: {0: 'لا توجد نقاط. لا يوجد منحنى.', 1: 'نقطة واحدة. لا يوجد منحنى.', 2: 'نقطتان. لا يوجد منحنى.', 3: '٣ نقاط. لا يوجد منحنى.',
           10: '١٠ نقاط. لا يوجد منحنى.', 11: '١١ نقطة. لا يوجد منحنى.', 100: '١٠٠ نقطة. لا يوجد منحنى.'},
};

const statusOf = (doc) => doc.evaluate(() => document.getElementById('status').textContent);
// Until the status line says `want`; else what it says.
async function says(doc, want, what) {
  await waitUntil(async () => (await statusOf(doc)) === want, {what: `the status after ${what}: "${want}"`})
      .catch(async (error) => {
        throw new Error(`${error.message}; it says "${await statusOf(doc)}"`);
      });
}

// Until the page speaks `lang`; for English, until it has had time to ask
// for a language, and has asked for none.
async function speaks(doc, lang) {
  if (lang === 'en') {
    await doc.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    assert.equal(await doc.evaluate(() => document.querySelectorAll('script[src*="lang-"]').length), 0,
                 'no language is loaded');
  }
  await waitUntil(() => doc.evaluate(speaksIn, lang),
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
            heading: [document.querySelector('h1').textContent, document.querySelector('h2').textContent],
            label: document.getElementById('canvas').getAttribute('aria-label'),
            grip: document.getElementById('grip').getAttribute('aria-label'),
            menuButton: document.getElementById('menu-button').getAttribute('aria-label'),
            title: [document.getElementById('title').lang, document.getElementById('title').textContent, document.title],
          }));
          assert.equal(page.dir, dir);
          // The product's name, as it stands in every language; then the language's own words.
          assert.deepEqual(page.heading, [words['help.title'], words['help.keyboard']]);
          assert.equal(page.label, words['canvas.label']);
          assert.equal(page.grip, words['grip.label']);
          assert.equal(page.menuButton, words['menuButton.label']);
          assert.deepEqual(page.title, ['en', 'Hermite(24681357,Tovan)', 'Hermite(24681357,Tovan) \u2013 Hermite Editor'],
                           'the title line stays the editor\'s, and the document\'s names the page after it');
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
              items: [...document.querySelectorAll('#points-list li .point-line')].map((item) => item.textContent),
              moves: [...document.querySelectorAll('#points-list li button')].map((button) => button.textContent),
              english: [...document.querySelectorAll('#status [lang="en"]')].map((word) => word.textContent),
            }));
            assert.ok(!/[{}]/.test(shown.summary + shown.items.join('')), `no placeholder is left after ${what}`);
            const items = [];
            for (const [i, [x, y]] of points.entries()) items.push(await expected(e.doc, tag, words['list.item'], {n: i + 1, x, y}));
            assert.deepEqual(shown.items, items, `the points list after ${what}`);
            const moves = [];
            for (const i of points.keys()) moves.push(await expected(e.doc, tag, words['list.move'], {n: i + 1}));
            assert.deepEqual(shown.moves, moves, `each point's Move button after ${what}`);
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

    // The embed page fills its frame, so a wide frame gives a drawing area
    // of more than 1,000 units each way.
    test('a point at four-digit and negative coordinates is said in every language as written here, ungrouped',
         async () => {
      const failed = [];
      const engines = (sentences) => (typeof sentences === 'string' ? sentences : sentences[name]);
      for (const tag of Object.keys(PLACED_FAR)) {
        const e = await EditorPage.openFramed(await browserFor(null), `${urlOf(server)}embed.html?lang=${tag}`, host,
                                              {width: 1300, height: 1150});
        try {
          if (tag !== 'en') await speaks(e.doc, tag);
          assert.ok(e.origin.width > FAR_POINT[0] && e.origin.height > FAR_POINT[1],
                    `a drawing area of ${e.origin.width} x ${e.origin.height}`);
          await click(e, 'left', ...FAR_POINT);
          const placed = engines(PLACED_FAR[tag]);
          await says(e.doc, placed, `a click at ${FAR_POINT.join(', ')} in ${tag}`).catch((error) => failed.push(error.message));
          // Onto it (the status says so), then dragged.
          await e.move(FAR_POINT[0] + 2, FAR_POINT[1] - 2);
          await waitUntil(async () => (await statusOf(e.doc)) !== placed, {what: `the hover said in ${tag}`});
          await e.press('left');
          await e.waitTitle(titleFor(FAR_POINT[0] + 2, FAR_POINT[1] - 2));
          await e.move(...DRAG_TO);
          await e.release('left');
          await e.waitTitle(titleFor(...DRAG_TO));
          await says(e.doc, engines(DROPPED_ABOVE[tag]), `the drag to ${DRAG_TO.join(', ')} in ${tag}`)
              .catch((error) => failed.push(error.message));
          assert.deepEqual(e.errors, [], 'nothing thrown');
        } finally {
          await e.close();
        }
      }
      assert.deepEqual(failed, [], 'every language says the point as written here');
    });

    for (const tag of ['ru', 'ar']) {
      test(`${tag}: Clear's status and the points list in every plural form, as written here`, async () => {
        const {cleared, listed} = COUNTS[name === 'webkit' && tag === 'ar' ? 'ar-webkit' : tag];
        await withPage(`${urlOf(server)}?lang=${tag}`, async (e) => {
          await speaks(e.doc, tag);
          await e.doc.evaluate(() => { document.getElementById('points').open = true; });
          const curveLine = () => e.doc.evaluate(() => document.getElementById('points-curve').textContent);
          const lists = async (count) => {
            await waitUntil(async () => (await curveLine()) === listed[count], {what: `"${listed[count]}"`})
                .catch(async (error) => { throw new Error(`${error.message}; it says "${await curveLine()}"`); });
          };
          // Each round places its points where the last round's were: once
          // the list is empty, the editor has carried out the clear, and no
          // old point is under the pointer.
          for (const count of Object.keys(cleared).map(Number)) {
            for (const [i, [x, y]] of HUNDRED_POINTS.slice(0, count).entries()) {
              await click(e, 'left', x, y);
              if (listed[i + 1]) await lists(i + 1);
            }
            await chooseMenuItem(e, 1, 500, 60);
            await says(e.doc, cleared[count], `Clear with ${count} points`);
            await lists(0);
          }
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
        for (const [view, width, margin] of [[1000, 640, 48], [500, 500 - 48 - 2, 24], [1000, 640, 48]]) {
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
                                            {width: 640, height: 480 + EMBED_CHROME});
      try {
        await speaks(e.doc, 'de');
        const label = await e.doc.evaluate(() => document.getElementById('canvas').getAttribute('aria-label'));
        assert.equal(label, table('de')['canvas.embedLabel']);
        await click(e, 'left', 100, 100);
        const want = await expected(e.doc, 'de', table('de')['status.placed'], {n: 1, x: 100, y: 100});
        await waitUntil(() => e.doc.evaluate(() => document.getElementById('status').textContent)
            .then((text) => text === want), {what: `"${want}"`});
        // Its help in German too, and the document's title naming the page.
        assert.equal(await e.doc.evaluate(() => document.getElementById('help-button').getAttribute('aria-label')),
                     table('de')['helpButton.label']);
        assert.deepEqual(await e.doc.evaluate(() => [document.getElementById('title').textContent, document.title]),
                         ['100 100', '100 100 \u2013 Hermite Editor']);
        assert.deepEqual(e.console, [], 'the console stays empty');
        assert.deepEqual(e.errors, [], 'nothing is thrown');
      } finally {
        await e.close();
      }
    });
  });
}
