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
import { EditKeep } from './keep.js';
import { LinkError, decodeShare, encodeShare, zipFiles } from './share.js';
import { SOURCES } from './sources.js';
import { scoreLanguage } from './music_tab.js';
import { releasePage } from './release.js';
import { setOperatorNames, zsrcLanguage } from './zsrc_language.js';
import { Transport } from './transport.js';
import { KeyCurves, keyDrag } from './key_curves.js';
import { ObjectPanel } from './object_panel.js';
import { OperatorPanel } from './operator_panel.js';

const PAUSE_MS = 150;           // a pause in typing this long assembles the source
const PART_UNITS = 25;          // clock units in a part (12.5 s)

const $ = (id) => document.getElementById(id);
const canvas = $('canvas');
const byPath = new Map(SOURCES.map((s) => [s.path, s]));
const texts = new Map(SOURCES.map((s) => [s.path, s.text]));  // every source as edited
const states = new Map();                                     // editor state per tab (undo history)
const problems = new Map();                                   // path -> the problems of its last check
let current = null;                                           // the path in the editor
let started = false;
let ready = false;                                            // the program can be called
const measured = { scene: [], texture: [], music: [] };                  // ms from the last keystroke to the frame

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
  const report = withString(texts.get(path), (ptr) => Module.UTF8ToString(source.item === 2
    ? call('edit_score', ptr) : call('edit_source', source.item, source.index, ptr)));
  const list = parseProblemReport(report);
  if (source.item === 2 && !list.length) scoreTookMusic();
  problems.set(path, list);
  return list;
}

function programState() {
  if (!started) {
    return {
      playing: false, part: 0, units: 0, paused: false, loop: false, gamma: true, status: false, applied: 0,
      building: 0, buildStages: 0, error: '',
    };
  }
  const text = Module.UTF8ToString(call('edit_state'));
  const [numbers, error] = text.split('\t');
  const n = numbers.split(' ').map(Number);
  return {
    playing: !!n[0], part: n[1], units: n[2], paused: !!n[3], loop: !!n[4], gamma: !!n[5], applied: n[6],
    appliedMs: n[7], status: !!n[8], building: n[9] || 0, buildStages: n[10] || 0, error,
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
  saveSoon();
  if (!ready) {
    queueEdit(path);
    typedEarly = true;
    note(`${byPath.get(path).label}: your edit is applied as soon as the program has loaded`);
    showProblems();
    return;
  }
  const list = submit(path);
  if (started && !list.length) {
    waiting = { kind: ['texture', 'scene', 'music'][byPath.get(path).item], since: at, after: programState().applied };
  }
  showProblems();
}

// Edits made before the program can take them: their paths in the order they
// were made, each handed over (with its latest text) once the program is ready.
const queued = [];
let typedEarly = false;  // the user edited before the program was ready
function queueEdit(path) {
  const at = queued.indexOf(path);
  if (at >= 0) queued.splice(at, 1);
  queued.push(path);
}
function submitQueued() {
  for (const path of queued.splice(0)) submit(path);
}

const changes = EditorView.updateListener.of((update) => {
  if (!update.docChanged) return;
  texts.set(current, update.state.doc.toString());
  leaveLink();
  lastEdit = performance.now();
  const path = current, at = lastEdit;
  clearTimeout(timers.get(path));
  const dragged = update.transactions.some((t) => t.isUserEvent('input.drag') || t.annotation(keyDrag));
  timers.set(path, setTimeout(() => { timers.delete(path); editNow(path, at); }, dragged ? 0 : PAUSE_MS));
});

function makeState(path) {
  return EditorState.create({
    doc: texts.get(path),
    extensions: [
      lineNumbers(), highlightActiveLineGutter(), history(), drawSelection(), bracketMatching(),
      highlightActiveLine(), highlightSelectionMatches(), search({ top: true }), lintGutter(), problemMessages(),
      keymap.of([...defaultKeymap, ...historyKeymap, ...searchKeymap, indentWithTab]),
      ...(byPath.get(path).item === 2 ? scoreLanguage() : [zsrcLanguage(), authoringAids()]),
      changes, EditorView.theme({}, { dark: true }),
      operatorPanel.extension(isGroupOpen), keyCurves.extension(), objectPanel.extension(openScenePart),
    ],
  });
}

const view = new EditorView({ parent: $('editor') });

// The operator panel (a group's tab) and the key curves over the time bar (a scene's tab).
function isGroupOpen() { return !!current && byPath.get(current).item === 0; }
const operatorPanel = new OperatorPanel({
  root: $('operator-panel'),
  run: (text, line) => withString(text, (ptr) => Module.UTF8ToString(call('edit_operator_view', ptr, line))),
  pixels: () => HEAPU8.subarray(call('edit_operator_pixels'), call('edit_operator_pixels') + 256 * 256 * 4),
  isReady: () => ready,
});
const keyCurves = new KeyCurves({
  canvas: $('keys'), units: PART_UNITS, view: () => view, isScene: () => !!current && byPath.get(current).item === 1,
});
// The object panel (a scene's tab): the mesh of the object under the cursor.
function openScenePart() { return !!current && byPath.get(current).item === 1 ? byPath.get(current).index : -1; }
const objectPanel = new ObjectPanel({
  root: $('object-panel'),
  mesh: (part, object) => {
    const p = call('edit_object_mesh', part, object) >> 2;
    return p ? HEAPF32.subarray(p, p + 1 + HEAPF32[p] * 9) : null;
  },
  isReady: () => started,
});
function followCursor() {
  operatorPanel.follow(view.state, isGroupOpen());
  keyCurves.follow();
  objectPanel.follow(view.state, openScenePart());
}

// Opens `path` in the editor; a scene's part is played unless `seek` is false.
function open(path, seek = true) {
  if (current) states.set(current, view.state);
  current = path;
  view.setState(states.get(path) || makeState(path));
  for (const tab of document.querySelectorAll('#tabs button')) tab.classList.toggle('on', tab.dataset.path === path);
  showProblems();
  followCursor();
  const source = byPath.get(path);
  if (source.item === 1 && started && seek) transport.seekPart(source.index);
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

const keep = new EditKeep(new Set(byPath.keys()));
let saveTimer = 0;
let savedOnce = false;  // the first save of this page keeps the set it opened with in the history
function saveNow() {
  clearTimeout(saveTimer);
  saveTimer = 0;
  keep.save(changedFiles(), savedOnce ? '' : 'as it was when the page opened');
  savedOnce = true;
  showHistory();
}
function saveSoon() {
  clearTimeout(saveTimer);
  saveTimer = setTimeout(saveNow, 300);
}
// A reload or a closed tab right after an edit still keeps it.
window.addEventListener('pagehide', () => { if (saveTimer) saveNow(); });

// The changed sources' tab names ("part 1 and group 0").
function describe(files) {
  const names = SOURCES.filter((s) => s.path in files).map((s) => s.label);
  if (names.length <= 1) return names[0] || 'nothing';
  return names.slice(0, -1).join(', ') + ' and ' + names[names.length - 1];
}

// Every source's text from an edit set (the shipped text where it has none), handed to the program.
function takeFiles(files) {
  for (const [path, source] of byPath) {
    const text = path in files ? files[path] : source.text;
    if (texts.get(path) === text) continue;
    texts.set(path, text);
    if (ready) submit(path); else queueEdit(path);
  }
  const path = current;
  current = null;
  states.clear();
  open(path, false);
}

// The history below the editor: each earlier edit set with its time, what it changed and a restore button.
function showHistory() {
  const list = $('history-list');
  list.textContent = '';
  for (const entry of keep.history) {
    const item = document.createElement('li');
    const time = new Date(entry.time).toLocaleString();
    item.append(`${time}: ${describe(entry.files)} changed (${entry.why}) `);
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'restore';
    button.addEventListener('click', () => restoreEntry(entry));
    item.append(button);
    list.append(item);
  }
  $('history').hidden = !keep.history.length;
}

function restoreEntry(entry) {
  clearTimeout(saveTimer);
  saveTimer = 0;
  keep.save(changedFiles());
  const kept = keep.replace(entry.files, 'before a restore');
  takeFiles(entry.files);
  showHistory();
  note(`restored the edit of ${new Date(entry.time).toLocaleString()} (${describe(entry.files)} changed)` +
    (kept ? '; the edit it replaced is in the history' : ''));
}

// The address bar without a link's fragment: a reload shows the latest work, not the link again.
function leaveLink() {
  if (location.hash) window.history.replaceState(null, '', location.href.replace(/#.*$/, ''));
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
// The score of the music tab plays: a module dropped before is no longer the music.
function scoreTookMusic() {
  if (!droppedModule) return;
  droppedModule = null;
  $('music').textContent = 'The music tab\'s score plays. Drop an .xm module on the page to replace the music.';
}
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

// What the page opens with: a link's edit (which becomes the current edit set,
// the one it replaces kept in the history) or the saved edit; the message says which.
async function readRestore() {
  const fallback = { files: keep.files, part: startPart, units: 0, paused: false };
  const saved = Object.keys(keep.files).length > 0;
  let shared;
  try {
    shared = await decodeShare(location.hash, new Set(byPath.keys()));
  } catch (e) {
    const why = e instanceof LinkError ? e.message : 'it is not one this page made';
    leaveLink();
    note(`the link's edit could not be read: ${why}; ` +
      (saved ? `starting from the saved edit (${describe(keep.files)} changed)` : 'starting from the demo as it ships'), true);
    return fallback;
  }
  if (!shared) return fallback;
  leaveLink();
  const kept = keep.replace(shared.files, 'before a shared link was opened');
  const changed = Object.keys(shared.files).length;
  note(`opened a shared link: ${changed ? describe(shared.files) + ' changed' : 'no source changed'}` +
    (kept ? '; your earlier edit is in the history' : '') +
    (shared.dropped.length ? `; left out: ${shared.dropped.join(', ')}` : ''), shared.dropped.length > 0);
  return shared;
}

let restore = { files: {}, part: startPart, units: 0, paused: false };
const restored = readRestore().then((r) => {
  restore = r;
  takeFiles(r.files);
  if (restore.part !== startPart) open(firstScenePath(restore.part), false);
  showHistory();
});

function onProgramReady() {
  const reference = JSON.parse(Module.UTF8ToString(call('edit_reference')));
  setReference(reference);
  setOperatorNames(reference.map((op) => op.name));
  ready = true;
  submitQueued();  // before the run starts: what stands is what gets built
  if (typedEarly) note('the edits made while the program loaded are applied');
  showProblems();
  followCursor();
  // A restored source that does not stand (say, a group beyond the cost limit) is not built: say so.
  const refused = Object.keys(restore.files).find((path) => (problems.get(path) || []).length);
  if (refused) {
    const first = problems.get(refused)[0];
    note(`${refused}:${first.line}: ${first.reason} — not built; the shipped version plays instead`, true);
  }
  audioContext();
  canvas.focus();
  Module.callMain(['--part', String(restore.part + 1)]);
  started = true;
  transport.whenPlaying(() => {
    if (restore.units > 0 || restore.paused) transport.seek(restore.part, restore.units);
    if (restore.paused) call('edit_key', 'P'.charCodeAt(0));
  });
}

// The part on screen; the open tab follows it when the tab is a scene.
let onScreen = startPart, againAt = startPart;
function followPart(st) {
  if (!st.playing || st.part === onScreen) return;
  onScreen = st.part;
  if (byPath.get(current).item === 1 && current !== firstScenePath(st.part)) open(firstScenePath(st.part), false);
}

// A texture build that takes a while shows its progress on the status line
// (unless a source's problem is shown there); a newer edit starts it again.
const BUILD_SHOWN_AFTER_MS = 250;
let buildSince = 0, buildShown = false;
function showBuild(st) {
  if (!st.building) {
    if (buildShown && !problemShown) note(st.error ? `the textures did not build: ${st.error}` : 'the new textures play');
    buildSince = 0;
    buildShown = false;
    return;
  }
  const now = performance.now();
  if (!buildSince) buildSince = now;
  if (problemShown || now - buildSince < BUILD_SHOWN_AFTER_MS) return;
  const stage = st.building < st.buildStages ? `building textures ${st.building} of ${st.buildStages}`
    : `building textures ${st.building} of ${st.buildStages}: making them and the scenes anew`;
  note(`${stage}; the last good version plays until it is done`);
  buildShown = true;
}

function frame() {
  if (started) {
    const st = programState();
    showBuild(st);
    followPart(st);
    transport.show(st, texts.get(firstScenePath(st.part)));
    keyCurves.draw(st.units);
    objectPanel.draw(performance.now());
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
$('release').addEventListener('click', () => {
  releasePage({ call, score: texts.get('music/score.txt') }).then(note, (e) => note(`no release: ${e.message}`, true));
});
$('reset').addEventListener('click', () => {
  const original = byPath.get(current).text;
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: original } });
});

setUpProgram({
  canvas,
  // The program's stderr carries its reload reports (their timings go to the readout);
  // problems of sources show in the editor.
  printErr: (text) => {
    if (/ reloaded in \d+ ms(, at most \d+ ms in a frame)?$/.test(text)) $('timing').textContent = text.replace(/^zemb: /, '');
    else console.warn(text);
  },
  ready: () => { restored.then(onProgramReady); },
  // "play again" resumes at the part on screen when the run ended.
  ended: () => { againAt = programState().part; },
  playedAgain: () => { transport.whenPlaying(() => transport.seek(againAt, 0)); },
});

open(firstScenePath(startPart));
requestAnimationFrame(frame);

// For tests and the curious: the editor's state and its measured delays.
window.zembEditor = {
  view, measured, share, programState, operatorPanel, keyCurves, objectPanel,
  open, text: (path) => texts.get(path), problems: (path) => problems.get(path) || [],
  get current() { return current; },
};
