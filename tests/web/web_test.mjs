// Browser tests of the web face: the page from build-web/ in headless
// Chromium (driven by puppeteer-core), the console read back through the
// page's test hook (window.quobbleTest). Every wait is for something the
// page shows, with a generous time limit.
//
//   node tests/web/web_test.mjs build-web
//
// Prints the measurements of the run (module size, time to the first frame,
// frames per second of the star field, main-thread time at the prompt and
// during the star field) as it goes.

import { statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { bootToPrompt, check, describe, displayRgb, expect, inScreenshot, launchBrowser,
         moduleRuns, pressKey, rowShows, screen, serve, setUpPage, shows, waitForPage,
         waitForScreen } from './page_harness.mjs';

const pageDir = resolve(process.argv[2] ?? 'build-web');
const kSoundHint = 'Klicken oder eine Taste drücken, um mit Ton zu starten';
// A boot shows its BIOS screen about 5 s after the start, its prompt soon
// after Esc; a page that stands still never does.
const kBootLimit = 30_000;

const failures = [];
const measurements = {};

// `prepare` runs in the page before its own scripts.
async function openPage(browser, url, prepare) {
  const page = await browser.newPage();
  await setUpPage(page, { width: 1300, height: 900, deviceScaleFactor: 1 }, prepare);
  await page.goto(url);
  await moduleRuns(page);
  return page;
}

async function typeText(page, text) {
  for (const ch of text) await page.keyboard.press(ch === '\r' ? 'Enter' : ch);
}

// --- Pixels --------------------------------------------------------------------
// The colour of the screenshot at the middle of each cell {row, column}.
async function screenshotColours(page, cells) {
  return inScreenshot(page, (shot, box, where) => {
    const scale = box.width / 640;
    return where.map(({ row, column }) => {
      const x = Math.floor(box.x + ((column - 1) * 8 + 4) * scale);
      const y = Math.floor(box.y + ((row - 1) * 16 + 8) * scale);
      const at = 4 * (y * shot.width + x);
      return (shot.data[at] << 16) | (shot.data[at + 1] << 8) | shot.data[at + 2];
    });
  }, cells);
}

// Finds a cell whose whole area has one colour (a blank, or a full block),
// of the given colour number, and checks the screenshot shows that colour
// there, the palette's display colour `expected`.
async function checkCellColour(page, what, colourNumber, expected) {
  const snapshot = await screen(page);
  let found = null;
  for (let row = 1; row <= 25 && !found; ++row) {
    for (let column = 1; column <= 80 && !found; ++column) {
      const ch = snapshot.rows[row - 1][column - 1];
      const attr = snapshot.attrs[row - 1][column - 1];
      const colour = ch === '█' ? attr & 15 : ch === ' ' ? (attr >> 4) & 7 : -1;
      if (colour === colourNumber && (attr & 0x80) === 0) found = { row, column };
    }
  }
  expect(found, `${what}: no cell of colour ${colourNumber}\n${describe(snapshot)}`);
  const palette = displayRgb(snapshot.palette[colourNumber]);
  expect(palette === expected, `${what}: the palette gives ${palette.toString(16)}`);
  const [shown] = await screenshotColours(page, [found]);
  expect(shown === expected,
         `${what} at ${found.row},${found.column}: the screenshot shows ${shown.toString(16)}, ` +
         `not ${expected.toString(16)}`);
}

// --- Time in the page ----------------------------------------------------------
// Main-thread task time and time in the module per second of `ms`, and the
// frames drawn per second meanwhile.
async function measureLoad(page, ms) {
  const before = await page.metrics();
  const stats0 = await page.evaluate(() => ({ ...window.quobbleTest.stats }));
  const start = Date.now();
  await page.waitForFunction((until) => Date.now() >= until, { polling: 100, timeout: ms * 4 }, start + ms);
  const after = await page.metrics();
  const stats1 = await page.evaluate(() => ({ ...window.quobbleTest.stats }));
  const seconds = (Date.now() - start) / 1000;
  return {
    mainThreadPerSecond: (after.TaskDuration - before.TaskDuration) / seconds,
    modulePerSecond: (stats1.moduleMs - stats0.moduleMs) / 1000 / seconds,
    wakeUpsPerSecond: (stats1.wakeUps - stats0.wakeUps) / seconds,
    framesPerSecond: (stats1.frames - stats0.frames) / seconds,
  };
}

// Star positions and the gag: 200 draws place the 100 stars (column, row),
// the next picks the gag.
function auftaktDraws(gag) {
  const draws = [];
  let state = 12345;
  for (let i = 0; i < 200; ++i) {
    state = (state * 1103515245 + 12345) % 2147483648;
    draws.push(state / 2147483648);
  }
  draws.push((gag - 1 + 0.5) / 25);
  return draws;
}


// --- Runs as a visitor makes them ------------------------------------------------
// The sound starts with a click, as a visitor starts it.
async function startSound(page) {
  await page.click('#screen');
  await waitForPage(page, 'the sound', () => window.quobbleTest.audio().running &&
                                            document.getElementById('sound-hint').hidden);
}

// From the start of a boot: past the marquees to the BIOS screen, Esc, the
// prompt.
const bootWithEsc = (page) => bootToPrompt(page, () => page.keyboard.press('Escape'), kBootLimit);

// FORMAT C: and J at the prompt: the seconds the wipe noise takes.
async function formatNoiseSeconds(page) {
  await typeText(page, 'format c:\r');
  await shows(page, 'Mal schauen, was passiert (J/N)?');
  await page.keyboard.press('j');
  await shows(page, 'Sie haben es so gewollt (keine Angst)...');
  const started = Date.now();
  await shows(page, 'wurden vom Datenträger C: gelöscht. (Nur ein Scherz!)', 180_000);
  return (Date.now() - started) / 1000;
}

// An audio output that never plays: the browser refuses it.
function refuseSound() {
  window.AudioContext = class {
    constructor() {
      this.state = 'suspended';
      this.currentTime = 0;
      this.destination = {};
      this.audioWorklet = { addModule: () => new Promise(() => {}) };
    }
    resume() { return Promise.reject(new Error('not allowed')); }
  };
}

// The page's audio contexts, for a test to suspend.
function keepAudioContexts() {
  const Real = window.AudioContext;
  window.testAudioContexts = [];
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      window.testAudioContexts.push(this);
    }
  };
}

// Tests on pages of their own, in a browser context of their own.
async function inContext(browser, body) {
  const context = await browser.createBrowserContext();
  try {
    await body(context);
  } finally {
    await context.close();
  }
}

async function formatWithSound(browser, url) {
  await inContext(browser, async (context) => {
    const page = await openPage(context, url);
    await check(failures, 'FORMAT C: and J with sound: the noise ends after about 50 s', async () => {
      await startSound(page);
      await bootWithEsc(page);
      const seconds = await formatNoiseSeconds(page);
      measurements.formatNoiseWithSound = seconds;
      expect(seconds > 45 && seconds < 110, `the noise took ${seconds} s`);
      expect((await page.evaluate(() => window.quobbleTest.audio())).running, 'the sound stopped');
    });
  });
}

async function formatSilent(browser, url) {
  await inContext(browser, async (context) => {
    const page = await openPage(context, url, refuseSound);
    await check(failures, 'FORMAT C: and J silent: the noise ends after about 50 s', async () => {
      await bootWithEsc(page);
      const seconds = await formatNoiseSeconds(page);
      measurements.formatNoiseSilent = seconds;
      expect(seconds > 45 && seconds < 110, `the noise took ${seconds} s`);
      expect(!(await page.evaluate(() => window.quobbleTest.audio())).running, 'sound without an output');
    });
  });
}

async function bootsAndRestarts(browser, url) {
  await inContext(browser, async (context) => {
    await check(failures, 'boots with sound reach the prompt, one after another', async () => {
      for (let boot = 1; boot <= 8; ++boot) {
        const page = await openPage(context, url);
        try {
          await startSound(page);
          await bootWithEsc(page);
        } catch (error) {
          throw new Error(`boot ${boot}: ${error.message}`);
        } finally {
          await page.close();
        }
      }
    });

    const page = await openPage(context, url);
    await check(failures, 'restarts with sound boot again, one after another', async () => {
      await startSound(page);
      await bootWithEsc(page);
      for (let restart = 1; restart <= 5; ++restart) {
        await typeText(page, 'exit\r');
        await waitForPage(page, 'the end', () => !document.getElementById('ended').hidden &&
                                                 window.quobbleTest.stats.program === '');
        await page.click('#restart');
        try {
          await bootWithEsc(page);
        } catch (error) {
          throw new Error(`restart ${restart}: ${error.message}`);
        }
      }
    });
    await page.close();

    const suspended = await openPage(context, url, keepAudioContexts);
    await check(failures, 'a suspended audio output holds up no boot; the hint comes back', async () => {
      await startSound(suspended);
      await rowShows(suspended, 22, '■ SIMULATION ■', kBootLimit);
      await suspended.evaluate(() => Promise.all(window.testAudioContexts.map((c) => c.suspend())));
      await rowShows(suspended, 11, 'Press <ESC> to bypass MEMORY test', kBootLimit);
      await waitForPage(suspended, 'the hint', () => !document.getElementById('sound-hint').hidden &&
                                                     !window.quobbleTest.audio().running, undefined, 5000);
      // A click brings the sound back.
      await startSound(suspended);
    });
    await check(failures, 'an audio output that claims to run but stands still counts as stopped', async () => {
      await suspended.evaluate(() => window.testAudioContexts.forEach((c) => {
        const frozen = c.currentTime;
        Object.defineProperty(c, 'currentTime', { configurable: true, get: () => frozen });
      }));
      await waitForPage(suspended, 'the hint', () => !document.getElementById('sound-hint').hidden &&
                                                     !window.quobbleTest.audio().running, undefined, 5000);
      await suspended.evaluate(() => window.testAudioContexts.forEach((c) => delete c.currentTime));
      await startSound(suspended);
    });
    await suspended.close();
  });
}

// --- The tests -----------------------------------------------------------------
const { server, url } = await serve(pageDir);
const browser = await launchBrowser();

try {
  // Long runs of their own go on beside the main sequence.
  const beside = [formatWithSound, formatSilent, bootsAndRestarts].map((run) =>
    run(browser, url).catch((error) => {
      failures.push(run.name);
      console.log(`FAIL  ${run.name}\n${error.stack ?? error}`);
    }));
  measurements.moduleBytes = statSync(join(pageDir, 'quobble.wasm')).size;
  measurements.scriptBytes = statSync(join(pageDir, 'quobble.js')).size;
  const page = await openPage(browser, url);

  await check(failures, 'the page asks for a gesture to start the sound, silent until then', async () => {
    const hint = await page.$eval('#sound-hint', (p) => ({ text: p.textContent, hidden: p.hidden }));
    expect(hint.text === kSoundHint && !hint.hidden, `the hint line: ${JSON.stringify(hint)}`);
    const audio = await page.evaluate(() => window.quobbleTest.audio());
    expect(audio.state === 'none' && !audio.running, `audio before a gesture: ${JSON.stringify(audio)}`);
  });

  await check(failures, 'the boot draws the logo in yellow (screenshot against the palette)', async () => {
    await waitForScreen(page, 'the yellow logo',
                        (s) => s.rows.some((row, r) => [...row].some((ch, c) => ch === '█' && (s.attrs[r][c] & 15) === 14)));
    await checkCellColour(page, 'the logo', 14, 0xffff55);
    await checkCellColour(page, 'the frame', 1, 0x0000aa);
    measurements.firstFrameMs = await page.evaluate(() => window.quobbleTest.stats.firstFrameMs);
  });

  await check(failures, 'Esc shortens the boot; the prompt comes', async () => {
    await rowShows(page, 11, 'Press <ESC> to bypass MEMORY test');
    await page.keyboard.press('Escape');
    await rowShows(page, 23, 'C:\\>█');
  });

  await check(failures, 'named keys and Alt keys come from the table of PC keys, as from a terminal', async () => {
    const cases = [
      [{ key: 'F11', code: 'F11' }, [0, 133]], [{ key: 'F12', code: 'F12' }, [0, 134]],
      [{ key: 'F1', code: 'F1' }, [0, 59]], [{ key: 'ArrowLeft', code: 'ArrowLeft' }, [0, 75]],
      [{ key: 'Delete', code: 'Delete' }, [0, 83]], [{ key: 'Enter', code: 'Enter' }, [13]],
      [{ key: 'Tab', code: 'Tab' }, [9]], [{ key: 'Tab', code: 'Tab', shiftKey: true }, [0, 15]],
      [{ key: 'ArrowUp', code: 'ArrowUp', shiftKey: true }, [0, 72]],
      [{ key: 'CapsLock', code: 'CapsLock' }, null], [{ key: 'ä', code: 'Quote' }, [132]],
      // Alt by the key's place, whatever the layout types there.
      [{ key: 'q', code: 'KeyQ', altKey: true }, [0, 16]],
      [{ key: 'ö', code: 'Semicolon', altKey: true }, [0, 39]],
      [{ key: 'F1', code: 'F1', altKey: true }, [0, 59]],  // CSI 1;3P from a terminal
    ];
    for (const [init, expected] of cases) {
      const bytes = await page.evaluate((i) => window.quobbleTest.keyBytes(i), init);
      expect(JSON.stringify(bytes) === JSON.stringify(expected),
             `${JSON.stringify(init)}: ${JSON.stringify(bytes)}, expected ${JSON.stringify(expected)}`);
    }
  });

  // Esc may not start it: browsers need not take Esc for a gesture.
  await check(failures, 'dir answers at the prompt; the sound has started by then', async () => {
    await typeText(page, 'dir\r');
    await shows(page, 'C:\\>dir');
    await shows(page, 'Keine interessanten Sachen vorhanden');
    await rowShows(page, 23, 'C:\\>█');
    await waitForPage(page, 'the sound', () => window.quobbleTest.audio().running &&
                                                document.getElementById('sound-hint').hidden);
  });

  await check(failures, 'the beep of FORMAT C: sounds through the audio output', async () => {
    const sentBefore = await page.evaluate(() => window.quobbleTest.audio().sentTotal);
    await typeText(page, 'format c:\r');
    await shows(page, 'Mal schauen, was passiert (J/N)?');
    // A quarter of a second at 48 000 samples a second, all played.
    await waitForPage(page, 'the beep played', (before) => {
      const audio = window.quobbleTest.audio();
      return audio.sentTotal >= before + 12000 && audio.backlog === 0;
    }, sentBefore);
    await page.keyboard.press('n');
    await rowShows(page, 23, 'C:\\>█');
  });

  await check(failures, 'the page idles at the prompt', async () => {
    const load = await measureLoad(page, 3000);
    measurements.atPrompt = load;
    expect(load.mainThreadPerSecond < 0.05, `main thread busy ${load.mainThreadPerSecond} s a second`);
    // The prompt polls its keys once a clock tick (18.2 a second), and the
    // cursor blinks.
    expect(load.wakeUpsPerSecond < 60, `${load.wakeUpsPerSecond} wake-ups a second`);
  });

  await check(failures, 'quobble starts the gag program: a gag box over moving stars', async () => {
    await page.evaluate((draws) => window.quobbleTest.scriptRandom('auftakt', draws), auftaktDraws(1));
    await typeText(page, 'quobble\r');
    await waitForPage(page, 'auftakt', () => window.quobbleTest.stats.program === 'auftakt');
    await shows(page, 'Zu Risiken und Nebenwirkungen lesen');
    const before = await screen(page);
    // Stars are what changes above the box.
    await waitForScreen(page, 'the stars to move',
                        (s, rows) => s.rows.slice(0, 5).join('') !== rows, before.rows.slice(0, 5).join(''));
    measurements.starField = await measureLoad(page, 2000);
    await checkCellColour(page, 'the box', 7, 0xaaaaaa);
  });

  let greetedAt = null;
  await check(failures, 'the chat: title, name prompt and a reply', async () => {
    await waitForPage(page, 'plauder', () => window.quobbleTest.stats.program === 'plauder');
    await shows(page, 'Version 3.00');
    // The logo builds up, then its animation waits for a key.
    await waitForScreen(page, 'the logo animation',
                        (s) => s.rows[7][0] === '█' && (s.attrs[7][0] & 15) !== 1);
    await page.keyboard.press('x');
    await shows(page, 'Dein Name >');
    // An umlaut as a German keyboard types it, and a typing error taken back.
    await typeText(page, 'J');
    await pressKey(page, { key: 'ü', code: 'BracketLeft', text: 'ü', windowsVirtualKeyCode: 186 });
    await typeText(page, 'rgenx');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
    await rowShows(page, 7, '   Hallo, Jürgen!');
    greetedAt = Date.now();
    await waitForScreen(page, 'the chat prompt', (s) => s.rows.some((row) => /^> [ _]*$/.test(row)));
    // Keys the browser would take for itself stay with the console: F5
    // would reload the page.
    await page.keyboard.press('F5');
    await page.keyboard.press('Tab');
    await typeText(page, 'Wie geht es dir\r');
    await waitForScreen(page, 'a reply',
                        (s) => {
                          const echo = s.rows.findIndex((row) => row.startsWith('> Wie geht es dir'));
                          return echo >= 0 && s.rows.slice(echo + 1).some((row) => /^> [ _]*$/.test(row));
                        });
  });

  // The break comes with the first Enter after a minute of chat.
  await check(failures, 'the advertisement break comes with sound and goes', async () => {
    expect(greetedAt !== null, 'no chat');
    await typeText(page, 'Hallo');
    await page.waitForFunction((until) => Date.now() >= until, { polling: 500, timeout: 90_000 },
                               greetedAt + 61_000);
    await page.keyboard.press('Enter');
    await rowShows(page, 22, "BLEIB DRAN! - Gleich geht's weiter!");
    await waitForScreen(page, 'the end of the break', (s) => !s.rows[21].includes('BLEIB DRAN') &&
                        s.rows.some((row) => row.startsWith('> Hallo')), undefined, 60_000);
    expect((await page.evaluate(() => window.quobbleTest.audio())).running, 'the sound stopped');
  });
  await page.close();

  const second = await openPage(browser, url);
  await check(failures, 'after the end the picture stays and the page offers a new start', async () => {
    await rowShows(second, 11, 'Press <ESC> to bypass MEMORY test');
    await second.keyboard.press('Escape');
    await rowShows(second, 23, 'C:\\>█');
    await typeText(second, 'exit\r');
    await waitForPage(second, 'the end', () => !document.getElementById('ended').hidden &&
                                               window.quobbleTest.stats.program === '');
    await second.click('#restart');
    await waitForPage(second, 'a new start', () => window.quobbleTest.stats.program === 'quobble' &&
                                                   document.getElementById('ended').hidden);
    await rowShows(second, 11, 'Press <ESC> to bypass MEMORY test');
  });
  await second.close();
  await Promise.all(beside);
} finally {
  await browser.close();
  server.kill();
}

console.log('measurements ' + JSON.stringify(measurements, null, 1));
if (failures.length > 0) {
  console.log(`${failures.length} browser test(s) failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('all browser tests passed');
