// What steers besides the keyboard, and the line that says how: on a touch screen (a coarse
// pointer) a swipe is one keypad key (8, 5, 4 or 6), the pad's buttons are the same four,
// and the buttons of the keys the screen in view takes (Space, Y, N, P; Esc apart) show; a tap
// on the help or the fatal report is the key they wait for. The help line names the keys (or
// the gestures) of the screen in view.
'use strict';

const TavlikControls = (() => {
  const SWIPE_PX = 24;  // CSS pixels a finger moves before a touch is a swipe
  const coarse = window.matchMedia('(pointer: coarse)');
  const help = document.getElementById('help');
  const buttons = [...document.querySelectorAll('#keys button')];
  let type = () => {};
  let arrows = () => false;
  let arrowSeen = false;
  let padName = '';
  let screen = 'none';
  let updatePending = false;
  let shownLine = null, shownOffer = false;

  // The screen in view, from what it shows.
  function screenInView() {
    const text = TavlikScreen.asciiText();
    if (text.includes('Play Again?')) return 'again';
    if (text.includes('<Press Space>') || text.includes('G O T C H A')) return 'gotcha';
    if (text.includes('Good Luck!') || text.includes('Hit any key')) return 'anykey';
    if (text.includes('Score')) return 'play';
    return 'none';
  }

  const WORDS = {
    keys: {
      play: () => (arrows() ? 'Arrow keys, WASD or hjkl steer; P pauses; Esc ends.'
                          : 'Keypad 8 4 6 5 steer (Num Lock on); any other key stops; Esc ends.'),
      gotcha: () => 'Space goes on.',
      again: () => 'Y plays again; N ends.',
      anykey: () => 'Any key goes on.',
      replay: () => 'A replay: no key steers; Esc ends it.',
    },
    touch: {
      play: () => 'Swipe on the maze, or press the pad, to steer' + (arrows() ? '; P pauses' : '') + '; Esc ends.',
      gotcha: () => 'Tap Space to go on.',
      again: () => 'Tap Y to play again, N to end.',
      anykey: () => 'Tap the screen to go on.',
      replay: () => 'A replay: nothing steers; Esc ends it.',
    },
    pad: {
      play: () => 'D-pad or stick steers' + (arrows() ? '; Start pauses' : '') + '; Back ends.',
      gotcha: () => 'A goes on.',
      again: () => 'A plays again; B ends.',
      anykey: () => 'A goes on.',
      replay: () => 'A replay: nothing steers; Back ends it.',
    },
  };

  function update() {
    updatePending = false;
    screen = screenInView();
    for (const button of buttons) {
      const wanted = button.dataset.screen;
      const hidden = !(wanted === screen || (wanted === 'pause' && arrows() && screen === 'play'));
      if (button.hidden !== hidden) button.hidden = hidden;
    }
    const words = padName ? WORDS.pad : coarse.matches ? WORDS.touch : WORDS.keys;
    // A replay takes no steering, whatever screen it shows.
    const replaying = document.body.classList.contains('replaying');
    const shown = replaying ? 'replay' : screen;
    const line = (shown in words ? words[shown]() : '') + (padName ? ' (' + padName + ')' : '');
    const offerArrows = arrowSeen && !arrows() && shown === 'play';
    // The DOM only when the words change: a present comes several times a second.
    if (line === shownLine && offerArrows === shownOffer) return;
    shownLine = line;
    shownOffer = offerArrows;
    help.textContent = line;
    if (offerArrows) {
      const link = document.createElement('a');
      link.href = '?--arrows' + location.search.replace(/^\?/, ' ').replace(/^ $/, '');
      link.textContent = 'Play with the arrow keys';
      help.append(' An arrow key stops the player here. ', link, '.');
    }
  }

  // At the next frame: a present may come every few milliseconds.
  function changed() {
    if (updatePending) return;
    updatePending = true;
    requestAnimationFrame(update);
  }

  // A key event seen by the page: an arrow key without --arrows is worth a word.
  function keySeen(event) {
    if (!arrows() && !arrowSeen && event.key.startsWith('Arrow')) {
      arrowSeen = true;
      changed();
    }
  }

  // A touch that moves far enough is one key, sent as it crosses the line; a touch that does
  // not is a tap.
  let touch = null;
  function onPointerDown(event) {
    if (event.pointerType === 'mouse' || event.target.closest('button, a, input, select')) return;
    touch = { id: event.pointerId, x: event.clientX, y: event.clientY, swiped: false };
  }
  function onPointerMove(event) {
    if (!touch || event.pointerId !== touch.id || touch.swiped) return;
    const dx = event.clientX - touch.x, dy = event.clientY - touch.y;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < SWIPE_PX) return;
    touch.swiped = true;
    type(Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? '6' : '4') : (dy > 0 ? '5' : '8'));
  }
  function onPointerUp(event) {
    if (!touch || event.pointerId !== touch.id) return;
    if (!touch.swiped && screen === 'anykey') type('\r');
    touch = null;
  }

  function onButton(event) {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    event.preventDefault();
    type(button.dataset.key);
  }

  function install(options) {
    type = options.type;
    arrows = options.arrows;
    window.addEventListener('pointerdown', onPointerDown);
    window.addEventListener('pointermove', onPointerMove);
    window.addEventListener('pointerup', onPointerUp);
    window.addEventListener('pointercancel', () => { touch = null; });
    for (const id of ['pad', 'keys', 'escape']) document.getElementById(id).addEventListener('pointerdown', onButton);
    // Nothing a finger does scrolls, zooms or selects: touch-action does it where it is
    // honoured; the rest is stopped here.
    for (const name of ['touchmove', 'gesturestart', 'dblclick', 'contextmenu', 'selectstart']) {
      // A link and a replay's seek bar keep what a finger does to them.
      document.addEventListener(name, (event) => {
        if (event.target.tagName !== 'A' && event.target.tagName !== 'INPUT') event.preventDefault();
      }, { passive: false });
    }
    coarse.addEventListener('change', changed);
  }

  return {
    install, changed, keySeen,
    screenInView: () => screen,
    setPad(name) { padName = name; changed(); },
  };
})();
