// SPDX-License-Identifier: MIT
// Writes the page's index.html with the main window already in it, so that
// the browser shows the window while the program is still on its way, and
// with the program itself in it (its script and its module), so that no
// request of its own waits for a round trip after the page's. The
// window is made by the page's own scripts (page.js, as the build joins them)
// from the plan the program makes (mainplan), on the few parts of a DOM those
// scripts use, and placed as the page places it when shown.
//
//   node prerender.mjs TEMPLATE PAGE_JS MAINPLAN_JS PROGRAM_JS PROGRAM_WASM OUT
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import vm from 'node:vm';

const [template, pageJs, mainplan, programJs, programWasm, out] = process.argv.slice(2);
const MARK = '<!-- zanfiro: main window -->';
const PROGRAM_MARK = '<!-- zanfiro: program -->';

const escapeText = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/\u00a0/g, '&nbsp;');
const escapeAttr = (s) => s.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/\u00a0/g, '&nbsp;');
const kebab = (name) => name.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
const VOID = new Set(['br', 'img', 'input']);

class Text {
  constructor(data) { this.data = String(data); }
  get html() { return escapeText(this.data); }
  get textContent() { return this.data; }
}

class Element {
  constructor(tag) {
    this.localName = tag;
    this.attributes = new Map();
    this.children = [];
    this.parent = null;
    const el = this;
    // Set properties become the style attribute, in the order they were set.
    const style = new Map();
    this.styleMap = style;
    this.style = new Proxy({}, {
      get: (t, k) => style.get(kebab(String(k))) ?? '',
      set: (t, k, v) => {
        if (v === '') style.delete(kebab(String(k)));
        else style.set(kebab(String(k)), String(v));
        el.syncStyle();
        return true;
      },
    });
    this.dataset = new Proxy({}, {
      get: (t, k) => el.getAttribute('data-' + kebab(String(k))) ?? undefined,
      set: (t, k, v) => { el.setAttribute('data-' + kebab(String(k)), String(v)); return true; },
    });
    this.classList = {
      add: (c) => { const l = el.classes(); if (!l.includes(c)) el.className = [...l, c].join(' '); },
      remove: (c) => { el.className = el.classes().filter((x) => x !== c).join(' '); },
      contains: (c) => el.classes().includes(c),
    };
  }
  syncStyle() {
    this.setAttribute('style', [...this.styleMap].map(([k, v]) => `${k}: ${v};`).join(' '));
  }
  classes() { return (this.getAttribute('class') || '').split(' ').filter(Boolean); }
  get className() { return this.getAttribute('class') || ''; }
  set className(v) { this.setAttribute('class', v); }
  set id(v) { this.setAttribute('id', v); }
  get id() { return this.getAttribute('id') || ''; }
  set type(v) { this.setAttribute('type', v); }
  set tabIndex(v) { this.setAttribute('tabindex', String(v)); }
  get hidden() { return this.hasAttribute('hidden'); }
  set hidden(v) { this.toggleAttribute('hidden', !!v); }
  get disabled() { return this.hasAttribute('disabled'); }
  set disabled(v) { this.toggleAttribute('disabled', !!v); }
  get isConnected() { return this.parent !== null && (this.parent === desktop || this.parent.isConnected); }
  get offsetHeight() { return 0; }
  setAttribute(k, v) { this.attributes.set(k, String(v)); }
  getAttribute(k) { return this.attributes.has(k) ? this.attributes.get(k) : null; }
  hasAttribute(k) { return this.attributes.has(k); }
  removeAttribute(k) { this.attributes.delete(k); }
  toggleAttribute(k, on) {
    if (on) this.attributes.set(k, '');
    else this.attributes.delete(k);
    return on;
  }
  append(...nodes) {
    for (const n of nodes) {
      const node = n instanceof Element || n instanceof Text ? n : new Text(n);
      node.parent = this;
      this.children.push(node);
    }
  }
  replaceChildren(...nodes) { this.children = []; this.append(...nodes); }
  set textContent(v) { this.replaceChildren(String(v)); }
  get textContent() { return this.children.map((c) => c.textContent).join(''); }
  // Only by class, all the page's scripts look for here.
  querySelector(selector) {
    for (const c of this.children) {
      if (!(c instanceof Element)) continue;
      if (selector.startsWith('.') && c.classes().includes(selector.slice(1))) return c;
      const inner = c.querySelector(selector);
      if (inner) return inner;
    }
    return null;
  }
  addEventListener() {}
  focus() {}
  get html() {
    const attrs = [...this.attributes].map(([k, v]) => (v === '' && k !== 'style' ? ` ${k}` : ` ${k}="${escapeAttr(v)}"`)).join('');
    if (VOID.has(this.localName)) return `<${this.localName}${attrs}>`;
    return `<${this.localName}${attrs}>${this.children.map((c) => c.html).join('')}</${this.localName}>`;
  }
}

const desktop = new Element('main');
const document = {
  title: '',
  createElement: (tag) => new Element(tag),
  createElementNS: (ns, tag) => new Element(tag),
  getElementById: (id) => (id === 'desktop' ? desktop : null),
  querySelector: () => null,
  addEventListener() {},
  // A face the page does not ship is measured only in a browser: its text's
  // inset is set when the page takes the window over.
  fonts: { check: () => false, load: () => new Promise(() => {}) },
};
// A screen that holds the window, as a desktop's does: the page fits it to a
// smaller one when it takes it over.
const screen = { innerWidth: 1 << 20, innerHeight: 1 << 20, addEventListener() {} };
const context = vm.createContext({ document, window: screen, ...screen, console });
vm.runInContext(readFileSync(pageJs, 'utf8') + '\n;this.ZfWindows = ZfWindows;', context, { filename: pageJs });

const plan = JSON.parse(execFileSync(process.execPath, ['--no-experimental-fetch', mainplan], { encoding: 'utf8' }));
// The program's first window is number 1 (WebBackend's first).
context.ZfWindows.create(1, plan);
context.ZfWindows.show(1);
const win = desktop.children[0];
// The mark the page takes the window over by.
win.setAttribute('data-form', plan.name);
// Placed for a screen that holds it: on one smaller than the window with the
// notices' bar under it (two lines of it at most), the window waits unseen
// for the program, which shows it fitted, rather than jump from a picture that runs off the screen.
const NOTICES = 40;
const { width, height } = context.ZfWindows.get(1);
const waits = `<style>@media (max-width: ${width - 1}px), (max-height: ${height + NOTICES - 1}px) {\n` +
  `  #desktop > section.window[data-form] { visibility: hidden; }\n}</style>\n`;

// The module as a string of one character a byte, which gzip keeps nearly as
// small as the bytes (base64 would add a third): escaped, in the shortest
// form, only what ends the string or the line, NUL, which HTML does not keep,
// and a "<" that could start "</script" or "<!--". A module is one byte in
// six NUL: a page read a fifth shorter than with \xNN for all.
const SHORT = { 0x0a: '\\n', 0x0d: '\\r', 0x27: "\\'", 0x5c: '\\\\' };
const isDigit = (b) => b >= 0x30 && b <= 0x39;
const moduleBytes = readFileSync(programWasm);
const moduleText = [...moduleBytes].map((b, i) => {
  const next = moduleBytes[i + 1];
  if (b === 0) return isDigit(next) ? '\\x00' : '\\0';  // \0 then a digit would be an octal escape
  if (b === 0x3c && (next === 0x2f || next === 0x21)) return '\\x3c';
  return SHORT[b] || String.fromCharCode(b);
}).join('');
const glue = readFileSync(programJs, 'utf8');
if (/<\/script/i.test(glue)) throw new Error(`${programJs}: holds </script, which would end its element`);
// The module and the program's factory; the page's next script starts it.
const program = `<script id="zanfiro-program">var zanfiroModule = '${moduleText}';\n${glue}</script>`;

let page = readFileSync(template, 'utf8');
for (const mark of [MARK, PROGRAM_MARK])
  if (!page.includes(mark)) throw new Error(`${template}: no ${mark}`);
page = page.replace(MARK, () => waits + win.html).replace(PROGRAM_MARK, () => program);
writeFileSync(out, page);
