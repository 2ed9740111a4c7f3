// The page's side of the game: draws the screen the game presents, turns key events into the
// bytes an xterm sends (the game decodes them with the terminal's own decoder), lets the
// game's waits sleep in the event loop, and plays the sound through Web Audio once a key or
// a click allows it. window.tavlik offers what the tests read.
'use strict';

const TavlikPage = (() => {
  const ROWS = 25, MAX_COLUMNS = 80;
  const SAMPLE_RATE = 48000;
  const BLINK_MS = 267;  // the PC's blink: about 1.9 on-off cycles a second
  const PALETTE = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
                   '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];

  const canvas = document.getElementById('screen');
  const status = document.getElementById('status');
  const context = canvas.getContext('2d', { alpha: false, willReadFrequently: false });

  // The screen as last presented (code and attribute, 2 bytes a cell), and as drawn (code, and
  // the attribute with the blink phase).
  const cells = new Uint8Array(ROWS * MAX_COLUMNS * 2);
  let width = 80;
  let drawn = null;
  let cellHeight = 0;
  let textAdvance = 0;  // of a glyph in the canvas's font, which layout() sets
  let drawPending = false;
  let blinkOn = true;
  let blinkTimer = 0;
  let glyphs = null;
  const patterns = new Map();

  let pendingWake = null;
  let wakeTimer = 0;
  let exitStatus = null;

  // When the game presented a changed screen, and when the canvas was drawn (web/measure).
  const TIMES_KEPT = 4096;
  const presentTimes = [], drawTimes = [];
  const note = (times) => { if (times.length === TIMES_KEPT) times.shift(); times.push(performance.now()); };

  const soundLog = [];
  const SOUND_LOG_LIMIT = 20000;
  const audio = { asked: false, live: false, asleep: false, context: null, node: null, originFrame: 0, report: null };

  // ---- drawing ----

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.min(window.innerWidth / 40, (window.innerHeight - 40) / ROWS);
    cellHeight = Math.max(4, 2 * Math.floor(fit * ratio / 2));
    canvas.width = 40 * cellHeight;
    canvas.height = ROWS * cellHeight;
    canvas.style.width = canvas.width / ratio + 'px';
    canvas.style.height = canvas.height / ratio + 'px';
    // A canvas resized has its context reset: the font is set again here, once for every cell.
    context.font = Math.round(cellHeight * 0.8) + 'px monospace';
    textAdvance = context.measureText('M').width || cellHeight / 2;
    drawn = null;
    patterns.clear();
    requestDraw();
  }

  function shadePattern(code, colour, grain) {
    const key = code + colour;
    if (patterns.has(key)) return patterns.get(key);
    const tile = document.createElement('canvas');
    tile.width = tile.height = 2 * grain;
    const g = tile.getContext('2d');
    g.fillStyle = colour;
    // Light, medium and dark shade: one, two or three of the tile's four squares lit.
    const lit = { 176: [[0, 0]], 177: [[0, 0], [1, 1]], 178: [[0, 0], [1, 1], [1, 0]] }[code];
    for (const [x, y] of lit) g.fillRect(x * grain, y * grain, grain, grain);
    const pattern = context.createPattern(tile, 'repeat');
    patterns.set(key, pattern);
    return pattern;
  }

  // One cell; the box shapes are drawn, so the maze looks the same whatever fonts there are.
  function drawCell(row, column, code, attribute) {
    const w = cellHeight * 40 / width, h = cellHeight;
    const x = column * w, y = row * h;
    context.fillStyle = PALETTE[(attribute >> 4) & 7];
    context.fillRect(x, y, w, h);
    if ((attribute & 0x80) && !blinkOn) return;
    const colour = PALETTE[attribute & 15];
    const box = (left, top, right, bottom) => {
      context.fillStyle = colour;
      context.fillRect(x + Math.round(left * w), y + Math.round(top * h),
                       Math.max(1, Math.round((right - left) * w)), Math.max(1, Math.round((bottom - top) * h)));
    };
    switch (code) {
      case 0: case 32: case 255: return;
      case 219: box(0, 0, 1, 1); return;
      case 220: box(0, 0.5, 1, 1); return;
      case 223: box(0, 0, 1, 0.5); return;
      case 254: box(0.125, 0.3125, 0.875, 0.6875); return;
      case 249: box(0.375, 0.4375, 0.625, 0.5625); return;
      case 250: box(0.4375, 0.46875, 0.5625, 0.53125); return;
      case 176: case 177: case 178:
        context.fillStyle = shadePattern(code, colour, Math.max(1, Math.round(h / 16)));
        context.fillRect(x, y, w, h);
        return;
    }
    // Text: the font's glyph, stretched to the cell as the PC's 40-column mode doubled it.
    context.save();
    context.setTransform(0.9 * w / textAdvance, 0, 0, 1, x + w / 2, y + h * 0.55);
    context.fillStyle = colour;
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    context.fillText(String.fromCodePoint(glyphs[code]), 0, 0);
    context.restore();
  }

  function draw() {
    drawPending = false;
    if (!glyphs) return;
    note(drawTimes);
    if (!drawn || drawn.width !== width) {
      drawn = { width, cells: new Int16Array(ROWS * MAX_COLUMNS * 2).fill(-1) };
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
    }
    let blinking = false;
    for (let row = 0; row < ROWS; ++row) {
      for (let column = 0; column < width; ++column) {
        const at = (row * width + column) * 2;
        const code = cells[at], attribute = cells[at + 1];
        const blinks = (attribute & 0x80) !== 0;
        blinking = blinking || blinks;
        // What the cell shows: its code and attribute, and for a blinking one the phase.
        const shown = attribute | (blinks && !blinkOn ? 0x100 : 0);
        if (drawn.cells[at] === code && drawn.cells[at + 1] === shown) continue;
        drawCell(row, column, code, attribute);
        drawn.cells[at] = code;
        drawn.cells[at + 1] = shown;
      }
    }
    // The blink timer runs only while something blinks: an unchanging screen costs nothing.
    if (blinking && !blinkTimer) {
      blinkTimer = setInterval(() => { blinkOn = !blinkOn; requestDraw(); }, BLINK_MS);
    } else if (!blinking && blinkTimer) {
      clearInterval(blinkTimer);
      blinkTimer = 0;
      blinkOn = true;
    }
  }

  function requestDraw() {
    if (drawPending) return;
    drawPending = true;
    requestAnimationFrame(draw);
  }

  // ---- keys ----

  const CURSOR = { ArrowUp: 'A', ArrowDown: 'B', ArrowRight: 'C', ArrowLeft: 'D', Clear: 'E', Home: 'H', End: 'F' };
  const SS3 = { F1: 'P', F2: 'Q', F3: 'R', F4: 'S' };
  const TILDE = { Insert: 2, Delete: 3, PageUp: 5, PageDown: 6, F5: 15, F6: 17, F7: 18, F8: 19, F9: 20, F10: 21, F11: 23, F12: 24 };

  // The bytes xterm sends for a key event, as a string of byte values; null for none.
  function keyBytes(event) {
    const key = event.key;
    const modifiers = 1 + (event.shiftKey ? 1 : 0) + (event.altKey ? 2 : 0) + (event.ctrlKey ? 4 : 0);
    const modified = modifiers > 1 ? '1;' + modifiers : '';
    if (key in CURSOR) return modified ? '\x1b[' + modified + CURSOR[key] : '\x1b[' + CURSOR[key];
    if (key in SS3) return modified ? '\x1b[' + modified + SS3[key] : '\x1bO' + SS3[key];
    if (key in TILDE) return '\x1b[' + TILDE[key] + (modified ? ';' + modifiers : '') + '~';
    switch (key) {
      case 'Escape': return '\x1b';
      case 'Enter': return '\r';
      case 'Backspace': return '\x7f';
      case 'Tab': return event.shiftKey ? '\x1b[Z' : '\t';
    }
    if ([...key].length !== 1) return null;  // a modifier alone, a dead key, ...
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if (event.ctrlKey && !event.altKey && !altGraph) {
      if (key === ' ' || key === '2') return '\x00';
      const code = key.toUpperCase().charCodeAt(0);
      return code >= 64 && code <= 95 ? String.fromCharCode(code - 64) : null;
    }
    const utf8 = unescape(encodeURIComponent(key));
    return event.altKey && !altGraph ? '\x1b' + utf8 : utf8;
  }

  // Keys the browser keeps: reloading, full screen, its tools.
  function browserKeeps(event) {
    return event.metaKey || ['F5', 'F11', 'F12'].includes(event.key) || (event.ctrlKey && 'rRwWtTnNlL'.includes(event.key));
  }

  function onKey(event) {
    startAudio();
    if (browserKeeps(event) || exitStatus !== null) return;
    const bytes = keyBytes(event);
    event.preventDefault();
    if (bytes === null) return;
    typeBytes(bytes);
  }

  function typeBytes(bytes) {
    const array = Uint8Array.from(bytes, (c) => c.charCodeAt(0));
    Module.ccall('tavlik_type', null, ['array', 'number'], [array, array.length]);
    wake();
  }

  // ---- waits ----

  function wake() {
    if (!pendingWake) return;
    if (wakeTimer) clearTimeout(wakeTimer);
    wakeTimer = 0;
    const resume = pendingWake;
    pendingWake = null;
    resume();
  }

  function sleep(milliseconds, resume) {
    pendingWake = resume;
    if (milliseconds >= 0) {
      wakeTimer = setTimeout(() => {
        wakeTimer = 0;
        if (!document.hidden) wake();  // a hidden tab holds the game until it is shown
      }, Math.ceil(milliseconds));
    }
  }

  // ---- sound ----

  function voiceWasm() {
    const text = document.getElementById('voice-wasm').textContent.trim();
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  }

  let workletUrl = null;
  function addWorklet(audioContext) {
    if (!workletUrl) {
      const source = document.getElementById('voice-worklet').textContent;
      // A data: address, as a page opened from the file system may not load a blob: one.
      workletUrl = 'data:text/javascript;base64,' + btoa(unescape(encodeURIComponent(source)));
    }
    return audioContext.audioWorklet.addModule(workletUrl);
  }

  // At the first key or click: the output opens beside the game, and takes the player over
  // once it runs; until then, and without it, the game keeps its timing silently.
  async function startAudio() {
    if (audio.asked || typeof AudioWorkletNode === 'undefined') return;
    audio.asked = true;
    try {
      const audioContext = new AudioContext({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
      await addWorklet(audioContext);
      const node = new AudioWorkletNode(audioContext, 'tavlik-voice', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
        processorOptions: { wasm: voiceWasm() },
      });
      const running = new Promise((resolve) => {
        node.port.onmessage = (message) => {
          if (message.data.type === 'running') resolve();
          if (message.data.type === 'idle') putAudioToSleep();
          if (message.data.type === 'report' && audio.report) audio.report(message.data);
        };
      });
      // An output the browser stops (its device gone, say) plays no more ticks: the game must
      // not wait on them.
      audioContext.onstatechange = () => { if (audioContext.state !== 'running' && audio.live) fallBack(); };
      node.connect(audioContext.destination);
      await audioContext.resume();
      // A browser with no audio output never runs the worklet: say so, and wait on.
      const silentNotice = setTimeout(() => { status.textContent = 'No audio output has started; the game plays on silently.'; }, 2000);
      await running;
      clearTimeout(silentNotice);
      if (exitStatus !== null) return;
      audio.context = audioContext;
      audio.node = node;
      handOver();
      status.textContent = '';
    } catch (error) {
      console.warn('tavlik: no sound:', error);
      status.textContent = 'No sound in this browser; the game plays on silently.';
    }
  }

  // The output takes the player over from the tick it has reached, with a copy of its queue.
  function handOver() {
    audio.originFrame = Math.round(audio.context.currentTime * SAMPLE_RATE) + Module._tavlik_lead_samples();
    const at = Module._tavlik_hand_over();
    const queue = Module.HEAPU8.slice(at, at + Module._tavlik_queue_size());
    audio.node.port.postMessage({ type: 'begin', queue, tick: Module._tavlik_hand_over_tick(), originFrame: audio.originFrame });
    audio.live = true;
  }

  // The steady clock takes the ticks back from where the output has played them to.
  function fallBack() {
    Module._tavlik_fall_back();
    audio.live = false;
  }

  // A running audio output costs a few per cent of a core even when silent: while nothing
  // sounds it sleeps, the steady clock keeps the ticks, and the next start wakes it. The
  // worklet's word may be stale: a start sent after it keeps the output awake.
  function putAudioToSleep() {
    if (!audio.live || exitStatus !== null || !Module._tavlik_sounds_nothing()) return;
    fallBack();
    audio.asleep = true;
    audio.context.suspend();
  }

  async function wakeAudio() {
    audio.asleep = false;
    await audio.context.resume();
    if (exitStatus === null && !audio.live) handOver();
  }

  function audioSamples() {
    if (!audio.live) return -1;
    return Math.floor(audio.context.currentTime * SAMPLE_RATE) + Module._tavlik_lead_samples() - audio.originFrame;
  }

  // The lead and the event numbers come from the game's module (src/web/page_sound.h).
  function sound(what, tick, kind, ticks, frequency) {
    const event = { type: 'event', what, tick, kind, ticks, frequency };
    if (soundLog.length < SOUND_LOG_LIMIT) soundLog.push(event);
    if (audio.live) audio.node.port.postMessage(event);
    else if (audio.asleep && what === Module._tavlik_sound_event_start()) wakeAudio();
  }

  // Renders `script` (worklet messages) through the same worklet and module offline.
  async function renderOffline(script, samples) {
    const offline = new OfflineAudioContext(1, samples, SAMPLE_RATE);
    await addWorklet(offline);
    const node = new AudioWorkletNode(offline, 'tavlik-voice', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
      processorOptions: { wasm: voiceWasm(), script },
    });
    node.connect(offline.destination);
    const rendered = await offline.startRendering();
    return Array.from(rendered.getChannelData(0));
  }

  function audioReport() {
    if (!audio.node) return Promise.resolve(null);
    return new Promise((resolve) => {
      audio.report = resolve;
      audio.node.port.postMessage({ type: 'report' });
    });
  }

  // ---- the program's end ----

  function ended(code, lines) {
    exitStatus = code;
    if (audio.context) audio.context.close();
    status.textContent = (lines || '') + 'Tavlik has ended. Reload the page (F5) to play again.';
  }

  // ---- start ----

  function commandLine() {
    const query = location.search.replace(/^\?/, '');
    if (!query) return [];
    try {
      return [decodeURIComponent(query)];
    } catch (error) {
      return [query];
    }
  }

  window.addEventListener('keydown', onKey);
  window.addEventListener('pointerdown', startAudio);
  window.addEventListener('resize', layout);
  document.addEventListener('visibilitychange', () => { if (!document.hidden) wake(); });

  window.tavlik = {
    screenText() {
      return Module.UTF8ToString(Module._tavlik_screen_text()).split('\n').slice(0, ROWS);
    },
    exitStatus() { return exitStatus; },
    polls() { return Module._tavlik_polls(); },
    // The sound events the game has stamped so far (at most the first 20,000).
    soundLog() { return soundLog.slice(); },
    // 'none' before the first key or click, 'live' while the output plays the ticks, 'asleep'
    // while it sleeps through silence.
    audioState() { return audio.live ? 'live' : audio.asleep ? 'asleep' : 'none'; },
    frameTimes() { return { presents: presentTimes.slice(), draws: drawTimes.slice() }; },
    audioReport,
    renderOffline,
    // Whether anything but the background is drawn in cell (row, column), 1-based.
    cellLit(row, column) {
      const w = cellHeight * 40 / width;
      const pixels = context.getImageData(Math.round((column - 1) * w), (row - 1) * cellHeight,
                                          Math.round(w), cellHeight).data;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i] || pixels[i + 1] || pixels[i + 2]) return true;
      return false;
    },
  };

  layout();
  return {
    sleep, show(heap, at, columns) {
      note(presentTimes);
      cells.set(heap.subarray(at, at + ROWS * columns * 2));
      width = columns;
      requestDraw();
    },
    audioSamples, sound, ended,
    module: {
      arguments: commandLine(),
      onRuntimeInitialized() {
        glyphs = Array.from({ length: 256 }, (_, code) => Module._tavlik_glyph(code));
        requestDraw();
      },
      printErr: (text) => console.warn(text),
    },
  };
})();

var Module = TavlikPage.module;
