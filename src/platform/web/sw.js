// The page's service worker. It lets the game run from any static host and
// without the network:
// - every answer to the page gets the two headers that isolate it from other
//   sites (the game's threads need them), whatever the server sent;
// - each version of the page is kept whole in a cache of its own, filled
//   only when every file arrived with the hash this list names, so a
//   version half copied onto a server is never taken up; the version before
//   is kept until the next, for a page of it that is still running;
// - a request stamped with a version (?v=, as the page asks for its code and
//   its media) is answered from that version's cache alone, never from
//   another version's files.
// scripts/web writes VERSION and FILES (stamp_page.py); the rest is as here.
'use strict';

const VERSION = 'unstamped';
const FILES = [];

const PREFIX = 'mirkholme-';
const CACHE = PREFIX + VERSION;

function isolated(response) {
  if (response.type == 'opaque' || response.status == 0) return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
}

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The whole version, or nothing: one file that is missing or not the one
// listed fails the install, and the version in use stays.
async function fillCache() {
  const cache = await caches.open(CACHE);
  const results = await Promise.allSettled(FILES.map(async ([path, hash]) => {
    const response = await fetch(path, {cache: 'no-store'});
    if (!response.ok) throw new Error(`${path}: ${response.status}`);
    const bytes = await response.arrayBuffer();
    if (await sha256(bytes) != hash) throw new Error(`${path} is not the file of version ${VERSION}`);
    const type = response.headers.get('Content-Type') || 'application/octet-stream';
    await cache.put(path, new Response(bytes, {headers: {'Content-Type': type}}));
  }));
  const refused = results.find((result) => result.status == 'rejected');
  if (refused) throw refused.reason;
}

self.addEventListener('install', (event) => event.waitUntil(fillCache().catch(async (error) => {
  await caches.delete(CACHE);
  throw error;
})));

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // The version before stays until the next one comes: a page of it that
    // is still starting gets its own files, never this version's.
    const others = (await caches.keys()).filter((name) => name.startsWith(PREFIX) && name != CACHE);
    for (const name of others.slice(0, -1)) await caches.delete(name);
    opened.clear();
    await self.clients.claim();
  })());
});

// A page that finds this version waiting takes it up before it starts.
self.addEventListener('message', (event) => {
  if (event.data == 'take-over') self.skipWaiting();
});

// Each version's cache, opened once: the page asks for some seventy files
// at its start, and every one is answered from here.
const opened = new Map();
function cacheOf(version) {
  if (!opened.has(version)) {
    const name = PREFIX + version;
    opened.set(version, caches.has(name).then((there) => (there ? caches.open(name) : null)));
  }
  return opened.get(version);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method != 'GET' || url.origin != self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (path === null) return;
  if (path == '' || request.mode == 'navigate') path = path == '' || path.endsWith('/') ? 'index.html' : path;
  path = decodeURIComponent(path);
  const wanted = url.searchParams.get('v');
  event.respondWith((async () => {
    const cache = await cacheOf(wanted || VERSION);
    const kept = cache ? await cache.match(path) : undefined;
    if (kept) return isolated(kept);
    // Another version's file would mix two versions: refuse instead (the
    // page that asked is an old one and reloads).
    if (wanted && wanted != VERSION) return new Response('', {status: 410, statusText: 'Another version'});
    return isolated(await fetch(request));
  })());
});
