// SPDX-License-Identifier: MIT
// What the page says for the program: a run-time error in a message box of
// its own, and the program's end, with a button to start it again. The
// program's name comes from its windows' plans.
var ZfMessages = (function () {
  'use strict';

  // window.alert() would title the box with the page's address and stop
  // the page until answered.
  function reportError(title, message) {
    const box = document.createElement('section');
    box.className = 'window messagebox active';
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-modal', 'false');
    const z = ZfWindows.nextZ();
    const bar = document.createElement('div');
    bar.className = 'titlebar';
    const t = document.createElement('span');
    t.className = 'title';
    t.id = 'zf-error-' + z;
    t.textContent = title;
    bar.append(t);
    const body = document.createElement('div');
    body.className = 'client';
    const icon = document.createElement('span');
    icon.className = 'erroricon';
    icon.setAttribute('aria-hidden', 'true');
    icon.textContent = '\u00d7';
    const text = document.createElement('p');
    text.id = t.id + '-text';
    text.textContent = message;
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.className = 'button default';
    ok.textContent = 'OK';
    body.append(icon, text, ok);
    box.append(bar, body);
    box.setAttribute('aria-labelledby', t.id);
    box.setAttribute('aria-describedby', text.id);
    box.style.zIndex = String(1000000 + z);
    const before = document.activeElement;
    const dismiss = () => {
      box.remove();
      if (before && before.isConnected) before.focus();
    };
    ok.addEventListener('click', dismiss);
    box.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') dismiss();
      if (e.key === 'Tab') e.preventDefault();
      e.stopPropagation();
    });
    document.body.append(box);
    ok.focus();
  }

  function finished(status) {
    const line = document.getElementById('status');
    const name = ZfWindows.programName();
    line.replaceChildren(status === 0 ? name + ' è terminato. '
      : name + ' è terminato con un errore (codice ' + status + '). ');
    const again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'Gioca ancora';
    again.addEventListener('click', () => {
      line.replaceChildren();
      callMain([]);
    });
    line.append(again);
    line.hidden = false;
    again.focus();
  }

  return { reportError: reportError, finished: finished };
})();
