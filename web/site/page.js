// The page's start: it fetches the editor's program, hermite-editor.wasm,
// and only then runs hermite-editor.js, which instantiates it from
// Module.wasm; both with this build's ?v= query, as the page asked for this
// file. Once the editor has drawn, it registers the service worker that
// keeps the site for offline use. Kept in a file of its own so the Content-Security-Policy can
// forbid inline script. Whatever goes wrong, loading or later, gives one
// clear message on the page and nothing thrown. It runs from the page's
// head, before the page's body is read: what needs the body waits for it.
//
// It also gives the page its words in the visitor's language: the one a
// `lang` (or `locale`) parameter of the address names, else the first of
// the browser's languages that the page has, else English. English is in
// the page itself; another language is a script, lang-<tag>.js, loaded
// beside the program, which hands its table to Module.translation. Its
// <html lang> is the language from the start, as Firefox reads it once, when
// it makes the page's accessibility tree (a screen reader's voice follows
// it); the words come a moment later, and if they never do, the page is
// English again.
'use strict';

// The page's one global: Module, which hermite-editor.js and the languages'
// scripts use. Everything else is this file's own, inside the function
// below: the program's script, whose names the build shortens, shares the
// page's global names with it (cmake/web-minify.cjs).
var Module = {};

(function() {
  // The languages the page has, besides English (one lang-<tag>.js each),
  // and those of them that read right to left.
  var LANGUAGES = [@LANGUAGES@];
  var RIGHT_TO_LEFT = [@RIGHT_TO_LEFT@];

  // The page's own words that its scripts say, from web/site/lang/en.json; the
  // ones in the page are in the page. A message is text with {name}
  // placeholders and <b> and <kbd> marks; a count's message has one text for
  // each plural category, chosen by {count}.
  var ENGLISH = @ENGLISH@;
  // The editor's own words, the same on every platform and in every
  // language: said as English wherever they stand.
  var EDITOR_WORDS = {hermite: 'Hermite', clear: 'Clear'};

  var words = {table: ENGLISH, plural: null, number: null};
  // What each element last said, to say it again when the language arrives.
  var said = [];

  // The offered language for a tag (pt_br is pt-BR): the same tag, else the
  // same language in the same script (fr-CA is French; zh-TW, written in
  // Traditional characters, is not zh-Hans); null for a tag that is not
  // valid or a language not offered.
  function offeredLanguage(tag) {
    var wanted;
    try {
      wanted = new Intl.Locale(String(tag).replace(/_/g, '-'));
    } catch (error) {
      return null;
    }
    var offered = ['en'].concat(LANGUAGES);
    var i;
    for (i = 0; i < offered.length; ++i) {
      if (offered[i].toLowerCase() == wanted.toString().toLowerCase()) return offered[i];
    }
    wanted = wanted.maximize();
    for (i = 0; i < offered.length; ++i) {
      var other = new Intl.Locale(offered[i]).maximize();
      if (other.language == wanted.language && other.script == wanted.script) return offered[i];
    }
    return null;
  }

  // The address's choice first, then the browser's, each in order; else English.
  function chooseLanguage(search, preferred) {
    var query = new URLSearchParams(search);
    var tags = [query.get('lang'), query.get('locale')].concat(preferred || []);
    for (var i = 0; i < tags.length; ++i) {
      var found = tags[i] && offeredLanguage(tags[i]);
      if (found) return found;
    }
    return 'en';
  }

  function format(lang) {
    words.plural = new Intl.PluralRules(lang);
    words.number = new Intl.NumberFormat(lang, {useGrouping: false});
  }

  // The message as nodes: numbers in the language's digits, the editor's
  // words marked as English, <b> and <kbd> as themselves; nothing is parsed
  // as HTML.
  function render(key, values) {
    values = values || {};
    var message = words.table[key] || ENGLISH[key] || '';
    if (typeof message == 'object') message = message[words.plural.select(values.count)] || message.other;
    var parents = [document.createDocumentFragment()];
    message.split(/(<\/?(?:b|kbd)>|\{\w+\})/).forEach(function(part, i) {
      var parent = parents[parents.length - 1];
      if (i % 2 == 0) {
        if (part) parent.appendChild(document.createTextNode(part));
      } else if (part.charAt(1) == '/') {
        if (parents.length > 1) parents.pop();
      } else if (part.charAt(0) == '<') {
        parents.push(parent.appendChild(document.createElement(part.slice(1, -1))));
      } else if (part.slice(1, -1) in EDITOR_WORDS) {
        var word = parent.appendChild(document.createElement('span'));
        word.lang = 'en';
        word.textContent = EDITOR_WORDS[part.slice(1, -1)];
      } else {
        // A value is a number, a text, or a message of its own: [key, values].
        var value = values[part.slice(1, -1)];
        parent.appendChild(Array.isArray(value) ? render(value[0], value[1]) : document.createTextNode(
          typeof value == 'number' ? words.number.format(value) : value));
      }
    });
    return parents[0];
  }

  // Says the message in the element, in place of what it held.
  function say(element, key, values) {
    if (!element) return;
    // Elements gone from the page (a cleared list's items) are forgotten.
    said = said.filter(function(entry) { return entry[0] != element && entry[0].isConnected; });
    said.push([element, key, values]);
    element.textContent = '';
    element.appendChild(render(key, values));
  }

  // A table has arrived: the page's words are said in it, and so is
  // whatever the scripts said; a word it lacks stays English, and says so.
  function translate(lang, table) {
    words.table = table;
    format(lang);
    var marked = document.querySelectorAll('[data-l10n],[data-l10n-label]');
    for (var i = 0; i < marked.length; ++i) {
      var element = marked[i];
      var key = element.getAttribute('data-l10n');
      if (key) {
        if (table[key]) say(element, key);
        else element.lang = 'en';
      }
      key = element.getAttribute('data-l10n-label');
      if (key && table[key]) element.setAttribute('aria-label', render(key).textContent);
    }
    said.slice().forEach(function(entry) { say(entry[0], entry[1], entry[2]); });
    document.documentElement.lang = lang;
    document.documentElement.dir = RIGHT_TO_LEFT.indexOf(lang) >= 0 ? 'rtl' : 'ltr';
  }

  function showFailure(key, values) {
    var message = document.getElementById('message');
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.hidden = true;
    if (message) {
      say(message, key, values);
      message.hidden = false;
    }
  }

  format('en');

  // Runs once the page's body has been read.
  function whenParsed(run) {
    if (document.readyState == 'loading') document.addEventListener('DOMContentLoaded', run);
    else run();
  }

  Module.showFailure = showFailure;
  Module.say = say;

  (function() {
    var self = new URL(document.currentScript.src);
    var program = new URL('hermite-editor.js' + self.search, self).href;
    // Errors are matched to it without the query, which WebKit leaves out.
    var programFile = program.split('?')[0];
    // The error still reaches the console, for whoever looks into it.
    var stopped = function() {
      whenParsed(function() { showFailure('fault.stopped'); });
    };
    // The program's errors: thrown from its script, or a trap in its
    // compiled code, which browsers report from a wasm: address.
    window.addEventListener('error', function(event) {
      var trap = typeof WebAssembly.RuntimeError == 'function' && event.error instanceof WebAssembly.RuntimeError;
      var from = (event.filename || '').split('?')[0];
      if (from == programFile || /^wasm:/.test(from) || trap) stopped(event);
    });
    window.addEventListener('unhandledrejection', stopped);

    // The language's script, beside the program and never in its way: a
    // script, not a fetch, so that a page opened from a file speaks it too.
    // A page that will read right to left does so from its first paint, so
    // that the drawing area does not move when the words arrive; if they
    // never do, it is English again.
    var lang = chooseLanguage(location.search, navigator.languages || [navigator.language]);
    if (lang != 'en') {
      var root = document.documentElement;
      root.lang = lang;
      if (RIGHT_TO_LEFT.indexOf(lang) >= 0) root.dir = 'rtl';
      // Gone once the words are said: the page then speaks the language.
      Module.translation = function(table) {
        whenParsed(function() {
          delete Module.translation;
          translate(lang, table);
        });
      };
      var language = document.createElement('script');
      language.src = new URL('lang-' + lang + '.js' + self.search, self).href;
      language.onerror = function() {
        root.lang = 'en';
        root.removeAttribute('dir');
      };
      document.head.appendChild(language);
    }

    if (location.protocol == 'file:') {
      whenParsed(function() { showFailure('fault.file'); });
      return;
    }
    if ('serviceWorker' in navigator && typeof PerformanceObserver == 'function') {
      // Once the editor has drawn, and the browser is idle, so that it takes
      // nothing from the start. Without it the page still works, only not
      // offline: a refusal is no fault.
      new PerformanceObserver(function(list, observer) {
        if (!list.getEntriesByName('hermite-first-frame').length) return;
        observer.disconnect();
        (window.requestIdleCallback || setTimeout)(function() {
          navigator.serviceWorker.register('sw.js').catch(function() {});
        });
      }).observe({type: 'mark'});
    }

    fetch(new URL('hermite-editor.wasm' + self.search, self), {credentials: 'same-origin'})
      .then(function(response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      })
      .then(function(bytes) {
        if (!WebAssembly.validate(bytes)) throw new Error('not a WebAssembly module');
        Module.wasm = bytes;
        // The canvas is the program's once the body is read, before it runs.
        whenParsed(function() {
          Module.canvas = document.getElementById('canvas');
          var script = document.createElement('script');
          script.src = program;
          document.body.appendChild(script);
        });
      })
      .catch(function(error) {
        whenParsed(function() { showFailure('fault.program', {error: error.message}); });
      });
  })();
})();
