#!/usr/bin/env node
// Writes SITE/service-worker.js from the page's template: the site's files,
// and a version that is a hash of all their bytes, so that any change to any
// file makes a new version, which the browser installs whole beside the old.
// fexos-wasm.js is left out: only a page opened from the disk uses it, and
// there is no service worker there.
//
//   node tools/web/service-worker.mjs TEMPLATE SITE
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [template, site] = process.argv.slice(2);
if (!template || !site) {
  console.error('usage: node tools/web/service-worker.mjs TEMPLATE SITE');
  process.exit(2);
}
const output = 'service-worker.js';
const files = readdirSync(site, { withFileTypes: true })
  .filter((entry) => entry.isFile() && ![output, 'fexos-wasm.js'].includes(entry.name))
  .map((entry) => entry.name)
  .sort();
const hash = createHash('sha256');
for (const name of files) {
  const bytes = readFileSync(join(site, name));
  hash.update(`${name}\0${bytes.length}\0`);
  hash.update(bytes);
}
const text = readFileSync(template, 'utf8')
  .replace("'@VERSION@'", `'${hash.digest('hex').slice(0, 16)}'`)
  .replace("['@FILES@']", JSON.stringify(files));
writeFileSync(join(site, output), text);
