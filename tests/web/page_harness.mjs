// What the browser tests of the web page share: a web server for the page,
// headless Chromium and its pages, keys sent as a keyboard sends them,
// screenshots read in the page, and waits for what the console or the page
// shows, each with a generous time limit.

import { spawn } from 'node:child_process';
import puppeteer from 'puppeteer-core';

export const kLongWait = 120_000;  // a slow, shared machine may take a while

// Serves `directory` on a free port of 127.0.0.1.
export function serve(directory) {
  return new Promise((done, fail) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'],
                         { cwd: directory, stdio: ['ignore', 'pipe', 'ignore'] });
    let output = '';
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const port = /port (\d+)/.exec(output);
      if (port) done({ server, url: `http://127.0.0.1:${port[1]}/` });
    });
    server.on('exit', (code) => fail(new Error(`the web server ended (${code}): ${output}`)));
  });
}

// Headless Chromium ($CHROMIUM, or the Debian package's).
export function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--headless=new'],
  });
}

// Readies a new page: its errors logged, `prepare` (if any) to run in it
// before its own scripts, its window `viewport`.
export async function setUpPage(page, viewport, prepare) {
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.setViewport(viewport);
}

export async function cdp(page, method, params) {
  const session = await page.createCDPSession();
  try {
    return await session.send(method, params);
  } finally {
    await session.detach();
  }
}

// A key as a keyboard sends it, with modifiers (1 Alt, 2 Ctrl), for keys
// the test keyboard does not know.
export async function pressKey(page, key) {
  await cdp(page, 'Input.dispatchKeyEvent', { type: 'keyDown', unmodifiedText: key.text, ...key });
  await cdp(page, 'Input.dispatchKeyEvent', { type: 'keyUp', key: key.key, code: key.code,
                                              modifiers: key.modifiers ?? 0,
                                              windowsVirtualKeyCode: key.windowsVirtualKeyCode });
}

// Runs `inspect(shot, box, argument)` in the page on a screenshot of it:
// `shot` the screenshot's ImageData (device pixels), `box` the canvas's
// place in CSS pixels. `inspect` uses nothing but its arguments and the page.
export async function inScreenshot(page, inspect, argument) {
  const box = await (await page.$('#screen')).boundingBox();
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, box, source, arg) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const shot = context.getImageData(0, 0, image.width, image.height);
    return new Function('shot', 'box', 'arg', `return (${source})(shot, box, arg);`)(shot, box, arg);
  }, png, box, inspect.toString(), argument);
}

export function expect(condition, message) {
  if (!condition) throw new Error(message);
}

// Runs one test, noting its failure in `failures`.
// QUOBBLE_WEB_ONLY=words runs only the tests whose names hold them.
export async function check(failures, name, body) {
  if (process.env.QUOBBLE_WEB_ONLY && !name.includes(process.env.QUOBBLE_WEB_ONLY)) return;
  const started = Date.now();
  try {
    await body();
    console.log(`ok    ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    failures.push(name);
    console.log(`FAIL  ${name}\n${error.stack ?? error}`);
  }
}

export async function screen(page) {
  return page.evaluate(() => window.quobbleTest && window.quobbleTest.screen());
}

export function describe(snapshot) {
  return snapshot ? snapshot.rows.map((row, i) => `${String(i + 1).padStart(2)}|${row}|`).join('\n') : '(no screen)';
}

// Waits until `predicate(snapshot, argument)`, evaluated in the page on the
// screen the canvas shows, holds.
export async function waitForScreen(page, what, predicate, argument, timeout = kLongWait) {
  try {
    await page.waitForFunction(
      (source, arg) => {
        const snapshot = window.quobbleTest && window.quobbleTest.screen();
        return snapshot && new Function('screen', 'arg', `return (${source})(screen, arg);`)(snapshot, arg);
      },
      { timeout, polling: 50 }, predicate.toString(), argument);
  } catch (error) {
    throw new Error(`waiting for ${what}: ${error.message}\n${describe(await screen(page))}`);
  }
}

export const rowShows = (page, row, text, timeout) =>
  waitForScreen(page, `row ${row}: ${JSON.stringify(text)}`, (s, [r, t]) => s.rows[r - 1].includes(t),
                [row, text], timeout);
export const shows = (page, text, timeout) =>
  waitForScreen(page, JSON.stringify(text), (s, t) => s.rows.some((row) => row.includes(t)), text, timeout);

// Waits until `predicate(argument)` holds in the page.
export async function waitForPage(page, what, predicate, argument, timeout = kLongWait) {
  try {
    await page.waitForFunction(predicate, { timeout, polling: 50 }, argument);
  } catch (error) {
    throw new Error(`waiting for ${what}: ${error.message}\n${describe(await screen(page).catch(() => null))}`);
  }
}

export const moduleRuns = (page) =>
  waitForPage(page, 'the module', () => window.quobbleTest && window.quobbleTest.screen() !== null);

// The boot shortened with Esc, up to the prompt; each of its screens within
// `timeout`.
export async function bootToPrompt(page, pressEsc, timeout) {
  await rowShows(page, 11, 'Press <ESC> to bypass MEMORY test', timeout);
  await pressEsc();
  await rowShows(page, 23, 'C:\\>█', timeout);
}

// 0xRRGGBB of display colour 0..63, the EGA colours of the palette.
export function displayRgb(colour) {
  let rgb = 0;
  for (let c = 0; c < 3; ++c) rgb |= (((colour >> c) & 1) * 0xaa + ((colour >> (c + 3)) & 1) * 0x55) << (8 * c);
  return rgb;
}
