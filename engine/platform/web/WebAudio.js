// The page's side of engine/audio/WebAudioBackend: one audio context, the clips' buffers, and
// for each voice a buffer source with a gain of its own. pre.js keeps every audio context the
// page makes, to let it run at the player's first gesture and to quiet it while the page hides.
mergeInto(LibraryManager.library, {
  $webAudio: { context: null, out: null, buffers: {}, nodes: {}, next: 1 },

  smithy_web_audio_exists: function() {
    return window.AudioContext || window.webkitAudioContext ? 1 : 0;
  },

  smithy_web_audio_touched: function() {
    return Module.smithyAudio && Module.smithyAudio.touched ? 1 : 0;
  },

  // One context for the page, however many times it is asked for.
  smithy_web_audio_open__deps: ['$webAudio'],
  smithy_web_audio_open: function() {
    if (webAudio.context) return 1;
    try {
      var c = new (window.AudioContext || window.webkitAudioContext)();
      // A mono voice reaches each speaker at 1/sqrt(2), as an equal-power pan at the middle
      // puts it: the level the game's sounds were mixed at.
      var out = c.createGain();
      out.gain.value = Math.SQRT1_2;
      out.connect(c.destination);
      webAudio.context = c;
      webAudio.out = out;
      return 1;
    } catch (e) {
      return 0;
    }
  },

  smithy_web_audio_buffer__deps: ['$webAudio'],
  smithy_web_audio_buffer: function(pcm, count, rate) {
    try {
      var b = webAudio.context.createBuffer(1, count, rate), d = b.getChannelData(0);
      pcm >>= 1;
      for (var i = 0; i < count; ++i) d[i] = HEAP16[pcm + i] * 0.000030517578125;
      webAudio.buffers[webAudio.next] = b;
      return webAudio.next++;
    } catch (e) {
      return 0;
    }
  },

  smithy_web_audio_forget__deps: ['$webAudio'],
  smithy_web_audio_forget: function(id) {
    delete webAudio.buffers[id];
  },

  smithy_web_audio_play__deps: ['$webAudio'],
  smithy_web_audio_play: function(buffer, loop, gain) {
    var c = webAudio.context, b = webAudio.buffers[buffer];
    if (!c || !b) return 0;
    var s = c.createBufferSource(), g = c.createGain();
    s.buffer = b;
    s.loop = !!loop;
    g.gain.value = gain;
    s.connect(g);
    g.connect(webAudio.out);
    s.onended = function() { g.disconnect(); };
    var now = c.currentTime;
    s.start(now);
    webAudio.nodes[webAudio.next] = { source: s, gain: g.gain, start: now, length: b.duration, loop: s.loop };
    return webAudio.next++;
  },

  smithy_web_audio_ramp__deps: ['$webAudio'],
  smithy_web_audio_ramp: function(id, gain, seconds) {
    var n = webAudio.nodes[id];
    if (!n) return;
    var p = n.gain, now = webAudio.context.currentTime;
    p.cancelScheduledValues(now);
    p.setValueAtTime(p.value, now);
    if (seconds > 0) p.linearRampToValueAtTime(gain, now + seconds);
    else p.setValueAtTime(gain, now);
  },

  // A voice cut off mid-wave clicks: it fades out over 5 ms first.
  smithy_web_audio_stop__deps: ['$webAudio', 'smithy_web_audio_ramp'],
  smithy_web_audio_stop: function(id) {
    var n = webAudio.nodes[id];
    if (!n) return;
    _smithy_web_audio_ramp(id, 0, 0.005);
    n.source.stop(webAudio.context.currentTime + 0.01);
    delete webAudio.nodes[id];
  },

  // Seconds into the node's buffer; -1 once a node that does not loop has played to its end.
  smithy_web_audio_position__deps: ['$webAudio'],
  smithy_web_audio_position: function(id) {
    var n = webAudio.nodes[id];
    if (!n) return -1;
    var t = webAudio.context.currentTime - n.start;
    return n.loop ? t % n.length : t < n.length ? t : -1;
  },
});
