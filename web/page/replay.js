// A replay's controls (a game's link, a kept game, an opened file): the speed (1x is the game's
// own, with its sound; 2x, 4x and as fast as the page can are silent), pause and resume, and a
// seek bar over the game's polls, which jumps on simulated time (back: from the game's start).
// The bar shows only numbers the game gives; nothing of a recording reaches it.
'use strict';

const TavlikReplay = (() => {
  const bar = document.getElementById('replay');
  const seek = document.getElementById('replay-seek');
  const at = document.getElementById('replay-at');
  const pauseButton = document.getElementById('replay-pause');
  const speedButtons = [...bar.querySelectorAll('button[data-speed]')];
  const FIELDS = ['poll', 'lastPoll', 'gameMs', 'speed', 'paused', 'seeking', 'held'];
  let ready = () => false;
  let dragging = false;

  // The replay as the game has it, or null when the page plays none.
  function state() {
    if (!ready() || Module._tavlik_replay_state(0) < 0) return null;
    const values = FIELDS.map((_, field) => Module._tavlik_replay_state(field));
    const shown = Object.fromEntries(FIELDS.map((name, field) => [name, values[field]]));
    shown.paused = shown.paused === 1;
    shown.seeking = shown.seeking === 1;
    shown.held = shown.held === 1;
    return shown;
  }

  // Each control is taken at once: the game's wait is woken to see it.
  function told(call) {
    if (!ready() || Module._tavlik_replay_state(0) < 0) return;
    call();
    TavlikWaits.wake();
    show();
  }
  const setSpeed = (speed) => told(() => Module._tavlik_replay_speed(speed));
  const setPaused = (paused) => told(() => Module._tavlik_replay_pause(paused ? 1 : 0));
  const seekTo = (poll) => told(() => Module._tavlik_replay_seek(poll));

  function show() {
    const now = state();
    if (!now) return;
    seek.max = String(now.lastPoll);
    if (!dragging) seek.value = String(now.poll);
    at.textContent = `poll ${dragging ? seek.value : now.poll} of ${now.lastPoll}`;
    pauseButton.textContent = now.paused ? 'Resume' : 'Pause';
    pauseButton.setAttribute('aria-pressed', String(now.paused));
    for (const button of speedButtons) button.setAttribute('aria-pressed', String(Number(button.dataset.speed) === now.speed));
  }

  function everyFrame() {
    if (!bar.hidden) show();
    requestAnimationFrame(everyFrame);
  }

  function install(options) {
    ready = options.ready;
    if (!TavlikLinks.linked()) return;
    bar.hidden = false;
    document.body.classList.add('replaying');
    for (const button of speedButtons) button.addEventListener('click', () => setSpeed(Number(button.dataset.speed)));
    pauseButton.addEventListener('click', () => setPaused(pauseButton.getAttribute('aria-pressed') !== 'true'));
    // A drag shows where it would go, and jumps where it is let go (a jump back replays from the start).
    seek.addEventListener('input', () => { dragging = true; show(); });
    seek.addEventListener('change', () => {
      dragging = false;
      seekTo(Number(seek.value));
    });
    requestAnimationFrame(everyFrame);
  }

  // Whether a key event is the bar's own (its buttons and its slider take keys), not the game's.
  const owns = (event) => event.target instanceof Element && bar.contains(event.target);

  return { install, state, setSpeed, setPaused, seekTo, owns };
})();
