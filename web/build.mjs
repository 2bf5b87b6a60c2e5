// Builds both pages into OUT_DIR: each page's script (src/player.js for
// index.html; src/main.js with CodeMirror and the content sources it starts
// from for edit.html) bundled into one minified file, the licences of every
// package in it at its head, and the pages and the editor's style sheet beside them.
//   node build.mjs OUT_DIR
import { build } from 'esbuild';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = resolve(process.argv[2] || join(here, '..', 'out', 'web'));
mkdirSync(out, { recursive: true });

// The picture sides the program takes, from its own header, for the player page to fit its canvas.
function programConstant(name) {
  const header = readFileSync(join(here, '..', 'app', 'web', 'web_options.h'), 'utf8');
  const m = new RegExp(`constexpr int ${name} = (\\d+);`).exec(header);
  if (!m) throw new Error(`app/web/web_options.h: no ${name}`);
  return m[1];
}
const define = {
  ZEMB_MIN_PAGE_SIDE: programConstant('kMinPageSide'),
  ZEMB_MAX_PAGE_SIDE: programConstant('kMaxPageSide'),
};

// The packages bundled, each named once with its licence text.
function licenceBanner(title, metafile) {
  const packages = new Map();
  for (const input of Object.keys(metafile.inputs)) {
    const m = /node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(input);
    if (!m || packages.has(m[1])) continue;
    const dir = join(here, 'node_modules', m[1]);
    const meta = JSON.parse(readFileSync(join(dir, 'package.json'), 'utf8'));
    const file = ['LICENSE', 'LICENSE.md', 'LICENSE.txt', 'license'].map((f) => join(dir, f)).find(existsSync);
    if (!file) throw new Error(`${m[1]}: no licence file to carry into the bundle`);
    packages.set(m[1], { version: meta.version, licence: readFileSync(file, 'utf8').trim() });
  }
  if (!packages.size) return { banner: '', count: 0 };
  let banner = `/*! ${title}. It bundles these packages under their licences:\n`;
  for (const [name, p] of [...packages].sort()) {
    banner += `\n${name} ${p.version}\n\n${p.licence.replace(/\*\//g, '* /')}\n`;
  }
  banner += '*/\n';
  return { banner, count: packages.size };
}

async function bundle(entry, file, title) {
  const result = await build({
    entryPoints: [join(here, 'src', entry)],
    bundle: true,
    minify: true,
    format: 'iife',
    target: ['chrome100', 'firefox100', 'safari15'],
    loader: { '.zsrc': 'text', '.txt': 'text' },
    define,
    legalComments: 'none',
    metafile: true,
    write: false,
  });
  const { banner, count } = licenceBanner(title, result.metafile);
  writeFileSync(join(out, file), banner + result.outputFiles[0].text);
  console.log(`${file}: ${count} packages bundled, ${result.outputFiles[0].contents.length} bytes`);
}

await bundle('player.js', 'player.js', 'The zemb player page');
await bundle('main.js', 'editor.js', 'The zemb editor page');
for (const f of ['index.html', 'edit.html', 'editor.css']) copyFileSync(join(here, f), join(out, f));
