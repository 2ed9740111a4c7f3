// The page's start: the query string as the game's command line, the keys, the taps and the
// pad, the program's end and a new run in place; and the entry points the game calls
// (src/web/page_bridge.cpp calls window.TavlikPage).
'use strict';

const TavlikPage = (() => {
  const status = document.getElementById('status');
  const end = document.getElementById('end');
  const commandArguments = commandLine();
  // Whether --arrows is on, as the game read its command line.
  const arrows = () => ready && Module._tavlik_arrows() === 1;
  let exitStatus = null;
  let ready = false;

  function commandLine() {
    const query = TavlikSubmit.commandQuery(location.search.replace(/^\?/, ''));
    if (!query) return [];
    try {
      return [decodeURIComponent(query)];
    } catch {
      return [query];
    }
  }

  // The keys typed by touch or pad (the last 64), for the tests.
  const typedKept = [];
  function typeBytes(bytes) {
    if (!ready || exitStatus !== null) return;
    const array = Uint8Array.from(bytes, (c) => c.charCodeAt(0));
    Module.ccall('tavlik_type', null, ['array', 'number'], [array, array.length]);
    TavlikWaits.wake();
  }

  function onKey(event) {
    TavlikSound.start();
    if (TavlikKeys.browserKeeps(event) || exitStatus !== null || TavlikReplay.owns(event)) return;
    TavlikControls.keySeen(event);
    const bytes = TavlikKeys.keyBytes(event);
    event.preventDefault();
    if (bytes !== null) typeBytes(bytes);
  }

  // The game's settings for emscripten, fresh for every run.
  function moduleSettings() {
    const settings = {
      arguments: commandArguments.slice(),
      // A game's link: the game waits until its recording is unpacked, then replays it; a link
      // that cannot be read leaves one line and no game.
      preRun: [() => {
        if (!TavlikLinks.linked()) return;
        settings.addRunDependency('link');
        TavlikLinks.recordingOf(location.hash).then((recording) => {
          // The runtime holds this very array as the program's arguments.
          settings.arguments.splice(0, settings.arguments.length, '--replay', recording);
          settings.removeRunDependency('link');
        }, (error) => ended(1, 'Tavlik: nothing to replay: ' + error.message + '\n'));
      }],
      onRuntimeInitialized() {
        TavlikScreen.setGlyphs(Array.from({ length: 256 }, (_, code) => Module._tavlik_glyph(code)));
        ready = true;
      },
      printErr: (text) => console.warn(text),
    };
    return settings;
  }

  // The lines the program leaves, the hall of fame, and the button for another run.
  function ended(code, lines) {
    exitStatus = code;
    TavlikSound.close();
    status.textContent = (lines || '') + 'Tavlik has ended.';
    // A link refused before the game started leaves no table to read.
    document.getElementById('fame').textContent = ready ? Module.UTF8ToString(Module._tavlik_scores_text()) : '';
    TavlikRecordings.offer(end);
    TavlikSubmit.offer(end, TavlikRecordings.last());
    end.hidden = false;
    document.body.classList.add('ended');
    TavlikControls.changed();
  }

  // A run of the program: the game's script (web/page.html wraps it in TavlikGame) with fresh
  // settings, so that each run has a new instance of its WebAssembly and none of the last
  // run's state; the settings are the global Module, which the hooks read.
  function startRun() {
    Module = moduleSettings();
    TavlikGame(Module);
  }

  // Another run in this page, with the same command line.
  function playAgain() {
    end.hidden = true;
    document.body.classList.remove('ended');
    status.textContent = '';
    exitStatus = null;
    ready = false;
    TavlikSound.reset();
    startRun();
  }

  window.addEventListener('keydown', onKey);
  // Sound may start only from what counts as the user's own act in every engine: a key, a
  // click, the end of a tap (not the press of a pointer alone).
  window.addEventListener('click', TavlikSound.start);
  window.addEventListener('touchend', TavlikSound.start);
  document.getElementById('again').addEventListener('click', playAgain);
  TavlikSound.setNotice((text) => { status.textContent = text; });
  TavlikSound.setReady(() => ready && exitStatus === null);
  const typeOther = (bytes) => {
    if (typedKept.length === 64) typedKept.shift();
    typedKept.push(bytes);
    typeBytes(bytes);
  };
  TavlikControls.install({ type: typeOther, arrows });
  TavlikGamepad.install({ type: typeOther, arrows });
  TavlikReplay.install({ ready: () => ready && exitStatus === null });
  TavlikHooks.install({ ready: () => ready, exitStatus: () => exitStatus, typed: () => typedKept.slice() });
  TavlikScreen.layout();

  return {
    sleep: TavlikWaits.sleep,
    show(heap, at, columns) {
      TavlikScreen.show(heap, at, columns);
      TavlikControls.changed();
    },
    audioSamples: TavlikSound.samples,
    sound: TavlikSound.event,
    ended,
    startRun,
  };
})();

var Module;
TavlikPage.startRun();
