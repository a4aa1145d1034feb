// SPDX-License-Identifier: MIT
// A static web server for the page's folder, on 127.0.0.1 only, with the
// types a browser needs (application/wasm for streaming compilation), and
// validators, so that a browser revalidates what it has instead of fetching it again.
//   node scripts/serve.mjs DIR [PORT]   serves DIR until stopped (port 0: any free one)
// The page's tests import serve() from here, so they load it as a player does.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.woff2': 'font/woff2', '.ico': 'image/x-icon', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// What a static host compresses: text and the program, not the faces, whose
// WOFF2 is compressed already.
const compressible = new Set(['.html', '.js', '.wasm', '.ico', '.webmanifest']);

// Serves dir as any static web server would; resolves to { url, close }.
// With { compress: true } it sends what a host compresses gzipped (level 9,
// made once per file and kept, as a host's cache would) to a browser that
// accepts gzip: the benchmark's way of loading the page as a player does.
export function serve(dir, port = 0, { compress = false } = {}) {
  const gzipped = new Map();  // file -> { mtime, body }
  const server = createServer(async (req, res) => {
    let path;
    try {
      path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    } catch {
      // A malformed address must not take the server down.
      res.writeHead(400, { 'Content-Type': 'text/plain' });
      res.end('bad request');
      return;
    }
    const file = join(dir, path.endsWith('/') ? path + 'index.html' : path);
    try {
      const info = await stat(file);
      const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache', ETag: `"${info.size.toString(16)}-${info.mtimeMs.toString(16)}"` };
      if (compress && compressible.has(extname(file))) headers['Vary'] = 'Accept-Encoding';
      if (req.headers['if-none-match'] === headers.ETag) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      let body = await readFile(file);
      if (compress && compressible.has(extname(file)) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        let kept = gzipped.get(file);
        if (!kept || kept.mtime !== info.mtimeMs) {
          kept = { mtime: info.mtimeMs, body: gzipSync(body, { level: 9 }) };
          gzipped.set(file, kept);
        }
        body = kept.body;
        headers['Content-Encoding'] = 'gzip';
      }
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
    }));
  });
}


if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port = '8080'] = process.argv.slice(2);
  if (!dir || !/^\d+$/.test(port)) {
    console.error('usage: node scripts/serve.mjs DIR [PORT]');
    process.exit(2);
  }
  try {
    const server = await serve(dir, Number(port));
    console.log(`Zanfiro: open ${server.url} in a browser (Ctrl+C stops the server)`);
  } catch (err) {
    console.error(`Zanfiro: cannot serve on port ${port}: ${err.message}`);
    process.exit(1);
  }
}
