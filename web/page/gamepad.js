// A gamepad of the standard mapping: the d-pad and the left stick steer (one key for each new
// direction), A is Space at "G O T C H A" and Y at "Play Again?" (and the key the help waits
// for), B is N, Start is P where the pause is on, Back is Esc. Polled at each animation frame
// while a pad is plugged in; nothing runs without one.
'use strict';

const TavlikGamepad = (() => {
  const A = 0, B = 1, BACK = 8, START = 9, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;
  const STICK = 0.5;  // how far the stick leans before it steers
  let type = () => {};
  let arrows = () => false;
  let polling = false;
  let held = new Set();
  let direction = null;

  function padInUse() {
    return [...(navigator.getGamepads ? navigator.getGamepads() : [])].find((pad) => pad && pad.connected) || null;
  }

  // Which way the d-pad or the stick points, as a keypad digit; null for none.
  function pointing(pad) {
    const pressed = (index) => pad.buttons[index] && pad.buttons[index].pressed;
    if (pressed(UP)) return '8';
    if (pressed(DOWN)) return '5';
    if (pressed(LEFT)) return '4';
    if (pressed(RIGHT)) return '6';
    const [x = 0, y = 0] = pad.axes;
    if (Math.max(Math.abs(x), Math.abs(y)) < STICK) return null;
    return Math.abs(x) > Math.abs(y) ? (x > 0 ? '6' : '4') : (y > 0 ? '5' : '8');
  }

  function buttonKey(index) {
    const screen = TavlikControls.screenInView();
    if (index === A) return screen === 'gotcha' ? ' ' : screen === 'again' ? 'y' : screen === 'anykey' ? '\r' : null;
    if (index === B) return screen === 'again' ? 'n' : null;
    if (index === START) return arrows() && screen === 'play' ? 'p' : null;
    if (index === BACK) return '\x1b';
    return null;
  }

  function poll() {
    const pad = padInUse();
    if (!pad) {
      polling = false;
      return;
    }
    const now = pointing(pad);
    if (now !== null && now !== direction) type(now);
    direction = now;
    const down = new Set();
    for (const index of [A, B, BACK, START]) {
      if (!(pad.buttons[index] && pad.buttons[index].pressed)) continue;
      down.add(index);
      const key = held.has(index) ? null : buttonKey(index);
      if (key !== null) type(key);
    }
    held = down;
    requestAnimationFrame(poll);
  }

  function plugged() {
    const pad = padInUse();
    TavlikControls.setPad(pad ? 'pad: ' + pad.id.split('(')[0].trim() : '');
    if (pad && !polling) {
      polling = true;
      requestAnimationFrame(poll);
    }
  }

  function install(options) {
    type = options.type;
    arrows = options.arrows;
    window.addEventListener('gamepadconnected', plugged);
    window.addEventListener('gamepaddisconnected', plugged);
  }

  return { install };
})();
