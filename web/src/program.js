// What both pages share with their program (zemb.js, zemb-edit.js): the
// Module object the program's script finds when it loads, the sound's audio
// context, and the end screen (#end, #end-text, #again) with "play again".

// Browsers start sound only from a user gesture: the context is made (or resumed) on one.
export function audioContext() {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return null;
  if (!Module.zembAudioContext) {
    try { Module.zembAudioContext = new Context({ sampleRate: 44100 }); } catch (e) { Module.zembAudioContext = new Context(); }
  }
  if (Module.zembAudioContext.state === 'suspended') Module.zembAudioContext.resume();
  return Module.zembAudioContext;
}

// Resumes a context made earlier, which the browser may keep suspended until a gesture.
export function resumeSound() {
  if (Module.zembAudioContext && Module.zembAudioContext.state === 'suspended') Module.zembAudioContext.resume();
}

// Sets up window.Module; the page's script runs it before the program's script
// loads. printErr: where the program's stderr goes; ready: called once the
// program can be called; hideScreens: what else the page hides as a run starts;
// ended: called as the end screen shows; playedAgain: when "play again" restarted the run.
export function setUpProgram({ canvas, printErr, ready, hideScreens = () => {}, ended = () => {}, playedAgain = () => {} }) {
  const end = document.getElementById('end');
  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr,
    onRuntimeInitialized: ready,
    zembShowEnd: (code) => {
      document.getElementById('end-text').textContent = code === 1 ? 'the end' : 'stopped';
      end.hidden = false;
      ended();
    },
    zembHideScreens: () => { end.hidden = true; hideScreens(); },
  };
  // Played again without loading anew; a run stopped before its content was built loads the page again.
  document.getElementById('again').addEventListener('click', (e) => {
    e.stopPropagation();
    audioContext();
    if (!Module._zemb_play_again()) location.reload();
    else { canvas.focus(); playedAgain(); }
  });
}
