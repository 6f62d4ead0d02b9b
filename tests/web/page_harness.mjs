// What the browser tests of the web page share: a web server for the page,
// and waits for what the console or the page shows, each with a generous
// time limit.

import { spawn } from 'node:child_process';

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
export async function waitForScreen(page, what, predicate, argument) {
  try {
    await page.waitForFunction(
      (source, arg) => {
        const snapshot = window.quobbleTest && window.quobbleTest.screen();
        return snapshot && new Function('screen', 'arg', `return (${source})(screen, arg);`)(snapshot, arg);
      },
      { timeout: kLongWait, polling: 50 }, predicate.toString(), argument);
  } catch (error) {
    throw new Error(`waiting for ${what}: ${error.message}\n${describe(await screen(page))}`);
  }
}

export const rowShows = (page, row, text) =>
  waitForScreen(page, `row ${row}: ${JSON.stringify(text)}`, (s, [r, t]) => s.rows[r - 1].includes(t), [row, text]);
export const shows = (page, text) =>
  waitForScreen(page, JSON.stringify(text), (s, t) => s.rows.some((row) => row.includes(t)), text);

// Waits until `predicate(argument)` holds in the page.
export async function waitForPage(page, what, predicate, argument) {
  try {
    await page.waitForFunction(predicate, { timeout: kLongWait, polling: 50 }, argument);
  } catch (error) {
    throw new Error(`waiting for ${what}: ${error.message}\n${describe(await screen(page).catch(() => null))}`);
  }
}

export const moduleRuns = (page) =>
  waitForPage(page, 'the module', () => window.quobbleTest && window.quobbleTest.screen() !== null);

// The boot shortened with Esc, up to the prompt.
export async function bootToPrompt(page, pressEsc) {
  await rowShows(page, 11, 'Press <ESC> to bypass MEMORY test');
  await pressEsc();
  await rowShows(page, 23, 'C:\\>█');
}

// 0xRRGGBB of display colour 0..63, the EGA colours of the palette.
export function displayRgb(colour) {
  let rgb = 0;
  for (let c = 0; c < 3; ++c) rgb |= (((colour >> c) & 1) * 0xaa + ((colour >> (c + 3)) & 1) * 0x55) << (8 * c);
  return rgb;
}
