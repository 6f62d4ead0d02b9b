// Browser tests of the web page as other visitors meet it: a phone with a
// soft keyboard, a laptop screen at 125 %, AltGr as Windows sends it, a slow
// network, offline after one visit, the one-file page opened from disk, and
// the failures the page explains. Each in a browser context of its own.
//
//   node tests/web/visitors_test.mjs build-web

import { cpSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { bootToPrompt, cdp, check, describe, expect, inScreenshot, launchBrowser, moduleRuns,
         pressKey, rowShows, screen, serve, setUpPage, shows, waitForPage,
         waitForScreen } from './page_harness.mjs';

const pageDir = resolve(process.argv[2] ?? 'build-web');
const failures = [];
const measurements = {};

// The prompt's line holds exactly `text` after C:\> (the cursor, if shown,
// behind it).
const promptShows = (page, text) =>
  waitForScreen(page, `the prompt: ${JSON.stringify(text)}`,
                (s, t) => /^[█ ]?\s*│?\s*$/.test(s.rows[22].split('C:\\>' + t)[1] ?? 'x'), text);
const kEnter = { key: 'Enter', code: 'Enter', text: '\r', windowsVirtualKeyCode: 13 };

async function tap(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

async function newPage(browser, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await setUpPage(page, viewport);
  return { context, page };
}

// Compares the screenshot of the canvas with the module's picture. A
// device pixel that lies wholly inside one of the picture's pixels must show
// its colour; only those on an edge between two may mix them. (Smoothing the
// picture as a whole mixes the colours of every pixel next to an edge.) Returns the
// pixels compared, those that differ, and the first of those.
async function compareWithPicture(page) {
  return inScreenshot(page, (shot, box) => {
    const ratio = window.devicePixelRatio;
    const picture = window.quobbleTest.picture();
    const left = box.x * ratio, top = box.y * ratio, scale = box.width * ratio / 640;
    // Where a device pixel's span meets the picture's pixels, widened by a
    // little for the rounding of the canvas's place.
    const slack = 0.1 / scale;
    const inside = (from) => {
      const first = Math.floor(from / scale - slack), last = Math.floor((from + 1) / scale + slack - 1e-9);
      return first === last && first >= 0 ? first : -1;
    };
    const kTolerance = 3;  // rounding
    let compared = 0, differ = 0, example = null, worst = 0;
    for (let y = Math.ceil(top); y < Math.floor(top + box.height * ratio); ++y) {
      const row = inside(y - top);
      if (row < 1 || row >= 399) continue;  // the border meets the page
      for (let x = Math.ceil(left); x < Math.floor(left + box.width * ratio); ++x) {
        const column = inside(x - left);
        if (column < 1 || column >= 639) continue;
        ++compared;
        const at = 4 * (y * shot.width + x), want = 4 * (row * 640 + column);
        let off = 0;
        for (let c = 0; c < 3; ++c) off = Math.max(off, Math.abs(shot.data[at + c] - picture.data[want + c]));
        worst = Math.max(worst, off);
        if (off > kTolerance) {
          if (!example) example = { x, y, row, column, shown: Array.from(shot.data.slice(at, at + 3)),
                                    picture: Array.from(picture.data.slice(want, want + 3)) };
          ++differ;
        }
      }
    }
    return { compared, of: Math.round(box.width * ratio * box.height * ratio), differ, worst, example };
  });
}

const browser = await launchBrowser();
const { server, url } = await serve(pageDir);
// A copy of the page for the tests that change its files or stop its server.
const copyDir = mkdtempSync(join(tmpdir(), 'quobble-page-'));
cpSync(pageDir, copyDir, { recursive: true });
const copy = await serve(copyDir);
// And one without the sound worklet, whose fetch the browser tests cannot
// intercept.
const silentDir = mkdtempSync(join(tmpdir(), 'quobble-page-'));
cpSync(pageDir, silentDir, { recursive: true });
rmSync(join(silentDir, 'sound-worklet.js'));
const silent = await serve(silentDir);

try {
  await check(failures, 'a phone: a tap opens the soft keyboard, the row has Esc, typed text and Enter answer', async () => {
    const { context, page } = await newPage(browser, { width: 390, height: 844, deviceScaleFactor: 3,
                                                       isMobile: true, hasTouch: true });
    await page.goto(url);
    await moduleRuns(page);
    const box = await (await page.$('#screen')).boundingBox();
    expect(box.width >= 0.95 * 390, `the picture is ${box.width} CSS pixels wide in a 390 wide window`);
    await tap(page, '#screen');
    await waitForPage(page, 'the input focused', () => document.activeElement.id === 'typing' &&
                                                       !document.getElementById('soft-keys').hidden);
    await bootToPrompt(page, () => tap(page, '#soft-keys [data-key="Escape"]'));
    // A word composed as a soft keyboard composes it, then committed: each
    // letter arrives once.
    await cdp(page, 'Input.imeSetComposition', { text: 'd', selectionStart: 1, selectionEnd: 1 });
    await cdp(page, 'Input.imeSetComposition', { text: 'di', selectionStart: 2, selectionEnd: 2 });
    await cdp(page, 'Input.insertText', { text: 'di' });
    await promptShows(page, 'di');
    await cdp(page, 'Input.insertText', { text: 'x' });
    await promptShows(page, 'dix');
    // The soft keyboard's Backspace, deleting in the input, where nothing
    // typed is left.
    await page.evaluate(() => document.execCommand('delete'));
    await promptShows(page, 'di');
    await cdp(page, 'Input.insertText', { text: 'r' });
    await pressKey(page, kEnter);
    await shows(page, 'Keine interessanten Sachen vorhanden');
    const snapshot = await screen(page);
    expect(snapshot.rows.some((row) => /│C:\\>dir\s*│/.test(row)), `typed once:\n${describe(snapshot)}`);
    await context.close();
  });

  await check(failures, 'a 1093 x 614 window at 125 %: a big, sharp picture; AltGr as Windows sends it; F11', async () => {
    const { context, page } = await newPage(browser, { width: 1093, height: 614, deviceScaleFactor: 1.25 });
    await page.goto(url);
    await moduleRuns(page);
    await bootToPrompt(page, () => page.keyboard.press('Escape'));
    const box = await (await page.$('#screen')).boundingBox();
    measurements.pictureAt1093x614 = [box.width, box.height];
    expect(box.height >= 0.8 * 614, `the picture is ${box.height} CSS pixels high in a 614 high window`);
    expect(Math.abs(box.width / box.height - 1.6) < 0.01, `the picture is ${box.width} x ${box.height}`);
    const comparison = await compareWithPicture(page);
    measurements.sharpness = comparison;
    expect(comparison.compared > comparison.of / 10 && comparison.differ === 0,
           `the screenshot against the picture: ${JSON.stringify(comparison)}`);

    // Ctrl alone stays the browser's; Ctrl+Alt with a character is AltGr.
    await pressKey(page, { key: 'a', code: 'KeyA', modifiers: 2, windowsVirtualKeyCode: 65 });
    await pressKey(page, { key: '\\', code: 'Minus', text: '\\', modifiers: 3, windowsVirtualKeyCode: 219 });
    await promptShows(page, '\\');
    // F11 gives full screen and takes it back, and types nothing.
    await page.keyboard.press('F11');
    await waitForPage(page, 'full screen', () => document.fullscreenElement !== null);
    await page.keyboard.press('F11');
    await waitForPage(page, 'full screen left', () => document.fullscreenElement === null);
    await promptShows(page, '\\');
    await context.close();
  });

  await check(failures, 'a slow network: the page says how far the loading has come', async () => {
    const { context, page } = await newPage(browser, { width: 1000, height: 700, deviceScaleFactor: 1 });
    await cdp(page, 'Network.enable', {});
    const session = await page.createCDPSession();
    await session.send('Network.emulateNetworkConditions', {
      offline: false, latency: 400, downloadThroughput: 50 * 1024, uploadThroughput: 50 * 1024 });
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => performance.now() >= 3000, { polling: 100, timeout: 60_000 });
    const line = await page.$eval('#loading', (p) => ({ text: p.textContent, hidden: p.hidden }));
    measurements.loadingAt3s = line.text;
    expect(!line.hidden && /^Lade … \d+ %$/.test(line.text), `at 3 s: ${JSON.stringify(line)}`);
    await waitForPage(page, 'the percentage to grow', () => {
      const percent = /(\d+) %/.exec(document.getElementById('loading').textContent);
      return percent && Number(percent[1]) > 0 && Number(percent[1]) < 100;
    });
    await session.detach();
    await context.close();
  });

  await check(failures, 'after one visit the page comes offline, and a new build replaces it', async () => {
    const { context, page } = await newPage(browser, { width: 1000, height: 700, deviceScaleFactor: 1 });
    await page.goto(copy.url);
    await moduleRuns(page);
    await waitForPage(page, 'the offline worker', () => navigator.serviceWorker.controller !== null);
    // A new build: another title, and the worker of its version.
    const rewrite = (name, from, to) => {
      const text = readFileSync(join(copyDir, name), 'utf8');
      expect(text.includes(from), `${name} lacks ${from}`);
      writeFileSync(join(copyDir, name), text.replace(from, to));
    };
    rewrite('index.html', '<title>Quobble</title>', '<title>Quobble neu</title>');
    const version = /const kVersion = '([^']+)'/.exec(readFileSync(join(copyDir, 'offline-worker.js'), 'utf8'))[1];
    rewrite('offline-worker.js', version, 'neu' + version);
    await page.reload();
    await waitForPage(page, 'the new version cached', async (name) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === name;
    }, 'quobble-neu' + version);
    copy.server.kill();
    await page.reload();
    await moduleRuns(page);
    await rowShows(page, 11, 'Press <ESC> to bypass MEMORY test');
    expect(await page.title() === 'Quobble neu', `offline the page is ${await page.title()}`);
    await context.close();
  });

  await check(failures, 'quobble.html opened from disk boots, with sound after a click', async () => {
    measurements.singleFileBytes = statSync(join(pageDir, 'quobble.html')).size;
    const { context, page } = await newPage(browser, { width: 1000, height: 700, deviceScaleFactor: 1 });
    await page.goto('file://' + join(pageDir, 'quobble.html'));
    await moduleRuns(page);
    await rowShows(page, 11, 'Press <ESC> to bypass MEMORY test');
    await page.click('#screen');
    await waitForPage(page, 'the sound', () => window.quobbleTest.audio().running);
    await context.close();
  });

  // What the page says when it cannot start: [what, the page's address, a
  // file the server does not have, the element that says it, the words].
  const failing = [
    ['index.html from disk', 'file://' + join(pageDir, 'index.html'), null, '#ended-message', 'make serve'],
    ['the module missing', url, 'quobble.wasm', '#ended-message', 'Die Datei quobble.wasm ließ sich nicht laden'],
    ['the page script missing', url, 'quobble-page.js', '#loading', 'Die Datei quobble-page.js ließ sich nicht laden'],
    ['the sound worklet missing', silent.url, null, '#sound-hint', 'Kein Ton: die Datei sound-worklet.js'],
  ];
  for (const [what, address, missing, element, words] of failing) {
    await check(failures, `a failure said in German: ${what}`, async () => {
      const { context, page } = await newPage(browser, { width: 1000, height: 700, deviceScaleFactor: 1 });
      if (missing) {
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          if (request.url().endsWith('/' + missing)) request.respond({ status: 404, body: 'Nicht da' });
          else request.continue();
        });
      }
      await page.goto(address);
      if (address === silent.url) {
        await moduleRuns(page);
        await page.click('#screen');
      }
      await waitForPage(page, `"${words}"`, ([selector, text]) => {
        const line = document.querySelector(selector);
        return line.textContent.includes(text) && line.offsetParent !== null;
      }, [element, words]);
      const restart = await page.$eval('#restart', (button) => button.offsetParent !== null);
      expect(!restart, 'the page offers a new start that cannot help');
      await context.close();
    });
  }
} finally {
  await browser.close();
  server.kill();
  copy.server.kill();
  silent.server.kill();
  rmSync(copyDir, { recursive: true, force: true });
  rmSync(silentDir, { recursive: true, force: true });
}

console.log('measurements ' + JSON.stringify(measurements, null, 1));
if (failures.length > 0) {
  console.log(`${failures.length} browser test(s) failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('all browser tests passed');
