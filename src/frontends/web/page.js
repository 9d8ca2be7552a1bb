'use strict';
// The controls around the picture: its size at every screen, the on-screen
// keys, leaving the picture by keyboard, the help, the pixel-sharp switch,
// offline use and files handed over by the system. Whatever they do reaches
// the program as the keys a keyboard user would type (torvelinPage.key).
(function () {
  const page = window.torvelinPage;
  const body = document.body;
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const sharp = document.getElementById('sharp');

  // ---- the picture's size -------------------------------------------------
  // The largest size at which the whole 640 x 480 picture fits the stage. A
  // whole number of device pixels a picture pixel when that fills at least
  // 80 % of what fits (always when "pixel-sharp" is on); otherwise the size
  // that fits. Only the canvas's shown size changes, never its pixels.
  const WHOLE_ENOUGH = 0.8;
  function fit() {
    const w = stage.clientWidth, h = stage.clientHeight;
    if (w <= 0 || h <= 0) return;
    const ratio = window.devicePixelRatio || 1;
    const exact = Math.min(w / 640, h / 480);           // CSS pixels a picture pixel
    const whole = Math.floor(exact * ratio + 1e-9);     // whole device pixels a picture pixel
    let s = exact;
    if (whole >= 1 && (sharp.checked || whole / (exact * ratio) >= WHOLE_ENOUGH)) s = whole / ratio;
    const cw = Math.max(1, Math.floor(640 * s + 1e-6)), ch = Math.max(1, Math.floor(480 * s + 1e-6));
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    // Centred, on whole device pixels of the page (half a pixel off would
    // blur it), and inside the stage.
    const r = stage.getBoundingClientRect();
    function place(origin, room, size) {
      let at = Math.round((origin + (room - size) / 2) * ratio) / ratio;
      if (at + size > origin + room) at = Math.floor((origin + room - size) * ratio) / ratio;
      if (at < origin) at = Math.ceil(origin * ratio) / ratio;
      return (at - origin) + 'px';
    }
    canvas.style.left = place(r.left, w, cw);
    canvas.style.top = place(r.top, h, ch);
    // Below one device pixel a picture pixel, blend rather than drop pixels:
    // a 1-pixel line must not vanish.
    canvas.classList.toggle('smooth', s * ratio < 1);
    body.dataset.scale = String(Math.round(s * 1000) / 1000);
    // Shown once in place: it never jumps as the page loads.
    if (!canvas.classList.contains('placed')) {
      canvas.classList.add('placed');
      if (document.activeElement === document.body) canvas.focus({ preventScroll: true });
    }
  }
  try { sharp.checked = localStorage.getItem('torvelin.sharp') === '1'; } catch (e) { /* no storage */ }
  sharp.addEventListener('change', function () {
    try { localStorage.setItem('torvelin.sharp', sharp.checked ? '1' : '0'); } catch (e) { /* no storage */ }
    fit();
  });
  window.addEventListener('resize', fit);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
  fit();

  // ---- on-screen keys -----------------------------------------------------
  document.getElementById('pad').addEventListener('click', function (e) {
    const b = e.target.closest('button[data-key]');
    if (!b) return;
    page.key(b.dataset.key, b.dataset.key);
    // A tap or click leaves the keyboard's keys with the picture; a button
    // worked from the keyboard keeps the focus.
    if (e.detail > 0) canvas.focus({ preventScroll: true });
  });
  // A pad shown on request (?pad=1), say for a pen on a desktop.
  if (new URLSearchParams(location.search).get('pad') === '1') body.classList.add('pad');

  // ---- leaving the picture by keyboard -------------------------------------
  // Every key is the program's while the picture has the focus, Tab too;
  // Ctrl+. (which types nothing there) moves on to the controls.
  canvas.addEventListener('keydown', function (e) {
    if (e.ctrlKey && !e.altKey && (e.key === '.' || e.code === 'Period')) {
      e.preventDefault();
      document.getElementById('file').focus();
    }
  });

  // ---- help ---------------------------------------------------------------
  const help = document.getElementById('help');
  document.getElementById('helpbtn').addEventListener('click', function () {
    if (help.showModal) help.showModal(); else help.setAttribute('open', '');
  });

  // ---- the days on the screen as a table ----------------------------------
  const tablebtn = document.getElementById('tablebtn');
  const panel = document.getElementById('tablepanel');
  const wrap = document.getElementById('tablewrap');
  function renderTable() {
    if (panel.hidden) return;
    wrap.textContent = '';
    const t = page.table ? page.table() : null;
    if (!t) {
      const p = document.createElement('p');
      p.textContent = 'No days on the screen: choose the listing or a chart.';
      wrap.appendChild(p);
      return;
    }
    wrap.appendChild(t);
  }
  tablebtn.addEventListener('click', function () {
    const show = panel.hidden;
    panel.hidden = !show;
    body.classList.toggle('tabled', show);
    tablebtn.setAttribute('aria-expanded', String(show));
    tablebtn.querySelector('.long').textContent = show ? 'Hide ' : 'Show as ';
    tablebtn.lastChild.textContent = 'table';
    renderTable();
    fit();
    if (show) document.getElementById('tabletitle').focus();
  });
  page.renderTable = renderTable;

  // ---- where the program stands -------------------------------------------
  function standing() {
    try {
      if (!window.Module || !Module._web_standing) return null;
      return JSON.parse(Module.UTF8ToString(Module._web_standing()));
    } catch (e) { return null; }
  }
  const CHART_DAYS = { operation: 96, balance: 93, piezometers: 93, wells: 93 };
  // The records on the screen: the listing's page, or the days a chart draws
  // (from 40 days before the current record on, as far as the file goes).
  function shownDays(st) {
    if (!st || st.records <= 0) return null;
    let first, last;
    if (st.place === 'listing') {
      first = st.record;
      last = Math.min(st.record + 23, st.records - 1);
    } else if (CHART_DAYS[st.place]) {
      first = Math.max(0, st.record - 40);
      last = Math.min(st.record - 40 + CHART_DAYS[st.place] - 1, st.records - 1);
    } else {
      return null;
    }
    return { first: first, last: last, page: [st.record, Math.min(st.record + 23, st.records - 1)] };
  }

  // ---- the record's bytes and the days as torvelin-data csv writes them ----
  function recordText(k) {
    const d = page.data();
    if (!d || (k + 1) * 96 > d.length) return '';
    let t = '';
    for (let i = k * 96; i < (k + 1) * 96; i++) t += String.fromCharCode(d[i]);
    return t;
  }
  function dateOf(k) {
    const t = recordText(k).slice(5, 13);
    return /^\d{8}$/.test(t) ? t.slice(0, 4) + '-' + t.slice(4, 6) + '-' + t.slice(6, 8) : t.trim();
  }
  // One CSV line into cells ("" quoted as the export quotes).
  function cells(line) {
    const out = [];
    let i = 0;
    while (i <= line.length) {
      if (line[i] === '"') {
        let v = '';
        i++;
        for (;;) {
          const q = line.indexOf('"', i);
          if (q < 0) { v += line.slice(i); i = line.length; break; }
          v += line.slice(i, q);
          if (line[q + 1] === '"') { v += '"'; i = q + 2; } else { i = q + 1; break; }
        }
        out.push(v);
        i++;
      } else {
        const c = line.indexOf(',', i);
        if (c < 0) { out.push(line.slice(i)); break; }
        out.push(line.slice(i, c));
        i = c + 1;
      }
    }
    return out;
  }
  let csvOf = null, csvRows = null;
  let names = 0;
  function csv() {
    const d = page.data();
    if (!d || !window.Module || !Module._web_csv) return null;
    if (csvOf === d) return csvRows;
    if (!names) {
      names = Module._malloc(128);
      Module.stringToUTF8('TORVELIN.VSs', names, 64);
      Module.stringToUTF8('/tmp/torvelin-days.csv', names + 64, 64);
    }
    csvOf = d;
    csvRows = null;
    if (Module._web_csv(names, names + 64) !== 0) return null;
    const text = Module.FS.readFile('/tmp/torvelin-days.csv', { encoding: 'utf8' });
    Module.FS.unlink('/tmp/torvelin-days.csv');
    const lines = text.split('\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    csvRows = { header: lines[0], byRecord: new Map() };
    for (let i = 1; i < lines.length; i++) {
      const c = lines[i].indexOf(',');
      csvRows.byRecord.set(Number(lines[i].slice(0, c)), lines[i]);
    }
    return csvRows;
  }

  // ---- words in the chosen language ------------------------------------------
  // Each text stands in its three languages side by side, Dutch, English and
  // German, so that a missing or changed translation shows at once.
  class Said { constructor(nl, en, de) { this.texts = [nl, en, de]; } }
  const texts = (nl, en, de) => new Said(nl, en, de);
  function inLanguage(tree, i) {
    if (tree instanceof Said) return tree.texts[i];
    if (Array.isArray(tree)) return tree.map((t) => inLanguage(t, i));
    if (typeof tree === 'object') {
      return Object.fromEntries(Object.entries(tree).map(([k, t]) => [k, inLanguage(t, i)]));
    }
    return tree;
  }
  const TEXTS = {
    lang: texts('nl', 'en', 'de'),
    screens: {
      language: texts('Taalkeuze', 'Language choice', 'Sprachwahl'),
      menu: texts('Hoofdmenu', 'Main menu', 'Hauptmenü'),
      listing: texts('Lijst van de waarnemingen', 'Listing of the observations', 'Liste der Beobachtungen'),
      operation: texts('Grafiek van het lysimeterbedrijf', 'Lysimeter operation chart', 'Betriebsgrafik der Lysimeter'),
      balance: texts('Waterhuishouding van de lysimeters', 'Water balance of the lysimeters', 'Wasserhaushalt der Lysimeter'),
      piezometers: texts('Peilbuizen A, B en C buiten de bakken', 'Piezometers A, B and C outside the tanks',
                       'Pegelrohre A, B und C außerhalb der Behälter'),
      wells: texts('Duinputten W116 en W194', 'Dune wells W116 and W194', 'Dünenbrunnen W116 und W194'),
    },
    languages: ['Nederlands', 'English', 'Deutsch'],
    stop: texts('Stoppen', 'Stop', 'Beenden'),
    // The command bar's cells, left to right.
    cells: [
      texts('4 jaar terug', 'back 4 years', '4 Jahre zurück'), texts('1 jaar terug', 'back 1 year', '1 Jahr zurück'),
      texts('3 maanden terug', 'back 3 months', '3 Monate zurück'), texts('23 dagen terug', 'back 23 days', '23 Tage zurück'),
      '', texts('STOP', 'STOP', 'HALT'), '',
      texts('23 dagen verder', 'on 23 days', '23 Tage vor'), texts('3 maanden verder', 'on 3 months', '3 Monate vor'),
      texts('1 jaar verder', 'on 1 year', '1 Jahr vor'), texts('4 jaar verder', 'on 4 years', '4 Jahre vor'),
    ],
    views: {
      listing: [texts('lysimeterkolommen', 'lysimeter columns', 'Lysimeterspalten'),
                texts('peilbuis- en putkolommen', 'piezometer and well columns', 'Pegelrohr- und Brunnenspalten')],
      tanks: [texts('lysimeters 1 en 4', 'lysimeters 1 and 4', 'Lysimeter 1 und 4'),
              texts('lysimeters 2 en 3', 'lysimeters 2 and 3', 'Lysimeter 2 und 3')],
    },
    highlighted: texts('Gemarkeerd', 'Highlighted', 'Markiert'),
    days: texts('Dagen %1 tot en met %2', 'Days %1 to %2', 'Tage %1 bis %2'),
    page: texts('lijstpagina vanaf %1', 'listing page from %1', 'Listenseite ab %1'),
    intro: texts('Het dagelijkse register van een lysimeterstation, als lijst en als grafiek.',
               'The daily record of a lysimeter station, listed and charted.',
               'Das tägliche Register einer Lysimeterstation, als Liste und als Grafik.'),
    howto: texts('Pijltoetsen verplaatsen de gele markering, <kbd>Enter</kbd> kiest.',
               'Arrow keys move the yellow highlight, <kbd>Enter</kbd> chooses.',
               'Pfeiltasten bewegen die gelbe Markierung, <kbd>Enter</kbd> wählt.'),
    leave: texts('Zolang het beeld de toetsen heeft, is ook <kbd>Tab</kbd> van de viewer; <kbd>Ctrl</kbd>+<kbd>.</kbd> verlaat het.',
               "While the picture has the keys, <kbd>Tab</kbd> too is the viewer's; <kbd>Ctrl</kbd>+<kbd>.</kbd> leaves it.",
               'Solange das Bild die Tasten hat, gehört auch <kbd>Tab</kbd> dem Betrachter; <kbd>Strg</kbd>+<kbd>.</kbd> verlässt es.'),
  };
  // The words by the program's language number: 1 Dutch, 2 English, 3 German.
  const WORDS = { 1: inLanguage(TEXTS, 0), 2: inLanguage(TEXTS, 1), 3: inLanguage(TEXTS, 2) };
  function fill(text, a, b) { return text.replace('%1', a).replace('%2', b); }

  function viewName(w, st) {
    if (st.place === 'listing') return w.views.listing[st.view - 1];
    if (st.place === 'operation' || st.place === 'balance') return w.views.tanks[st.view - 1];
    return '';
  }
  function cellName(w, st) {
    if (st.place === 'language') return w.languages[st.cell - 1] || '';
    if (st.place === 'menu') {
      const order = ['listing', 'operation', 'balance', 'piezometers', 'wells'];
      return st.cell === 6 ? w.stop : (w.screens[order[st.cell - 1]] || '');
    }
    if (st.cell === 5 || st.cell === 7) {
      if (st.place === 'listing') return w.views.listing[st.cell === 5 ? 0 : 1];
      if (st.place === 'operation' || st.place === 'balance') return w.views.tanks[st.cell === 5 ? 0 : 1];
      return '(' + st.cell + ')';
    }
    return w.cells[st.cell - 1] || '';
  }
  // What the picture shows, in words: the screen, the view, the days, the
  // highlighted option.
  function describe(st) {
    const w = WORDS[st.language] || WORDS[2];
    const parts = [w.screens[st.place] || ''];
    const v = viewName(w, st);
    if (v) parts.push(v);
    const days = shownDays(st);
    if (days) {
      let t = fill(w.days, dateOf(days.first), dateOf(days.last));
      if (st.place !== 'listing') t += ', ' + fill(w.page, dateOf(days.page[0]));
      parts.push(t);
    }
    const c = cellName(w, st);
    if (c) parts.push(w.highlighted + ': ' + c);
    return { text: parts.join('. ') + '.', lang: w.lang };
  }

  const live = document.getElementById('live');
  const intro = document.getElementById('intro');
  let introLanguage = 2;
  let current = null;
  function frameShown() {
    const st = standing();
    if (!st || st.place === 'none') return;
    current = st;
    const d = describe(st);
    if (live.textContent !== d.text) {
      live.textContent = d.text;
      live.lang = d.lang;
    }
    canvas.setAttribute('aria-label', 'Zelvantor viewer: ' + d.text.split('. ')[0]);
    // Once chosen on the language screen, the page's words follow the language.
    if (st.place !== 'language' && st.language !== introLanguage && WORDS[st.language]) {
      introLanguage = st.language;
      const w = WORDS[st.language];
      intro.lang = w.lang;
      intro.querySelector('.what').textContent = w.intro;
      document.getElementById('howto').innerHTML = w.howto;
      document.getElementById('leave').innerHTML = w.leave;
    }
    renderTable();
  }
  page.onFrame = function (waiting) {
    if (waiting) setTimeout(frameShown, 0);
  };

  // ---- the days on the screen: table, Copy ----------------------------------
  const LISTING_FIELDS = [
    [['Rzel', 17, '0.1 mm'], ['NN1', 22, '0.01 mm'], ['NN2', 27, '0.01 mm'], ['NN3', 32, '0.01 mm'],
     ['NN4', 37, '0.01 mm'], ['Pb1', 42, 'reading'], ['Pb2', 47, 'reading'], ['Pb3', 52, 'reading'], ['Pb4', 57, 'reading']],
    [['PbA', 62, 'cm NAP'], ['PbB', 67, 'cm NAP'], ['PbC', 72, 'cm NAP'], ['W116', 77, 'cm NAP'], ['W194', 82, 'cm NAP']],
  ];
  function listingTable(st, days) {
    const head = ['CMET', 'jjjjmmdd', 'day'];
    for (const f of LISTING_FIELDS[st.view - 1]) head.push(f[0] + ' [' + f[2] + ']', f[0] + ' flag');
    if (st.view === 2) head.push('Q 87-91', 'Q 92-96');
    const rows = [];
    for (let k = days.first; k <= days.last; k++) {
      const t = recordText(k);
      const row = [t.slice(0, 4), t.slice(5, 13), t.slice(14, 16)];
      for (const f of LISTING_FIELDS[st.view - 1]) row.push(t.slice(f[1] - 1, f[1] + 3), t.slice(f[1] + 3, f[1] + 4));
      if (st.view === 2) row.push(t.slice(86, 91), t.slice(91, 96));
      rows.push({ record: k, cells: row.map(function (c) { return c.trim(); }) });
    }
    return { head: head, rows: rows };
  }
  function chartTable(st, days) {
    const all = csv();
    if (!all) return null;
    const header = cells(all.header);
    const at = function (name) { return header.indexOf(name); };
    const tanks = st.place === 'operation' || st.place === 'balance' ? (st.view === 1 ? [1, 4] : [2, 3]) : [];
    const head = ['date', 'rain [mm]', 'rain flag'];
    for (const k of tanks) {
      head.push('NN' + k + ' drain [mm]');
      head.push(st.place === 'operation' ? 'NN' + k + ' markers' : 'Pb' + k + ' [reading]');
    }
    if (!tanks.length) {
      head.push('drain (3·NN1+NN2+NN3+NN4)/6 [mm]');
      if (st.place === 'piezometers') head.push('PbA [cm NAP]', 'PbB [cm NAP]', 'PbC [cm NAP]');
      else head.push('W116 [cm NAP]', 'W194 [cm NAP]');
    }
    const rows = [];
    for (let r = days.first; r <= days.last; r++) {
      const line = all.byRecord.get(r);
      const c = line ? cells(line) : [];
      const get = function (name) { const i = at(name); return i >= 0 && i < c.length ? c[i] : ''; };
      const row = [get('date') || dateOf(r), get('rain [mm]'), get('rain flag')];
      for (const k of tanks) {
        row.push(get('NN' + k + ' drain [mm]'));
        if (st.place === 'operation') {
          const m = [];
          if (get('NN' + k + ' pumped') === 'true') m.push('pumped empty');
          if (get('NN' + k + ' dammed') === 'true') m.push('dammed');
          if (get('NN' + k + ' supplemented') === 'true') m.push('supplemented');
          if (get('NN' + k + ' missing') === 'true') m.push('no observation');
          row.push(m.join(', '));
        } else {
          row.push(get('Pb' + k + ' [reading]'));
        }
      }
      if (!tanks.length) {
        // As the chart forms it: a blank drain counts as 0.
        const n = [1, 2, 3, 4].map(function (k) { return Number(get('NN' + k + ' drain [mm]')) || 0; });
        row.push(((2 * n[0] + (n[0] + n[1] + n[2] + n[3])) / 6).toFixed(2));
        if (st.place === 'piezometers') row.push(get('PbA [cm NAP]'), get('PbB [cm NAP]'), get('PbC [cm NAP]'));
        else row.push(get('W116 [cm NAP]'), get('W194 [cm NAP]'));
      }
      rows.push({ record: r, cells: row });
    }
    return { head: head, rows: rows };
  }
  page.table = function () {
    const st = current;
    const days = shownDays(st);
    if (!days) return null;
    const t = st.place === 'listing' ? listingTable(st, days) : chartTable(st, days);
    if (!t) return null;
    const w = WORDS[2];
    const table = document.createElement('table');
    const cap = document.createElement('caption');
    cap.textContent = w.screens[st.place] + (viewName(w, st) ? ', ' + viewName(w, st) : '') + ': ' +
      fill(w.days, dateOf(days.first), dateOf(days.last)) +
      (st.place === 'listing' ? '' : ' (the listing bracket: ' + dateOf(days.page[0]) + ' to ' + dateOf(days.page[1]) + ')');
    table.appendChild(cap);
    const thead = table.createTHead().insertRow();
    for (const h of ['record'].concat(t.head)) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = h;
      thead.appendChild(th);
    }
    const tb = table.createTBody();
    for (const r of t.rows) {
      const tr = tb.insertRow();
      if (st.place !== 'listing' && r.record >= days.page[0] && r.record <= days.page[1]) tr.className = 'shown';
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = String(r.record);
      tr.appendChild(th);
      for (const v of r.cells) tr.insertCell().textContent = v;
    }
    return table;
  };

  // Copy: the days on the screen as torvelin-data csv gives them, with its
  // header, tab-separated (a spreadsheet takes it as columns).
  function daysText() {
    const days = shownDays(current);
    const all = days && csv();
    if (!all) return '';
    const lines = [cells(all.header).join('\t')];
    for (let r = days.first; r <= days.last; r++) {
      const line = all.byRecord.get(r);
      if (line !== undefined) lines.push(cells(line).join('\t'));
    }
    return lines.join('\n') + '\n';
  }
  page.daysText = daysText;
  const note = document.getElementById('note');
  function say(text) {
    note.textContent = text;
  }
  document.getElementById('copybtn').addEventListener('click', function () {
    const text = daysText();
    if (!text) { say('No days on the screen to copy: choose the listing or a chart.'); return; }
    const n = text.split('\n').length - 2;
    const done = function () { say('Copied ' + n + ' days with a header, tab-separated.'); };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(done, function () { fallbackCopy(text) ? done() : say('The browser did not allow copying.'); });
    } else if (fallbackCopy(text)) {
      done();
    } else {
      say('The browser did not allow copying.');
    }
  });
  function fallbackCopy(text) {
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    let ok = false;
    try { ok = document.execCommand('copy'); } catch (e) { ok = false; }
    area.remove();
    return ok;
  }

  // ---- Save picture -----------------------------------------------------------
  // Named as torvelin-snap names its frames by date: SCREEN-YYYY-MM-DD.png,
  // SCREEN-v2-... for a second view.
  function pictureName() {
    const st = current;
    if (!st || st.place === 'none') return 'torvelin.png';
    if (st.place === 'language' || st.place === 'menu') return st.place + '.png';
    const v2 = st.view === 2 && (st.place === 'listing' || st.place === 'operation' || st.place === 'balance') ? '-v2' : '';
    const date = st.dated ? st.date.slice(0, 4) + '-' + st.date.slice(4, 6) + '-' + st.date.slice(6, 8) : 'record-' + st.record;
    return st.place + v2 + '-' + date + '.png';
  }
  page.pictureName = pictureName;
  document.getElementById('savebtn').addEventListener('click', function () {
    const scale = Number(document.getElementById('savescale').value) === 2 ? 2 : 1;
    const out = document.createElement('canvas');
    out.width = 640 * scale;
    out.height = 480 * scale;
    const g = out.getContext('2d', { alpha: false });
    g.imageSmoothingEnabled = false;
    g.drawImage(canvas, 0, 0, out.width, out.height);
    const name = pictureName();
    out.toBlob(function (blob) {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
      say('Saved ' + name + '.');
    }, 'image/png');
  });

  // ---- offline and installed ----------------------------------------------
  // The service worker keeps the folder for use without a network; the
  // one-file page needs none. A new build's worker takes the page over while
  // it runs (sw.js): a page nobody has used yet is loaded again, once, and
  // shows the new build at once; one in use (a key, a click, a file) keeps
  // what the user has and says that reloading brings the new build. One such
  // reload a tab session at most: a server that gives another build at every
  // visit cannot make the page reload for ever.
  let used = false;
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol) && !window.TORVELIN_SAMPLE) {
    const updating = !!navigator.serviceWorker.controller;  // a worker of an earlier visit serves the page
    ['keydown', 'pointerdown', 'drop', 'change', 'submit'].forEach(function (type) {
      document.addEventListener(type, function () { used = true; }, true);
    });
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (!updating) return;
      let again = false;
      try {
        again = !used && !sessionStorage.getItem('torvelin-updated');
        if (again) sessionStorage.setItem('torvelin-updated', '1');
      } catch (e) { again = false; }
      body.dataset.update = again ? 'reloading' : 'ready';
      if (again) location.reload();
      else say('A new version of the viewer is ready: reload the page to use it.');
    });
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').then(function () {
        body.dataset.offline = 'registered';
      }, function (e) { body.dataset.offline = 'failed: ' + e.message; });
    });
  }
  // A file double-clicked on the desktop, when the page is an installed app.
  if ('launchQueue' in window) {
    window.launchQueue.setConsumer(function (params) {
      if (params.files && params.files.length) {
        used = true;
        params.files[0].getFile().then(page.readFile);
      }
    });
  }
})();
