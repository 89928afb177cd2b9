#pragma once
// Reading the null back end's record of a voice's gain: where it jumps, and how long its end
// took. For the engine's audio tests and the game's.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/NullAudioBackend.h"

// Where a voice's gain moves faster than from its top to nothing in `seconds` (a click), as
// text; "" when it never does. A one-shot may start at full gain (its clip starts at silence)
// and may end at once when its clip is over.
inline std::string HardEdges(const VoiceHistory& h, double seconds) {
    float top = 0;
    for (const GainPoint& p : h.gain) top = std::max(top, p.gain);
    for (size_t i = 1; i < h.gain.size(); ++i) {
        const GainPoint &a = h.gain[i - 1], &b = h.gain[i];
        const double dt = b.time - a.time, dg = std::fabs(b.gain - a.gain);
        if (dg < 1e-6) continue;
        if (!h.loop && b.gain == 0 && a.time >= h.start + h.length - 1e-9) continue;
        if (dt <= 0 || dg / dt > top / seconds * 1.0001)
            return "gain " + std::to_string(a.gain) + " -> " + std::to_string(b.gain) + " in " +
                   std::to_string(dt * 1000) + " ms at " + std::to_string(a.time - h.start) + " s";
    }
    return "";
}

// How long the voice took to fall from its last steady gain to silence at its end.
inline double FinalFallSeconds(const VoiceHistory& h) {
    if (h.gain.size() < 2 || h.gain.back().gain != 0) return -1;
    size_t end = h.gain.size() - 1;
    while (end > 0 && h.gain[end - 1].gain == 0) --end;  // the first moment of silence
    size_t i = end;
    while (i > 0 && h.gain[i - 1].gain > h.gain[i].gain) --i;
    return h.gain[end].time - h.gain[i].time;
}
