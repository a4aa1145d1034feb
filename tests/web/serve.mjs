// SPDX-License-Identifier: MIT
// Serves the page's folder on 127.0.0.1 until stopped: node serve.mjs DIR [PORT]
import { serve } from './server.mjs';

const [dir, port] = process.argv.slice(2);
const server = await serve(dir, Number(port || 8080));
console.log(`Zanfiro: open ${server.url} in a browser (Ctrl+C stops the server)`);
