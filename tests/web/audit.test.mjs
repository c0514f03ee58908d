// Audits: Lighthouse in Debian's Chromium on the page and the embed page
// (accessibility, best practices and SEO must be 100; performance is the
// benchmark's), and axe-core's WCAG 2.2 A and AA rules, in Chromium and in
// WebKit, on the states Lighthouse never sees: the menu open by mouse, by
// keyboard and from its button, the points list with its Move buttons, the
// no-2D-canvas and missing-.wasm messages, the embed page, the page in
// Arabic and a message in Russian, each in the light and the dark colour
// scheme.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {after, before, describe, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch, WEBKIT_CANNOT} from './lib/browsers.mjs';
import {lighthouseScores} from './lib/lighthouse.mjs';
import {EditorPage, speaksIn, waitUntil} from './lib/page.mjs';
import {click} from './lib/session.mjs';

const SITE = process.env.HERMITE_WEB_SITE;
const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let server;
let hidingServer;
before(async () => {
  assert.ok(SITE, 'HERMITE_WEB_SITE must be set: run through scripts/web.sh');
  server = await serve(SITE);
  hidingServer = await serve(SITE, {hide: /\.wasm$/});
});
after(() => {
  server.close();
  hidingServer.close();
});

if (BROWSERS.includes('chromium')) describe('Lighthouse', () => {
  for (const page of ['index.html', 'embed.html', 'index.html?lang=ar']) {
    test(`${page}: accessibility, best practices and SEO at 100`, async (t) => {
      const result = await lighthouseScores(`${urlOf(server)}${page}`, {categories: ['accessibility', 'best-practices', 'seo']});
      t.diagnostic(`${page}: ${JSON.stringify(result.scores)}`);
      assert.deepEqual(result.scores, {'accessibility': 100, 'best-practices': 100, 'seo': 100},
                       `failing audits: ${result.failing.join(', ')}`);
    });
  }
});

// A left click on an element, by the pointer, as a person clicks it.
async function clickOn(e, selector) {
  const at = await e.page.$eval(selector, (element) => {
    const r = element.getBoundingClientRect();
    return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
  });
  await e.page.mouse.move(at[0], at[1]);
  await e.page.mouse.down();
  await e.page.mouse.up();
}

// axe's violations on the page as it stands, with their nodes, for a
// message: its rules of WCAG 2.0, 2.1 and 2.2 at A and AA (2.2's target size
// among them) and its best practices. That the target-size rule ran is
// checked, so that a rule left out cannot pass unseen.
const AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];
async function axe(page) {
  await page.evaluate(AXE);  // through the protocol, which the page's policy does not govern
  const result = await page.evaluate((tags) => window.axe.run(document, {runOnly: {type: 'tag', values: tags}}).then((r) => ({
    violations: r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
    ran: [...r.passes, ...r.violations, ...r.incomplete, ...r.inapplicable].map((rule) => rule.id),
  })), AXE_TAGS);
  assert.ok(result.ran.includes('target-size'), 'axe ran its WCAG 2.2 target-size rule');
  return result.violations;
}

for (const name of ['chromium', 'webkit'].filter((engine) => BROWSERS.includes(engine))) describe(`axe-core in ${name}`, () => {
  // Chromium takes the colour scheme for each page, WebKit when it starts;
  // WebKit's windows share the X server, so one is open at a time.
  const browsers = new Map();
  const browserFor = async (scheme, options = {}) => {
    const key = `${name === 'webkit' ? scheme : ''} ${JSON.stringify(options)}`;
    if (!browsers.has(key)) {
      if (name === 'webkit') {
        for (const b of browsers.values()) await b.close();
        browsers.clear();
      }
      browsers.set(key, await launch(name, {...options, colorScheme: scheme}));
    }
    return browsers.get(key);
  };
  after(async () => {
    for (const b of browsers.values()) await b.close();
  });

  const STATES = {
    'the menu opened by mouse': async (b) => {
      const e = await EditorPage.open(b, urlOf(server));
      await click(e, 'left', 100, 100);
      await e.pointAtMenuItem(0, 300, 200);
      return e;
    },
    'the menu opened by keyboard': async (b) => {
      const e = await EditorPage.open(b, urlOf(server));
      await e.page.focus('#canvas');
      await e.page.keyboard.down('Shift');
      await e.key('F10');
      await e.page.keyboard.up('Shift');
      await waitUntil(() => e.menuOpen(), {what: 'the menu'});
      return e;
    },
    'the keyboard pointer, a status and the points list open': async (b) => {
      const e = await EditorPage.open(b, urlOf(server));
      await e.page.focus('#canvas');
      await e.key('Enter');
      await e.key('ArrowRight');
      await e.page.focus('#points summary');
      await e.key('Enter');
      await waitUntil(() => e.page.$eval('#points', (points) => points.open), {what: 'the points list open'});
      await e.page.focus('#canvas');
      // What is audited: the marker, a status said, and a point listed.
      assert.ok(await e.page.$eval('#pointer', (marker) => !marker.hidden), 'the marker shows');
      assert.equal(await e.page.$eval('#status', (status) => status.textContent), 'Keyboard pointer at 330, 240, on point 1 of 1.');
      await waitUntil(() => e.page.$eval('#points-list', (list) => list.children.length === 1),
                      {what: 'the point listed (the list fills when its toggle event comes)'});
      return e;
    },
    'the menu opened from its button': async (b) => {
      const e = await EditorPage.open(b, urlOf(server));
      await click(e, 'left', 100, 100);
      await clickOn(e, '#menu-button');
      await waitUntil(() => e.menuOpen(), {what: 'the menu'});
      assert.equal(await e.page.$eval('#menu-button', (button) => button.getAttribute('aria-expanded')), 'true');
      return e;
    },
    'the points list open with its Move buttons, one pressed': async (b) => {
      const e = await EditorPage.open(b, urlOf(server));
      await click(e, 'left', 100, 100);
      await click(e, 'left', 200, 150);
      await clickOn(e, '#points summary');
      await waitUntil(() => e.page.$eval('#points-list', (list) => list.querySelectorAll('button').length === 2),
                      {what: 'the Move buttons'});
      await clickOn(e, '#points-list li:nth-child(2) button');
      await waitUntil(() => e.page.$eval('#points-list li:nth-child(2) button', (button) => button.getAttribute('aria-pressed')
        === 'true'), {what: 'point 2 picked up'});
      return e;
    },
    'the embed page with its points open': async (b) => {
      const e = await EditorPage.open(b, `${urlOf(server)}embed.html`, {width: 480, height: 360});
      await click(e, 'left', 100, 100);
      await e.page.focus('#points summary');
      await e.key('Enter');
      await waitUntil(() => e.page.$eval('#points', (points) => points.open), {what: 'the points list open'});
      assert.equal(await e.page.$eval('#status', (status) => status.textContent), 'Point 1 placed at 100, 100.');
      await waitUntil(() => e.page.$eval('#points-list', (list) => list.children.length === 1), {what: 'the point listed'});
      return e;
    },
    'the page in Arabic, with a status and the points list open': async (b) => {
      const e = await EditorPage.open(b, `${urlOf(server)}?lang=ar`);
      // Its words, not only its direction, which comes first.
      await waitUntil(() => e.page.evaluate(speaksIn, 'ar'), {what: 'Arabic'});
      await click(e, 'left', 100, 100);
      await e.page.focus('#points summary');
      await e.key('Enter');
      await waitUntil(() => e.page.$eval('#points-list', (list) => list.children.length === 1), {what: 'the point listed'});
      return e;
    },
    'the missing-.wasm message in Russian': async (b) => {
      const e = await EditorPage.open(b, `${urlOf(hidingServer)}?lang=ru`, {waitForFrame: false});
      await waitUntil(async () => await e.page.evaluate(speaksIn, 'ru') &&
                                  e.page.evaluate(() => !document.getElementById('message').hidden), {what: 'the message'});
      return e;
    },
    'the no-2D-canvas message': async (b) => {
      const e = await EditorPage.open(b, urlOf(server), {
        waitForFrame: false,
        beforeLoad: () => {
          HTMLCanvasElement.prototype.getContext = () => null;
        },
      });
      await waitUntil(() => e.page.$eval('#message', (m) => !m.hidden), {what: 'the message'});
      return e;
    },
    'the missing-.wasm message': async (b) => {
      const e = await EditorPage.open(b, urlOf(hidingServer), {waitForFrame: false});
      await waitUntil(() => e.page.$eval('#message', (m) => !m.hidden), {what: 'the message'});
      return e;
    },
    'the embed page': async (b) => {
      const e = await EditorPage.open(b, `${urlOf(server)}embed.html`, {width: 480, height: 360});
      await click(e, 'left', 100, 100);
      return e;
    },
  };
  for (const scheme of ['light', 'dark']) {
    for (const [state, reach] of Object.entries(STATES)) {
      const skip = name === 'webkit' && state === 'the no-2D-canvas message' && WEBKIT_CANNOT.scriptBeforePage;
      test(`${state}, ${scheme} scheme: no violations`, {skip}, async (t) => {
        const e = await reach(await browserFor(scheme));
        try {
          await e.page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: scheme}]);
          assert.equal(await e.page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches),
                       scheme === 'dark', `the page sees the ${scheme} scheme`);
          const violations = await axe(e.page);
          t.diagnostic(`${name}, ${state}, ${scheme}: ${violations.length} violations`);
          assert.deepEqual(violations, []);
        } finally {
          await e.close();
        }
      });
    }
  }
});
