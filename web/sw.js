// The service worker: keeps the page's files so the game plays offline after its first load.
// The build writes the list of files and their version into the first lines (web-assets.py).
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'courier-fleet-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // Older builds' caches go once this one is in charge.
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('courier-fleet-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Cache first: the files of one build never change; a new build comes with a new worker.
  // The query (?scene=walker) does not change the file.
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(request))));
});
