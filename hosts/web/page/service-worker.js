// The page offline: this worker keeps every file of one build of the site in
// a cache of that build's own, and serves the page from it, so after one
// visit the page opens and runs with no network. The build writes the
// version and the files in (tools/web/service-worker.mjs); any change to a
// file is a new version. A new version is fetched whole into a cache of its
// own while the old one goes on serving; it takes over only when the page
// asks (its Update button) or when no page of the old one is open, and the
// old cache goes then: a page never gets files of two builds.
'use strict';

const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
// Two sites on one host keep caches of their own.
const PREFIX = `fexos ${self.registration.scope} `;
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, which may hold files of the old build.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((name) => new Request(name, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((key) => key.startsWith(PREFIX) && key !== CACHE).map((key) => caches.delete(key))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'update') self.skipWaiting();
});

// The site's own files come from the cache, the page with any query
// (?time=S) as index.html; anything else (a session file, say) from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!FILES.includes(name)) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(name))
      .then((response) => response ?? fetch(request)),
  );
});
