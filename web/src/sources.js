// The content sources the editor starts from: the .zsrc files of content/,
// as the build embeds them, keyed by their place in a content directory.
import group0 from '../../content/textures/group0.zsrc';
import group1 from '../../content/textures/group1.zsrc';
import group2 from '../../content/textures/group2.zsrc';
import group3 from '../../content/textures/group3.zsrc';
import part1 from '../../content/scenes/part1.zsrc';
import part2 from '../../content/scenes/part2.zsrc';
import part3 from '../../content/scenes/part3.zsrc';
import part4 from '../../content/scenes/part4.zsrc';
import part5 from '../../content/scenes/part5.zsrc';
import part6 from '../../content/scenes/part6.zsrc';
import score from '../../content/music/score.txt';

// Each source: its path under content/, its tab label, and what the program takes it as
// (item 1 a scene of part index, item 0 a texture group, item 2 the music's score).
export const SOURCES = [
  ...[part1, part2, part3, part4, part5, part6].map((text, i) => ({
    path: `scenes/part${i + 1}.zsrc`, label: `part ${i + 1}`, item: 1, index: i, text,
  })),
  ...[group0, group1, group2, group3].map((text, i) => ({
    path: `textures/group${i}.zsrc`, label: `group ${i}`, item: 0, index: i, text,
  })),
  { path: 'music/score.txt', label: 'music', item: 2, index: 0, text: score },
];
