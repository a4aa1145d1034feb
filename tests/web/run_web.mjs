// SPDX-License-Identifier: MIT
// The README's way to play in a browser, as a player runs it: scripts/run.sh
// --web on a free port builds the page alone and serves it; the page, the
// program, a font, the service worker and the manifest must come back from
// that server as a browser needs them.
//   node run_web.mjs SOURCE_DIR
import { spawn } from 'node:child_process';
import { strict as assert } from 'node:assert';
import vm from 'node:vm';

const source = process.argv[2];
// The build alone can take minutes on a fresh tree; ctest's timeout bounds it.
const run = spawn('sh', ['scripts/run.sh', '--web'], {
  cwd: source, env: { ...process.env, PORT: '0' }, stdio: ['ignore', 'pipe', 'inherit'], detached: true,
});
const stop = () => { try { process.kill(-run.pid, 'SIGTERM'); } catch { /* already gone */ } };
process.on('exit', stop);

const url = await new Promise((resolve, reject) => {
  let out = '';
  run.stdout.on('data', (chunk) => {
    process.stdout.write(chunk);
    out += chunk;
    const found = out.match(/open (http:\/\/127\.0\.0\.1:\d+\/) in a browser/);
    if (found) resolve(found[1]);
  });
  run.on('exit', (code) => reject(new Error(`scripts/run.sh --web ended (status ${code}) before serving`)));
});

async function get(path, type) {
  const res = await fetch(new URL(path, url));
  assert.equal(res.status, 200, `${path}: status ${res.status}`);
  assert.equal(res.headers.get('content-type'), type, `${path}: type`);
  return Buffer.from(await res.arrayBuffer());
}

const page = (await get('', 'text/html; charset=utf-8')).toString();
// The program is in the page: its script, and its module as a string of one character a byte.
const glue = page.match(/<script id="zanfiro-program">([\s\S]*?)<\/script>/);
assert.ok(glue, 'the page holds the program\'s script');
assert.match(glue[1], /Zanfiro/, 'the program\'s script makes its factory');
const module = glue[1].match(/^var zanfiroModule = '.*?';$/m);
assert.ok(module, 'the page holds the program\'s module');
const wasm = Buffer.from(vm.runInNewContext(module[0] + ' zanfiroModule'), 'latin1');
assert.deepEqual([...wasm.subarray(0, 4)], [0, 0x61, 0x73, 0x6d], 'the module is WebAssembly');
assert.ok(await WebAssembly.compile(wasm), 'the module compiles');
const font = await get('fonts/ComicNeue-Bold.woff2', 'font/woff2');
assert.equal(font.subarray(0, 4).toString('latin1'), 'wOF2', 'the digits\' face is WOFF2');
const worker = (await get('sw.js', 'text/javascript')).toString();
assert.match(worker, /'index\.html',/, 'the service worker keeps the page, the program with it');
const manifest = JSON.parse(await get('manifest.webmanifest', 'application/manifest+json'));
assert.equal(manifest.start_url, './', 'the manifest starts the page in its folder');
const missing = await fetch(new URL('nothing-here', url));
assert.equal(missing.status, 404, 'an unknown file is not found');

stop();
console.log(`run.sh --web served the page, the program, the fonts, the worker and the manifest at ${url}`);
