// SPDX-License-Identifier: MIT
// What the page's test and benchmark share: Debian's chromium driven through
// puppeteer-core, and the static server. Nothing here downloads a browser.
import puppeteer from 'puppeteer-core';

export { serve } from '../../scripts/serve.mjs';

export function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Root in a container has no user namespaces for chromium's sandbox.
    // A container's /dev/shm can be too small for chromium's shared memory.
    // Each new window would otherwise load the address bar's popup, a page of
    // 200 to 400 files in a renderer of its own, while the page under test loads.
    args: ['--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
      '--disable-dev-shm-usage', '--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup'],
  });
}

// The tests' named steps: each says ok or FAIL with the start of its stack,
// and the run goes on; finish() says how many failed and ends with its status.
let failures = 0;
export async function step(name, body) {
  try {
    await body();
    console.log(`ok   ${name}`);
  } catch (e) {
    ++failures;
    console.log(`FAIL ${name}\n     ${String(e.stack || e).split('\n').slice(0, 6).join('\n     ')}`);
  }
}

export function finish(passed = 'all passed') {
  console.log(failures ? `${failures} failed` : passed);
  process.exit(failures ? 1 : 0);
}
