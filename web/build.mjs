// Bundles the editor page's script (src/main.js with CodeMirror and the
// content sources it starts from) into one minified file, the licences of
// every package in it at its head, and copies edit.html and editor.css beside it.
//   node build.mjs OUT_DIR
import { build } from 'esbuild';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = resolve(process.argv[2] || join(here, '..', 'out', 'web'));
mkdirSync(out, { recursive: true });

const result = await build({
  entryPoints: [join(here, 'src', 'main.js')],
  bundle: true,
  minify: true,
  format: 'iife',
  target: ['chrome100', 'firefox100', 'safari15'],
  loader: { '.zsrc': 'text' },
  legalComments: 'none',
  metafile: true,
  write: false,
});

// The packages bundled, each named once with its licence text.
const packages = new Map();
for (const input of Object.keys(result.metafile.inputs)) {
  const m = /node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(input);
  if (!m || packages.has(m[1])) continue;
  const dir = join(here, 'node_modules', m[1]);
  const meta = JSON.parse(readFileSync(join(dir, 'package.json'), 'utf8'));
  const file = ['LICENSE', 'LICENSE.md', 'LICENSE.txt', 'license'].map((f) => join(dir, f)).find(existsSync);
  if (!file) throw new Error(`${m[1]}: no licence file to carry into the bundle`);
  packages.set(m[1], { version: meta.version, licence: readFileSync(file, 'utf8').trim() });
}
let banner = '/*! The zemb editor page. It bundles these packages under their licences:\n';
for (const [name, p] of [...packages].sort()) {
  banner += `\n${name} ${p.version}\n\n${p.licence.replace(/\*\//g, '* /')}\n`;
}
banner += '*/\n';

writeFileSync(join(out, 'editor.js'), banner + result.outputFiles[0].text);
for (const f of ['edit.html', 'editor.css']) copyFileSync(join(here, f), join(out, f));
console.log(`editor.js: ${packages.size} packages bundled, ${result.outputFiles[0].contents.length} bytes`);
