// The game's screen on the canvas: the cells the game presents, drawn at the next animation
// frame, only those that changed; the box shapes drawn, the text from the font; the blink.
// The canvas holds only the part of the screen that has shown something since the screen's
// width last changed (in play: the HUD, the maze and its name), as large as the view allows.
// Where the browser asks for reduced motion, a cell changes colour (the "G O T C H A" cycle)
// and blinks at most three times a second; the screen model is untouched.
'use strict';

const TavlikScreen = (() => {
  const ROWS = 25, MAX_COLUMNS = 80;
  const BLINK_MS = 267;  // the PC's blink: about 1.9 on-off cycles a second
  const CALM_MS = 334;   // reduced motion: at most three changes a second
  const PALETTE = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
                   '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];

  const canvas = document.getElementById('screen');
  const view = document.getElementById('view');
  const calm = window.matchMedia('(prefers-reduced-motion: reduce)');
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
  // The rows and columns drawn: what has shown something since the width last changed.
  let box = null;
  // Reduced motion: when each cell last changed colour as drawn, and a draw held back.
  const colourChanged = new Float64Array(ROWS * MAX_COLUMNS);
  let calmTimer = 0;

  // When the game presented a changed screen, and when the canvas was drawn (web/measure).
  const TIMES_KEPT = 4096;
  const presentTimes = [], drawTimes = [];
  const note = (times) => { if (times.length === TIMES_KEPT) times.shift(); times.push(performance.now()); };

  // The largest even cell height (device pixels) at which the box fits the view.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const shown = box || { top: 0, left: 0, rows: ROWS, columns: width };
    const fit = Math.min(view.clientWidth * width / (40 * shown.columns), view.clientHeight / shown.rows);
    cellHeight = Math.max(4, 2 * Math.floor(fit * ratio / 2));
    canvas.width = Math.round(shown.columns * cellHeight * 40 / width);
    canvas.height = shown.rows * cellHeight;
    canvas.style.width = canvas.width / ratio + 'px';
    canvas.style.height = canvas.height / ratio + 'px';
    // A canvas resized has its context reset: the font is set again here, once for every cell.
    context.font = Math.round(cellHeight * 0.8) + 'px monospace';
    textAdvance = context.measureText('M').width || cellHeight / 2;
    drawn = null;
    patterns.clear();
    requestDraw();
  }

  // Grows the box to hold every cell that shows something; a new width starts it again.
  function fitBox(widthChanged) {
    if (widthChanged) box = null;
    let top = ROWS, left = width, bottom = -1, right = -1;
    for (let row = 0; row < ROWS; ++row) {
      for (let column = 0; column < width; ++column) {
        const at = (row * width + column) * 2;
        const code = cells[at], attribute = cells[at + 1];
        const blank = (code === 0 || code === 32 || code === 255) && (attribute & 0x70) === 0;
        if (blank) continue;
        top = Math.min(top, row); bottom = Math.max(bottom, row);
        left = Math.min(left, column); right = Math.max(right, column);
      }
    }
    if (bottom < 0) {
      if (widthChanged) layout();
      return;
    }
    if (box) {
      top = Math.min(top, box.top); left = Math.min(left, box.left);
      bottom = Math.max(bottom, box.top + box.rows - 1); right = Math.max(right, box.left + box.columns - 1);
      if (top === box.top && left === box.left && bottom - top + 1 === box.rows && right - left + 1 === box.columns) return;
    }
    box = { top, left, rows: bottom - top + 1, columns: right - left + 1 };
    layout();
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
    const x = (column - box.left) * w, y = (row - box.top) * h;
    context.fillStyle = PALETTE[(attribute >> 4) & 7];
    context.fillRect(x, y, w, h);
    if ((attribute & 0x80) && !blinkOn) return;
    const colour = PALETTE[attribute & 15];
    const part = (left, top, right, bottom) => {
      context.fillStyle = colour;
      context.fillRect(x + Math.round(left * w), y + Math.round(top * h),
                       Math.max(1, Math.round((right - left) * w)), Math.max(1, Math.round((bottom - top) * h)));
    };
    switch (code) {
      case 0: case 32: case 255: return;
      case 219: part(0, 0, 1, 1); return;
      case 220: part(0, 0.5, 1, 1); return;
      case 223: part(0, 0, 1, 0.5); return;
      case 254: part(0.125, 0.3125, 0.875, 0.6875); return;
      case 249: part(0.375, 0.4375, 0.625, 0.5625); return;
      case 250: part(0.4375, 0.46875, 0.5625, 0.53125); return;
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
    if (!glyphs || !box) return;
    const now = performance.now();
    note(drawTimes);
    if (!drawn || drawn.width !== width) {
      drawn = { width, cells: new Int16Array(ROWS * MAX_COLUMNS * 2).fill(-1) };
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
    }
    let blinking = false;
    let heldUntil = 0;
    for (let row = box.top; row < box.top + box.rows; ++row) {
      for (let column = box.left; column < box.left + box.columns; ++column) {
        const at = (row * width + column) * 2;
        const code = cells[at], attribute = cells[at + 1];
        const blinks = (attribute & 0x80) !== 0;
        blinking = blinking || blinks;
        // What the cell shows: its code and attribute, and for a blinking one the phase.
        const shown = attribute | (blinks && !blinkOn ? 0x100 : 0);
        if (drawn.cells[at] === code && drawn.cells[at + 1] === shown) continue;
        if (calm.matches && drawn.cells[at] === code && (drawn.cells[at + 1] & 0x7f) !== (attribute & 0x7f)) {
          // A colour change alone, too soon after the last: drawn when its time comes.
          const due = colourChanged[at / 2] + CALM_MS;
          if (now < due) {
            heldUntil = heldUntil ? Math.min(heldUntil, due) : due;
            continue;
          }
          colourChanged[at / 2] = now;
        }
        drawCell(row, column, code, attribute);
        drawn.cells[at] = code;
        drawn.cells[at + 1] = shown;
      }
    }
    if (heldUntil && !calmTimer) {
      calmTimer = setTimeout(() => { calmTimer = 0; requestDraw(); }, heldUntil - now);
    }
    // The blink timer runs only while something blinks: an unchanging screen costs nothing.
    if (blinking && !blinkTimer) {
      blinkTimer = setInterval(() => { blinkOn = !blinkOn; requestDraw(); }, calm.matches ? CALM_MS : BLINK_MS);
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

  // The cells of a present: 25 rows of `columns` cells at `at` in the game's memory.
  function show(heap, at, columns) {
    note(presentTimes);
    cells.set(heap.subarray(at, at + ROWS * columns * 2));
    const widthChanged = columns !== width;
    width = columns;
    fitBox(widthChanged);
    requestDraw();
  }

  // The presented screen as one text of its printable ASCII (the rest as spaces, a newline
  // after each row): enough for the page to tell which screen is in view.
  function asciiText() {
    const codes = [];
    for (let row = 0; row < ROWS; ++row) {
      for (let column = 0; column < width; ++column) {
        const code = cells[(row * width + column) * 2];
        codes.push(code > 32 && code < 127 ? code : 32);
      }
      codes.push(10);
    }
    return String.fromCharCode(...codes);
  }

  // The code points of the 256 character codes, once the game can tell them.
  function setGlyphs(codePoints) {
    glyphs = codePoints;
    requestDraw();
  }

  // Whether anything but the background is drawn in cell (row, column), 1-based; false for a
  // cell outside the part drawn.
  function cellLit(row, column) {
    if (!box || row - 1 < box.top || row - 1 >= box.top + box.rows || column - 1 < box.left ||
        column - 1 >= box.left + box.columns) return false;
    const w = cellHeight * 40 / width;
    const pixels = context.getImageData(Math.round((column - 1 - box.left) * w), (row - 1 - box.top) * cellHeight,
                                        Math.round(w), cellHeight).data;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] || pixels[i + 1] || pixels[i + 2]) return true;
    return false;
  }

  // The attribute of cell (row, column), 1-based, as presented by the game, and as drawn
  // (with 0x100 for a blinking cell drawn in its off phase; -1 before the first draw).
  function cellAttribute(row, column) {
    const at = ((row - 1) * width + column - 1) * 2;
    return { presented: cells[at + 1], drawn: drawn ? drawn.cells[at + 1] : -1 };
  }

  // Where the drawn part of the screen is, in CSS pixels, and its cells'.
  function geometry() {
    const rect = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    return { left: rect.left, top: rect.top, width: rect.width, height: rect.height, box,
             cellWidth: cellHeight * 40 / width / ratio, cellHeight: cellHeight / ratio };
  }

  const frameTimes = () => ({ presents: presentTimes.slice(), draws: drawTimes.slice() });

  new ResizeObserver(layout).observe(view);
  calm.addEventListener('change', () => {
    clearInterval(blinkTimer);
    blinkTimer = 0;
    requestDraw();
  });

  return { ROWS, layout, show, setGlyphs, asciiText, cellLit, cellAttribute, geometry, frameTimes };
})();
