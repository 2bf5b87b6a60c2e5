// Authoring aids beyond text: drag a number sideways with Alt held to change
// it live, a colour swatch beside each #rrggbb / #aarrggbb that opens the
// colour picker, and the operator reference when hovering a class name.
import { Decoration, EditorView, ViewPlugin, WidgetType, hoverTooltip } from '@codemirror/view';

// ---- numbers ----

// The number around `pos` in its line: {from, to, text} or null.
function numberAt(state, pos) {
  const line = state.doc.lineAt(pos);
  const re = /-?(?:\d+(?:\.\d*)?|\.\d+)/g;
  for (let m; (m = re.exec(line.text));) {
    const from = line.from + m.index, to = from + m[0].length;
    if (pos >= from && pos <= to) {
      const before = line.text[m.index - 1];
      if (before && /[\w#]/.test(before)) return null;  // part of a word or a colour
      return { from, to, text: m[0] };
    }
  }
  return null;
}

function formatLike(value, decimals) {
  const text = value.toFixed(decimals);
  return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
}

const numberDrag = EditorView.domEventHandlers({
  mousedown(event, view) {
    if (!event.altKey || event.button !== 0) return false;
    const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
    const found = pos == null ? null : numberAt(view.state, pos);
    if (!found) return false;
    event.preventDefault();
    const decimals = (found.text.split('.')[1] || '').length;
    const step = Math.pow(10, -decimals);
    const start = parseFloat(found.text);
    const x0 = event.clientX;
    let from = found.from, to = found.to;
    const move = (e) => {
      const text = formatLike(start + Math.round((e.clientX - x0) / 4) * step, decimals);
      if (text === view.state.sliceDoc(from, to)) return;
      view.dispatch({ changes: { from, to, insert: text }, userEvent: 'input.drag' });
      to = from + text.length;
    };
    const up = () => {
      window.removeEventListener('mousemove', move);
      window.removeEventListener('mouseup', up);
    };
    window.addEventListener('mousemove', move);
    window.addEventListener('mouseup', up);
    return true;
  },
});

// ---- colours ----

class SwatchWidget extends WidgetType {
  constructor(hex) { super(); this.hex = hex; }
  eq(other) { return other.hex === this.hex; }
  toDOM(view) {
    const swatch = document.createElement('span');
    swatch.className = 'cm-swatch';
    swatch.title = 'pick a colour';
    swatch.style.background = '#' + this.hex.slice(-6);
    swatch.addEventListener('mousedown', (e) => {
      e.preventDefault();
      pickColour(view, view.posAtDOM(swatch));
    });
    return swatch;
  }
  ignoreEvent() { return true; }
}

// Opens the browser's colour picker for the colour starting at `pos`; the alpha of #aarrggbb stays.
function pickColour(view, pos) {
  const m = /^#([0-9a-fA-F]{8}|[0-9a-fA-F]{6})/.exec(view.state.sliceDoc(pos, pos + 9));
  if (!m) return;
  const alpha = m[1].length === 8 ? m[1].slice(0, 2) : '';
  const input = document.createElement('input');
  input.type = 'color';
  input.value = '#' + m[1].slice(-6).toLowerCase();
  input.className = 'colour-input';
  document.body.appendChild(input);
  let length = m[0].length;
  input.addEventListener('input', () => {
    const text = '#' + alpha + input.value.slice(1);
    view.dispatch({ changes: { from: pos, to: pos + length, insert: text }, userEvent: 'input.drag' });
    length = text.length;
  });
  input.addEventListener('change', () => input.remove());
  input.addEventListener('blur', () => input.remove());
  input.click();
}

function swatches(view) {
  const widgets = [];
  for (const { from, to } of view.visibleRanges) {
    const text = view.state.sliceDoc(from, to);
    const re = /#([0-9a-fA-F]{8}|[0-9a-fA-F]{6})\b/g;
    for (let m; (m = re.exec(text));) {
      widgets.push(Decoration.widget({ widget: new SwatchWidget(m[1]), side: -1 }).range(from + m.index));
    }
  }
  return Decoration.set(widgets);
}

const colourSwatches = ViewPlugin.fromClass(class {
  constructor(view) { this.decorations = swatches(view); }
  update(update) {
    if (update.docChanged || update.viewportChanged) this.decorations = swatches(update.view);
  }
}, { decorations: (plugin) => plugin.decorations });

// ---- the operator reference ----

let reference = new Map();
export function setReference(list) { reference = new Map(list.map((op) => [op.name, op])); }

const operatorHover = hoverTooltip((view, pos) => {
  const line = view.state.doc.lineAt(pos);
  const re = /[A-Za-z_]\w*/g;
  for (let m; (m = re.exec(line.text));) {
    const from = line.from + m.index, to = from + m[0].length;
    if (pos < from || pos > to) continue;
    const op = reference.get(m[0]);
    if (!op) return null;
    return {
      pos: from, end: to, above: true,
      create() {
        const dom = document.createElement('div');
        dom.className = 'cm-reference';
        const head = document.createElement('div');
        head.className = 'cm-reference-head';
        head.textContent = `${op.name} — ${op.category} (type ${op.type})`;
        dom.appendChild(head);
        const table = document.createElement('table');
        for (const p of op.params) {
          const row = table.insertRow();
          for (const cell of [p.name, p.kind, p.range.replace(/`/g, ''), p.unit, p.meaning]) {
            row.insertCell().textContent = cell;
          }
        }
        if (!op.params.length) head.textContent += ': no parameters';
        dom.appendChild(table);
        return { dom };
      },
    };
  }
  return null;
});

export function authoringAids() { return [numberDrag, colourSwatches, operatorHover]; }
