// The page's settings for the editor's module (hermite-editor.js reads the
// global Module), kept in a file of its own so the Content-Security-Policy
// can forbid inline script. It loads the .wasm itself, so that a missing
// or broken file gives one clear message on the page and nothing thrown.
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
  // Emscripten's GL emulation announces itself on every start; anything
  // else on this channel is a real error and goes to the console.
  printErr: function(text) {
    if (!/^WARNING: using emscripten GL (emulation|immediate mode emulation)/.test(text)) console.error(text);
  },
  instantiateWasm: function(imports, receiveInstance) {
    fetch('hermite-editor.wasm', {credentials: 'same-origin'})
      .then(function(response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      })
      .then(function(bytes) { return WebAssembly.instantiate(bytes, imports); })
      .then(function(result) { receiveInstance(result.instance, result.module); })
      .catch(function(error) {
        showFailure('The editor could not be loaded: its program file, hermite-editor.wasm, did not arrive (' +
                    error.message + '). Reload the page; if this stays, the site is missing that file.');
      });
    return {};  // the instance comes later, through receiveInstance
  },
  onAbort: function() {
    showFailure('The editor stopped unexpectedly. Reload the page to start again.');
  },
};
