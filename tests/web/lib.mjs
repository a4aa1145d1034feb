// SPDX-License-Identifier: MIT
// What the page's test and benchmark share: Debian's chromium driven through
// puppeteer-core, and the static server. Nothing here downloads a browser.
import puppeteer from 'puppeteer-core';

export { serve } from './server.mjs';

export function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Root in a container has no user namespaces for chromium's sandbox.
    // A container's /dev/shm can be too small for chromium's shared memory.
    args: ['--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
      '--disable-dev-shm-usage'],
  });
}
