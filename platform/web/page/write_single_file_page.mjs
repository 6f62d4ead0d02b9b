// Writes the page as one file that opens from disk: index.html with the
// page's script inlined, and the module, its script, the sound worklet and
// the font handed to it in window.quobbleInline.
//
//   node write_single_file_page.mjs OUT PAGE_DIR
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [out, dir] = process.argv.slice(2);
const read = (name) => readFileSync(join(dir, name));
// Safe inside a <script> element: no "<" that could close it.
const literal = (text) => JSON.stringify(text).replace(/</g, '\\u003c');

const pageScript = read('quobble-page.js').toString();
if (/<\/script|<!--/i.test(pageScript)) throw new Error('quobble-page.js cannot be inlined as it stands');
const inline = '{' + [
  `font: ${literal(read('font.bin').toString('base64'))}`,
  `module: ${literal(read('quobble.wasm').toString('base64'))}`,
  `script: ${literal(read('quobble.js').toString())}`,
  `worklet: ${literal(read('sound-worklet.js').toString())}`,
].join(',\n') + '}';

let html = read('index.html').toString();
const manifest = /<link rel="manifest"[^>]*>\n/;
const script = /<script src="quobble-page.js"[^>]*><\/script>/s;
if (!manifest.test(html) || !script.test(html)) throw new Error('index.html has changed its shape');
html = html.replace(manifest, '').replace(script, () =>
  `<script>window.quobbleInline = ${inline};</script>\n<script>${pageScript}</script>`);
writeFileSync(out, html);
