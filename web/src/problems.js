// A source's problems in the editor: the lint gutter's mark and underline
// (message on hover), and the message itself written at the end of its line.
import { setDiagnostics } from '@codemirror/lint';
import { StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView, WidgetType } from '@codemirror/view';

class MessageWidget extends WidgetType {
  constructor(text) { super(); this.text = text; }
  eq(other) { return other.text === this.text; }
  toDOM() {
    const span = document.createElement('span');
    span.className = 'cm-problem-text';
    span.textContent = this.text;
    return span;
  }
}

const setMessages = StateEffect.define();

const messages = StateField.define({
  create: () => Decoration.none,
  update(decorations, tr) {
    decorations = decorations.map(tr.changes);
    for (const e of tr.effects) if (e.is(setMessages)) decorations = e.value;
    return decorations;
  },
  provide: (field) => EditorView.decorations.from(field),
});

export function problemMessages() { return messages; }

// Shows `list` ([{line, reason}]) in `view`, replacing what was shown.
export function showProblemsIn(view, list) {
  const doc = view.state.doc;
  const diagnostics = [], widgets = [];
  for (const p of list) {
    const line = doc.line(Math.min(Math.max(p.line, 1), doc.lines));
    diagnostics.push({ from: line.from, to: line.to, severity: 'error', message: p.reason });
    widgets.push(Decoration.widget({ widget: new MessageWidget(p.reason), side: 1 }).range(line.to));
  }
  view.dispatch(setDiagnostics(view.state, diagnostics));
  view.dispatch({ effects: setMessages.of(Decoration.set(widgets, true)) });
}

// The program's report of a source's problems ("LINE<tab>REASON" a line) as
// [{line, reason}]. The program escapes line ends inside a reason; should a
// line still come without its own "LINE<tab>" start, it belongs to the reason
// before it and never becomes a report of its own.
export function parseProblemReport(report) {
  const list = [];
  for (const text of report.split('\n')) {
    if (!text) continue;
    const m = /^(\d+)\t/.exec(text);
    if (m) list.push({ line: parseInt(m[1], 10) || 1, reason: text.slice(m[0].length) });
    else if (list.length) list[list.length - 1].reason += '\\x0a' + text;
    else list.push({ line: 1, reason: text });
  }
  return list;
}
