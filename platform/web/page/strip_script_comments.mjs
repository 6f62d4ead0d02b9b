// Copies a script of the page without its comment lines and indentation,
// which are a third of what a visitor would load.
//
//   node strip_script_comments.mjs IN OUT
import { readFileSync, writeFileSync } from 'node:fs';

const [input, output] = process.argv.slice(2);
const lines = readFileSync(input, 'utf8').split('\n');
const code = lines.filter((line) => !/^\s*\/\//.test(line));
// A template literal could run over lines, whose indentation is its text.
if (code.some((line) => line.includes('`'))) throw new Error(`${input}: template literals stay as they are`);
writeFileSync(output, code.map((line) => line.trimStart()).filter((line) => line !== '').join('\n') + '\n');
