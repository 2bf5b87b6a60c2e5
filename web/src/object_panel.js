// The object panel: in a scene, the mesh of the object under the cursor alone,
// turning and lit, as the run holds it (its generator and modifiers applied).
// The program hands over its triangles; the panel draws them flat-shaded on a
// 2D canvas, farthest first.
import { EditorView } from '@codemirror/view';

const REFRESH_MS = 250;   // the mesh is taken again this often (modifiers animate, edits swap in)
const DRAW_MS = 33;       // at most this often a picture
const TURN = 0.8;         // radians a second about the vertical axis
const TILT = 0.4;         // radians towards the viewer
const LIGHT = (() => { const l = [-0.45, 0.6, -0.65], n = Math.hypot(...l); return l.map((c) => c / n); })();

// The object block (0-based among the objects) holding line `line`, with its name line; null outside one.
export function objectAt(text, line) {
  const lines = text.split('\n');
  let index = -1, inside = null, kind = null;
  for (let n = 0; n < lines.length; ++n) {
    const code = lines[n].replace(/\/\/.*$/, '');
    const head = /^\s*(\w+)/.exec(code);
    const word = head ? head[1] : '';
    if (!kind && (word === 'object' || word === 'material')) {
      kind = word;
      if (word === 'object') { ++index; inside = { index, line: n + 1, name: code.trim() }; }
    } else if (kind && word === 'end') {
      if (kind === 'object' && line >= inside.line && line <= n + 1) return inside;
      kind = null;
    }
  }
  return kind === 'object' && line >= inside.line ? inside : null;
}

export class ObjectPanel {
  // `root`: the panel (a canvas and a caption); `mesh(part, object)`: the
  // triangles as a Float32Array (count, then x, y, z per corner) or null;
  // `isReady()`: the program can be called.
  constructor({ root, mesh, isReady }) {
    this.root = root;
    this.canvas = root.querySelector('canvas');
    this.caption = root.querySelector('figcaption');
    this.mesh = mesh;
    this.isReady = isReady;
    this.target = null;    // {part, index, line, name}
    this.triangles = null; // Float32Array of corners, centred and scaled to a unit sphere
    this.takenAt = -Infinity;
    this.drawnAt = -Infinity;
    this.count = 0;
  }

  extension(scenePart) {
    return EditorView.updateListener.of((update) => {
      if (update.docChanged || update.selectionSet) this.follow(update.state, scenePart());
    });
  }

  // The editor shows `state`, part `part`'s scene (or -1: no scene).
  follow(state, part) {
    const found = part < 0 ? null : objectAt(state.doc.toString(), state.doc.lineAt(state.selection.main.head).number);
    if (!found) {
      this.target = null;
      this.root.hidden = true;
      return;
    }
    const same = this.target && this.target.part === part && this.target.index === found.index;
    this.target = { part, ...found };
    if (!same) this.takenAt = -Infinity;
  }

  take() {
    const t = this.target;
    const data = this.mesh(t.part, t.index);
    if (!data) {
      this.triangles = null;
      this.count = 0;
      return;
    }
    const count = data[0], corners = data.subarray(1, 1 + count * 9);
    let lo = [Infinity, Infinity, Infinity], hi = [-Infinity, -Infinity, -Infinity];
    for (let i = 0; i < corners.length; i += 3) {
      for (let k = 0; k < 3; ++k) { lo[k] = Math.min(lo[k], corners[i + k]); hi[k] = Math.max(hi[k], corners[i + k]); }
    }
    const centre = lo.map((l, k) => (l + hi[k]) / 2);
    let radius = 0;
    for (let i = 0; i < corners.length; i += 3) {
      radius = Math.max(radius, Math.hypot(corners[i] - centre[0], corners[i + 1] - centre[1], corners[i + 2] - centre[2]));
    }
    const out = new Float32Array(corners.length);
    for (let i = 0; i < corners.length; i += 3) for (let k = 0; k < 3; ++k) out[i + k] = (corners[i + k] - centre[k]) / (radius || 1);
    this.triangles = out;
    this.count = count;
  }

  // Called every animation frame with the page's clock in milliseconds.
  draw(now) {
    if (!this.target || !this.isReady()) return;
    if (now - this.takenAt >= REFRESH_MS) {
      this.takenAt = now;
      this.take();
      this.root.hidden = false;
      this.root.classList.toggle('empty', !this.triangles);
      this.caption.textContent = this.triangles
        ? `${this.target.name} (line ${this.target.line}): ${this.count} triangles, as the run holds it`
        : `${this.target.name} (line ${this.target.line}): no mesh (a camera, a light or not built)`;
    }
    if (!this.triangles || now - this.drawnAt < DRAW_MS) return;
    this.drawnAt = now;
    this.render(now / 1000 * TURN);
  }

  render(angle) {
    const c = this.canvas, g = c.getContext('2d'), side = c.width;
    const ca = Math.cos(angle), sa = Math.sin(angle), ct = Math.cos(TILT), st = Math.sin(TILT);
    const p = this.triangles, n = p.length / 9;
    // Turned about y, tilted about x; the viewer looks along +z from z = -3.
    const view = new Float32Array(p.length);
    for (let i = 0; i < p.length; i += 3) {
      const x = p[i] * ca + p[i + 2] * sa, z0 = -p[i] * sa + p[i + 2] * ca, y = p[i + 1];
      view[i] = x;
      view[i + 1] = y * ct - z0 * st;
      view[i + 2] = y * st + z0 * ct;
    }
    const order = new Array(n);
    for (let t = 0; t < n; ++t) order[t] = t;
    const depth = (t) => view[t * 9 + 2] + view[t * 9 + 5] + view[t * 9 + 8];
    order.sort((a, b) => depth(b) - depth(a));
    g.fillStyle = '#101015';
    g.fillRect(0, 0, side, side);
    const focal = side * 0.95, distance = 3;
    const sx = (i) => side / 2 + (view[i] * focal) / (view[i + 2] + distance);
    const sy = (i) => side / 2 - (view[i + 1] * focal) / (view[i + 2] + distance);
    for (const t of order) {
      const a = t * 9, b = a + 3, d = a + 6;
      const ux = view[b] - view[a], uy = view[b + 1] - view[a + 1], uz = view[b + 2] - view[a + 2];
      const vx = view[d] - view[a], vy = view[d + 1] - view[a + 1], vz = view[d + 2] - view[a + 2];
      let nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
      const length = Math.hypot(nx, ny, nz);
      if (!length) continue;
      if (nz > 0) { nx = -nx; ny = -ny; nz = -nz; }  // lit on the side that faces the viewer
      const light = Math.max(0, (nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]) / length);
      const level = Math.round(40 + 200 * light);
      g.fillStyle = g.strokeStyle = `rgb(${level}, ${Math.round(level * 0.93)}, ${Math.round(level * 0.85)})`;
      g.beginPath();
      g.moveTo(sx(a), sy(a));
      g.lineTo(sx(b), sy(b));
      g.lineTo(sx(d), sy(d));
      g.closePath();
      g.fill();
      g.stroke();
    }
  }
}
