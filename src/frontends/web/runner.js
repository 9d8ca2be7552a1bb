'use strict';
// The page around the program (index.html loads it before page.js and the
// program, torvelin.js, which finds window.Module set): loads the observation file into the
// program's file system (the bundled sample, ?data=NAME, or a file the user
// picks or drops), starts runs, brings keys and shows frames and beeps.
(function () {
  const body = document.body;
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const ctx = canvas.getContext('2d', { alpha: false });
  const message = document.getElementById('message');
  const source = document.getElementById('source');
  const ended = document.getElementById('ended');
  const endtext = document.getElementById('endtext');
  const FILE = 'TORVELIN.VSs';
  let waits = 0, beeps = 0;
  let ready = false;       // the module has loaded
  let running = null;      // the promise of the run in progress
  let again = false;       // start afresh when the run in progress has stopped
  let note = '';           // why the observation file could not be fetched
  let data = null;         // the observation file's bytes, or null when it could not be had
  let dataName = '';
  let chosen = false;      // the user has picked or dropped a file
  let stderr = [];         // what the program wrote on stderr during this run
  let audio = null;
  const KEYTEXT = 64;      // bytes for a key's name, and as many for its code
  let keyText = 0;
  let waitingSince = 0;    // when the program last began to wait for a key
  let routeSince = -1;     // when keys planned by a click, a tap or a day began to be typed
  let pendingJump = false; // ?date= and its words: the day to go to once the program first waits

  function setStatus(s) { body.dataset.status = s; }

  // A string in the program's memory (UTF-8 and a 0 after it), to free:
  // its address and its length in bytes without the 0, which it may hold.
  const utf8 = new TextEncoder();
  function cString(s) {
    const n = utf8.encode(s).length;
    const at = Module._malloc(n + 1);
    Module.stringToUTF8(s, at, n + 1);
    return { at: at, length: n };
  }

  function show(rgba, waiting) {
    // Straight from the program's memory: the canvas's copy is the only one.
    ctx.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), 640, 480), 0, 0);
    if (waiting) {
      waitingSince = performance.now();
      body.dataset.waits = String(++waits);
      if (pendingJump) {
        pendingJump = false;
        openAsked();
      }
    }
    // Milliseconds from the start of the page's loading to its first frame.
    if (!body.dataset.firstFrame) body.dataset.firstFrame = performance.now().toFixed(1);
    if (window.torvelinPage.onFrame) window.torvelinPage.onFrame(waiting);
  }

  // A square-wave tone of 0.1 s; silent when the browser gives no sound.
  function beep() {
    body.dataset.beeps = String(++beeps);
    try {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      if (!audio) audio = new AC();
      if (audio.state === 'suspended') audio.resume().catch(function () {});
      const osc = audio.createOscillator(), gain = audio.createGain();
      osc.type = 'square';
      osc.frequency.value = 880;
      gain.gain.value = 0.06;
      osc.connect(gain);
      gain.connect(audio.destination);
      const t = audio.currentTime;
      osc.start(t);
      osc.stop(t + 0.1);
    } catch (e) { /* no sound */ }
  }

  // The program goes on as soon as what woke it (a key, a pointer, a day
  // asked) has been handled, before the browser does anything else: a
  // timeout would wait for the browser's next turn, held back by 4 ms or
  // more within a chain of them, and by a paint under way.
  function wake() {
    const w = Module.torvelinWake;
    if (!w) return;
    Module.torvelinWake = null;
    queueMicrotask(w);
  }

  function onEnded(status, how) {
    if (how === 'stopped') return;
    if (how === 'file') {
      const text = (note ? note + '; ' : '') + stderr.join(' ');
      message.textContent = text;
      setStatus('ended ' + status + ': ' + text);
      endtext.textContent = 'The program has ended: ' + text;
    } else {
      setStatus('ended ' + status);
      endtext.textContent = 'The program has ended.';
    }
    ended.classList.add('shown');
    document.getElementById('again').focus();
  }

  // Runs the program afresh on `data`: a run in progress is stopped at its
  // wait for a key first.
  function start() {
    if (!ready) return;
    if (running) {
      again = true;
      Module._web_stop();
      wake();
      return;
    }
    try { Module.FS.unlink(FILE); } catch (e) { /* not there */ }
    if (!data) {
      // Nothing to show: the page says which file it tried and what to do.
      const text = (note || 'no observation file') + '; open an observation file with the button below or drop one on the page';
      message.textContent = text;
      source.textContent = '';
      setStatus('no file: ' + text);
      endtext.textContent = text;
      ended.classList.add('shown');
      return;
    }
    // The file system keeps the very bytes read (the program only reads
    // them): a large file is not held twice.
    Module.FS.writeFile(FILE, data, { canOwn: true });
    // What is wrong with the file is said before its first frame.
    if (window.torvelinPage.onStart) window.torvelinPage.onStart(dataName || FILE);
    stderr = [];
    message.textContent = note;
    source.textContent = dataName;
    ended.classList.remove('shown');
    waits = 0; beeps = 0;
    body.dataset.waits = '0';
    body.dataset.beeps = '0';
    setStatus('running');
    canvas.focus();
    // The program's messages name the file as the user knows it; web_run
    // takes its copy of the name before it first waits.
    const name = cString(dataName || FILE);
    running = Promise.resolve(Module.ccall('web_run', 'number', ['number'], [name.at], { async: true }));
    Module._free(name.at);
    running = running
      .catch(function (e) { setStatus('failed: ' + e); })
      .then(function () {
        running = null;
        if (again) {
          again = false;
          start();
        }
      });
  }

  function load(bytes, name) {
    chosen = true;
    data = bytes;
    dataName = name;
    note = '';
    start();
  }

  // Asked of the server each time (a copy the browser kept is used only when
  // the server says it has not changed): a file changed on the server shows
  // at the next visit, not days later.
  function fetchData(url) {
    return fetch(url, { credentials: 'same-origin', redirect: 'error', cache: 'no-cache' }).then(function (r) {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then(function (b) { return new Uint8Array(b); });
  }

  // The bundled sample, an eighth of its size gzipped where the browser can
  // unpack it (a server may have unpacked it already); else as it is.
  function fetchSample() {
    if (!window.DecompressionStream) return fetchData(FILE);
    return fetchData(FILE + '.gz').then(function (b) {
      if (b[0] !== 0x1f || b[1] !== 0x8b) return b;
      return new Response(new Blob([b]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer()
        .then(function (u) { return new Uint8Array(u); });
    }).catch(function () { return fetchData(FILE); });
  }

  // The largest file the page opens. The browser holds the whole file in
  // its memory, and Chromium reads no file of 2 GiB or more into it (it then
  // blames permissions); a record of 1941 to 1961 is some 700 kB.
  const MOST = 2000000000;
  function bytes(n) {
    const tenths = function (u) { return String(Math.round(n / u * 10) / 10); };
    return n >= 1e9 ? tenths(1e9) + ' GB' : n >= 1e6 ? tenths(1e6) + ' MB' : n >= 1e4 ? Math.round(n / 1e3) + ' kB' :
      n + ' bytes';
  }
  // A file picked, dropped or opened with the installed app, by its own name.
  // The run in progress goes on when it cannot be had.
  function readFile(file) {
    if (file.size > MOST) {
      message.textContent = 'cannot open ' + file.name + ': at ' + bytes(file.size) +
        ' it is larger than the page can hold in the browser\'s memory (' + bytes(MOST) +
        ' at most); the viewer for Windows or Linux opens it';
      return;
    }
    const reader = new FileReader();
    reader.onload = function () { load(new Uint8Array(reader.result), file.name); };
    reader.onerror = function () {
      message.textContent = 'cannot read ' + file.name + ' (' + bytes(file.size) + '): ' +
        (reader.error ? reader.error.message : 'the browser did not say why');
    };
    reader.readAsArrayBuffer(file);
  }

  // Hands one key to the program: its name and code as the browser gives
  // them; `ahead` when it came while the program was busy. True when the
  // program takes it (the key is then kept from the browser).
  function typeKey(key, code, mods, ahead) {
    // Straight to the export, not through ccall: while the program sleeps,
    // ccall would take this call for the sleeping one.
    if (!keyText) keyText = Module._malloc(2 * KEYTEXT);
    Module.stringToUTF8(key, keyText, KEYTEXT);
    Module.stringToUTF8(code || '', keyText + KEYTEXT, KEYTEXT);
    const n = Module._web_key(keyText, keyText + KEYTEXT, mods, ahead ? 1 : 0);
    if (n > 0 && !ahead) wake();
    return n > 0;
  }

  canvas.addEventListener('keydown', function (e) {
    if (e.isComposing || !ready) return;
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
                 (e.getModifierState && e.getModifierState('AltGraph') ? 8 : 0);
    // The browser holds keys typed while the program draws until it waits;
    // those typed while planned keys were typed wait their turn behind them.
    const ahead = e.timeStamp < waitingSince && !(routeSince >= 0 && e.timeStamp >= routeSince);
    if (typeKey(e.key, e.code, mods, ahead)) e.preventDefault();
  });

  // The surface's point under a point of the page.
  function surfacePoint(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((clientX - r.left) * 640 / r.width), Math.floor((clientY - r.top) * 480 / r.height)];
  }
  function typed(n) {
    if (n > 0) {
      routeSince = performance.now();
      wake();
    }
  }
  // A press and release of a mouse, a pen or a finger: a tap on a language,
  // a menu entry or a cell of the command bar chooses it; a sideways swipe
  // steps 23 days. The program sees only the keys they stand for.
  // A second finger makes it a pinch, the browser's zoom: nothing is typed
  // until every finger has left the picture.
  let down = null;
  const fingers = new Set();
  canvas.addEventListener('pointerdown', function (e) {
    if (e.pointerType === 'touch') fingers.add(e.pointerId);
    if (fingers.size > 1) { down = null; return; }
    if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
    e.preventDefault();
    canvas.focus({ preventScroll: true });
    down = surfacePoint(e.clientX, e.clientY);
  });
  function lifted(e) { fingers.delete(e.pointerId); }
  canvas.addEventListener('pointerup', function (e) {
    lifted(e);
    if (!e.isPrimary || !down) return;
    e.preventDefault();
    const at = down, up = surfacePoint(e.clientX, e.clientY);
    down = null;
    if (!ready || !running) return;
    typed(Module._web_pointer(at[0], at[1], up[0], up[1]));
  });
  canvas.addEventListener('pointercancel', function (e) { lifted(e); down = null; });
  // The wheel: a notch (or 100 pixels of a smooth wheel) steps 23 days.
  let wheelSum = 0;
  canvas.addEventListener('wheel', function (e) {
    e.preventDefault();
    if (!ready || !running) return;
    const unit = e.deltaMode === 1 ? 40 : e.deltaMode === 2 ? 800 : 1;
    wheelSum += e.deltaY * unit;
    let n = 0;
    while (Math.abs(wheelSum) >= 100 && n < 10) {
      typed(Module._web_wheel(wheelSum > 0 ? 1 : 0));
      wheelSum -= wheelSum > 0 ? 100 : -100;
      ++n;
    }
  }, { passive: false });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // Going to a day from where the program stands; a day that does not work
  // is said with the nearest that does, and nothing moves.
  function jumped(why) {
    message.textContent = why;
    body.dataset.jump = why || 'ok';
    if (!why) typed(1);
  }
  function jumpTo(date, screen) {
    if (!ready) return;
    const d = cString(date), s = cString(screen || '');
    const why = Module.UTF8ToString(Module._web_jump(d.at, s.at));
    Module._free(d.at);
    Module._free(s.at);
    jumped(why);
  }
  // The day the address asks for, at the first wait: its words go to the
  // program as they stand, read as the command line reads them.
  function openAsked() {
    const words = ADDRESS.map(function (w) { return params.has(w) ? cString(params.get(w)) : null; });
    let twice = 0;
    ADDRESS.forEach(function (w, k) { if (params.getAll(w).length > 1) twice |= 1 << k; });
    const args = [];
    words.forEach(function (c) { args.push(c ? c.at : 0, c ? c.length : -1); });
    const why = Module.UTF8ToString(Module._web_open.apply(null, args.concat([twice])));
    words.forEach(function (c) { if (c) Module._free(c.at); });
    jumped(why);
  }
  function goToField() {
    const date = document.getElementById('date').value;
    if (!date) {
      message.textContent = 'choose a day first';
      return;
    }
    jumpTo(date, document.getElementById('jumpscreen').value);
    if (body.dataset.jump === 'ok' && window.torvelinPage.closeMenu) window.torvelinPage.closeMenu();
    canvas.focus();
  }
  // Go, clicked or the Enter of the field (which clicks it), goes there
  // without submitting the form: a submission costs the browser a
  // millisecond or more of its own before the page hears of it.
  document.getElementById('go').addEventListener('click', function (e) {
    e.preventDefault();
    goToField();
  });
  document.getElementById('jump').addEventListener('submit', function (e) {
    e.preventDefault();
    goToField();
  });

  // A click beside the picture gives the keys back to it.
  stage.addEventListener('mousedown', function (e) {
    if (e.target === stage) {
      e.preventDefault();
      canvas.focus();
    }
  });

  const picker = document.getElementById('file');
  picker.addEventListener('change', function () {
    if (picker.files.length) readFile(picker.files[0]);
    picker.value = '';
    if (window.torvelinPage.closeMenu) window.torvelinPage.closeMenu();
  });
  document.addEventListener('dragover', function (e) { e.preventDefault(); body.classList.add('dragging'); });
  document.addEventListener('dragleave', function () { body.classList.remove('dragging'); });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    body.classList.remove('dragging');
    if (e.dataTransfer && e.dataTransfer.files.length) readFile(e.dataTransfer.files[0]);
  });
  document.getElementById('again').addEventListener('click', start);

  // The observation file: ?data=NAME, a file beside the page (a relative
  // path on this site, nothing else), else the bundled sample.
  const params = new URLSearchParams(location.search);
  const asked = params.get('data');
  function local(name) {
    if (/^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(name) || /^[\\/]/.test(name) || name.indexOf('\\') >= 0) return false;
    try { return new URL(name, location.href).origin === location.origin; } catch (e) { return false; }
  }
  const url = asked || FILE;
  // ?date=YYYY-MM-DD, with &screen=, &view=1|2 and &language=nl|en|de as
  // the viewer's command line takes --date and its words: the program opens
  // on that day, or the page says what is wrong with them.
  const ADDRESS = ['date', 'screen', 'view', 'language'];
  pendingJump = ADDRESS.some(function (w) { return params.has(w); });
  // A file picked or dropped while the page loads wins over it.
  // The one-file page (torvelin.html) carries the sample with it.
  const inline = window.TORVELIN_SAMPLE && asked === null ?
    Promise.resolve(Uint8Array.from(atob(window.TORVELIN_SAMPLE), function (c) { return c.charCodeAt(0); })) : null;
  const fetched = (inline || (asked !== null && !local(asked)
    ? Promise.reject(new Error('?data= takes the name of a file on this site, beside the page'))
    : asked !== null ? fetchData(url) : fetchSample())).then(function (bytes) {
      if (chosen) return;
      data = bytes;
      dataName = asked ? url : '';
    },
    function (e) {
      if (chosen) return;
      data = null;
      dataName = '';
      note = 'cannot fetch ' + (asked ? asked : url) + ': ' + e.message;
    });

  window.Module = {
    print: function (text) { console.log(text); },
    printErr: function (text) {
      stderr.push(text);
      message.textContent = (note ? note + '; ' : '') + stderr.join(' ');
      console.warn(text);
    },
    torvelinShow: show,
    torvelinBeep: beep,
    torvelinOpened: function (caption) { document.title = caption; },
    torvelinClosed: function () {},
    torvelinEnded: onEnded,
    torvelinWake: null,
    onRuntimeInitialized: function () {
      fetched.then(function () {
        ready = true;
        start();
      });
    },
  };
  // What page.js (the controls around the picture) may use.
  window.torvelinPage = {
    onFrame: null,
    // A key from an on-screen button: taken only while the program waits.
    key: function (key, code) {
      if (!ready || !running) return false;
      return typeKey(key, code, 0, !Module.torvelinWake);
    },
    readFile: readFile,
    // Runs the program afresh on these bytes, named `name` (a repaired copy).
    load: load,
    fileName: function () { return dataName || FILE; },
    data: function () { return data; },
  };
  canvas.focus();
})();
