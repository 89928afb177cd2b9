#pragma once
// The note strings of music recipes: "C4:1 E4:0.5 - G3+B3+D4:2 x:0.5@0.6".
// A token is PITCH[+PITCH...][:BEATS][@VELOCITY]; "-" (or "r") is a rest, "x" sounds the
// instrument at its own frequency (drums). Beats default to 1, velocity to 1.
#include <string>
#include <string_view>
#include <vector>

struct Note {
    std::vector<double> freqs;  // Hz; empty for a rest; 0 means the instrument's own frequency
    double beats = 1;
    double velocity = 1;
};

class NoteSequence {
public:
    // "" when fine, else which token is wrong and why.
    static std::string Parse(std::string_view text, std::vector<Note>& out);
    // "A4" -> 440, "C#3", "Bb2"; octaves -1 to 9. False for anything else.
    static bool PitchToHz(std::string_view pitch, double& hz);

    static constexpr size_t kMaxNotes = 4096;
};
