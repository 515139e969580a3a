#!/usr/bin/env node
// Writes SITE/fexos-wasm.js: SITE/fexos.wasm as a base64 string in a script.
// A page opened from the disk may load a script but not fetch a file, so
// page/loading.js takes the wasm from here there, and only there.
//
//   node tools/web/wasm-script.mjs SITE
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const site = process.argv[2];
if (!site) {
  console.error('usage: node tools/web/wasm-script.mjs SITE');
  process.exit(2);
}
const wasm = readFileSync(join(site, 'fexos.wasm'));
writeFileSync(join(site, 'fexos-wasm.js'), `// fexos.wasm for a page opened from the disk (made by tools/web/wasm-script.mjs).\nwindow.fexosWasm = '${wasm.toString('base64')}';\n`);
