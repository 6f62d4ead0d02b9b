// The audio output of the console's sound: plays the samples the module
// sends (48 000 a second, mono) back to back, silence when none are there,
// and says how many it has played.
class ConsoleSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];     // Float32Arrays waiting to play
    this.offset = 0;      // position inside blocks[0], in source samples
    this.played = 0;      // source samples played since the last flush
    this.generation = 0;  // counts flushes, so that late reports are told apart
    this.step = 48000 / sampleRate;  // source samples per output sample
    this.sinceReport = 0;
    this.port.onmessage = (event) => {
      const message = event.data;
      if (message.samples) {
        this.blocks.push(message.samples);
      } else if (message.flush) {
        this.blocks = [];
        this.offset = 0;
        this.played = 0;
        this.generation = message.flush;
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const before = this.played;
    for (let i = 0; i < out.length; ++i) {
      let value = 0;
      while (this.blocks.length > 0 && this.offset >= this.blocks[0].length) {
        this.offset -= this.blocks[0].length;
        this.blocks.shift();
      }
      if (this.blocks.length > 0) {
        value = this.blocks[0][Math.floor(this.offset)];
        this.offset += this.step;
        this.played += this.step;
      }
      out[i] = value;
    }
    while (this.blocks.length > 0 && this.offset >= this.blocks[0].length) {
      this.offset -= this.blocks[0].length;
      this.blocks.shift();
    }
    for (let channel = 1; channel < outputs[0].length; ++channel) outputs[0][channel].set(out);
    // Reports go out every few blocks while sound plays, and once when it
    // has run out.
    if (this.played !== before) {
      if (++this.sinceReport >= 4 || this.blocks.length === 0) {
        this.sinceReport = 0;
        this.port.postMessage({ played: Math.floor(this.played), generation: this.generation });
      }
    }
    return true;
  }
}

registerProcessor('console-sound', ConsoleSound);
