// Runs before the program starts. Browsers keep audio suspended until a gesture, and only some
// gestures count (a finger's touchend, not its touchstart); a hidden page should be silent. So
// every audio context the program makes is kept here, resumed on each counting gesture while the
// page shows, and suspended while it is hidden.
Module.smithyAudio = (function() {
  var contexts = [];
  var hidden = false;
  function each(fn) { contexts.forEach(function(c) { if (c.state !== "closed") fn(c); }); }
  var api = {
    contexts: contexts,
    touched: false,  // the game makes its audio context at the first touch (or first sound)
    resume: function() {
      api.touched = true;
      if (!hidden) each(function(c) { if (c.state === "suspended") c.resume(); });
    },
    setHidden: function(h) {
      hidden = h;
      if (h) each(function(c) { c.suspend(); }); else api.resume();
    }
  };
  var Native = window.AudioContext || window.webkitAudioContext;
  if (Native) {
    var Kept = function(options) {
      var c = options === undefined ? new Native() : new Native(options);
      contexts.push(c);
      if (hidden) c.suspend();
      return c;
    };
    Kept.prototype = Native.prototype;
    window.AudioContext = Kept;
    if (window.webkitAudioContext) window.webkitAudioContext = Kept;
    ["touchend", "pointerup", "mousedown", "keydown"].forEach(function(type) {
      window.addEventListener(type, api.resume, true);
    });
  }
  return api;
})();
