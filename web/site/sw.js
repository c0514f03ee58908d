// The page's service worker: every file of the site, precached under a
// cache named by a hash of their contents, so the page loads and works with
// no network. A new build has a new name here, so the browser installs it
// at the next visit; once it is active, the older caches are deleted.
'use strict';

var CACHE = 'hermite-editor-@VERSION@';
var FILES = [@FILES@];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    // Past the HTTP cache: the files must be this build's.
    return cache.addAll(FILES.map(function(file) { return new Request(file, {cache: 'reload'}); }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('hermite-editor-') == 0 && name != CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

// A page opened through a link may carry a query of the link's own
// (index.html?utm_source=course, embed.html?ref=moodle): pages are matched
// without it. The other files are asked for with this build's ?v= and
// matched exactly.
self.addEventListener('fetch', function(event) {
  if (event.request.method != 'GET') return;
  var page = event.request.mode == 'navigate';
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(event.request, {ignoreSearch: page}).then(function(cached) {
      return cached || fetch(event.request);
    });
  }));
});
