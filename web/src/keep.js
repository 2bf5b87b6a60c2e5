// The user's edit set in the browser's local storage, with a short history:
// the current set (the changed sources, path -> text) and the last few sets it
// replaced, each with its time and why it was put aside. Nothing replaces the
// current set without the old one going into the history first.

const STORAGE_KEY = 'zemb-editor';
export const HISTORY_LENGTH = 8;

function sameFiles(a, b) {
  const ka = Object.keys(a), kb = Object.keys(b);
  return ka.length === kb.length && ka.every((k) => b[k] === a[k]);
}

// Only known paths with text survive a read: storage may hold anything.
function cleanFiles(files, knownPaths) {
  const out = {};
  if (!files || typeof files !== 'object') return out;
  for (const [path, text] of Object.entries(files)) if (knownPaths.has(path) && typeof text === 'string') out[path] = text;
  return out;
}

// The page's local storage; a stand-in that keeps nothing where the browser refuses it.
function pageStorage() {
  try {
    if (window.localStorage) return window.localStorage;
  } catch (e) { /* storage turned off */ }
  return { getItem: () => null, setItem: () => {} };
}

export class EditKeep {
  constructor(knownPaths, storage = pageStorage()) {
    this.knownPaths = knownPaths;
    this.storage = storage;
    this.files = {};
    this.seen = {};     // the current set as last read or written
    this.history = [];  // newest first: {files, time, why}
    this.read();
  }

  // The stored state again (another tab of the page may have written since):
  // its history, and a current set this tab has not seen goes into the history.
  refresh() {
    const mine = this.files, seen = this.seen;
    this.read();
    if (!sameFiles(this.files, seen) && !sameFiles(this.files, mine)) this.putAside('saved by another tab');
    this.files = mine;
  }

  read() {
    let data = null;
    try { data = JSON.parse(this.storage.getItem(STORAGE_KEY) || 'null'); } catch (e) { data = null; }
    this.files = {};
    this.seen = {};
    if (!data || typeof data !== 'object') return;
    this.files = cleanFiles(data.files, this.knownPaths);
    this.seen = this.files;
    this.history = (Array.isArray(data.history) ? data.history : [])
      .filter((h) => h && typeof h === 'object')
      .map((h) => ({ files: cleanFiles(h.files, this.knownPaths), time: Number(h.time) || 0, why: String(h.why || '') }))
      .filter((h) => Object.keys(h.files).length)
      .slice(0, HISTORY_LENGTH);
  }

  write() {
    try {
      this.storage.setItem(STORAGE_KEY, JSON.stringify({ files: this.files, history: this.history }));
      this.seen = this.files;
      return true;
    } catch (e) {
      return false;  // storage full or off
    }
  }

  // Puts the current set into the history (unless empty or already the newest entry).
  putAside(why) {
    if (!Object.keys(this.files).length) return false;
    if (this.history.length && sameFiles(this.history[0].files, this.files)) return true;
    this.history.unshift({ files: { ...this.files }, time: Date.now(), why });
    this.history.length = Math.min(this.history.length, HISTORY_LENGTH);
    return true;
  }

  // The user's own further edit: the current set follows it. `snapshot`: the
  // set as it was goes into the history first (the first edit after the page opened).
  save(files, snapshot = '') {
    this.refresh();
    if (snapshot) this.putAside(snapshot);
    this.files = { ...files };
    return this.write();
  }

  // A set from elsewhere (a link, a history entry) becomes the current one; the
  // set it replaces stays in the history. True when there was one to keep.
  replace(files, why) {
    this.refresh();
    const kept = !sameFiles(this.files, files) && this.putAside(why);
    this.files = { ...files };
    this.write();
    return kept;
  }
}
