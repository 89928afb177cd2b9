/*
 * Turns script text into a list of timed events, one line after another, and gives up at the first
 * bad line with an error and no events. ReadInputScript only fetches the text; ParseInputScript
 * does the work. A tap-text line is picked out before the line is split, because its text is taken
 * raw, while the other events are split by Words and then checked by argument count. Names of
 * objects and texts are stored unchecked, so a wrong one does not show up here.
 */
#include "app/InputScript.h"

#include <charconv>
#include <cmath>

#include "app/ParseDouble.h"
#include "engine/core/JsonFile.h"

namespace {
// Splits on blanks; "double quoted" words may hold spaces.
bool Words(const std::string& line, std::vector<std::string>& out, std::string& error) {
    // Quotes count only at the start of a word: ab"c d" gives the two words ab"c and d". In the
    // same way '#' starts a comment only where a word would start, so a#b stays whole.
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        if (line[i] == '#') break;  // a comment after the event
        std::string w;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "a quoted name is not closed";
                return false;
            }
            // Both quotes are dropped. An empty pair still gives a word, an empty one, which
            // counts as an argument.
            w = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
        }
        out.push_back(w);
    }
    return true;
}

// ParseDouble accepts inf and nan, so the finite test is what keeps them out of times and
// coordinates.
bool Number(const std::string& s, double& v) { return ParseDouble(s, v) && std::isfinite(v); }

// The whole string must be used up, so 3x is refused, and so is a number too large for an int. v
// may already be written when this returns false.
bool Int(const std::string& s, int& v) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// Also drops a '\r' at the end, so a file with Windows line ends parses the same.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
    return s.substr(b);
}
}  // namespace

// An empty text is a valid script with no events. Times may repeat but not go back, which lets a
// player look only at the front of the list.
ScriptParse ParseInputScript(const std::string& text, const std::string& fileName) {
    ScriptParse r;
    double last = 0;
    int lineNo = 0;
    size_t start = 0;
    // With no further '\n', end becomes the text's size and start goes one past it, which ends the
    // loop. lineNo counts blank and comment lines too, so errors match what an editor shows.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNo;
        // Clears the events read so far, so a caller never gets half a script along with an error.
        auto fail = [&](const std::string& what) {
            r.error = fileName + ":" + std::to_string(lineNo) + ": " + what;
            r.events.clear();
            return r;
        };
        // Tested before the comment check, so a NUL inside a comment line is refused as well.
        if (line.find('\0') != std::string::npos) return fail("holds a NUL byte");
        if (line.empty() || line[0] == '#') {
            if (end == text.size()) break;
            continue;
        }
        std::vector<std::string> w;
        std::string err;
        // tap-text takes the rest of the line as it stands, so find the event first.
        {
            std::vector<std::string> head;
            std::string tmp;
            // sp1 ends the time, ev starts the event name and sp2 ends it. In "1.2 tap-text Start"
            // they are 3, 4 and 12, and what follows 12 is the text.
            const size_t sp1 = line.find_first_of(" \t");
            const size_t ev = sp1 == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", sp1);
            const size_t sp2 = ev == std::string::npos ? std::string::npos : line.find_first_of(" \t", ev);
            if (ev != std::string::npos &&
                line.compare(ev, sp2 == std::string::npos ? std::string::npos : sp2 - ev, "tap-text") == 0) {
                double t = 0;
                if (!Number(line.substr(0, sp1), t) || t < 0)
                    return fail("the time '" + line.substr(0, sp1) + "' is not a number of seconds");
                // Equal times pass, and the small margin forgives rounding; 1.1 after 1.2 is
                // refused.
                if (t + 1e-12 < last) return fail("the time " + line.substr(0, sp1) + " comes before the line above");
                last = t;
                std::string rest = sp2 == std::string::npos ? std::string() : Trim(line.substr(sp2));
                // One pair of quotes round the whole text is removed, and blanks inside it are
                // kept. Since Words is not used here, "tap-text Buy #2" looks for "Buy #2", with
                // the '#' as part of the text.
                if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
                    rest = rest.substr(1, rest.size() - 2);
                if (rest.empty()) return fail("tap-text needs the text to tap");
                ScriptEvent e;
                e.time = t;
                e.type = ScriptEvent::Type::TapText;
                e.name = rest;
                e.line = lineNo;
                r.events.push_back(e);
                if (end == text.size()) break;
                continue;
            }
        }
        if (!Words(line, w, err)) return fail(err);
        if (w.empty()) continue;
        if (w.size() < 2) return fail("expected SECONDS EVENT ARGS");
        double t = 0;
        if (!Number(w[0], t) || t < 0) return fail("the time '" + w[0] + "' is not a number of seconds");
        if (t + 1e-12 < last) return fail("the time " + w[0] + " comes before the line above");
        last = t;
        ScriptEvent e;
        e.time = t;
        e.line = lineNo;
        const std::string& ev = w[1];
        // Leaves out the time and the event name. The helpers below index w without a check of
        // their own, so args() has to pass before key() or point() is called.
        const size_t nargs = w.size() - 2;
        auto args = [&](size_t n) { return nargs == n; };
        auto key = [&]() -> bool {
            auto k = KeyFromName(w[2]);
            if (!k) return false;
            e.key = *k;
            return true;
        };
        // `at` is the word holding X: 2 for mouse events and tap, 3 for touches, whose id comes
        // first. Values outside the layout are accepted.
        auto point = [&](size_t at) -> bool {
            double x = 0, y = 0;
            if (!Number(w[at], x) || !Number(w[at + 1], y)) return false;
            e.position = {static_cast<float>(x), static_cast<float>(y)};
            return true;
        };
        if (ev == "key-down" || ev == "key-up" || ev == "press") {
            if (!args(1)) return fail(ev + " needs one key name");
            if (!key()) return fail("unknown key '" + w[2] + "'");
            e.type = ev == "key-down" ? ScriptEvent::Type::KeyDown
                     : ev == "key-up" ? ScriptEvent::Type::KeyUp
                                      : ScriptEvent::Type::Press;
        } else if (ev == "mouse-down" || ev == "mouse-up" || ev == "tap") {
            if (!args(2)) return fail(ev + " needs X Y");
            if (!point(2)) return fail(ev + ": X and Y must be numbers");
            e.type = ev == "mouse-down" ? ScriptEvent::Type::MouseDown
                     : ev == "mouse-up" ? ScriptEvent::Type::MouseUp
                                        : ScriptEvent::Type::Tap;
        } else if (ev == "touch-down" || ev == "touch-move" || ev == "touch-up") {
            if (!args(3)) return fail(ev + " needs ID X Y");
            if (!Int(w[2], e.id) || e.id < 0) return fail(ev + ": the touch id must be a whole number of 0 or more");
            if (!point(3)) return fail(ev + ": X and Y must be numbers");
            e.type = ev == "touch-down"   ? ScriptEvent::Type::TouchDown
                     : ev == "touch-move" ? ScriptEvent::Type::TouchMove
                                          : ScriptEvent::Type::TouchUp;
        } else if (ev == "tap-object") {
            if (!args(1)) return fail("tap-object needs one object name (in double quotes if it has spaces)");
            e.type = ScriptEvent::Type::TapObject;
            e.name = w[2];
        } else if (ev == "type") {
            if (!args(1)) return fail("type needs the text to type (in double quotes if it has spaces)");
            e.type = ScriptEvent::Type::Type;
            e.name = w[2];
        } else if (ev == "drag") {
            if (!args(2)) return fail("drag needs FROM_NAME TO_NAME");
            e.type = ScriptEvent::Type::Drag;
            // For drag "Counter Item" Customer the quotes make one word of the first name, so
            // there are two arguments, w[2] and w[3].
            e.name = w[2];
            e.to = w[3];
        } else {
            return fail("unknown event '" + ev + "'");
        }
        r.events.push_back(e);
        if (end == text.size()) break;
    }
    return r;
}

ScriptParse ReadInputScript(const std::string& file) {
    std::string text;
    auto err = ReadTextFile(file, text);
    // A file that can't be read gives the reader's message alone, with no line number.
    if (!err.empty()) return ScriptParse{{}, err};
    return ParseInputScript(text, file);
}
