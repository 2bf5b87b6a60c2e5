// The editor page: the .zsrc sources in CodeMirror beside the running demo.
// Each pause in typing assembles and checks the edited source in the
// program (WebAssembly) and swaps it in at a frame boundary; problems show at
// their lines. The transport drives the program's preview; share, download
// and the browser's local storage keep the edit.
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { bracketMatching } from '@codemirror/language';
import { lintGutter } from '@codemirror/lint';
import { highlightSelectionMatches, search, searchKeymap } from '@codemirror/search';
import { EditorState } from '@codemirror/state';
import {
  EditorView, drawSelection, highlightActiveLine, highlightActiveLineGutter, keymap, lineNumbers,
} from '@codemirror/view';

import { authoringAids, setReference } from './authoring.js';
import { parseProblemReport, problemMessages, showProblemsIn } from './problems.js';
import { audioContext, setUpProgram } from './program.js';
import { decodeShare, encodeShare, zipFiles } from './share.js';
import { SOURCES } from './sources.js';
import { setOperatorNames, zsrcLanguage } from './zsrc_language.js';
import { Transport } from './transport.js';

const PAUSE_MS = 150;           // a pause in typing this long assembles the source
const STORAGE_KEY = 'zemb-editor';
const PART_UNITS = 25;          // clock units in a part (12.5 s)

const $ = (id) => document.getElementById(id);
const canvas = $('canvas');
const byPath = new Map(SOURCES.map((s) => [s.path, s]));
const texts = new Map(SOURCES.map((s) => [s.path, s.text]));  // every source as edited
const states = new Map();                                     // editor state per tab (undo history)
const problems = new Map();                                   // path -> the problems of its last check
let current = null;                                           // the path in the editor
let started = false;
const measured = { scene: [], texture: [] };                  // ms from the last keystroke to the frame

// ---- the program ----

function call(name, ...args) { return Module['_zemb_' + name](...args); }

function withString(text, f) {
  const size = Module.lengthBytesUTF8(text) + 1;
  const ptr = Module._malloc(size);
  try {
    Module.stringToUTF8(text, ptr, size);
    return f(ptr);
  } finally {
    Module._free(ptr);
  }
}

// Checks a source in the program; [] when it stands (then it plays from the next frame).
function submit(path) {
  const source = byPath.get(path);
  const report = withString(texts.get(path), (ptr) => Module.UTF8ToString(call('edit_source', source.item, source.index, ptr)));
  const list = parseProblemReport(report);
  problems.set(path, list);
  return list;
}

function programState() {
  if (!started) {
    return { playing: false, part: 0, units: 0, paused: false, loop: false, gamma: true, status: false, applied: 0, error: '' };
  }
  const text = Module.UTF8ToString(call('edit_state'));
  const [numbers, error] = text.split('\t');
  const n = numbers.split(' ').map(Number);
  return {
    playing: !!n[0], part: n[1], units: n[2], paused: !!n[3], loop: !!n[4], gamma: !!n[5], applied: n[6],
    appliedMs: n[7], status: !!n[8], error,
  };
}

// ---- the editor ----

function showProblems() {
  const list = problems.get(current) || [];
  showProblemsIn(view, list);
  for (const tab of document.querySelectorAll('#tabs button')) {
    tab.classList.toggle('bad', (problems.get(tab.dataset.path) || []).length > 0);
    tab.classList.toggle('changed', texts.get(tab.dataset.path) !== byPath.get(tab.dataset.path).text);
  }
  const status = $('status');
  if (list.length) {
    status.textContent = `${current}:${list[0].line}: ${list[0].reason} — the last good version plays on`;
    status.className = 'bad';
    problemShown = true;
  } else if (problemShown) {
    status.textContent = `${current}: stands`;
    status.className = '';
    problemShown = false;
  }
}
let problemShown = false;  // the status line shows a source's problem (not another message)

const timers = new Map();  // path -> the pending check of its last edit
let lastEdit = 0, waiting = null;
function editNow(path, at) {
  const list = submit(path);
  if (started && !list.length) {
    waiting = { kind: byPath.get(path).item === 1 ? 'scene' : 'texture', since: at, after: programState().applied };
  }
  showProblems();
  saveSoon();
}

const changes = EditorView.updateListener.of((update) => {
  if (!update.docChanged) return;
  texts.set(current, update.state.doc.toString());
  lastEdit = performance.now();
  const path = current, at = lastEdit;
  clearTimeout(timers.get(path));
  const dragged = update.transactions.some((t) => t.isUserEvent('input.drag'));
  timers.set(path, setTimeout(() => { timers.delete(path); editNow(path, at); }, dragged ? 0 : PAUSE_MS));
});

function makeState(path) {
  return EditorState.create({
    doc: texts.get(path),
    extensions: [
      lineNumbers(), highlightActiveLineGutter(), history(), drawSelection(), bracketMatching(),
      highlightActiveLine(), highlightSelectionMatches(), search({ top: true }), lintGutter(), problemMessages(),
      keymap.of([...defaultKeymap, ...historyKeymap, ...searchKeymap, indentWithTab]),
      zsrcLanguage(), authoringAids(), changes, EditorView.theme({}, { dark: true }),
    ],
  });
}

const view = new EditorView({ parent: $('editor') });

function open(path) {
  if (current) states.set(current, view.state);
  current = path;
  view.setState(states.get(path) || makeState(path));
  for (const tab of document.querySelectorAll('#tabs button')) tab.classList.toggle('on', tab.dataset.path === path);
  showProblems();
  const source = byPath.get(path);
  if (source.item === 1 && started) transport.seekPart(source.index);
}

function firstScenePath(part) { return `scenes/part${part + 1}.zsrc`; }

for (const s of SOURCES) {
  const tab = document.createElement('button');
  tab.type = 'button';
  tab.textContent = s.label;
  tab.dataset.path = s.path;
  tab.addEventListener('click', () => open(s.path));
  $('tabs').appendChild(tab);
}

// ---- keeping the edit ----

function changedFiles() {
  const files = {};
  for (const [path, text] of texts) if (text !== byPath.get(path).text) files[path] = text;
  return files;
}

let saveTimer = 0;
function saveSoon() {
  clearTimeout(saveTimer);
  saveTimer = setTimeout(() => {
    try { localStorage.setItem(STORAGE_KEY, JSON.stringify({ files: changedFiles() })); } catch (e) { /* storage full or off */ }
  }, 300);
}

function stored() {
  try {
    const data = JSON.parse(localStorage.getItem(STORAGE_KEY) || 'null');
    if (!data || typeof data.files !== 'object' || !data.files) return {};
    const files = {};
    for (const [path, text] of Object.entries(data.files)) if (byPath.has(path) && typeof text === 'string') files[path] = text;
    return files;
  } catch (e) {
    return {};
  }
}

function note(text, bad) {
  const status = $('status');
  status.textContent = text;
  status.className = bad ? 'bad' : '';
  problemShown = false;
}

async function share() {
  const st = programState();
  const fragment = await encodeShare({ files: changedFiles(), part: st.part, units: st.units, paused: st.paused });
  const url = location.href.replace(/#.*$/, '') + '#' + fragment;
  window.history.replaceState(null, '', url);
  try { await navigator.clipboard.writeText(url); note('link copied: it holds your changes (nothing is sent anywhere)'); }
  catch (e) { note('the link in the address bar holds your changes (nothing is sent anywhere)'); }
  return url;
}

let droppedModule = null;  // {name, bytes}
function download() {
  const encoder = new TextEncoder();
  const files = Object.entries(changedFiles()).map(([path, text]) => ({ name: `content/${path}`, bytes: encoder.encode(text) }));
  if (droppedModule) files.push({ name: `content/music/${droppedModule.name}`, bytes: droppedModule.bytes });
  if (!files.length) { note('nothing changed yet: the embedded content is what plays'); return; }
  const a = document.createElement('a');
  a.href = URL.createObjectURL(zipFiles(files));
  a.download = 'content.zip';
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  note(`content.zip: ${files.length} file(s) laid out as content/ — unzip, then zemb --content content`);
}

// ---- a dropped module ----

async function dropModule(file) {
  if (file.size > 64 << 20) { note(`${file.name}: too large for a module`, true); return; }
  const bytes = new Uint8Array(await file.arrayBuffer());
  const ptr = Module._malloc(Math.max(bytes.length, 1));
  let report;
  try {
    HEAPU8.set(bytes, ptr);
    report = Module.UTF8ToString(call('edit_music', ptr, bytes.length));
  } finally {
    Module._free(ptr);
  }
  const [head, ...ignored] = report.split('\n').filter(Boolean);
  const [kind, detail] = head.split('\t');
  if (kind !== 'ok') { note(`${file.name}: ${detail}; the music stays`, true); return; }
  droppedModule = { name: file.name.replace(/[^\w.-]/g, '_').replace(/(\.xm)?$/i, '.xm'), bytes };
  const count = parseInt(detail, 10);
  $('music').textContent = count
    ? `${file.name} plays. music check: the player leaves ${count} effect(s) silent:\n` + ignored.join('\n') + (count > ignored.length ? '\n…' : '')
    : `${file.name} plays. music check: every effect is played.`;
  note(`${file.name}: the music is replaced`);
}

window.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dropping'); });
window.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
window.addEventListener('drop', (e) => {
  e.preventDefault();
  document.body.classList.remove('dropping');
  const file = e.dataTransfer && e.dataTransfer.files[0];
  if (file && started) dropModule(file);
});

// ---- start-up ----

const params = new URLSearchParams(location.search);
const startPart = Math.min(Math.max(parseInt(params.get('part'), 10) || 1, 1), 6) - 1;
const transport = new Transport({
  canvas: $('timebar'), buttons: $('transport'), call, programState, units: PART_UNITS,
  onPart: (part) => open(firstScenePath(part)),
});

for (const type of ['pointerdown', 'keydown']) window.addEventListener(type, audioContext);

let restore = { files: {}, part: startPart, units: 0, paused: false };
async function readRestore() {
  try {
    const shared = await decodeShare(location.hash, new Set(byPath.keys()));
    if (shared) return shared;
  } catch (e) {
    note(`the link's edit could not be read (${e.message}); starting from the saved edit`, true);
  }
  return { files: stored(), part: startPart, units: 0, paused: false };
}

function onProgramReady() {
  const reference = JSON.parse(Module.UTF8ToString(call('edit_reference')));
  setReference(reference);
  setOperatorNames(reference.map((op) => op.name));
  for (const [path, text] of Object.entries(restore.files)) {
    texts.set(path, text);
    submit(path);  // before the run starts: what stands is what gets built
  }
  current = null;
  states.clear();
  open(firstScenePath(restore.part));
  audioContext();
  canvas.focus();
  Module.callMain(['--part', String(restore.part + 1)]);
  started = true;
  transport.whenPlaying(() => {
    if (restore.units > 0 || restore.paused) transport.seek(restore.part, restore.units);
    if (restore.paused) call('edit_key', 'P'.charCodeAt(0));
  });
}

function frame() {
  if (started) {
    const st = programState();
    transport.show(st, texts.get(firstScenePath(st.part)));
    if (waiting && st.applied > waiting.after) {
      // The program swapped the change in and drew a frame with it during the last
      // animation frame, which the browser has shown since.
      const ms = performance.now() - waiting.since;
      measured[waiting.kind].push(ms);
      $('latency').textContent = `${waiting.kind} edit on screen ${Math.round(ms)} ms after the last keystroke`;
      if (st.error) note(`the change did not build: ${st.error}`, true);
      waiting = null;
    }
  }
  requestAnimationFrame(frame);
}

$('share').addEventListener('click', () => { share(); });
// A shared link opened over this page (only its fragment differs): the page starts again from it.
window.addEventListener('hashchange', () => location.reload());
$('download').addEventListener('click', download);
$('reset').addEventListener('click', () => {
  const original = byPath.get(current).text;
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: original } });
});

setUpProgram({
  canvas,
  // The program's stderr carries its reload reports; problems of sources show in the editor.
  printErr: (text) => console.warn(text),
  ready: () => { readRestore().then((r) => { restore = r; onProgramReady(); }); },
});

open(firstScenePath(startPart));
requestAnimationFrame(frame);

// For tests and the curious: the editor's state and its measured delays.
window.zembEditor = {
  view, measured, share, programState,
  open, text: (path) => texts.get(path), problems: (path) => problems.get(path) || [],
  get current() { return current; },
};
