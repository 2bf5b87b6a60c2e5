// The player page: the demo on a canvas that fills the window at the demo's
// aspect, started by a click (sound needs one) or at once with ?autoplay.
// ?part=N and ?size=WxH reach the program as its options. A released page
// (made by the editor's "release") names its content file in
// <meta name="zemb-content">: the program takes it before the run starts.
import { audioContext, resumeSound, setUpProgram } from './program.js';

// The sides of a picture the program takes (defined for the build from the program's own bound).
/* global ZEMB_MIN_PAGE_SIDE, ZEMB_MAX_PAGE_SIDE */
const params = new URLSearchParams(location.search);
const args = [];
if (params.has('part')) args.push('--part', params.get('part'));
if (params.has('size')) args.push('--size', params.get('size'));
let aspect = 4 / 3;
const size = /^(\d+)[xX](\d+)$/.exec(params.get('size') || '');
const side = (text) => +text >= ZEMB_MIN_PAGE_SIDE && +text <= ZEMB_MAX_PAGE_SIDE;
if (size && side(size[1]) && side(size[2])) aspect = size[1] / size[2];

const canvas = document.getElementById('canvas');
const startScreen = document.getElementById('start');

// The canvas fills the window at the demo's aspect; its pixels are the render size.
function fit() {
  let w = window.innerWidth, h = window.innerHeight;
  if (w / h > aspect) w = Math.round(h * aspect); else h = Math.round(w / aspect);
  canvas.style.width = w + 'px';
  canvas.style.height = h + 'px';
}
window.addEventListener('resize', fit);
fit();

// The released content's bytes once fetched (null: none named, the embedded demo plays).
const contentMeta = document.querySelector('meta[name="zemb-content"]');
let content = null, contentRefused = false;
const contentLoaded = contentMeta
  ? fetch(contentMeta.content, { cache: 'no-cache' }).then((r) => {
    if (!r.ok) throw new Error(`${contentMeta.content}: ${r.status} ${r.statusText}`);
    return r.arrayBuffer();
  }).then((b) => { content = new Uint8Array(b); startWhenReady(); }, (e) => refuse(`its content could not be read (${e.message})`))
  : null;

function refuse(why) {
  contentRefused = true;
  startScreen.hidden = false;
  startScreen.querySelector('.big').textContent = 'this demo cannot play';
  document.getElementById('start-note').textContent = why;
  console.error('zemb: ' + why);
}

// Hands the released content to the program; false when it refuses it.
function handContent() {
  Module.zembTitle = document.title;  // the released demo's own name, kept while it plays
  const ptr = Module._malloc(content.length);
  let why;
  try {
    HEAPU8.set(content, ptr);
    why = Module.UTF8ToString(Module._zemb_page_content(ptr, content.length));
  } finally {
    Module._free(ptr);
  }
  if (why) refuse(`${contentMeta.content}: ${why}`);
  return !why;
}

let ready = false, wanted = false, started = false;
function startWhenReady() {
  if (started || !ready || !wanted || contentRefused || (contentLoaded && !content)) return;
  if (content && !handContent()) return;
  started = true;
  canvas.focus();
  Module.callMain(args);
}
function start() {
  if (wanted) return;
  wanted = true;
  startScreen.hidden = true;
  audioContext();
  startWhenReady();
}

setUpProgram({
  canvas,
  printErr: (text) => console.error(text),
  ready: () => { ready = true; startWhenReady(); },
  hideScreens: () => { startScreen.hidden = true; },
});

startScreen.addEventListener('click', start);
// With ?autoplay the browser may have kept the sound off until a gesture: the first one turns it on.
window.addEventListener('pointerdown', resumeSound);
window.addEventListener('keydown', resumeSound);
if (params.has('autoplay')) start();
