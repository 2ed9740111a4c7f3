// Key events as the bytes an xterm sends for them (the game decodes them with the terminal's
// own decoder), and the keys the browser keeps for itself.
'use strict';

const TavlikKeys = (() => {
  const CURSOR = { ArrowUp: 'A', ArrowDown: 'B', ArrowRight: 'C', ArrowLeft: 'D', Clear: 'E', Home: 'H', End: 'F' };
  const SS3 = { F1: 'P', F2: 'Q', F3: 'R', F4: 'S' };
  const TILDE = { Insert: 2, Delete: 3, PageUp: 5, PageDown: 6, F5: 15, F6: 17, F7: 18, F8: 19, F9: 20, F10: 21, F11: 23, F12: 24 };
  const encoder = new TextEncoder();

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
    const utf8 = String.fromCharCode(...encoder.encode(key));
    return event.altKey && !altGraph ? '\x1b' + utf8 : utf8;
  }

  // Keys the browser keeps: reloading, full screen, its tools.
  function browserKeeps(event) {
    return event.metaKey || ['F5', 'F11', 'F12'].includes(event.key) || (event.ctrlKey && 'rRwWtTnNlL'.includes(event.key));
  }

  return { keyBytes, browserKeeps };
})();
