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

  // ---- offline and installed ----------------------------------------------
  // The service worker keeps the folder for use without a network; the
  // one-file page needs none.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol) && !window.TORVELIN_SAMPLE) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').then(function () {
        body.dataset.offline = 'registered';
      }, function (e) { body.dataset.offline = 'failed: ' + e.message; });
    });
  }
  // A file double-clicked on the desktop, when the page is an installed app.
  if ('launchQueue' in window) {
    window.launchQueue.setConsumer(function (params) {
      if (params.files && params.files.length) params.files[0].getFile().then(page.readFile);
    });
  }
})();
