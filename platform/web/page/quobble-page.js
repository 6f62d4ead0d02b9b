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
  const kScan = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
    PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
    F11: 133, F12: 134,
  };
  const kPlain = { Enter: 13, Backspace: 8, Escape: 27, Tab: 9 };
  // Alt with a key gives the PC's scan code of the key's place on the
  // keyboard, which KeyboardEvent.code names.
  const kAltScan = (function () {
    const table = { Minus: 130, Equal: 131, BracketLeft: 26, BracketRight: 27, Semicolon: 39,
                    Quote: 40, Backquote: 41, Backslash: 43, Comma: 51, Period: 52, Slash: 53,
                    Backspace: 14, Enter: 28, Tab: 165 };
    [['QWERTYUIOP', 16], ['ASDFGHJKL', 30], ['ZXCVBNM', 44]].forEach(function ([row, first]) {
      for (let i = 0; i < row.length; ++i) table['Key' + row[i]] = first + i;
    });
    for (let i = 0; i < 10; ++i) table['Digit' + '1234567890'[i]] = 120 + i;
    return table;
  })();
  function keyBytes(event) {
    if (event.isComposing || event.ctrlKey || event.metaKey) return null;
    if (event.altKey && !event.getModifierState('AltGraph')) {
      const scan = kAltScan[event.code];
      return scan ? [0, scan] : null;
    }
    if (event.key === 'Tab' && event.shiftKey) return [0, 15];
    if (event.key in kPlain) return [kPlain[event.key]];
    if (event.key in kScan) return [0, kScan[event.key]];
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
                  sentTotal: 0 };
  // The output plays once the worklet is there and the browser lets the
  // context run: a gesture of the user (a click, or a key other than Esc,
  // which browsers do not count as one) resumes it.
  function audioChanged() {
    if (audio.running || !audio.node || audio.context.state !== 'running') return;
    audio.running = true;
    soundHint.hidden = true;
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
          if (event.data.generation === audio.generation) audio.played = event.data.played;
        };
        audio.node.connect(audio.context.destination);
        audioChanged();
      }).catch(function (error) {
        console.warn('Kein Ton:', error);
      });
    }
    if (audio.context.state === 'suspended') audio.context.resume().then(audioChanged, function () {});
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
        // Kept: a view of the module's memory stays valid as that cannot grow.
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
      sleep: function (ms, onKey, wakeUp) {
        moduleSleeps();
        sleeper = { wakeUp: wakeUp, onKey: onKey, timer: null };
        if (onKey && keys.length > 0) {
          Promise.resolve().then(wake);
        } else if (ms >= 0) {
          sleeper.timer = setTimeout(wake, ms);
        }
      },
      audioRunning: function () { return audio.running; },
      audioBacklog: function () { return Math.max(0, audio.sent - audio.played); },
      audioSend: function (samples) {
        // Counted first: sending hands the samples' buffer over to the worklet.
        audio.sent += samples.length;
        audio.sentTotal += samples.length;
        audio.node.port.postMessage({ samples: samples }, [samples.buffer]);
      },
      audioFlush: function () {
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
        if (ms >= 0) {
          restartWaiter.timer = setTimeout(function () {
            const waiter = restartWaiter;
            restartWaiter = null;
            moduleWakes();
            waiter.wakeUp(0);
          }, ms);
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
