// The embed page's own script, beside page.js (which both pages share; the
// page alone has no Help button, and so no need of this): its Help button
// shows its instructions over the drawing area, until it is pressed again,
// Esc, or a click or the focus goes elsewhere. A file, so that the
// Content-Security-Policy can forbid inline script.
'use strict';

(function() {
  var button = document.getElementById('help-button');
  var help = button && document.getElementById(button.getAttribute('aria-controls'));
  if (!help) return;
  var show = function(shown) {
    help.hidden = !shown;
    button.setAttribute('aria-expanded', String(shown));
  };
  button.addEventListener('click', function() { show(help.hidden); });
  var away = function(event) {
    if (!help.hidden && !button.contains(event.target) && !help.contains(event.target)) show(false);
  };
  document.addEventListener('click', away, true);
  document.addEventListener('focusin', away);
  document.addEventListener('keydown', function(event) {
    if (event.key == 'Escape' && !help.hidden) show(false);
  });
})();
