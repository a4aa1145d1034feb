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
