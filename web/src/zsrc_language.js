// The .zsrc language for the editor: a line tokenizer that colours the
// statement words, operator class names (from the operator reference once the
// program has it), parameter names, numbers, colours, strings and comments.
import { HighlightStyle, StreamLanguage, syntaxHighlighting } from '@codemirror/language';
import { tags } from '@lezer/highlight';

const STATEMENTS = new Set([
  'textures', 'scene', 'keep', 'bpm', 'material', 'object', 'end', 'generator', 'modify', 'animate',
  'diffuse', 'ambient', 'specular', 'emissive', 'power', 'opacity', 'blend', 'stage', 'wireframe',
]);
const ATOMS = new Set(['self', 'none', 'loop', 'x', 'y', 'z', 'opaque', 'add', 'add2', 'alpha']);

// Operator class names the program knows; until it has told us, any word ending in "Op".
let operators = null;
export function setOperatorNames(names) { operators = new Set(names); }
function isOperator(word) { return operators ? operators.has(word) : /^[A-Z]\w*Op$/.test(word); }

const zsrc = StreamLanguage.define({
  name: 'zsrc',
  token(stream) {
    if (stream.eatSpace()) return null;
    if (stream.match('//')) { stream.skipToEnd(); return 'comment'; }
    if (stream.match(/^"(?:[^"\\]|\\.)*"?/)) return 'string';
    if (stream.match(/^#[0-9a-fA-F]{8}\b/) || stream.match(/^#[0-9a-fA-F]{6}\b/)) return 'color';
    if (stream.match(/^-?(?:0x[0-9a-fA-F]+|\d+(?:\.\d*)?|\.\d+)/)) return 'number';
    const word = stream.match(/^[A-Za-z_][\w]*/);
    if (word) {
      const w = word[0];
      if (stream.peek() === '=') return 'propertyName';
      if (isOperator(w)) return 'typeName';
      if (STATEMENTS.has(w)) return 'keyword';
      if (ATOMS.has(w)) return 'atom';
      if (/Op$/.test(w)) return 'invalid';
      return 'variableName';
    }
    stream.next();
    return 'punctuation';
  },
  languageData: { commentTokens: { line: '//' } },
  tokenTable: { color: tags.color, invalid: tags.invalid },
});

const style = HighlightStyle.define([
  { tag: tags.comment, color: '#7b8496', fontStyle: 'italic' },
  { tag: tags.keyword, color: '#e5a25f', fontWeight: 'bold' },
  { tag: tags.typeName, color: '#6fc3df' },
  { tag: tags.propertyName, color: '#b9a6ef' },
  { tag: tags.number, color: '#9ad57a' },
  { tag: tags.color, color: '#f28fb1' },
  { tag: tags.string, color: '#e8d47a' },
  { tag: tags.atom, color: '#e39a9a' },
  { tag: tags.invalid, color: '#ff6b6b', textDecoration: 'underline wavy' },
  { tag: tags.punctuation, color: '#8c93a3' },
]);

export function zsrcLanguage() { return [zsrc, syntaxHighlighting(style)]; }
