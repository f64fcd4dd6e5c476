// The page without the network: every file it needs is cached when the page is first
// visited, and served from that cache from then on. The cache's name is this build's
// version (written in by web/offline.py), so a new build installs beside the old one and,
// once it takes over, removes the old cache whole.
'use strict';
const Cache = 'tarnview-@VERSION@';
const Files = @FILES@;

self.addEventListener('install', event => {
  // Past the browser's HTTP cache, so that a new version never caches an old file.
  event.waitUntil(caches.open(Cache).then(cache => cache.addAll(Files.map(file => new Request(file, {cache: 'reload'})))));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith('tarnview-') && name !== Cache)
      .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// A new version waits until the page says that switching loses nothing (page.js).
self.addEventListener('message', event => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // The edition is chosen by the query (?cga), the same page for both.
  event.respondWith(caches.open(Cache)
    .then(cache => cache.match(request, {ignoreSearch: true}))
    .then(cached => cached || fetch(request)));
});
