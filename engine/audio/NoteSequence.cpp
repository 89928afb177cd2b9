/*
 * Turns a string of notes into Note records, one for each token between separators. Parse cuts a
 * token from its right end: first the velocity after '@', then the length after ':', and what is
 * left is a rest or pitches joined by '+', which PitchToHz turns into frequencies. Numbers go
 * through ParseDouble, which tries a cheap exact path before strtod. The first bad token ends the
 * parse with a message, and the notes read before it stay in the output.
 */
#include "engine/audio/NoteSequence.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
// Plain decimals ("2", "0.5", "0.125") of at most 15 digits: both the digits and the power of
// ten are exact doubles, so one division rounds them exactly as strtod does, without its cost
// (a tune has thousands of lengths and velocities). False when the text is not of that form.
bool PlainDecimal(std::string_view s, double& out) {
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    uint64_t digits = 0;
    size_t count = 0, fraction = 0;
    bool point = false;
    for (const char c : s) {
        if (c == '.' && !point && count > 0) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9' || ++count > 15) return false;
        digits = digits * 10 + static_cast<uint64_t>(c - '0');
        if (point) ++fraction;
    }
    if (count == 0 || (point && fraction == 0)) return false;
    // "0.125" gives digits 125 and fraction 3, so 125 / 1000. A digit must precede the point, so
    // fraction is at most 14 and stays inside the table.
    out = static_cast<double>(digits) / kTens[fraction];
    return true;
}

// Also takes what PlainDecimal turns down but strtod reads whole, such as "2." or "-1"; callers
// check the range themselves. `out` may be written even when the result is false.
bool ParseDouble(std::string_view s, double& out) {
    if (PlainDecimal(s, out)) return true;
    // Not from_chars: the web build's library has no floating-point version of it.
    if (s.empty() || s.size() > 32 || s.front() == ' ' || s.front() == '+') return false;
    // strtod needs a terminating null, which a view into the middle of the text does not have.
    const std::string copy(s);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // Text left over, as in "1x", fails here, and so does NaN, which would slip past the callers'
    // range comparisons.
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}
}  // namespace

bool NoteSequence::PitchToHz(std::string_view pitch, double& hz) {
    if (pitch.size() < 2 || pitch.size() > 4) return false;
    // Semitones above C, because octave numbers change at C: A4 lies 9 above C4, not below it.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = pitch[0];
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (pitch[i] == '#') {
        ++semitone;
        ++i;
    } else if (pitch[i] == 'b') {
        --semitone;
        ++i;
    }
    int octave = 0;
    const std::string_view rest = pitch.substr(i);
    auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), octave);
    if (rest.empty() || ec != std::errc() || p != rest.data() + rest.size() || octave < -1 || octave > 9) return false;
    // Every pitch a name can give, worked out once (the same expression, so the same bits).
    static constexpr int kLowest = -1, kHighest = 12 * 10 + 12;
    // "Cb-1" gives -1 and "B#9" gives 132, one step beyond the plain names at either end, so the
    // table covers both.
    static const auto kHz = [] {
        std::array<double, kHighest - kLowest + 1> t{};
        for (int midi = kLowest; midi <= kHighest; ++midi)
            t[midi - kLowest] = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        return t;
    }();
    // "A4" gives 12 * 5 + 9 = 69, the entry that holds 440.
    const int midi = 12 * (octave + 1) + semitone;
    hz = kHz[midi - kLowest];
    return true;
}

std::string NoteSequence::Parse(std::string_view text, std::vector<Note>& out) {
    out.clear();
    size_t pos = 0;
    int index = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '|'))
            ++pos;
        if (pos >= text.size()) break;
        size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '|')
            ++end;
        const std::string_view token = text.substr(pos, end - pos);
        pos = end;
        ++index;
        // Named only when something is wrong with the note.
        const auto where = [&] {
            return "note " + std::to_string(index) + " '" + std::string(token.substr(0, 24)) + "'";
        };
        // Checked before the token is read, so 4096 notes pass and one more token fails whatever
        // it says.
        if (out.size() >= kMaxNotes) return "more than " + std::to_string(kMaxNotes) + " notes";

        Note note;
        std::string_view pitches = token;
        if (auto at = pitches.find('@'); at != std::string_view::npos) {
            if (!ParseDouble(pitches.substr(at + 1), note.velocity) || note.velocity < 0 || note.velocity > 4)
                return where() + ": the velocity after '@' must be a number from 0 to 4";
            pitches = pitches.substr(0, at);
        }
        if (auto colon = pitches.find(':'); colon != std::string_view::npos) {
            if (!ParseDouble(pitches.substr(colon + 1), note.beats) || note.beats <= 0 || note.beats > 256)
                return where() + ": the length after ':' must be a number of beats above 0, at most 256";
            pitches = pitches.substr(0, colon);
        }
        if (pitches == "-" || pitches == "r") {
            out.push_back(note);
            continue;
        }
        while (!pitches.empty()) {
            const size_t plus = pitches.find('+');
            const std::string_view one = pitches.substr(0, plus);
            double hz = 0;
            if (one == "x") hz = 0;
            else if (!PitchToHz(one, hz))
                return where() + ": '" + std::string(one.substr(0, 8)) + "' is not a pitch such as C4, F#3 or Bb2";
            if (note.freqs.size() >= 8) return where() + ": at most 8 pitches sound together";
            note.freqs.push_back(hz);
            if (plus == std::string_view::npos) break;
            pitches = pitches.substr(plus + 1);
            if (pitches.empty()) return where() + ": a '+' with no pitch after it";
        }
        // A token such as ":2" has nothing before the colon, so the loop above never ran.
        if (note.freqs.empty()) return where() + ": no pitch";
        out.push_back(std::move(note));
    }
    return {};
}
