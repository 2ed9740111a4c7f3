// The page's audio output: a processor that runs the worklet's module (the game's note queue,
// sample clock and square voice) and counts samples on the audio context's frame clock. The
// game's side hands over its queue once ('begin') and then sends every start, entry and
// silence stamped with its tick ('event'); the module does each after its tick has run. After
// half a second with nothing to sound it says so ('idle'), and the page puts it to sleep.
const IDLE_SAMPLES = sampleRate / 2;

class TavlikVoice extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const module = new WebAssembly.Module(options.processorOptions.wasm);
    const imports = {};
    for (const wanted of WebAssembly.Module.imports(module)) {
      imports[wanted.module] = imports[wanted.module] || {};
      imports[wanted.module][wanted.name] = () => { throw new Error('voice module called ' + wanted.name); };
    }
    this.voice = new WebAssembly.Instance(module, imports).exports;
    this.originFrame = null;
    this.samplesDone = 0;
    this.announced = false;
    this.idleSamples = 0;
    this.port.onmessage = (message) => this.receive(message.data);
    const script = options.processorOptions.script;
    if (script) for (const message of script) this.receive(message);
  }

  receive(message) {
    if (message.type === 'begin') {
      if (message.queue) {
        const size = this.voice.voice_queue_size();
        new Uint8Array(this.voice.memory.buffer, this.voice.voice_queue(), size).set(message.queue.subarray(0, size));
      }
      this.voice.voice_begin(message.tick);
      this.originFrame = message.originFrame;
      this.samplesDone = 0;
      this.idleSamples = 0;
    } else if (message.type === 'event') {
      this.voice.voice_event(message.what, message.tick, message.kind, message.ticks, message.frequency);
    } else if (message.type === 'report') {
      this.port.postMessage({ type: 'report', late: this.voice.voice_late_events(), dropped: this.voice.voice_dropped_events() });
    }
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (!this.announced) {
      this.port.postMessage({ type: 'running' });
      this.announced = true;
    }
    out.fill(0);
    if (this.originFrame === null) return true;
    // Samples the module should have rendered by the end of this block, from its origin.
    let behind = currentFrame + out.length - this.originFrame - this.samplesDone;
    while (behind > out.length) {  // a stalled thread catches up on the same clock
      const skip = Math.min(behind - out.length, 8192);
      this.voice.voice_render(skip);
      this.samplesDone += skip;
      behind -= skip;
    }
    if (behind <= 0) return true;
    const at = this.voice.voice_render(behind);
    const samples = new Int16Array(this.voice.memory.buffer, at, behind);
    const offset = out.length - behind;
    for (let i = 0; i < behind; ++i) out[offset + i] = samples[i] / 32768;
    this.samplesDone += behind;
    this.idleSamples = this.voice.voice_idle() ? this.idleSamples + behind : 0;
    if (this.idleSamples >= IDLE_SAMPLES && this.idleSamples - behind < IDLE_SAMPLES) this.port.postMessage({ type: 'idle' });
    return true;
  }
}

registerProcessor('tavlik-voice', TavlikVoice);
