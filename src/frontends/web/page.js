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

  // ---- the controls folded into one Menu button (a phone held sideways) ----
  const menubtn = document.getElementById('menubtn');
  const bar = document.getElementById('bar');
  function folded() { return getComputedStyle(menubtn).display !== 'none'; }
  function openMenu(open) {
    body.classList.toggle('menuopen', open);
    menubtn.setAttribute('aria-expanded', String(open));
  }
  menubtn.addEventListener('click', function () {
    const open = !body.classList.contains('menuopen');
    openMenu(open);
    if (open) document.getElementById('file-label').scrollIntoView({ block: 'nearest' });
  });
  bar.addEventListener('keydown', function (e) {
    if (e.key === 'Escape' && folded() && body.classList.contains('menuopen')) {
      openMenu(false);
      menubtn.focus();
    }
  });
  // A day to go to shows on the picture: the menu closes when the day works.
  // Only an open menu is closed: asking whether the controls are folded would
  // make the browser lay out the page before the picture could change.
  page.closeMenu = function () { if (body.classList.contains('menuopen')) openMenu(false); };

  // ---- leaving the picture by keyboard -------------------------------------
  // Every key is the program's while the picture has the focus, Tab too;
  // Ctrl+. (which types nothing there) moves on to the controls.
  canvas.addEventListener('keydown', function (e) {
    if (e.ctrlKey && !e.altKey && (e.key === '.' || e.code === 'Period')) {
      e.preventDefault();
      if (folded() && !body.classList.contains('menuopen')) menubtn.focus();
      else document.getElementById('file').focus();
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

  // ---- what the program says around the picture ----------------------------
  // The frame in words, the days as a table and as text, the picture's name
  // and what is wrong with a file come from the program (its share layer,
  // through the WebAssembly exports), which alone knows the record's layout.
  // Each call gives text, or null before the program has loaded.
  let args = 0;
  const ARG = 256;  // bytes for each text handed over
  function call(fn, texts) {
    if (!window.Module || !Module[fn]) return null;
    try {
      if (!args) args = Module._malloc(4 * ARG);
      const ptrs = (texts || []).map(function (t, i) {
        Module.stringToUTF8(String(t), args + i * ARG, ARG);
        return args + i * ARG;
      });
      return Module.UTF8ToString(Module[fn].apply(null, ptrs));
    } catch (e) { return null; }
  }
  function json(fn, texts) {
    const t = call(fn, texts);
    try { return t ? JSON.parse(t) : null; } catch (e) { return null; }
  }
  function standing() { return json('_web_standing'); }

  // ---- words of the page in the chosen language ------------------------------
  // Each text stands in its three languages, Dutch, English and German, by the
  // program's language number; `taps` is the introduction where the pointer is
  // a finger, `viewer` the picture's name, `beep` what the end of the record's
  // beep says.
  const PAGE_WORDS = {
    1: { lang: 'nl', intro: 'Het dagelijkse register van een lysimeterstation, als lijst en als grafiek.',
         howto: 'Pijltoetsen verplaatsen de gele markering, <kbd>Enter</kbd> kiest.',
         taps: 'Tik op een taal, een menuregel of een vak van de balk om het te kiezen; veeg opzij voor 23 dagen; twee vingers zoomen.',
         leave: 'Zolang het beeld de toetsen heeft, is ook <kbd>Tab</kbd> van de viewer; <kbd>Ctrl</kbd>+<kbd>.</kbd> verlaat het.',
         viewer: 'Zelvantor-viewer',
         beep: 'Piep: het einde van de gegevens, de periode schuift niet verder.' },
    2: { lang: 'en', intro: 'The daily record of a lysimeter station, listed and charted.',
         howto: 'Arrow keys move the yellow highlight, <kbd>Enter</kbd> chooses.',
         taps: 'Tap a language, a menu entry or a cell of the bar to choose it; swipe sideways for 23 days; two fingers zoom.',
         leave: "While the picture has the keys, <kbd>Tab</kbd> too is the viewer's; <kbd>Ctrl</kbd>+<kbd>.</kbd> leaves it.",
         viewer: 'Zelvantor viewer',
         beep: 'Beep: the end of the record, the period goes no further.' },
    3: { lang: 'de', intro: 'Das tägliche Register einer Lysimeterstation, als Liste und als Grafik.',
         howto: 'Pfeiltasten bewegen die gelbe Markierung, <kbd>Enter</kbd> wählt.',
         taps: 'Tippen Sie auf eine Sprache, einen Menüeintrag oder ein Feld der Leiste, um es zu wählen; seitlich wischen blättert 23 Tage; zwei Finger zoomen.',
         leave: 'Solange das Bild die Tasten hat, gehört auch <kbd>Tab</kbd> dem Betrachter; <kbd>Strg</kbd>+<kbd>.</kbd> verlässt es.',
         viewer: 'Zelvantor-Betrachter',
         beep: 'Piep: das Ende der Daten, der Zeitraum geht nicht weiter.' },
  };
  // A phone or a tablet: its words speak of taps, not of keys.
  const touchFirst = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  const intro = document.getElementById('intro');
  let introLanguage = 2;
  function pageWords(language) {
    const w = PAGE_WORDS[language];
    introLanguage = language;
    intro.lang = w.lang;
    intro.querySelector('.what').textContent = w.intro;
    const howto = document.getElementById('howto');
    if (touchFirst) howto.textContent = w.taps; else howto.innerHTML = w.howto;
    document.getElementById('leave').innerHTML = w.leave;
  }
  if (touchFirst) pageWords(2);

  // ---- a damaged file, named before the first frame ---------------------------
  const warning = document.getElementById('warning');
  const warningText = document.getElementById('warningtext');
  const repairbtn = document.getElementById('repairbtn');
  let warned = null;       // what is wrong with the file shown, or null
  let warnPending = '';    // said in the live region with the first frame
  // A run starts on `name` (as the user knows the file): what is wrong with
  // it shows above the picture, with a repaired copy to open when it can be
  // made.
  page.onStart = function (name) {
    warned = json('_web_damage', [name]);
    warning.hidden = !warned;
    body.classList.toggle('warned', !!warned);
    if (warned) {
      warningText.textContent = warned.text;
      repairbtn.hidden = !warned.repairable;
      warnPending = warned.text;
    } else {
      warnPending = '';
    }
    fit();
  };
  repairbtn.addEventListener('click', function () {
    if (!warned || !warned.repairable) return;
    const out = '/tmp/torvelin-repaired.VSs';
    const why = call('_web_repair', [out]);
    if (why === null || why) {
      say('No repaired copy could be made: ' + (why || 'the program is not loaded'));
      return;
    }
    const bytes = Module.FS.readFile(out);
    Module.FS.unlink(out);
    const name = warned.copy;
    page.load(bytes, name);
    say('Opened ' + name + ', a repaired copy in this page; your file is as it was.');
  });

  const live = document.getElementById('live');
  const dateField = document.getElementById('date');
  let beepsSaid = 0;
  // The language screen's story, in its three languages, from the program.
  const story = document.getElementById('story');
  function tellStory() {
    if (story.childNodes.length || !Module._web_story) return;
    for (const language of [1, 2, 3]) {
      const text = Module.UTF8ToString(Module._web_story(language));
      for (const paragraph of text.split('\n')) {
        const p = document.createElement('p');
        p.lang = PAGE_WORDS[language].lang;
        p.textContent = paragraph;
        story.appendChild(p);
      }
    }
  }
  function frameShown() {
    const st = standing();
    if (!st || st.place === 'none') return;
    const d = json('_web_describe');
    if (!d) return;
    tellStory();
    // The end of the record's beep, said before the frame's words.
    const beeps = Number(body.dataset.beeps || 0);
    const beeped = beeps > beepsSaid ? PAGE_WORDS[st.language] || PAGE_WORDS[2] : null;
    beepsSaid = beeps;
    const text = (warnPending ? warnPending + ' ' : '') + (beeped ? beeped.beep + ' ' : '') + d.text;
    if (live.textContent !== text || beeped) {
      live.textContent = '';
      if (warnPending) {
        const w = document.createElement('span');
        w.lang = 'en';
        w.textContent = warnPending + ' ';
        live.appendChild(w);
      }
      live.appendChild(document.createTextNode((beeped ? beeped.beep + ' ' : '') + d.text));
      live.lang = d.lang;
    }
    warnPending = '';
    // Once chosen on the language screen, the page's words follow the language.
    if (st.place !== 'language' && st.language !== introLanguage && PAGE_WORDS[st.language]) pageWords(st.language);
    // The picture named in the page's language; on the language screen its
    // story is the picture's description too.
    const w = PAGE_WORDS[introLanguage];
    canvas.setAttribute('aria-label', w.viewer + ': ' + Module.UTF8ToString(Module._web_screen_name(introLanguage)));
    canvas.lang = w.lang;
    canvas.setAttribute('aria-describedby', st.place === 'language' ? 'leave live story' : 'leave live');
    // The Go to field shows the day the picture shows (but not while it is typed in).
    if (st.count > 0 && st.dated && document.activeElement !== dateField) {
      dateField.value = st.date.slice(0, 4) + '-' + st.date.slice(4, 6) + '-' + st.date.slice(6, 8);
    }
    renderTable();
  }
  page.onFrame = function (waiting) {
    if (waiting) setTimeout(frameShown, 0);
  };

  // ---- the days on the screen: table, Copy ----------------------------------
  page.table = function () {
    const t = json('_web_table');
    if (!t) return null;
    const table = document.createElement('table');
    const cap = document.createElement('caption');
    cap.textContent = t.caption;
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
      if (r.bracket) tr.className = 'shown';
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = String(r.record);
      tr.appendChild(th);
      for (const v of r.cells) tr.insertCell().textContent = v;
    }
    return table;
  };

  // Copy: the days on the screen as torvelin-data csv gives them, with its
  // header, for a spreadsheet of the browser's locale: the program writes
  // them with the locale's decimal sign, cells between tabs and the markers
  // as 1 and 0; the page only asks the browser for the sign.
  function decimalSign() {
    try {
      const locale = (navigator.languages && navigator.languages[0]) || navigator.language || undefined;
      const part = new Intl.NumberFormat(locale).formatToParts(1.5).find(function (p) { return p.type === 'decimal'; });
      return part ? part.value : '.';
    } catch (e) { return '.'; }
  }
  function daysText() { return call('_web_days', [decimalSign()]) || ''; }
  page.daysText = daysText;
  const note = document.getElementById('note');
  function say(text) {
    note.textContent = text;
  }
  document.getElementById('copybtn').addEventListener('click', function () {
    const text = daysText();
    if (!text) { say('No days on the screen to copy: choose the listing or a chart.'); return; }
    const n = text.split('\n').length - 2;
    const decimal = decimalSign() === ',' ? 'decimal commas' : 'decimal points';
    const done = function () { say('Copied ' + n + ' days with a header, between tabs, with ' + decimal + '.'); };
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
  // Named as torvelin-snap names its frames by date.
  function pictureName() { return call('_web_picture_name') || 'torvelin.png'; }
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
      navigator.serviceWorker.register('sw.js').then(function (reg) {
        body.dataset.offline = 'registered';
        // Ask for the server's worker now as well: a browser may leave the
        // check it makes on a navigation for later, and the new build with it.
        if (updating) reg.update().catch(function () { /* offline: the cache serves */ });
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
