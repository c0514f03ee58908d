// The page with a real screen reader: Debian's Orca, with its default
// settings, in Chromium and Firefox on the tests' private X server, worked
// by real keys alone as a blind person works it. Each step checks what Orca
// says (its speech, as speech-dispatcher was given it), in order, each
// message whole (not cut off by the next), once, and in the page's
// language: English, and German on ?lang=de. Where Orca cannot run, the
// tests are skipped with the reason.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {fileURLToPath} from 'node:url';
import {describe, test} from './lib/tests.mjs';
import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {BROWSERS, launch} from './lib/browsers.mjs';
import {activate, isKeyEcho, Orca, orcaMissing, press, type} from './lib/orca.mjs';
import {waitUntil} from './lib/page.mjs';

const SITE = process.env.HERMITE_WEB_SITE;
const ORCA_ENGINES = ['chromium', 'firefox'];
const cannot = orcaMissing() || (SITE ? null : 'HERMITE_WEB_SITE is not set: run through scripts/web.sh');
// CTest marks the run skipped on this line (tests/CMakeLists.txt).
if (cannot) console.log(`Orca cannot run here: ${cannot}`);

// The page's own words, from its catalogues (web/site/lang/), another
// language's over English where it has them, as the page takes them.
const table = (tag) => JSON.parse(readFileSync(new URL(`../../web/site/lang/${tag}.json`, import.meta.url), 'utf8'));
const catalogue = (language) => (language === 'en' ? table('en') : {...table('en'), ...table(language)});

function say(words, key, values = {}) {
  let text = words[key];
  if (typeof text === 'object') text = values.count === 1 ? text.one : text.other;
  assert.ok(typeof text === 'string', `the catalogue has ${key}`);
  return text.replace(/\{(\w+)\}/g, (_, name) => String(values[name] ?? {hermite: 'Hermite', clear: 'Clear'}[name]));
}

// Words compared without case, punctuation or spacing: speech has none.
const wordsOf = (text) => text.toLowerCase().normalize('NFC').match(/[\p{L}\p{N}]+/gu) || [];
const contains = (text, part) => {
  const whole = wordsOf(text).join(' ');
  const sought = wordsOf(part).join(' ');
  return sought.length > 0 && ` ${whole} `.includes(` ${sought} `);
};

// The session's record, printed on a failure: what Orca said at each step.
function transcript(steps) {
  return steps.map(({name, said}) => `  ${name}:\n${said.map((u) =>
    `    [${u.language}]${u.end === null ? ' (cut off)' : ''} ${u.text}`).join('\n') || '    (nothing)'}`).join('\n');
}

// What one step must have said: each of `messages` in that order, each
// whole in one utterance that was not cut off, once, in the page's
// language; with `only`, nothing else (but the keys' echo).
function check(step, messages, {language, only = false, may = [], steps}) {
  const said = step.said;
  const heard = new Set();
  let from = 0;
  for (const message of messages) {
    const context = `${step.name}: Orca must say "${message}"\n${transcript(steps)}`;
    const sought = wordsOf(message).join(' ');
    // Said as one utterance (a name before its role, a status line), or
    // across several (a long description, sentence by sentence).
    let span = null;
    // Looked for after what came before it: a description spoken on from
    // the name's utterance would match from there otherwise.
    const rest = said.slice(from);
    const opening = rest.filter((u) => `${wordsOf(u.text).join(' ')} `.startsWith(`${sought} `));
    if (opening.length) {
      assert.equal(opening.length, 1, `${context} once, not ${opening.length} times`);
      span = [opening[0]];
    } else {
      for (let i = from; i < said.length && !span; i++) {
        let joined = '';
        for (let j = i; j < said.length; j++) {
          joined = `${joined} ${wordsOf(said[j].text).join(' ')}`;
          if (` ${joined} `.includes(` ${sought} `)) {
            span = said.slice(i, j + 1);
            break;
          }
        }
      }
    }
    assert.ok(span, `${context}\nbut never did`);
    for (const u of span) {
      assert.notEqual(u.end, null, `${context} whole, but "${u.text}" was cut off`);
      // Orca 43 finds each text's language in what the browser gives it,
      // but speaks everything in its own default voice, English here (its
      // speech generator's voice() leaves the language out; a German
      // page's say-all is in it too). Another language's words are
      // checked here, and the language the browser gives Orca below; the
      // voice cannot be (README: known limits).
      if (language === 'en') assert.ok(u.language.startsWith(language), `${context} in the voice for ${language}, not ${u.language}`);
      heard.add(u);
    }
    assert.ok(said.indexOf(span[0]) >= from, `${context} after what came before it`);
    from = said.indexOf(span[span.length - 1]) + 1;
  }
  if (only) {
    // What may be said besides (the drawing area as the focus comes back
    // to it): no word but theirs and Orca's for the role and its details.
    const allowed = new Set([...may.flatMap(wordsOf), 'embedded', 'has', 'details', 'in', 'panel']);
    const other = said.filter((u) => !heard.has(u) && !(may.length && wordsOf(u.text).every((w) => allowed.has(w))));
    assert.deepEqual(other.map((u) => u.text), [], `${step.name}: Orca must say nothing else\n${transcript(steps)}`);
  }
}

async function session(engine, language) {
  const server = await serve(SITE);
  const orca = await Orca.start();
  let browser;
  const steps = [];
  try {
    // Chromium gives screen readers its pages only when told to.
    if (engine === 'chromium') {
      process.env.HERMITE_ORCA_CHROMIUM = process.env.HERMITE_ORCA_CHROMIUM || process.env.HERMITE_CHROMIUM ||
        '/usr/bin/chromium';
      process.env.HERMITE_CHROMIUM = fileURLToPath(new URL('./lib/orca-chromium.sh', import.meta.url));
    }
    browser = await launch(engine, {windowed: true});
    const page = (await browser.pages())[0] || await browser.newPage();
    activate(browser.process().pid);
    await orca.quiet();
    const words = catalogue(language);
    const url = `${urlOf(server)}index.html${language === 'en' ? '' : `?lang=${language}`}`;
    // The address typed into the browser, as a person does. The first Tab
    // comes while Orca still speaks of the page's loading, as a person's
    // does who knows the page: it must land in the drawing area all the same.
    // Typed again where the browser did not get the address whole: on a
    // loaded machine a key of xdotool's may come late or not at all.
    const loaded = () => waitUntil(async () => page.url() === url &&
                                   await page.evaluate(() => document.readyState === 'complete').catch(() => false),
                                   {timeout: 40000, what: 'the page to load'});
    for (let tries = 1; ; tries++) {
      press('ctrl+l');
      type(url);
      press('Return');
      try {
        await loaded();
        break;
      } catch (error) {
        if (tries === 3) throw error;
      }
    }
    await orca.heard((text) => /hermite editor|loading|document/i.test(text), {timeout: 20000})
      .catch(() => {});
    const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
    const step = async (name, keys, expected = {}) => {
      press(...keys);
      const said = (await orca.quiet()).filter((u) => !isKeyEcho(u));
      const record = {name, said};
      steps.push(record);
      if (expected.focus) {
        assert.equal(await focused(), expected.focus, `${name}: the focus must be on #${expected.focus}\n${transcript(steps)}`);
      }
      check(record, expected.messages || [], {language, only: expected.only, may: expected.may, steps});
      return record;
    };
    const canvas = await page.evaluate(() => {
      const area = document.getElementById('canvas');
      return {name: area.getAttribute('aria-label'), keys: document.getElementById('keys').textContent.trim()};
    });
    // The controls' names as the page gives them (English is in the markup).
    const [grip, menuButton, points] = await page.evaluate(() => [
      document.getElementById('grip').getAttribute('aria-label'),
      document.getElementById('menu-button').getAttribute('aria-label'),
      document.querySelector('#points summary').textContent.trim()]);
    if (language !== 'en') assert.equal(canvas.name, say(words, 'canvas.label'), 'the page is in the language asked');
    const pointer = (x, y) => say(words, 'status.pointer', {x, y});

    // Focus mode by itself: the arrows then move the keyboard pointer, and
    // the focus stays in the drawing area. Its name and keys are said, and
    // where Enter will act.
    await step('Tab into the drawing area, as the page loads', ['Tab'],
               {focus: 'canvas', messages: [canvas.name, canvas.keys, pointer(320, 240)]});
    // The editor's title, long to hear, is said once on loading (Orca's
    // "Finished loading"), or not at all where the Tab came first.
    const titles = steps[0].said.filter((u) => contains(u.text, 'Hermite(24681357,Tovan)'));
    assert.ok(titles.length <= 1, `the title must be said once at most on loading, not ${titles.length} times\n${transcript(steps)}`);
    // The language the browser gives Orca for the page's words, which its
    // voice follows when it reads them (Firefox reads <html lang> once, as
    // it makes the tree): the page's, in the document, the drawing area,
    // the status line and the help; the editor's title, English, as such.
    const nodes = await orca.tree(url, (tree) => tree.some((node) => node.name === canvas.name));
    const languageOf = (what, match) => {
      const node = nodes.find(match);
      assert.ok(node, `the tree has ${what}`);
      return [what, node.language];
    };
    const languages = [
      languageOf('the document', (node) => node.role === 'document web'),
      languageOf('the drawing area', (node) => node.name === canvas.name),
      languageOf('the status line', (node) => node.role === 'status bar'),
      languageOf('the help\'s heading', (node) => node.role === 'heading'),
    ];
    assert.deepEqual(languages, languages.map(([what]) => [what, language]), 'the page\'s words in its language');
    assert.equal(languageOf('the title line', (node) => [node.text, node.name].includes('Hermite(24681357,Tovan)'))[1], 'en');
    await step('three arrows right', ['Right', 'Right', 'Right'], {focus: 'canvas', messages: [pointer(350, 240)], only: true});
    await step('Enter', ['Return'], {focus: 'canvas', messages: [say(words, 'status.placed', {n: 1, x: 350, y: 240})], only: true});
    await step('five arrows down', ['Down', 'Down', 'Down', 'Down', 'Down'],
               {focus: 'canvas', messages: [pointer(350, 290)], only: true});
    await step('Enter again', ['Return'], {focus: 'canvas', messages: [say(words, 'status.placed', {n: 2, x: 350, y: 290})],
                                           only: true});
    await step('Page Down', ['Next'], {focus: 'canvas', messages: [say(words, 'status.on', {n: 1, count: 2, x: 350, y: 240})]});
    await step('Enter on the point', ['Return'],
               {focus: 'canvas', messages: [say(words, 'status.pickedUp', {n: 1, x: 350, y: 240})], only: true});
    // A point the keys hold: where it went, once they stop.
    await step('two arrows left with it', ['Left', 'Left'],
               {focus: 'canvas', messages: [say(words, 'status.moved', {n: 1, x: 330, y: 240})]});
    await step('Enter to drop it', ['Return'],
               {focus: 'canvas', messages: [say(words, 'status.dropped', {n: 1, x: 330, y: 240})], only: true});
    await step('Shift+F10', ['shift+F10'], {messages: ['Hermite']});
    // Back in the drawing area, the result, whole; Firefox's Orca says the
    // area's name before it, as the focus comes back there, and not its
    // keys, heard on the way in (which held the result back 17 s).
    const back = [canvas.name];
    await step('Enter on Hermite', ['Return'],
               {focus: 'canvas', messages: [say(words, 'status.hermite', {count: 2})], only: true, may: back});

    // A Move from the Points list, finished by keys: back in the drawing
    // area, the arrows take the point, and Enter puts it down.
    await step('Tab out to the grip', ['Tab'], {focus: 'grip', messages: [grip]});
    await step('Tab to the Menu button', ['Tab'], {focus: 'menu-button', messages: [menuButton]});
    await step('Tab to Points', ['Tab'], {messages: [points]});
    await step('Enter opens Points', ['Return']);
    await step('Tab to the first Move button', ['Tab'], {messages: [say(words, 'list.move', {n: 1})]});
    const carrying = await step('Enter on Move', ['Return']);
    assert.ok(carrying.said.some((u) => u.end !== null && /(Tab|Pfeil|arrow|Eingabe|Enter)/i.test(u.text)),
              `Enter on Move: Orca must say how to finish the move by keys\n${transcript(steps)}`);
    for (const name of ['Points', 'the Menu button', 'the grip']) await step(`Shift+Tab back past ${name}`, ['shift+Tab']);
    await step('Shift+Tab into the drawing area, the point still taken', ['shift+Tab'], {focus: 'canvas'});
    const cancelled = say(words, 'status.moveCancelled', {n: 1, x: 330, y: 240});
    assert.ok(!steps.some((s) => s.said.some((u) => contains(u.text, cancelled))),
              `leaving the Move button by keys must not cancel the move\n${transcript(steps)}`);
    await step('two arrows left', ['Left', 'Left'], {focus: 'canvas'});
    await step('Enter puts the point where the keyboard pointer is', ['Return'],
               {focus: 'canvas', messages: [say(words, 'status.dropped', {n: 1, x: 310, y: 240})]});

    await step('Shift+F10 again', ['shift+F10'], {messages: ['Hermite']});
    await step('Down to Clear', ['Down'], {messages: ['Clear']});
    await step('Enter on Clear', ['Return'],
               {focus: 'canvas', messages: [say(words, 'status.cleared', {count: 2})], only: true, may: back});
    await step('Tab out again', ['Tab'], {focus: 'grip', messages: [grip]});
  } finally {
    if (browser) await browser.close();
    await orca.stop();
    server.close();
  }
}

for (const engine of BROWSERS) {
  describe(`Orca in ${engine}`, () => {
    for (const language of ['en', 'de']) {
      const skip = ORCA_ENGINES.includes(engine) ? cannot : `Orca's tests run in ${ORCA_ENGINES.join(' and ')}`;
      test(`a session by keys alone, ${language === 'en' ? 'in English' : 'in German (?lang=de)'}`,
           {skip: skip || false}, () => session(engine, language));
    }
  });
}
