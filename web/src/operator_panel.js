// The operator panel: in a texture group, the texture as it stands after the
// operator under the cursor. The program runs the group cut after that
// operator (as `zembtool texture run` runs a group file) and hands back the
// slot the operator wrote; the panel draws it, names the slot and the size,
// and runs it again as the source or the cursor changes.
import { EditorView } from '@codemirror/view';

const SIDE = 256;        // every slot is 256 x 256
const SETTLE_MS = 80;    // the cursor or the text this still before the group runs

export class OperatorPanel {
  // `root`: the panel's element, holding a 256 x 256 canvas and a caption;
  // `run(text, line)`: the program's answer for that source and line (see show());
  // `pixels()`: the slot's bytes of the last run (blue, green, red, alpha);
  // `isReady()`: the program can be called.
  constructor({ root, run, pixels, isReady }) {
    this.root = root;
    this.canvas = root.querySelector('canvas');
    this.caption = root.querySelector('figcaption');
    this.run = run;
    this.pixels = pixels;
    this.isReady = isReady;
    this.timer = 0;
    this.shownFor = null;  // the text and line last run
    this.last = null;      // what the last run showed: {slot, name, line, number, count, cost} or null
  }

  // An editor extension: the panel follows the cursor and the text of a group's tab.
  extension(isGroup) {
    return EditorView.updateListener.of((update) => {
      if (update.docChanged || update.selectionSet) this.follow(update.state, isGroup());
    });
  }

  // The editor shows `state` (a group's source when `group`): the panel runs soon, or hides.
  follow(state, group) {
    clearTimeout(this.timer);
    if (!group) {
      this.hide();
      return;
    }
    const text = state.doc.toString(), line = state.doc.lineAt(state.selection.main.head).number;
    this.timer = setTimeout(() => this.show(text, line), SETTLE_MS);
  }

  hide() {
    clearTimeout(this.timer);
    this.root.hidden = true;
    this.shownFor = null;
    this.last = null;
  }

  // Runs the group cut after the operator at or before `line` and draws its slot.
  show(text, line) {
    if (!this.isReady()) return;
    const key = line + '\n' + text;
    if (key === this.shownFor) return;
    this.shownFor = key;
    const [kind, ...fields] = this.run(text, line).split('\t');
    if (kind === 'none') {
      this.root.hidden = true;
      this.last = null;
      return;
    }
    this.root.hidden = false;
    if (kind === 'problem') {
      // The picture of the last run stays, marked as not current.
      this.root.classList.add('stale');
      this.caption.textContent = `line ${fields[0]}: ${fields[1]} — the group up to here does not run`;
      this.last = null;
      return;
    }
    const [slot, name, first, number, count, cost] = fields.map((f, i) => (i === 1 ? f : Number(f)));
    this.last = { slot, name, line: first, number, count, cost };
    const bytes = this.pixels();
    const image = new ImageData(SIDE, SIDE);
    for (let i = 0; i < bytes.length; i += 4) {
      image.data[i] = bytes[i + 2];
      image.data[i + 1] = bytes[i + 1];
      image.data[i + 2] = bytes[i];
      image.data[i + 3] = 255;  // shown opaque: the colour as stored, whatever its alpha
    }
    // A canvas kept in memory: it is only ever written whole, and read back by the page's tests.
    this.canvas.getContext('2d', { willReadFrequently: true }).putImageData(image, 0, 0);
    this.root.classList.remove('stale');
    this.caption.textContent = `slot ${slot}, ${SIDE} × ${SIDE}: after ${name} (line ${first}, operator ${number} of ${count}; ` +
      `${cost} image passes)`;
  }
}
