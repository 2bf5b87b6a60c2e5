// Keys on the time bar: the track under the cursor in a scene's source (a key
// list `name=[(time, value...) ...]`) drawn as curves over the part's time,
// one per value, with its keys as handles. Dragging a handle sideways moves
// the key's time (Shift: to whole beats, or whole clock units without a bpm
// line), up and down its value; the source text changes with it, one undo
// step per drag, and the page builds it as it does any edit.
import { isolateHistory } from '@codemirror/commands';
import { Annotation } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

const NUMBER = /-?(?:\d+(?:\.\d*)?|\.\d+)/g;
const HANDLE = 4;       // half a handle's side, CSS pixels
const GRAB = 9;         // how near a press must be to a handle, CSS pixels
const PAD = 10;         // space above and below the curves, CSS pixels
const COLOURS = ['#ff7b72', '#7ee787', '#79c0ff', '#d2a8ff'];
const SCALAR_COLOUR = '#e5a25f';

// Marks the transactions of a key drag (the page builds them at once, as it does number drags).
export const keyDrag = Annotation.define();

// The text with comments and strings blanked out (same length), so that brackets in them do not count.
function codeOnly(text) {
  return text.replace(/\/\/[^\n]*|"(?:[^"\\\n]|\\.)*"/g, (m) => ' '.repeat(m.length));
}

// Clock units per track time: a beat after a `bpm` line, else one clock unit.
export function timeUnit(text) {
  const m = /^[ \t]*bpm[ \t]+([\d.]+)/m.exec(codeOnly(text));
  const bpm = m ? parseFloat(m[1]) : 0;
  return bpm > 0 ? 120 / bpm : 1;
}

// Every key list of the text: {name, from (its name), open, close (the brackets), keys},
// each key [{from, to, text, value}, ...] with the time first.
export function findTracks(text) {
  const code = codeOnly(text);
  const tracks = [];
  const head = /\b([A-Za-z_]\w*)[ \t]*=[ \t]*(?:loop[ \t]*)?\[/g;
  for (let m; (m = head.exec(code));) {
    const open = m.index + m[0].length - 1;
    const close = code.indexOf(']', open);
    if (close < 0) break;
    const keys = [];
    const keyRe = /\(([^()]*)\)/g;
    const body = code.slice(open, close);
    for (let k; (k = keyRe.exec(body));) {
      const start = open + k.index + 1;
      const numbers = [];
      NUMBER.lastIndex = 0;
      for (let n; (n = NUMBER.exec(k[1]));) {
        numbers.push({ from: start + n.index, to: start + n.index + n[0].length, text: n[0], value: parseFloat(n[0]) });
      }
      if (numbers.length >= 2) keys.push(numbers);
    }
    tracks.push({ name: m[1], from: m.index, open, close, keys, loop: /loop/.test(m[0]) });
    head.lastIndex = close;
  }
  return tracks;
}

// The track's value `v` (1..) at time `t` as the demo plays it: a cubic Hermite
// segment between keys, its tangents weighted from the neighbouring keys; the
// last value after the last key; a looping track wraps at its last key's time.
export function evaluate(keys, v, t, loop) {
  const n = keys.length;
  const time = (k) => keys[k][0].value, value = (k) => keys[k][v].value;
  if (loop && time(n - 1) !== 0) t %= time(n - 1);
  let i = 0;
  while (i < n - 1 && !(t <= time(i + 1))) ++i;
  if (i === n - 1) return value(n - 1);
  const t0 = time(i), t1 = time(i + 1), y0 = value(i), y1 = value(i + 1), delta = t1 - t0;
  if (delta === 0) return y1;
  const s = (t - t0) / delta, d = y1 - y0;
  const share = (span) => (span !== 0 ? delta / span : 1);
  const m0 = i >= 1 ? (1.125 * (y0 - value(i - 1)) + 0.125 * d) * share(t1 - time(i - 1)) : 0.625 * d;
  const m1 = i + 2 <= n - 1 ? 0.375 * ((value(i + 2) - y1) + d) * share(time(i + 2) - t0) : 0.375 * d;
  const s2 = s * s, s3 = s2 * s, h01 = 3 * s2 - 2 * s3;
  return m0 * (s3 - 2 * s2 + s) + m1 * (s3 - s2) + y1 * h01 + y0 * (1 - h01);
}

function decimalsOf(text) { return (text.split('.')[1] || '').length; }

// A number as the source writes it: at most `decimals` places, no trailing zeros, no "-0".
function formatNumber(value, decimals) {
  let text = value.toFixed(decimals);
  if (text.includes('.')) text = text.replace(/0+$/, '').replace(/\.$/, '');
  return text === '-0' ? '0' : text;
}

export class KeyCurves {
  // `canvas`: drawn over the part's time bar; `units`: clock units in a part;
  // `view()`: the editor; `isScene()`: the editor holds a scene's source.
  constructor({ canvas, units, view, isScene }) {
    this.canvas = canvas;
    this.units = units;
    this.view = view;
    this.isScene = isScene;
    this.track = null;    // the track under the cursor, as last read
    this.range = null;    // [low, high] of the values drawn (held while a drag runs)
    this.drag = null;
    this.playUnits = 0;
    canvas.addEventListener('pointerdown', (e) => this.press(e));
    canvas.addEventListener('pointermove', (e) => this.move(e));
    canvas.addEventListener('pointerup', (e) => this.release(e));
    canvas.addEventListener('pointercancel', (e) => this.release(e));
  }

  extension() {
    return EditorView.updateListener.of((update) => {
      if (update.docChanged || update.selectionSet) this.follow();
    });
  }

  // Reads the track under the cursor; the curves show while there is one.
  follow() {
    const state = this.view().state;
    let track = null;
    if (this.isScene()) {
      const text = state.doc.toString();
      const at = this.drag ? this.drag.from : state.selection.main.head;
      track = findTracks(text).find((t) => at >= t.from && at <= t.close + 1 && t.keys.length) || null;
      if (track) track.unit = timeUnit(text);
    }
    this.track = track;
    if (!this.drag) this.range = track && this.valueRange(track);
    this.canvas.hidden = !track;
  }

  valueRange(track) {
    let low = Infinity, high = -Infinity;
    for (const key of track.keys) for (const n of key.slice(1)) { low = Math.min(low, n.value); high = Math.max(high, n.value); }
    // The curves between the keys too, where a segment swings past its keys.
    const count = track.keys[0].length - 1, end = this.units / track.unit;
    for (let v = 1; v <= count; ++v) {
      if (!track.keys.every((key) => key[v])) continue;
      for (let i = 0; i <= 200; ++i) {
        const value = evaluate(track.keys, v, (i / 200) * end, track.loop);
        low = Math.min(low, value);
        high = Math.max(high, value);
      }
    }
    if (high - low < 1e-6) { low -= 1; high += 1; }
    return [low, high];
  }

  // Canvas pixels (CSS) of a time and a value.
  x(time) { return (time * this.track.unit / this.units) * this.canvas.clientWidth; }
  y(value) {
    const [low, high] = this.range, h = this.canvas.clientHeight;
    return PAD + (1 - (value - low) / (high - low)) * (h - 2 * PAD);
  }

  // Every handle: {key, value (1..), x, y} in the canvas's CSS pixels.
  handles() {
    if (!this.track) return [];
    const out = [];
    this.track.keys.forEach((key, k) => {
      for (let v = 1; v < key.length; ++v) out.push({ key: k, value: v, x: this.x(key[0].value), y: this.y(key[v].value) });
    });
    return out;
  }

  press(e) {
    if (!this.track || e.button !== 0) return;
    const r = this.canvas.getBoundingClientRect();
    const px = e.clientX - r.left, py = e.clientY - r.top;
    let best = null, bestDistance = GRAB;
    for (const h of this.handles()) {
      const d = Math.hypot(h.x - px, h.y - py);
      if (d <= bestDistance) { best = h; bestDistance = d; }
    }
    if (!best) return;
    e.preventDefault();
    this.canvas.setPointerCapture(e.pointerId);
    const view = this.view(), t = this.track;
    const time = t.keys[best.key][0], value = t.keys[best.key][best.value];
    this.drag = {
      from: t.from, end: t.close + 1, original: view.state.sliceDoc(t.from, t.close + 1),
      key: best.key, value: best.value, x0: e.clientX, y0: e.clientY, moved: false,
      time: { at: time.from - t.from, length: time.to - time.from, start: time.value, text: time.text },
      val: { at: value.from - t.from, length: value.to - value.from, start: value.value, text: value.text },
      before: best.key > 0 ? t.keys[best.key - 1][0].value : -Infinity,
      after: best.key + 1 < t.keys.length ? t.keys[best.key + 1][0].value : Infinity,
    };
  }

  move(e) {
    const d = this.drag;
    if (!d) return;
    const t = this.track, w = this.canvas.clientWidth, h = this.canvas.clientHeight;
    // Time: whole beats (or clock units) with Shift, else hundredths; kept apart from
    // its neighbours by more than the stream's 1/64 clock unit, and within the part.
    const gap = 1.5 / 64 / t.unit;
    let time = d.time.start + ((e.clientX - d.x0) / w) * this.units / t.unit;
    time = e.shiftKey ? Math.round(time) : Math.round(time * 100) / 100;
    const low = Math.max(0, d.before + gap), high = Math.min(this.units / t.unit, d.after - gap);
    if (time < low) time = e.shiftKey ? Math.ceil(low) : Math.ceil(low * 100) / 100;
    if (time > high) time = e.shiftKey ? Math.floor(high) : Math.floor(high * 100) / 100;
    const timeText = time === d.time.start ? d.time.text : formatNumber(time, 2);
    // Value: the curves' scale as the drag started, to a resolution of about one pixel.
    const [vlow, vhigh] = this.range;
    const perPixel = (vhigh - vlow) / Math.max(h - 2 * PAD, 1);
    const decimals = Math.min(4, Math.max(decimalsOf(d.val.text), Math.ceil(-Math.log10(perPixel))));
    const dy = e.clientY - d.y0;
    const valueText = dy === 0 ? d.val.text : formatNumber(d.val.start - dy * perPixel, decimals);
    // The key list with the two numbers replaced (the value comes after the time).
    const o = d.original;
    const text = o.slice(0, d.time.at) + timeText + o.slice(d.time.at + d.time.length, d.val.at) + valueText +
      o.slice(d.val.at + d.val.length);
    const view = this.view();
    if (text === view.state.sliceDoc(d.from, d.end)) return;
    // The first change of a drag starts an undo step of its own; the later ones join it
    // (CodeMirror's history joins a composition's changes whatever their timing).
    view.dispatch({
      changes: { from: d.from, to: d.end, insert: text },
      userEvent: d.moved ? 'input.type.compose' : 'input.drag',
      annotations: [keyDrag.of(true), ...(d.moved ? [] : [isolateHistory.of('before')])],
    });
    d.moved = true;
    d.end = d.from + text.length;
  }

  release() {
    const d = this.drag;
    if (!d) return;
    this.drag = null;
    // Whatever is typed next is an undo step of its own.
    if (d.moved) this.view().dispatch({ annotations: isolateHistory.of('after') });
    this.follow();
  }

  // Draws the curves; called every animation frame with the part's time in clock units.
  draw(units) {
    if (!this.track || this.canvas.hidden) return;
    const c = this.canvas, g = c.getContext('2d'), r = devicePixelRatio;
    const w = (c.width = c.clientWidth * r), h = (c.height = c.clientHeight * r);
    g.setTransform(r, 0, 0, r, 0, 0);
    g.fillStyle = '#121218';
    g.fillRect(0, 0, w, h);
    const t = this.track, cw = c.clientWidth, ch = c.clientHeight;
    if (t.unit !== 1 && this.units / t.unit <= 512) {
      for (let b = 0; b * t.unit < this.units; ++b) {
        g.fillStyle = b % 4 === 0 ? '#2c2c38' : '#1d1d26';
        g.fillRect(Math.round(this.x(b)), 0, 1, ch);
      }
    }
    const count = t.keys[0].length - 1;
    for (let v = 1; v <= count; ++v) {
      const colour = count === 1 ? SCALAR_COLOUR : COLOURS[(v - 1) % COLOURS.length];
      g.strokeStyle = colour;
      g.lineWidth = 1.5;
      g.beginPath();
      if (t.keys.every((key) => key[v])) {
        for (let x = 0; x <= cw; x += 2) {
          const y = this.y(evaluate(t.keys, v, (x / cw) * this.units / t.unit, t.loop));
          if (x === 0) g.moveTo(x, y); else g.lineTo(x, y);
        }
      }
      g.stroke();
      g.fillStyle = colour;
      t.keys.forEach((key, k) => {
        if (!key[v]) return;
        const held = this.drag && this.drag.key === k && this.drag.value === v;
        const s = held ? HANDLE + 1.5 : HANDLE;
        g.fillRect(this.x(key[0].value) - s, this.y(key[v].value) - s, 2 * s, 2 * s);
      });
    }
    g.fillStyle = '#e5a25f';
    g.fillRect(Math.round((units / this.units) * cw) - 1, 0, 2, ch);
    // The name and the value scale, on a dark band so that the curves do not hide them.
    const [low, high] = this.range;
    const label = `${t.name}: ${t.keys.length} keys, ${formatNumber(low, 3)} to ${formatNumber(high, 3)} — drag a key: ` +
      `sideways its time (Shift: whole ${t.unit !== 1 ? 'beats' : 'units'}), up and down its value`;
    g.font = '11px system-ui, sans-serif';
    g.fillStyle = 'rgba(18, 18, 24, 0.75)';
    g.fillRect(2, ch - 17, Math.min(g.measureText(label).width + 8, cw - 4), 15);
    g.fillStyle = '#a8a8b4';
    g.fillText(label, 6, ch - 6);
  }
}
