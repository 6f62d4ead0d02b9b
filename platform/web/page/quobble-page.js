// The page side of the web face: the canvas, the keyboard, the waits, the
// audio output, the end of the system, and the hook the browser tests read
// the console through (window.quobbleTest). The module (quobble.js) calls
// the functions of Module.face.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const soundHint = document.getElementById('sound-hint');
  const ended = document.getElementById('ended');
  const endedMessage = document.getElementById('ended-message');
  const restartButton = document.getElementById('restart');
  const kWidth = 640, kHeight = 400;

  // --- Measurements for the tests and the curious --------------------------
  const stats = {
    firstFrameMs: null,   // page load to the first picture on the canvas
    frames: 0,            // pictures put on the canvas
    moduleMs: 0,          // time spent running the module
    wakeUps: 0,           // times the module was woken
    program: '',          // the program that runs
    // Until the system ends: keys typed while the page loads wait for the
    // first program.
    running: true,
  };
  let awakeSince = null;
  let moduleReady = false;  // the module's functions may be called
  function moduleWakes() {
    awakeSince = performance.now();
    stats.wakeUps++;
  }
  function moduleSleeps() {
    if (awakeSince !== null) stats.moduleMs += performance.now() - awakeSince;
    awakeSince = null;
  }

  // --- Screen ----------------------------------------------------------------
  let picture = null;  // ImageData over the module's pixels
  function fitToWindow() {
    // Whole multiples of 640 x 400 device pixels that fit the window.
    const ratio = window.devicePixelRatio || 1;
    const spare = 4 * 24;  // the lines under the screen
    const scale = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / kWidth,
                                                  (window.innerHeight - spare) * ratio / kHeight)));
    canvas.style.width = (kWidth * scale / ratio) + 'px';
    canvas.style.height = (kHeight * scale / ratio) + 'px';
  }
  window.addEventListener('resize', fitToWindow);
  fitToWindow();

  // --- Keys --------------------------------------------------------------------
  // Whole keys as the PC's keyboard buffer holds them: one code page 437
  // byte, or 0 and a scan code.
  const keys = [];
  // The names of keys a browser gives, handed to the module's table of PC
  // keys (the one the terminal's key decoder reads): false for a name the
  // table cannot hold.
  function toModule(name) {
    if (!moduleReady || !/^[A-Za-z0-9]{2,31}$/.test(name)) return false;
    const at = Module._quobble_key_name();
    for (let i = 0; i < name.length; ++i) Module.HEAPU8[at + i] = name.charCodeAt(i);
    Module.HEAPU8[at + name.length] = 0;
    return true;
  }
  // Named keys (Enter, the cursor keys, the F keys ...): one code, or 0 and
  // a scan code.
  function namedKey(event) {
    if (!toModule(event.key)) return null;
    const code = Module._quobble_named_key(event.shiftKey ? 1 : 0);
    return code < 0 ? null : code < 256 ? [code] : [0, code - 256];
  }
  // Alt with a key gives the PC's scan code of the key's place on the
  // keyboard, which KeyboardEvent.code names.
  function altScan(code) {
    const scan = toModule(code) ? Module._quobble_alt_key() : -1;
    return scan < 0 ? undefined : scan;
  }
  function keyBytes(event) {
    if (event.isComposing || event.ctrlKey || event.metaKey) return null;
    if (event.altKey && !event.getModifierState('AltGraph')) {
      // Without an Alt code (a cursor key, an F key, a key the PC lacks) the
      // key itself, as from a terminal.
      const scan = altScan(event.code);
      if (scan) return [0, scan];
    }
    const named = namedKey(event);
    if (named) return named;
    // A printable character: its code page 437 code, if it has one.
    const chars = Array.from(event.key);
    if (chars.length !== 1 || !moduleReady) return null;
    const code = Module._quobble_key_code(chars[0].codePointAt(0));
    return code >= 0 ? [code] : null;
  }

  // --- Waits -------------------------------------------------------------------
  let sleeper = null;  // { wakeUp, timer, onKey }
  function wake() {
    if (!sleeper) return;
    const { wakeUp, timer } = sleeper;
    sleeper = null;
    clearTimeout(timer);
    moduleWakes();
    wakeUp();
  }

  // --- Sound -------------------------------------------------------------------
  const audio = { context: null, node: null, running: false, sent: 0, played: 0, generation: 0,
                  sentTotal: 0, clock: -1, clockSeenAt: 0, playedSeenAt: 0 };
  // An output that claims to run but whose clock or playing stands still
  // this long counts as stopped.
  const kStalledMs = 250;
  // The output plays once the worklet is there and the browser lets the
  // context run: a gesture of the user (a click, or a key other than Esc,
  // which browsers do not count as one) resumes it. The browser may suspend
  // or interrupt it again at any time, or it may stall; the module then goes
  // on silent, and the hint to click comes back.
  function audioPlays() {
    if (!audio.node || audio.context.state !== 'running') return false;
    const now = performance.now();
    if (audio.context.currentTime !== audio.clock) {
      audio.clock = audio.context.currentTime;
      audio.clockSeenAt = now;
    }
    const backlog = audio.sent - audio.played;
    return now - audio.clockSeenAt <= kStalledMs && (backlog <= 0 || now - audio.playedSeenAt <= kStalledMs);
  }
  function audioChanged() {
    audio.running = audioPlays();
    if (soundHint.hidden !== audio.running) soundHint.hidden = audio.running;
  }
  function startAudio() {
    if (!audio.context) {
      try {
        audio.context = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
      } catch (error) {
        audio.context = new AudioContext({ latencyHint: 'interactive' });
      }
      audio.context.onstatechange = audioChanged;
      audio.context.audioWorklet.addModule('sound-worklet.js').then(function () {
        audio.node = new AudioWorkletNode(audio.context, 'console-sound',
                                          { numberOfInputs: 0, outputChannelCount: [1] });
        audio.node.port.onmessage = function (event) {
          if (event.data.generation !== audio.generation) return;
          audio.played = event.data.played;
          audio.playedSeenAt = performance.now();
        };
        audio.node.connect(audio.context.destination);
        audioChanged();
      }).catch(function (error) {
        console.warn('Kein Ton:', error);
      });
    }
    if (audio.context.state !== 'running' && audio.context.state !== 'closed')
      audio.context.resume().then(audioChanged, function () {});
  }

  // --- Events ------------------------------------------------------------------
  window.addEventListener('keydown', function (event) {
    if (!stats.running) return;
    startAudio();
    const bytes = keyBytes(event);
    if (!bytes) return;
    // Kept from the browser: Backspace, Tab, the F keys, and every key the
    // console takes.
    event.preventDefault();
    keys.push(bytes);
    if (sleeper && sleeper.onKey) Promise.resolve().then(wake);
  });
  window.addEventListener('pointerdown', function () {
    if (stats.running) startAudio();
  });

  // Random draws the browser tests script for a program, by its name.
  const scriptedDraws = {};

  let restartWaiter = null;
  restartButton.addEventListener('click', function () {
    if (!restartWaiter) return;
    const waiter = restartWaiter;
    restartWaiter = null;
    clearTimeout(waiter.timer);
    ended.hidden = true;
    stats.running = true;
    keys.length = 0;
    moduleWakes();
    waiter.wakeUp(1);
  });

  // --- What the module calls -------------------------------------------------------
  window.Module = {
    face: {
      font: null,
      showPixels: function (pointer, x, y, width, height) {
        if (!picture) {
          picture = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, pointer,
                                                        kWidth * kHeight * 4), kWidth, kHeight);
        }
        context.putImageData(picture, 0, 0, x, y, width, height);
        stats.frames++;
        if (stats.firstFrameMs === null) stats.firstFrameMs = performance.now();
      },
      takeKeys: function (pointer, room) {
        let count = 0;
        while (keys.length > 0 && count + keys[0].length <= room) {
          const key = keys.shift();
          Module.HEAPU8.set(key, pointer + count);
          count += key.length;
        }
        return count;
      },
      // ms: the longest sleep, or null for none (until a key).
      sleep: function (ms, onKey, wakeUp) {
        moduleSleeps();
        sleeper = { wakeUp: wakeUp, onKey: onKey, timer: null };
        if (onKey && keys.length > 0) {
          Promise.resolve().then(wake);
        } else if (ms !== null) {
          sleeper.timer = setTimeout(wake, Math.max(0, ms));
        }
      },
      audioRunning: function () {
        audioChanged();
        return audio.running;
      },
      audioBacklog: function () { return Math.max(0, audio.sent - audio.played); },
      audioSend: function (samples) {
        // The output has had nothing to play: its playing is timed from now.
        if (audio.sent <= audio.played) audio.playedSeenAt = performance.now();
        // Counted first: sending hands the samples' buffer over to the worklet.
        audio.sent += samples.length;
        audio.sentTotal += samples.length;
        audio.node.port.postMessage({ samples: samples }, [samples.buffer]);
      },
      audioFlush: function () {
        if (!audio.node) return;
        audio.generation++;
        audio.sent = 0;
        audio.played = 0;
        audio.node.port.postMessage({ flush: audio.generation });
      },
      scriptedDraw: function () {
        const draws = scriptedDraws[stats.program];
        return draws && draws.length > 0 ? draws.shift() : NaN;
      },
      programStarted: function (name) {
        stats.program = name;
        stats.running = true;
      },
      waitForRestart: function (message, ms, wakeUp) {
        moduleSleeps();
        stats.running = false;
        stats.program = '';
        endedMessage.textContent = message ? message + ' ' : 'Das System ist beendet. ';
        ended.hidden = false;
        restartWaiter = { wakeUp: wakeUp, timer: null };
        if (ms !== null) {
          restartWaiter.timer = setTimeout(function () {
            const waiter = restartWaiter;
            restartWaiter = null;
            moduleWakes();
            waiter.wakeUp(0);
          }, Math.max(0, ms));
        }
      },
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    onAbort: function (what) {
      endedMessage.textContent = 'Abbruch: ' + what + ' ';
      ended.hidden = false;
    },
  };

  // --- The browser tests' view of the console ------------------------------------------
  window.quobbleTest = {
    stats: stats,
    // The next random draws of the named program (when it runs): the
    // platform's scripted draws, as the tests on the virtual face use them.
    scriptRandom: function (program, draws) { scriptedDraws[program] = draws.slice(); },
    // The bytes the page queues for a keydown event of the given properties.
    keyBytes: function (init) { return keyBytes(new KeyboardEvent('keydown', init)); },
    audio: function () {
      return { state: audio.context ? audio.context.state : 'none', running: audio.running,
               sent: audio.sent, played: audio.played, sentTotal: audio.sentTotal, backlog: Math.max(0, audio.sent - audio.played) };
    },
    // The cells of the screen the canvas shows: rows of text (UTF-8) and
    // their attributes, and the palette.
    screen: function () {
      const cells = moduleReady ? Module._quobble_shown_cells() : 0;
      if (!cells) return null;
      const heap = Module.HEAPU8;
      const rows = [], attrs = [];
      for (let row = 0; row < 25; ++row) {
        let text = '';
        const rowAttrs = [];
        for (let column = 0; column < 80; ++column) {
          const at = cells + 2 * (row * 80 + column);
          text += heap[at] === 0 ? ' ' : String.fromCodePoint(Module._quobble_glyph(heap[at]));
          rowAttrs.push(heap[at + 1]);
        }
        rows.push(text);
        attrs.push(rowAttrs);
      }
      const palette = Array.from(heap.subarray(Module._quobble_shown_palette(),
                                               Module._quobble_shown_palette() + 16));
      return { rows: rows, attrs: attrs, palette: palette };
    },
  };

  // --- Start: the font first, then the module --------------------------------------
  fetch('font.bin').then(function (response) {
    if (!response.ok) throw new Error('font.bin: ' + response.status);
    return response.arrayBuffer();
  }).then(function (bytes) {
    Module.face.font = new Uint8Array(bytes);
    Module.onRuntimeInitialized = function () {
      moduleReady = true;
      moduleWakes();
    };
    const script = document.createElement('script');
    script.src = 'quobble.js';
    document.body.appendChild(script);
  }).catch(function (error) {
    endedMessage.textContent = 'Die Seite lässt sich nicht laden: ' + error.message + ' ';
    ended.hidden = false;
  });
})();
