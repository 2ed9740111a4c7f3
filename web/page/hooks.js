// window.tavlik: what the tests and web/measure read of the page. Until the game's
// WebAssembly is ready, the answers that need it are null ("not ready"), never an exception.
'use strict';

const TavlikHooks = (() => {
  function install(page) {
    const ready = () => page.ready();
    window.tavlik = {
      ready,
      // The screen's rows as text, or null before the game is ready.
      screenText() {
        if (!ready()) return null;
        return Module.UTF8ToString(Module._tavlik_screen_text()).split('\n').slice(0, TavlikScreen.ROWS);
      },
      exitStatus: () => page.exitStatus(),
      // The keys that touch and the pad have typed, the last 64, as byte strings.
      typed: () => page.typed(),
      polls: () => (ready() ? Module._tavlik_polls() : null),
      // A replay's poll, last poll, game time (ms), speed (0: fastest), paused (asked), held
      // (paused at a poll) and seeking; null when the page plays none.
      replay: TavlikReplay.state,
      // The sound events stamped so far (at most the first 20,000), or null where no test
      // asked for them before the page loaded.
      soundLog: TavlikSound.log,
      audioState: TavlikSound.state,
      audioReport: TavlikSound.report,
      renderOffline: TavlikSound.renderOffline,
      frameTimes: TavlikScreen.frameTimes,
      cellLit: TavlikScreen.cellLit,
      cellAttribute: TavlikScreen.cellAttribute,
      // Where the drawn part of the screen is on the page, and its cells' size (CSS pixels).
      geometry: TavlikScreen.geometry,
      // The screen in view as the controls see it: play, gotcha, again, anykey or none.
      screenInView: () => TavlikControls.screenInView(),
    };
  }

  return { install };
})();
