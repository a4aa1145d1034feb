// SPDX-License-Identifier: MIT
// The beep, through Web Audio.
var ZfSound = (function () {
  'use strict';

  let audio = null;  // AudioContext once a click or key allows sound; false where there is none
  let playing = 0;

  // Browsers allow sound after the first click or key: the context is made
  // then, and sleeps between beeps so that an idle page runs no audio thread.
  function wake() {
    if (audio !== null) return;
    try {
      const Context = window.AudioContext || window.webkitAudioContext;
      audio = Context ? new Context() : false;
      if (audio) audio.suspend().catch(() => {});
    } catch (e) {
      audio = false;
    }
  }

  function beep() {
    wake();
    if (!audio) return;
    try {
      audio.resume().catch(() => {});
      const t = audio.currentTime;
      const osc = audio.createOscillator();
      const gain = audio.createGain();
      osc.frequency.value = 880;
      gain.gain.setValueAtTime(0.25, t);
      gain.gain.exponentialRampToValueAtTime(0.001, t + 0.15);
      osc.connect(gain).connect(audio.destination);
      ++playing;
      osc.onended = () => {
        osc.disconnect();
        gain.disconnect();
        if (--playing === 0) audio.suspend().catch(() => {});
      };
      osc.start(t);
      osc.stop(t + 0.15);
    } catch (e) {
      // No sound: the game goes on silently.
    }
  }

  return { wake: wake, beep: beep };
})();
