// The transport under the canvas: part buttons 1–6, the part's time bar with
// its beats marked (from the scene's `bpm`), play/pause, loop, gamma ramp,
// restart and the status overlay. It drives the program's preview, so the
// canvas's keys (P, arrows, L, R, G, T) and these buttons do the same.
const KEY = { pause: 'P', loop: 'L', restart: 'R', gamma: 'G', status: 'T' };

export class Transport {
  // `onPart(p)`: a part button was pressed (the page opens that part's source).
  constructor({ canvas, buttons, call, programState, units, onPart }) {
    this.canvas = canvas;
    this.call = call;
    this.programState = programState;
    this.units = units;
    this.state = null;
    this.onPlaying = [];
    this.parts = [];
    for (let p = 0; p < 6; ++p) {
      const b = this.button(buttons, String(p + 1), `play part ${p + 1} from its start`, () => {
        this.seek(p, 0);
        if (onPart) onPart(p);
      });
      b.classList.add('part');
      this.parts.push(b);
    }
    this.pause = this.button(buttons, '❚❚', 'play / pause (P)', () => this.key('pause'));
    this.restart = this.button(buttons, '⟲', 'restart the part (R)', () => this.key('restart'));
    this.loop = this.button(buttons, 'loop', 'loop the part (L)', () => this.key('loop'));
    this.gamma = this.button(buttons, 'gamma', 'the gamma ramp on or off (G)', () => this.key('gamma'));
    this.status = this.button(buttons, 'status', 'the status overlay on the canvas (T)', () => this.key('status'));
    canvas.addEventListener('pointerdown', (e) => {
      const seekAt = (ev) => {
        const r = canvas.getBoundingClientRect();
        const f = Math.min(Math.max((ev.clientX - r.left) / r.width, 0), 0.999);
        if (this.state) this.seek(this.state.part, f * this.units);
      };
      seekAt(e);
      canvas.setPointerCapture(e.pointerId);
      canvas.onpointermove = seekAt;
      canvas.onpointerup = () => { canvas.onpointermove = null; };
    });
  }

  button(parent, text, title, action) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.title = title;
    b.addEventListener('click', action);
    parent.appendChild(b);
    return b;
  }

  key(name) { this.call('edit_key', KEY[name].charCodeAt(0)); }
  seek(part, units) { this.call('edit_seek', part, units); }
  seekPart(part) { if (!this.state || this.state.part !== part) this.seek(part, 0); }
  whenPlaying(f) { this.onPlaying.push(f); }

  // Called every animation frame with the program's state and the playing part's source.
  show(state, sceneText) {
    this.state = state;
    if (!state.playing) return;
    for (const f of this.onPlaying.splice(0)) f();
    this.parts.forEach((b, p) => b.classList.toggle('on', p === state.part));
    this.pause.textContent = state.paused ? '▶' : '❚❚';
    this.loop.classList.toggle('on', state.loop);
    this.gamma.classList.toggle('on', state.gamma);
    this.status.classList.toggle('on', state.status);
    this.draw(state, sceneText);
  }

  // Beats of the scene's tempo (none without a bpm line), bars stronger, and where the part stands.
  draw(state, sceneText) {
    const c = this.canvas, g = c.getContext('2d');
    const w = (c.width = c.clientWidth * devicePixelRatio), h = (c.height = c.clientHeight * devicePixelRatio);
    g.fillStyle = '#17171d';
    g.fillRect(0, 0, w, h);
    const bpm = /^[ \t]*bpm[ \t]+([\d.]+)/m.exec(sceneText || '');
    const beat = bpm ? 120 / parseFloat(bpm[1]) : 0;  // clock units per beat
    if (beat > 0 && this.units / beat <= 512) {
      for (let b = 0; b * beat < this.units; ++b) {
        const x = Math.round((b * beat / this.units) * w) + 0.5;
        g.fillStyle = b % 4 === 0 ? '#6a6a80' : '#34343f';
        g.fillRect(x, b % 4 === 0 ? 0 : h * 0.55, 1, h);
      }
    }
    g.fillStyle = '#e5a25f';
    g.fillRect(Math.round((state.units / this.units) * w) - 1, 0, 3 * devicePixelRatio, h);
    const label = `part ${state.part + 1}  ${(state.units / 2).toFixed(2)} s` + (bpm ? `  beat ${(state.units / beat).toFixed(1)}` : '');
    g.fillStyle = '#c8c8d0';
    g.font = `${11 * devicePixelRatio}px system-ui, sans-serif`;
    g.fillText(label, 6 * devicePixelRatio, h - 5 * devicePixelRatio);
  }
}
