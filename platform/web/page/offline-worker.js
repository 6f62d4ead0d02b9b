// The page offline: keeps the page's files in a cache of this version of
// the page, serves them from there, and from the network only what the
// cache lacks. A new build changes the version below, so the browser
// installs the new worker, which fetches the new files and drops the old.
'use strict';

const kVersion = '@QUOBBLE_PAGE_VERSION@';
const kCache = 'quobble-' + kVersion;
const kFiles = ['./', 'index.html', 'quobble-page.js', 'sound-worklet.js', 'quobble.js',
                'quobble.wasm', 'font.bin', 'quobble.webmanifest'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(kCache).then(function (cache) {
    // Checked with the server rather than taken from the browser's HTTP
    // cache unasked, which may hold older files; unchanged files do not
    // come again.
    return cache.addAll(kFiles.map(function (file) { return new Request(file, { cache: 'no-cache' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith('quobble-') && name !== kCache;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(kCache).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true });
  }).then(function (cached) {
    return cached || fetch(event.request);
  }));
});
