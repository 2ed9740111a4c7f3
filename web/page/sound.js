// The sound through Web Audio: the game's note player handed over to an AudioWorklet that
// runs the same note queue and voice, once a key or a tap allows it; it sleeps through
// silence. Until it runs, and without it, the game keeps its timing silently.
'use strict';

const TavlikSound = (() => {
  const SAMPLE_RATE = 48000;
  // How far ahead of the audio output the game's queue runs, and the event numbers, come from
  // the game's module, their one home (src/web/page_sound.h).
  const leadSamples = () => Module._tavlik_lead_samples();

  const fresh = () => ({ asked: false, live: false, asleep: false, closed: false, context: null, node: null, originFrame: 0, report: null });
  let audio = fresh();
  let say = () => {};
  let gameReady = () => false;
  // The events stamped so far, kept only where a test asked for them before the page loaded
  // (window.tavlikTest = { soundLog: true }): a player's tab keeps none.
  const SOUND_LOG_LIMIT = 20000;
  const soundLog = window.tavlikTest && window.tavlikTest.soundLog ? [] : null;

  function voiceWasm() {
    const text = document.getElementById('voice-wasm').textContent.trim();
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  }

  let workletUrl = null;
  function addWorklet(audioContext) {
    if (!workletUrl) {
      const source = document.getElementById('voice-worklet').textContent;
      // A data: address, as a page opened from the file system may not load a blob: one.
      workletUrl = 'data:text/javascript;base64,' + btoa(String.fromCharCode(...new TextEncoder().encode(source)));
    }
    return audioContext.audioWorklet.addModule(workletUrl);
  }

  // The output opens beside the game, and takes the player over once it runs.
  async function start() {
    if (audio.asked || !gameReady() || typeof AudioWorkletNode === 'undefined') return;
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
          if (message.data.type === 'idle') putToSleep();
          if (message.data.type === 'report' && audio.report) audio.report(message.data);
        };
      });
      // An output the browser stops (its device gone, say) plays no more ticks: the game must
      // not wait on them.
      audioContext.onstatechange = () => { if (audioContext.state !== 'running' && audio.live) fallBack(); };
      node.connect(audioContext.destination);
      // A browser with no audio output never runs the worklet, and may never resume the
      // context: say so, and wait on.
      const silentNotice = setTimeout(() => say('No audio output has started; the game plays on silently.'), 2000);
      await audioContext.resume();
      await running;
      clearTimeout(silentNotice);
      if (audio.closed) return;
      audio.context = audioContext;
      audio.node = node;
      handOver();
      say('');
    } catch (error) {
      console.warn('tavlik: no sound:', error);
      say('No sound in this browser; the game plays on silently.');
    }
  }

  // The output takes the player over from the tick it has reached, with a copy of its queue.
  function handOver() {
    audio.originFrame = Math.round(audio.context.currentTime * SAMPLE_RATE) + leadSamples();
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
  function putToSleep() {
    if (!audio.live || audio.closed || !Module._tavlik_sounds_nothing()) return;
    fallBack();
    audio.asleep = true;
    audio.context.suspend();
  }

  async function wakeUp() {
    audio.asleep = false;
    await audio.context.resume();
    if (!audio.closed && !audio.live) handOver();
  }

  function samples() {
    if (!audio.live) return -1;
    return Math.floor(audio.context.currentTime * SAMPLE_RATE) + leadSamples() - audio.originFrame;
  }

  function event(what, tick, kind, ticks, frequency) {
    const message = { type: 'event', what, tick, kind, ticks, frequency };
    if (soundLog && soundLog.length < SOUND_LOG_LIMIT) soundLog.push(message);
    if (audio.live) audio.node.port.postMessage(message);
    else if (audio.asleep && what === Module._tavlik_sound_event_start()) wakeUp();
  }

  // The program has ended: the output closes, and one that is still opening never takes over.
  function close() {
    audio.closed = true;
    if (audio.context) audio.context.close();
  }

  // Renders `script` (worklet messages) through the same worklet and module offline.
  async function renderOffline(script, length) {
    const offline = new OfflineAudioContext(1, length, SAMPLE_RATE);
    await addWorklet(offline);
    const node = new AudioWorkletNode(offline, 'tavlik-voice', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
      processorOptions: { wasm: voiceWasm(), script },
    });
    node.connect(offline.destination);
    const rendered = await offline.startRendering();
    return Array.from(rendered.getChannelData(0));
  }

  function report() {
    if (!audio.node) return Promise.resolve(null);
    return new Promise((resolve) => {
      audio.report = resolve;
      audio.node.port.postMessage({ type: 'report' });
    });
  }

  // 'none' before the first key or tap, 'live' while the output plays the ticks, 'asleep'
  // while it sleeps through silence.
  const state = () => (audio.live ? 'live' : audio.asleep ? 'asleep' : 'none');
  const log = () => (soundLog ? soundLog.slice() : null);

  return {
    start, samples, event, close, renderOffline, report, state, log,
    setNotice(notice) { say = notice; },
    setReady(isReady) { gameReady = isReady; },
    // A new run: the next key or tap opens the output again.
    reset() { audio = fresh(); },
  };
})();
