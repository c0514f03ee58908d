// The page's start: it fetches the editor's program, hermite-editor.wasm,
// and only then runs hermite-editor.js, which instantiates it from
// Module.wasm; both with this build's ?v= query, as the page asked for this
// file. Once the editor has drawn, it registers the service worker that
// keeps the site for offline use. Kept in a file of its own so the Content-Security-Policy can
// forbid inline script. Whatever goes wrong, loading or later, gives one
// clear message on the page and nothing thrown.
'use strict';

function showFailure(text) {
  var message = document.getElementById('message');
  var canvas = document.getElementById('canvas');
  if (canvas) canvas.hidden = true;
  if (message) {
    message.textContent = text;
    message.hidden = false;
  }
}

var Module = {
  canvas: document.getElementById('canvas'),
  showFailure: showFailure,
};

(function() {
  var self = new URL(document.currentScript.src);
  var program = new URL('hermite-editor.js' + self.search, self).href;
  // Errors are matched to it without the query, which WebKit leaves out.
  var programFile = program.split('?')[0];
  // The error still reaches the console, for whoever looks into it.
  var stopped = function() {
    showFailure('The editor stopped unexpectedly. Reload the page to start again.');
  };
  // The program's errors: thrown from its script, or a trap in its
  // compiled code, which browsers report from a wasm: address.
  window.addEventListener('error', function(event) {
    var trap = typeof WebAssembly.RuntimeError == 'function' && event.error instanceof WebAssembly.RuntimeError;
    var from = (event.filename || '').split('?')[0];
    if (from == programFile || /^wasm:/.test(from) || trap) stopped(event);
  });
  window.addEventListener('unhandledrejection', stopped);

  if (location.protocol == 'file:') {
    showFailure('The editor cannot start from a file on disk, as browsers do not let a page load its program ' +
                'from there. Serve this folder with any web server (for example: python3 -m http.server in it) ' +
                'and open it through that.');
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
      var script = document.createElement('script');
      script.src = program;
      document.body.appendChild(script);
    })
    .catch(function(error) {
      showFailure('The editor could not be loaded: its program file, hermite-editor.wasm, did not arrive (' +
                  error.message + '). Reload the page; if this stays, the site is missing that file.');
    });
})();
