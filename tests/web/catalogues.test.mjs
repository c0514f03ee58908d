// The page's words in every language, checked without a browser: each
// language's table in web/site/lang/ against English's (the same messages, the
// same placeholders and marks, every plural category its language has),
// the English pages against English's table, the translators' guide
// against both, and counts that must read right in Russian and Arabic.
import assert from 'node:assert/strict';
import {readdirSync, readFileSync} from 'node:fs';
import {describe, test} from './lib/tests.mjs';

const LANG = new URL('../../web/site/lang/', import.meta.url);
const read = (url) => readFileSync(url, 'utf8');
const table = (tag) => JSON.parse(read(new URL(`${tag}.json`, LANG)));
const ENGLISH = table('en');
const TAGS = readdirSync(LANG).filter((name) => name.endsWith('.json')).map((name) => name.slice(0, -5))
  .filter((tag) => tag !== 'en');
const CATEGORIES = ['zero', 'one', 'two', 'few', 'many', 'other'];
// A table's own settings, beside its messages.
const SETTINGS = {'@dir': ['ltr', 'rtl']};

const placeholders = (text) => (text.match(/\{\w+\}/g) || []).sort();
const marks = (text) => text.match(/<\/?[^>]*>/g) || [];
const forms = (message) => (typeof message === 'string' ? [message] : Object.values(message));

// The editor's words stand as English; numbers as the language writes them.
function render(tag, message, values) {
  const text = typeof message === 'string' ? message : message[new Intl.PluralRules(tag).select(values.count)];
  const number = new Intl.NumberFormat(tag, {useGrouping: false});
  return text.replace(/\{(\w+)\}/g, (_, name) => ({hermite: 'Hermite', clear: 'Clear'}[name] ??
    (typeof values[name] === 'number' ? number.format(values[name]) : values[name])));
}

test('the languages the page offers', () => {
  for (const tag of ['ar', 'de', 'es', 'fr', 'pt-BR', 'ru', 'zh-Hans']) assert.ok(TAGS.includes(tag), tag);
  for (const tag of TAGS) assert.equal(Intl.getCanonicalLocales(tag)[0], tag, `${tag} is a canonical language tag`);
});

for (const tag of TAGS) {
  describe(`${tag}'s table`, () => {
    const words = table(tag);
    const categories = new Intl.PluralRules(tag).resolvedOptions().pluralCategories;

    test('has every message of English and nothing else but its settings', () => {
      const own = Object.keys(words).filter((key) => !key.startsWith('@'));
      assert.deepEqual(Object.keys(ENGLISH).filter((key) => !own.includes(key)), [], 'messages it lacks');
      assert.deepEqual(own.filter((key) => !(key in ENGLISH)), [], 'messages English does not have');
      for (const key of Object.keys(words).filter((key) => key.startsWith('@'))) {
        assert.ok(SETTINGS[key], `${key} is no setting`);
        assert.ok(SETTINGS[key].includes(words[key]), `${key} is ${words[key]}`);
      }
    });

    test('keeps each message\'s placeholders and marks', () => {
      for (const [key, english] of Object.entries(ENGLISH)) {
        const message = words[key];
        assert.equal(typeof message, typeof english, `${key} is a ${typeof english === 'string' ? 'text' : 'count'}`);
        const wanted = placeholders(forms(english).at(-1));
        for (const text of forms(message)) {
          assert.equal(typeof text, 'string', `${key}: every form is a text`);
          // A count's form may write its number as a word ("one", "two").
          const own = placeholders(text);
          if (typeof english === 'string' || text === message.other) {
            assert.deepEqual(own, wanted, `${key}: the placeholders of "${text}"`);
          } else {
            assert.ok(own.every((name) => wanted.includes(name)), `${key}: the placeholders of "${text}"`);
          }
          assert.ok(!/[{}]/.test(text.replace(/\{\w+\}/g, '')), `${key}: a brace outside a placeholder in "${text}"`);
          const ownMarks = marks(text);
          assert.ok(ownMarks.every((mark) => /^<\/?(b|kbd)>$/.test(mark)), `${key}: only <b> and <kbd> in "${text}"`);
          let open = 0;
          for (const mark of ownMarks) {
            open += mark[1] === '/' ? -1 : 1;
            assert.ok(open >= 0 && open <= 1, `${key}: marks neither nest nor close unopened in "${text}"`);
          }
          assert.equal(open, 0, `${key}: every mark is closed in "${text}"`);
        }
      }
    });

    test('has each plural category of its language in every count', () => {
      for (const [key, english] of Object.entries(ENGLISH)) {
        if (typeof english === 'string') continue;
        assert.deepEqual(Object.keys(words[key]).sort(), [...categories].sort(), `${key}'s categories`);
        assert.ok(Object.keys(words[key]).every((name) => CATEGORIES.includes(name)));
      }
    });
  });
}

test('English has one and other for each count, and each count takes {count}', () => {
  for (const [key, message] of Object.entries(ENGLISH)) {
    if (typeof message === 'string') continue;
    assert.deepEqual(Object.keys(message).sort(), ['one', 'other'], key);
    assert.ok(placeholders(message.other).includes('{count}'), key);
  }
});

// The texts that an element holds in the English page, as its message.
function marked(html) {
  const found = new Map();
  for (const [, , key, inner] of html.matchAll(/<(\w+)[^>]*\sdata-l10n="([^"]+)"[^>]*>([\s\S]*?)<\/\1>/g)) {
    found.set(key, inner.replace(/\s+/g, ' ').trim());
  }
  for (const [tag] of html.matchAll(/<\w+[^>]*data-l10n-label="[^"]+"[^>]*>/g)) {
    const key = /data-l10n-label="([^"]+)"/.exec(tag)[1];
    found.set(key, /aria-label="([^"]+)"/.exec(tag)[1]);
  }
  return found;
}

for (const file of ['index.html', 'embed.html']) {
  test(`${file} in English says what English's table says`, () => {
    const html = read(new URL(`../../web/site/${file}`, import.meta.url)).replace(/&#39;|&apos;/g, '\'');
    const found = marked(html);
    assert.ok(found.size >= (file === 'index.html' ? 14 : 4), `${found.size} marked texts`);
    for (const [key, text] of found) {
      assert.ok(key in ENGLISH, `${file} marks ${key}, which English's table lacks`);
      assert.equal(text, render('en', ENGLISH[key], {}), key);
    }
  });
}

test('the translators\' guide explains every message', () => {
  const guide = read(new URL('../../docs/translating.md', import.meta.url));
  for (const key of Object.keys(ENGLISH)) assert.ok(guide.includes(`\`${key}\``), `docs/translating.md names ${key}`);
  for (const key of Object.keys(SETTINGS)) assert.ok(guide.includes(`\`${key}\``), `docs/translating.md names ${key}`);
});

// Each language's name for each key, as its keyboards print it and its
// system's help names it (docs/translating.md), and names a careless
// translation gives the same key. The messages that name keys must use
// the one and never the other, so that a key heard in the drawing area's
// description is found under the same name in the help.
const KEY_NAMES = {
  en: {names: ['Enter', 'Space', 'Esc', 'Shift', 'Page Down', 'Page Up'], not: []},
  de: {names: ['Eingabetaste', 'Leertaste', 'Esc', 'Umschalt', 'Bild ab', 'Bild auf'], not: [/Eingabe(?!taste)/]},
  es: {names: ['Intro', 'barra espaciadora', 'Esc', 'Mayús', 'Av Pág', 'Re Pág'], not: [/Espacio/, /Avance|Retroceso/]},
  fr: {names: ['Entrée', 'Espace', 'Échap', 'Maj', 'Page suivante', 'Page précédente'], not: [/Esc\b/]},
  'pt-BR': {names: ['Enter', 'barra de espaço', 'Esc', 'Shift', 'Page Down', 'Page Up'], not: [/(?<!barra de )[Ee]spaço/]},
  ru: {names: ['Enter', 'пробел', 'Esc', 'Shift', 'Page Down', 'Page Up'], not: []},
  'zh-Hans': {names: ['Enter 键', '空格键', 'Esc 键', 'Shift 键', 'Page Down 键', 'Page Up 键'],
              not: [/(Enter|Esc|Page Down|Page Up|Tab)(?! 键)/]},
  ar: {names: ['Enter', 'مفتاح المسافة', 'Esc', 'Shift', 'Page Down', 'Page Up'], not: [/(?<!مفتاح )المسافة/]},
};
// "Escape" is printed on no keyboard; "Return" is the Mac's older name.
const NO_KEY = [/Escape/, /Return/];
const HELP_KEYS = ['help.arrows', 'help.pages', 'help.enter', 'help.menu', 'help.tab'];
// The arrows' step, which the drawing area's keys take from access_web.js.
const STEP = Number(/\bSTEP: (\d+)/.exec(read(new URL('../../web/glut/access_web.js', import.meta.url)))[1]);
const plain = (text) => text.replace(/<\/?(b|kbd)>/g, '');

for (const tag of ['en', ...TAGS]) {
  test(`${tag} names each key one way, in the drawing area's description and in the help alike`, () => {
    assert.ok(KEY_NAMES[tag], `${tag}'s key names are in KEY_NAMES (and docs/translating.md)`);
    const words = tag === 'en' ? ENGLISH : table(tag);
    const keys = plain(words.keys);
    const help = HELP_KEYS.map((key) => plain(words[key])).join(' ');
    for (const name of KEY_NAMES[tag].names) {
      assert.ok(keys.includes(name), `keys names "${name}": ${keys}`);
      assert.ok(help.includes(name), `the help names "${name}": ${help}`);
    }
    for (const [key, text] of [['keys', keys], ...HELP_KEYS.map((key) => [key, plain(words[key])])]) {
      for (const other of [...NO_KEY, ...KEY_NAMES[tag].not]) assert.ok(!other.test(text), `${key} says ${other}: ${text}`);
    }
    // The step the arrows move, in both (not F10's digits); Western
    // digits, as the page's own words are written (only the values it
    // fills in take the language's digits).
    for (const key of ['keys', 'help.arrows']) {
      assert.match(plain(words[key]), new RegExp(`(?<![\\w+])${STEP}(?!\\w)`), `${key} says the arrows move ${STEP}`);
    }
  });
}

// The product's name stands as it is: the help's heading is the name, the
// embed page's label holds it, and no message translates or transliterates
// it, nor writes the editor's own words where their placeholders go.
test('every language leaves the product\'s name and the editor\'s words as they stand', () => {
  for (const tag of ['en', ...TAGS]) {
    const words = tag === 'en' ? ENGLISH : table(tag);
    assert.equal(words['help.title'], 'Hermite Editor', `${tag}'s help.title`);
    assert.ok(words['canvas.embedLabel'].includes('Hermite Editor'), `${tag}'s canvas.embedLabel: ${words['canvas.embedLabel']}`);
    for (const [key, message] of Object.entries(words)) {
      if (key.startsWith('@')) continue;
      for (const text of forms(message)) {
        assert.ok(!/Эрмит|埃尔米特|هيرميت|Éditeur d’Hermite|Editor de Hermite|Hermite-Editor/.test(text),
                  `${tag}'s ${key} translates the product's name: ${text}`);
        const named = key === 'help.title' || key === 'canvas.embedLabel' ? text.replace('Hermite Editor', '') : text;
        assert.ok(!/\bHermite\b|\bClear\b/.test(named), `${tag}'s ${key} writes the editor's word in place of {hermite} or {clear}: ${text}`);
      }
    }
  }
});

// Instructions name what they speak of, and give a place only beside the
// name: no "the line under the drawing" or "the corner" alone. Each
// language translates these words with its note (docs/translating.md).
test('the instructions name the controls and the status line, not only where they are', () => {
  const plainText = (key) => plain(ENGLISH[key]);
  assert.match(plainText('help.keyboardIntro'), /the status line, under the drawing area,/);
  assert.match(plainText('help.clickResize'), /^Click the resize grip, at the drawing area's bottom-right corner,/);
  assert.match(plainText('help.intro'), /Drag the resize grip, at the drawing area's bottom-right corner,/);
  assert.match(plainText('help.clickMenu'), /The Menu button at the end of the title bar/);
  assert.match(plainText('keysEmbed'), /the Points button .*The status line at the foot/);
  assert.doesNotMatch(plainText('keysEmbed'), /corner|grip/, 'the embed page has no grip');
  for (const key of ['help.intro', 'help.keyboardIntro', 'help.clickResize', 'keys', 'keysEmbed']) {
    assert.doesNotMatch(plainText(key), /the line under|(?<!resize grip, at the (drawing area's )?bottom-right )(?<!where the )corner(?! goes)/,
                        `${key} names a place alone: ${ENGLISH[key]}`);
  }
});

// "Clear: N points removed." for the counts whose forms differ.
const CLEARED = {
  ru: {0: 'Clear: удалено 0 точек.', 1: 'Clear: удалена 1 точка.', 2: 'Clear: удалены 2 точки.',
       3: 'Clear: удалены 3 точки.', 5: 'Clear: удалено 5 точек.', 11: 'Clear: удалено 11 точек.',
       21: 'Clear: удалена 21 точка.', 100: 'Clear: удалено 100 точек.'},
  ar: {0: 'Clear: لم تُزَل أي نقطة.', 1: 'Clear: أُزيلت نقطة واحدة.', 2: 'Clear: أُزيلت نقطتان.',
       3: 'Clear: أُزيلت 3 نقاط.', 5: 'Clear: أُزيلت 5 نقاط.', 11: 'Clear: أُزيلت 11 نقطة.',
       21: 'Clear: أُزيلت 21 نقطة.', 100: 'Clear: أُزيلت 100 نقطة.'},
  en: {0: 'Clear: 0 points removed.', 1: 'Clear: 1 point removed.', 2: 'Clear: 2 points removed.',
       21: 'Clear: 21 points removed.'},
};

for (const [tag, expected] of Object.entries(CLEARED)) {
  test(`a clear's count reads right in ${tag}`, () => {
    const words = tag === 'en' ? ENGLISH : table(tag);
    for (const [count, text] of Object.entries(expected)) {
      assert.equal(render(tag, words['status.cleared'], {count: Number(count)}), text, `${count} points`);
    }
  });
}
