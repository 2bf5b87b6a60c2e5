// The music tab: the score (content/music/score.txt's language) coloured by
// a line tokenizer, and its reference on hover: each statement, channel kind
// and option with its form and what it does, as the composer reads them.
import { HighlightStyle, StreamLanguage, syntaxHighlighting } from '@codemirror/language';
import { hoverTooltip } from '@codemirror/view';
import { tags } from '@lezer/highlight';

// Each word the composer reads: [form, what it does].
const STATEMENTS = {
  title: ['title TEXT', 'the module\'s name'],
  speed: ['speed N', 'ticks per row; one row is a 16th note'],
  swing: ['swing EVEN ODD', 'ticks of even and odd rows instead of speed (1 to 31 each): a shuffle'],
  tempo: ['tempo BPM LATER ROW', 'BPM at the start of every section, LATER from row ROW on'],
  restart: ['restart ORDER', 'the order the module loops back to'],
  instrument: ['instrument NAME SYNTH [pan=P] [volume=V]', 'a synthesised instrument named NAME'],
  channel: ['channel NAME KIND INSTRUMENT [options]', 'a channel of the module (8 to 16 in all) and how its parts read'],
  section: ['section NAME', 'a section of eight bars (one part of the demo); chords and channel lines follow'],
  chords: ['chords CHORD[:BARS] …', 'one chord per bar, eight bars: A major, Am minor, Am:2 two bars'],
};
const KINDS = {
  drums: ['drums', 'steps: X accent, x hit, o softer, g ghost, * roll, ^ key off, . or - nothing; a letter mapped by C=INSTRUMENT plays that instrument'],
  bass: ['bass', 'steps: chord degrees 1..8 (3, 6 and 7 follow the chord), ^ key off, . and - hold'],
  arp: ['arp', 'steps: x or o play the chord root with an arpeggio of third and fifth'],
  pad: ['pad', 'the part is "chord": chord tone voice (0..2) at every chord change'],
  melody: ['melody', 'NOTE[:steps] .[:steps] -[:steps] ^ and | bar lines (bars are checked)'],
  echo: ['echo SOURCE', 'repeats channel SOURCE delay steps later, scale times as loud'],
  chord: ['chord', 'a pad channel\'s part: its chord tone at every chord change'],
};
const OPTIONS = {
  volume: ['volume=V', 'volume 0 to 64'],
  pan: ['pan=P', 'panning 0 to 255 (128 the middle)'],
  low: ['low=NOTE', 'the lowest note the channel plays (bass, pad, arp), like E1'],
  voice: ['voice=N', 'a pad\'s chord tone, 0 to 2'],
  delay: ['delay=N', 'an echo\'s delay in steps, 1 to 64'],
  scale: ['scale=X', 'an echo\'s loudness against its source, 0 to 1'],
};
const SYNTHS = new Set(['kick', 'snare', 'clap', 'hat', 'openhat', 'crash', 'boom', 'riser', 'bass', 'pad', 'pluck', 'lead', 'bell']);

// The reference entry for a word of a line ({head, text} or null).
export function scoreReference(word, line, isOption) {
  if (isOption) {
    if (OPTIONS[word]) return { head: OPTIONS[word][0], text: OPTIONS[word][1] };
    if (/^[A-Za-z]$/.test(word)) return { head: `${word}=INSTRUMENT`, text: `a drums channel's step ${word} plays INSTRUMENT` };
    return null;
  }
  const first = /^\s*(\S+)/.exec(line);
  const head = first && first[1];
  if (head === word && STATEMENTS[word]) return { head: STATEMENTS[word][0], text: STATEMENTS[word][1] };
  if (head === 'channel' && KINDS[word]) return { head: `channel NAME ${KINDS[word][0]}`, text: KINDS[word][1] };
  if (head === 'instrument' && SYNTHS.has(word)) return { head: `synth ${word}`, text: 'one of the composer\'s synthesised instruments' };
  if (word === 'chord' && head !== 'channel') return { head: KINDS.chord[0], text: KINDS.chord[1] };
  return null;
}

const score = StreamLanguage.define({
  name: 'score',
  startState: () => ({ first: true }),
  token(stream, state) {
    if (stream.sol()) state.first = true;
    if (stream.eatSpace()) return null;
    if (stream.match('#')) { stream.skipToEnd(); return 'comment'; }
    const first = state.first;
    state.first = false;
    if (stream.match(/^[A-Za-z]\w*(?==)/)) return 'propertyName';
    if (stream.match(/^=/)) return 'punctuation';
    if (stream.match(/^[A-G][#b]?\d(?::\d+)?(?=\s|$)/)) return 'string';
    if (stream.match(/^-?\d+(?:\.\d+)?(?::\d+)?/)) return 'number';
    const word = stream.match(/^[A-Za-z_]\w*/);
    if (word) {
      if (first && STATEMENTS[word[0]]) return 'keyword';
      if (KINDS[word[0]]) return 'typeName';
      return first ? 'variableName' : null;
    }
    if (stream.match('|') || stream.match('!')) return 'punctuation';
    stream.next();
    return null;
  },
  languageData: { commentTokens: { line: '#' } },
});

const style = HighlightStyle.define([
  { tag: tags.comment, color: '#7b8496', fontStyle: 'italic' },
  { tag: tags.keyword, color: '#e5a25f', fontWeight: 'bold' },
  { tag: tags.typeName, color: '#6fc3df' },
  { tag: tags.propertyName, color: '#b9a6ef' },
  { tag: tags.number, color: '#9ad57a' },
  { tag: tags.string, color: '#e8d47a' },
  { tag: tags.variableName, color: '#c8c8d0' },
  { tag: tags.punctuation, color: '#8c93a3' },
]);

const scoreHover = hoverTooltip((view, pos) => {
  const line = view.state.doc.lineAt(pos);
  if (/^\s*#/.test(line.text)) return null;
  const re = /[A-Za-z_]\w*/g;
  for (let m; (m = re.exec(line.text));) {
    const from = line.from + m.index, to = from + m[0].length;
    if (pos < from || pos > to) continue;
    const entry = scoreReference(m[0], line.text, line.text[m.index + m[0].length] === '=');
    if (!entry) return null;
    return {
      pos: from, end: to, above: true,
      create() {
        const dom = document.createElement('div');
        dom.className = 'cm-reference';
        const head = document.createElement('div');
        head.className = 'cm-reference-head';
        head.textContent = entry.head;
        dom.append(head, entry.text);
        return { dom };
      },
    };
  }
  return null;
});

// The music tab's extensions in place of the .zsrc language and its aids.
export function scoreLanguage() { return [score, syntaxHighlighting(style), scoreHover]; }
