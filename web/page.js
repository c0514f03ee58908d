// The page's start: it fetches the editor's program, hermite-editor.wasm,
// and only then runs hermite-editor.js, which instantiates it from
// Module.wasm. Kept in a file of its own so the Content-Security-Policy can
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
  var program = new URL('hermite-editor.js', document.currentScript.src).href;
  var stopped = function(event) {
    event.preventDefault();
    showFailure('The editor stopped unexpectedly. Reload the page to start again.');
  };
  window.addEventListener('error', function(event) {
    if (event.filename == program) stopped(event);
  });
  window.addEventListener('unhandledrejection', stopped);

  fetch('hermite-editor.wasm', {credentials: 'same-origin'})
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
