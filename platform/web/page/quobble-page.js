// The page side of the web face: the canvas, the keyboard, the waits, the
// audio output, the end of the system, and the hook the browser tests read
// the console through (window.quobbleTest). The module (quobble.js) calls
// the functions of Module.face.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const pictureBox = document.getElementById('picture');
  const typing = document.getElementById('typing');
  const softKeys = document.getElementById('soft-keys');
  const loading = document.getElementById('loading');
  const fullscreenButton = document.getElementById('fullscreen');
  const soundHint = document.getElementById('sound-hint');
  const ended = document.getElementById('ended');
  const endedMessage = document.getElementById('ended-message');
  const restartButton = document.getElementById('restart');
  const kWidth = 640, kHeight = 400;
  // The files, when the page is one file of its own (quobble.html): the
  // module and the font in base64, the scripts as text.
  const inline = window.quobbleInline || null;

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
  // The module's picture at 640 x 400; the canvas shows it enlarged.
  const source = document.createElement('canvas');
  source.width = kWidth;
  source.height = kHeight;
  const sourceContext = source.getContext('2d', { alpha: false });
  // Sharp-bilinear: the picture enlarged without smoothing by the whole
  // multiple at or above the final size (in `prescaled`), then scaled down
  // to the canvas's device pixels with plain bilinear smoothing, so that
  // only the one pixel an edge between two of the picture's pixels falls
  // into mixes their colours.
  const prescaled = document.createElement('canvas');
  const prescaledContext = prescaled.getContext('2d', { alpha: false });
  let enlarge = 0;  // the whole multiple the picture is prescaled by; 0: not at all
  // The picture fills the room the page's lines leave, in its own shape.
  // A whole multiple of its pixels where one fills at least nine tenths of
  // that room: exact, without smoothing; on screens with many device pixels
  // to a CSS pixel, the largest size without smoothing (uneven pixel widths
  // do not show there); else sharp-bilinear. The page's style shows the
  // canvas without smoothing: where it holds the final device pixels, that
  // keeps it sharp even where the browser places it a fraction of a pixel
  // off the grid.
  function fitToWindow() {
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.min(pictureBox.clientWidth * ratio / kWidth,
                         pictureBox.clientHeight * ratio / kHeight);
    if (!(fit > 0)) return;  // no room yet
    const whole = Math.floor(fit);
    let width = kWidth, height = kHeight, shownWidth, shownHeight, prescale = 0;
    if (whole >= 1 && whole >= 0.9 * fit) {
      shownWidth = kWidth * whole;
      shownHeight = kHeight * whole;
    } else if (ratio >= 2 && fit >= 1) {
      shownWidth = kWidth * fit;
      shownHeight = kHeight * fit;
    } else {
      prescale = Math.max(1, Math.min(8, Math.ceil(fit)));  // below 1: smoothed down
      width = shownWidth = Math.round(kWidth * fit);
      height = shownHeight = Math.round(kHeight * fit);
    }
    canvas.style.width = (shownWidth / ratio) + 'px';
    canvas.style.height = (shownHeight / ratio) + 'px';
    // Centred on whole device pixels, so that the browser need not shift
    // the picture by a fraction of one, which would blur it.
    canvas.style.left = (Math.floor((pictureBox.clientWidth * ratio - shownWidth) / 2) / ratio) + 'px';
    canvas.style.top = (Math.floor((pictureBox.clientHeight * ratio - shownHeight) / 2) / ratio) + 'px';
    if (prescale !== enlarge || canvas.width !== width || canvas.height !== height) {
      enlarge = prescale;
      canvas.width = width;
      canvas.height = height;
      if (enlarge) {
        prescaled.width = kWidth * enlarge;
        prescaled.height = kHeight * enlarge;
      } else {
        prescaled.width = prescaled.height = 0;
      }
      drawPicture(0, 0, kWidth, kHeight);
    }
  }
  // Copies a rectangle of the picture onto the canvas.
  function drawPicture(x, y, width, height) {
    context.imageSmoothingEnabled = false;
    if (!enlarge) {
      context.drawImage(source, x, y, width, height, x, y, width, height);
      return;
    }
    prescaledContext.imageSmoothingEnabled = false;
    prescaledContext.drawImage(source, x, y, width, height,
                               x * enlarge, y * enlarge, width * enlarge, height * enlarge);
    // The device pixels the rectangle touches, drawn from it and the
    // picture's pixels around it, which their edge pixels mix with.
    const fx = canvas.width / kWidth, fy = canvas.height / kHeight;
    const x0 = Math.max(0, x - 1), y0 = Math.max(0, y - 1);
    const x1 = Math.min(kWidth, x + width + 1), y1 = Math.min(kHeight, y + height + 1);
    context.save();
    context.beginPath();
    context.rect(Math.floor(x * fx), Math.floor(y * fy),
                 Math.ceil((x + width) * fx) - Math.floor(x * fx),
                 Math.ceil((y + height) * fy) - Math.floor(y * fy));
    context.clip();
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(prescaled, x0 * enlarge, y0 * enlarge, (x1 - x0) * enlarge, (y1 - y0) * enlarge,
                      x0 * fx, y0 * fy, (x1 - x0) * fx, (y1 - y0) * fy);
    context.restore();
  }
  // Refitted once the layout has settled (the lines under the picture
  // change their height as their texts change).
  let refit = false;
  function fitSoon() {
    if (refit) return;
    refit = true;
    requestAnimationFrame(function () {
      refit = false;
      fitToWindow();
    });
  }
  window.addEventListener('resize', fitSoon);
  if (window.ResizeObserver) new ResizeObserver(fitSoon).observe(pictureBox);
  fitToWindow();

  // Full screen: F11 and the button.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  }
  fullscreenButton.hidden = !document.fullscreenEnabled;
  fullscreenButton.addEventListener('click', function () {
    fullscreenButton.blur();
    toggleFullscreen();
  });
  document.addEventListener('fullscreenchange', function () {
    fullscreenButton.textContent = document.fullscreenElement ? 'Vollbild beenden' : 'Vollbild';
  });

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
      // From disk the page has no origin of its own, and a worklet from a
      // Blob URL counts as another's: a data: URL does not.
      const worklet = inline
        ? 'data:text/javascript;charset=utf-8,' + encodeURIComponent(inline.worklet)
        : 'sound-worklet.js';
      audio.context.audioWorklet.addModule(worklet).then(function () {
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
        soundHint.textContent = 'Kein Ton: die Datei sound-worklet.js ließ sich nicht laden.';
      });
    }
    if (audio.context.state !== 'running' && audio.context.state !== 'closed')
      audio.context.resume().then(audioChanged, function () {});
  }

  // --- Events ------------------------------------------------------------------
  function typeKey(bytes) {
    keys.push(bytes);
    if (sleeper && sleeper.onKey) Promise.resolve().then(wake);
  }
  window.addEventListener('keydown', function (event) {
    // F11 gives the browser's full screen to the page, which lets it go again.
    if (event.key === 'F11' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      toggleFullscreen();
      return;
    }
    if (!stats.running) return;
    startAudio();
    let bytes = keyBytes(event);
    // AltGr as Windows sends it: Ctrl and Alt with the character it gives.
    if (!bytes && event.ctrlKey && event.altKey && !event.metaKey && !event.isComposing &&
        Array.from(event.key).length === 1) {
      bytes = printableBytes(event.key);
    }
    if (!bytes) return;
    // Kept from the browser: Backspace, Tab, the F keys, and every key the
    // console takes.
    event.preventDefault();
    typeKey(bytes);
  });
  window.addEventListener('pointerdown', function () {
    if (stats.running) startAudio();
  });

  // --- Touch screens -----------------------------------------------------------
  // The code page 437 key of a typed character, if it has one.
  function printableBytes(ch) {
    if (!moduleReady) return null;
    const code = Module._quobble_key_code(ch.codePointAt(0));
    return code >= 0 ? [code] : null;
  }
  // A soft keyboard types only into an editable element: a tap on the
  // picture focuses an invisible input. What it holds is compared with what
  // it held before, so that text a keyboard composes, corrects or deletes
  // reaches the console once, as typed keys and Backspaces. It starts with a
  // blank of its own, so that Backspace has something to delete even when
  // nothing was typed.
  const kTypingRest = ' ';
  let typed = kTypingRest;
  function resetTyping() {
    typing.value = kTypingRest;
    typed = kTypingRest;
  }
  resetTyping();
  function showSoftKeys() {
    if (!softKeys.hidden) return;
    softKeys.hidden = false;
    fitSoon();
  }
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showSoftKeys();
  pictureBox.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'mouse') return;
    showSoftKeys();
    // Focused after the tap, which would otherwise take the focus away again.
    event.preventDefault();
    typing.focus({ preventScroll: true });
  });
  typing.addEventListener('input', function (event) {
    const now = typing.value;
    let same = 0;
    while (same < typed.length && same < now.length && typed[same] === now[same]) ++same;
    if (stats.running) {
      for (let i = same; i < typed.length; ++i) typeKey([8]);
      for (const ch of Array.from(now.slice(same))) {
        const bytes = ch === '\n' ? [13] : printableBytes(ch);
        if (bytes) typeKey(bytes);
      }
    }
    typed = now;
    // Emptied again once no word is being composed.
    if (!event.isComposing && (now !== kTypingRest)) resetTyping();
  });
  typing.addEventListener('compositionend', function () {
    if (typing.value !== kTypingRest) Promise.resolve().then(resetTyping);
  });
  typing.addEventListener('beforeinput', function (event) {
    if (event.inputType === 'insertLineBreak') {
      event.preventDefault();
      if (stats.running) typeKey([13]);
    }
  });
  // The keys a soft keyboard lacks. Pressed without taking the focus, so
  // that the soft keyboard stays open.
  softKeys.addEventListener('pointerdown', function (event) {
    const button = event.target.closest('button');
    if (!button) return;
    event.preventDefault();
    if (!stats.running) return;
    const bytes = keyBytes({ key: button.dataset.key, code: '', ctrlKey: false, altKey: false,
                             metaKey: false, shiftKey: false, isComposing: false,
                             getModifierState: function () { return false; } });
    if (bytes) typeKey(bytes);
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
        sourceContext.putImageData(picture, 0, 0, x, y, width, height);
        drawPicture(x, y, width, height);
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
        restartButton.hidden = false;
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
      fail('Das System ist abgebrochen (' + what + '). Die Seite neu laden, um es neu zu starten.');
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
    // The picture the module drew, 640 x 400 pixels.
    picture: function () { return sourceContext.getImageData(0, 0, kWidth, kHeight); },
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

  // --- Failures --------------------------------------------------------------------
  // A failure the page cannot mend: said in the line under the picture,
  // without the offer to start again, which could not help.
  function fail(message) {
    loading.hidden = true;
    stats.running = false;
    endedMessage.textContent = message;
    restartButton.hidden = true;
    ended.hidden = false;
  }
  // An error nobody caught before the first picture: the page says so
  // rather than stay black.
  function pageError(what) {
    if (stats.frames === 0 && ended.hidden) fail('Fehler auf der Seite: ' + what + ' Die Seite neu laden.');
  }
  window.addEventListener('error', function (event) {
    if (event.message) pageError(event.message);
  });
  window.addEventListener('unhandledrejection', function (event) {
    pageError(event.reason && event.reason.message ? event.reason.message : String(event.reason));
  });

  // --- Start: the font, the module and its script, then the system ------------------
  class LoadFailure extends Error {}
  function decodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  // Fetches the files at once and says how far their bytes have come in.
  // A server that compresses them gives the compressed length, so the count
  // stops short of 100 % until the files are all there.
  function fetchFiles(names) {
    let received = 0, total = 0;
    function progress() {
      const percent = total > 0 ? Math.min(99, Math.floor(100 * received / total)) : 0;
      loading.textContent = 'Lade … ' + percent + ' %';
    }
    progress();
    return Promise.all(names.map(function (name) {
      return fetch(name).catch(function () {
        throw new LoadFailure('Die Datei ' + name + ' ließ sich nicht laden: keine Verbindung zum ' +
                              'Server. Die Seite neu laden, sobald er wieder erreichbar ist.');
      }).then(function (response) {
        if (!response.ok) {
          throw new LoadFailure('Die Datei ' + name + ' ließ sich nicht laden (Fehler ' +
                                response.status + ' des Servers). Die Seite neu bauen ' +
                                '(make web) und neu laden.');
        }
        total += Number(response.headers.get('Content-Length')) || 0;
        return response;
      });
    })).then(function (responses) {
      return Promise.all(responses.map(function (response, index) {
        if (!response.body) return response.arrayBuffer();
        const reader = response.body.getReader();
        const chunks = [];
        return (function next() {
          return reader.read().then(function ({ done, value }) {
            if (done) return new Blob(chunks).arrayBuffer();
            chunks.push(value);
            received += value.length;
            progress();
            return next();
          });
        })().catch(function () {
          throw new LoadFailure('Die Datei ' + names[index] + ' kam nicht ganz an. ' +
                                'Die Seite neu laden.');
        });
      }));
    });
  }
  function loadFiles() {
    if (inline) {
      return Promise.resolve([decodeBase64(inline.font), decodeBase64(inline.module), inline.script]);
    }
    if (location.protocol === 'file:') {
      return Promise.reject(new LoadFailure(
        'Von der Festplatte geöffnet lässt sich diese Seite nicht laden: der Browser gibt ihr ' +
        'ihre Dateien nur von einem Webserver. Im Quellordner „make serve“ starten und ' +
        'http://127.0.0.1:8000/ öffnen, oder die Datei quobble.html öffnen, die alles enthält.'));
    }
    return fetchFiles(['font.bin', 'quobble.wasm', 'quobble.js']).then(function ([font, module, script]) {
      return [new Uint8Array(font), module, new TextDecoder().decode(script)];
    });
  }
  loadFiles().then(function ([font, module, script]) {
    Module.face.font = font;
    Module.wasmBinary = module;
    Module.onRuntimeInitialized = function () {
      loading.hidden = true;
      moduleReady = true;
      moduleWakes();
    };
    const element = document.createElement('script');
    element.textContent = script + '\n//# sourceURL=quobble.js\n';
    document.body.appendChild(element);
  }).catch(function (error) {
    fail(error instanceof LoadFailure ? error.message
                                      : 'Die Seite lässt sich nicht laden: ' + error.message + '.');
  });

  // After one visit the page works offline: a service worker keeps its
  // files (it needs a page served over http(s)).
  if (!inline && 'serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('offline-worker.js').catch(function (error) {
        console.warn('Nicht offline nutzbar:', error);
      });
    });
  }
})();
