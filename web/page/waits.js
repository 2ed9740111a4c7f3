// The game's waits, asleep in the page's event loop: a deadline, a key or the tab shown again
// ends one; a hidden tab holds the game until it is shown.
'use strict';

const TavlikWaits = (() => {
  let pendingWake = null;
  let wakeTimer = 0;

  function wake() {
    if (!pendingWake) return;
    if (wakeTimer) clearTimeout(wakeTimer);
    wakeTimer = 0;
    const resume = pendingWake;
    pendingWake = null;
    resume();
  }

  // A negative `milliseconds` is no deadline: only a key or the tab shown ends the wait.
  function sleep(milliseconds, resume) {
    pendingWake = resume;
    if (milliseconds >= 0) {
      wakeTimer = setTimeout(() => {
        wakeTimer = 0;
        if (!document.hidden) wake();
      }, Math.ceil(milliseconds));
    }
  }

  document.addEventListener('visibilitychange', () => { if (!document.hidden) wake(); });

  return { sleep, wake };
})();
