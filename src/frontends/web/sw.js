'use strict';
// Keeps the viewer's folder so that the page runs without a network after
// its first visit. The build writes the folder's fingerprint into VERSION:
// a new build is a new cache, taken up at once, the old one dropped.
const VERSION = '@VERSION@';
const CACHE = 'torvelin-' + VERSION;
// What the page needs to run: the sample gzipped (browsers that cannot unpack
// it fetch the plain one, which is then kept like any other file), not
// torvelin.html, which is for taking away.
const FILES = ['./', 'index.html', 'page.css', 'runner.js', 'page.js', 'torvelin.js', 'torvelin.wasm', 'TORVELIN.VSs.gz',
               'manifest.webmanifest', 'favicon.png', 'icon-192.png', 'icon-512.png'];

// The files come from the server, past the browser's HTTP cache: a server
// that sends Last-Modified and no Cache-Control lets the browser keep its
// copies for days, and the new cache would hold the old build's page and
// script under the new build's name. A full fetch, not a revalidation: a
// build put back with older dates would be answered "not modified".
self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) {
    return c.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('torvelin-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// The folder's own files from the cache (the page whatever its ?query);
// anything else (a ?data= file beside the page) from the network, kept for
// the next time, and from the cache only when the network fails.
self.addEventListener('fetch', function (e) {
  const req = e.request;
  const url = new URL(req.url);
  if (req.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const name = url.pathname.indexOf(scope.pathname) === 0 ? url.pathname.slice(scope.pathname.length) : null;
  if (name === '' || name === 'index.html') {
    e.respondWith(caches.match('index.html', { cacheName: CACHE }).then(function (hit) { return hit || fetch(req); }));
    return;
  }
  if (name !== null && FILES.indexOf(name) >= 0 && !url.search) {
    e.respondWith(caches.match(req, { cacheName: CACHE }).then(function (hit) { return hit || fetch(req); }));
    return;
  }
  e.respondWith(fetch(req).then(function (r) {
    if (r.ok) {
      const copy = r.clone();
      caches.open(CACHE).then(function (c) { return c.put(req, copy); });
    }
    return r;
  }, function (err) {
    return caches.match(req, { cacheName: CACHE }).then(function (old) { if (old) return old; throw err; });
  }));
});
