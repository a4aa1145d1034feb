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
const ours = new Set(files.map((f) => new URL(f, self.location).href));
const page = new URL('index.html', self.registration.scope).href;

self.addEventListener('install', (event) => {
  // Revalidated rather than fetched again: the visit that registered this
  // worker has just left the files in the HTTP cache.
  event.waitUntil(caches.open(current)
    .then((cache) => cache.addAll(files.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(prefix) && n !== current)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = url.hash = '';
  // The folder itself is the page.
  const key = request.mode === 'navigate' && url.href === self.registration.scope ? page : url.href;
  if (!ours.has(key)) return;
  event.respondWith(caches.open(current)
    .then((cache) => cache.match(key))
    .then((kept) => kept || fetch(request)));
});
