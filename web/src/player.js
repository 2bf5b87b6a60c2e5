// The player page: the demo on a canvas that fills the window at the demo's
// aspect, started by a click (sound needs one) or at once with ?autoplay.
// ?part=N and ?size=WxH reach the program as its options.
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

let ready = false, wanted = false, started = false;
function startWhenReady() {
  if (started || !ready || !wanted) return;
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
