// SPDX-License-Identifier: MIT
// The page's service worker: keeps this build's files for playing offline.
// A template: runtime/web/siteworker.cmake fills in every file of the built
// site and names the cache after their contents, so each build's worker
// differs and replaces the one before, cache and all.
'use strict';

const files = [
@ZANFIRO_SITE_FILES@];
// Per folder: two copies of the page on one origin keep their own caches.
const prefix = 'zanfiro ' + self.registration.scope + ' ';
const current = prefix + '@ZANFIRO_SITE_BUILD@';
// The page is kept as its folder, the address it is visited and started at.
const folder = new URL('./', self.location).href;
const page = new URL('index.html', self.location).href;
const kept = files.map((f) => f === 'index.html' ? folder : new URL(f, self.location).href);
const ours = new Set(kept);

self.addEventListener('install', (event) => {
  // Each file revalidated: the visit that registered this worker has just
  // left it in the HTTP cache, so the server answers "not modified"; taken
  // from there unasked, a file an older build left fresh would be kept here.
  // Then in charge at once: a running page has already loaded what it needs.
  event.waitUntil(caches.open(current)
    .then((cache) => cache.addAll(kept.map((url) => new Request(url, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(prefix) && n !== current)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// This build's files from the cache, anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = url.hash = '';
  const key = url.href === page ? folder : url.href;
  if (!ours.has(key)) return;
  event.respondWith(caches.open(current)
    .then((cache) => cache.match(key))
    .then((found) => found || fetch(request)));
});
