// The page's start: the query string as the game's command line, the key and tap events, and
// the entry points the game calls (src/web/page_bridge.cpp calls window.TavlikPage).
'use strict';

const TavlikPage = (() => {
  const status = document.getElementById('status');
  let exitStatus = null;
  let ready = false;

  function commandLine() {
    const query = location.search.replace(/^\?/, '');
    if (!query) return [];
    try {
      return [decodeURIComponent(query)];
    } catch {
      return [query];
    }
  }

  function typeBytes(bytes) {
    const array = Uint8Array.from(bytes, (c) => c.charCodeAt(0));
    Module.ccall('tavlik_type', null, ['array', 'number'], [array, array.length]);
    TavlikWaits.wake();
  }

  function onKey(event) {
    TavlikSound.start();
    if (TavlikKeys.browserKeeps(event) || exitStatus !== null) return;
    const bytes = TavlikKeys.keyBytes(event);
    event.preventDefault();
    if (bytes === null || !ready) return;
    typeBytes(bytes);
  }

  function ended(code, lines) {
    exitStatus = code;
    TavlikSound.close();
    status.textContent = (lines || '') + 'Tavlik has ended. Reload the page (F5) to play again.';
  }

  window.addEventListener('keydown', onKey);
  window.addEventListener('pointerdown', TavlikSound.start);
  window.addEventListener('resize', TavlikScreen.layout);
  TavlikSound.setNotice((text) => { status.textContent = text; });
  TavlikHooks.install({ ready: () => ready, exitStatus: () => exitStatus });
  TavlikScreen.layout();

  return {
    sleep: TavlikWaits.sleep,
    show: TavlikScreen.show,
    audioSamples: TavlikSound.samples,
    sound: TavlikSound.event,
    ended,
    module: {
      arguments: commandLine(),
      onRuntimeInitialized() {
        TavlikScreen.setGlyphs(Array.from({ length: 256 }, (_, code) => Module._tavlik_glyph(code)));
        ready = true;
      },
      printErr: (text) => console.warn(text),
    },
  };
})();

var Module = TavlikPage.module;
