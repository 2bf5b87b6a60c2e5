// Release from the editor page: a folder, as a .zip, that plays the edited
// demo without the editor: the player page (index.html, its script and the
// program zemb.js + zemb.wasm, fetched from beside this page) with the
// content as the program has built it from the edit (content.zemb), and the
// demo's own title (the score's "title") on the page.
import { zipFiles } from './share.js';

const PLAYER_FILES = ['player.js', 'zemb.js', 'zemb.wasm'];

// The demo's title: the score's "title" line, else "zemb".
export function demoTitle(score) {
  const m = /^[ \t]*title[ \t]+(.+?)[ \t]*$/m.exec(score || '');
  return m ? m[1] : 'zemb';
}

// A name for the folder: the title's letters and digits, dashes between.
export function folderName(title) {
  return title.toLowerCase().normalize('NFKD').replace(/[^a-z0-9]+/g, '-').replace(/^-+|-+$/g, '').slice(0, 60) || 'zemb';
}

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

// The player's page made the released one: its title, the title on the start
// screen, and the content file named for player.js to hand the program.
export function releasedIndex(html, title) {
  const t = escapeHtml(title);
  const out = html
    .replace(/<title>[^<]*<\/title>/, `<title>${t}</title>\n<meta name="zemb-content" content="content.zemb">`)
    .replace('<div class="big">click to start</div>', `<div class="big">${t}</div>\n  <div>click to start</div>`);
  if (!out.includes('name="zemb-content"')) throw new Error('the player page has no <title> to put the demo\'s in');
  return out;
}

async function fetchBytes(name) {
  const r = await fetch(name, { cache: 'no-cache' });
  if (!r.ok) throw new Error(`the player's ${name} is not beside this page (${r.status})`);
  return new Uint8Array(await r.arrayBuffer());
}

// The released folder's files ([{name, bytes}]) for the content the program holds now.
export async function releaseFiles({ call, score }) {
  const title = demoTitle(score);
  const folder = folderName(title);
  const ptr = call('edit_content');
  const content = HEAPU8.slice(ptr, ptr + call('edit_content_size'));
  const index = new TextDecoder().decode(await fetchBytes('index.html'));
  const files = [
    { name: `${folder}/index.html`, bytes: new TextEncoder().encode(releasedIndex(index, title)) },
    { name: `${folder}/content.zemb`, bytes: content },
  ];
  for (const name of PLAYER_FILES) files.push({ name: `${folder}/${name}`, bytes: await fetchBytes(name) });
  return { title, folder, files };
}

// Hands the browser FOLDER.zip; resolves to what the status line says.
export async function releasePage(program) {
  const { title, folder, files } = await releaseFiles(program);
  const a = document.createElement('a');
  a.href = URL.createObjectURL(zipFiles(files));
  a.download = `${folder}.zip`;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  return `${folder}.zip: "${title}" as a page of its own — unzip and serve the folder (index.html plays it)`;
}
