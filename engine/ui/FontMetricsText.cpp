/*
 * Reads the metrics in one pass from left to right, building no document in between. Read goes key
 * by key, hands each value to Number, Text or Glyphs, and marks the key in a bit mask that shows
 * at the end whether the set is complete. The first byte that does not fit ends the whole read
 * with false, and `out` may then be partly filled.
 */
#include "engine/ui/FontMetricsText.h"

#include <cstdint>

namespace {
// Powers of ten a double holds exactly.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Points into the caller's text and copies nothing, so that text must outlive the cursor and the
// views Text hands out.
class Cursor {
public:
    explicit Cursor(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    bool AtEnd() const { return at_ == end_; }
    void SkipSpace() {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
    }
    // The byte `c` after white space.
    bool Take(char c) {
        SkipSpace();
        // A miss uses up only white space, so the caller can try another byte at the same place,
        // as Glyphs does with ']' after '['.
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }
    bool Peek(char c) {
        SkipSpace();
        return at_ < end_ && *at_ == c;
    }
    // A text of plain printable ASCII bytes (no escape) after white space.
    bool Text(std::string_view& out) {
        if (!Take('"')) return false;
        const char* start = at_;
        for (; at_ < end_ && *at_ != '"'; ++at_) {
            const auto c = static_cast<unsigned char>(*at_);
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
        }
        if (at_ == end_) return false;
        out = std::string_view(start, static_cast<size_t>(at_ - start));
        ++at_;
        return true;
    }
    // A plain number after white space: -?(0|[1-9][0-9]*)(.[0-9]+)?, followed by a byte that
    // may end a number in JSON. A whole number is the double of its integer (so "-0" is 0); a
    // decimal is its digits over a power of ten, both exact, rounded once.
    bool Number(double& out) {
        SkipSpace();
        const bool negative = at_ < end_ && *at_ == '-';
        if (negative) ++at_;
        if (at_ == end_ || *at_ < '0' || *at_ > '9') return false;
        uint64_t digits = 0;
        int count = 0, after = 0;
        // A leading zero stands alone: in "01" the 1 is left over and the check on the following
        // byte refuses it.
        if (*at_ == '0') {
            ++at_;
        } else {
            // A very long run of digits may wrap `digits`, but `count` then exceeds 15 and the
            // value is never used.
            for (; at_ < end_ && *at_ >= '0' && *at_ <= '9'; ++at_, ++count)
                digits = digits * 10 + static_cast<uint64_t>(*at_ - '0');
        }
        bool point = false;
        if (at_ < end_ && *at_ == '.') {
            point = true;
            ++at_;
            // Zeros before the first other digit move the point but do not count as digits:
            // "0.050" gives digits 50, count 2 and after 3, so 50 / 1000.
            for (; at_ < end_ && *at_ >= '0' && *at_ <= '9'; ++at_, ++after)
                if (digits != 0 || *at_ != '0') {
                    digits = digits * 10 + static_cast<uint64_t>(*at_ - '0');
                    ++count;
                }
            if (after == 0) return false;
        }
        // Up to 15 digits fit a double exactly, and 22 is the last index of kExactTens.
        if (count > 15 || after > 22) return false;
        if (at_ < end_ && (*at_ == 'e' || *at_ == 'E' || *at_ == '.' || (*at_ >= '0' && *at_ <= '9'))) return false;
        if (!point) {
            const auto whole = static_cast<int64_t>(digits);
            out = static_cast<double>(negative ? -whole : whole);
            return true;
        }
        const double v = digits == 0 ? 0.0 : static_cast<double>(digits) / kExactTens[after];
        // The sign goes on last, so "-0.0" stays a negative zero, unlike the whole number "-0".
        out = negative ? -v : v;
        return true;
    }

private:
    const char* at_;
    const char* end_;
};

// An empty list is accepted. Otherwise each row needs exactly ten numbers, and a comma after the
// last row fails because another '[' must follow it.
bool Glyphs(Cursor& in, std::vector<std::array<double, 10>>& out) {
    if (!in.Take('[')) return false;
    if (in.Take(']')) return true;
    do {
        std::array<double, 10> g{};
        if (!in.Take('[')) return false;
        for (size_t k = 0; k < g.size(); ++k)
            if ((k > 0 && !in.Take(',')) || !in.Number(g[k])) return false;
        if (!in.Take(']')) return false;
        out.push_back(g);
    } while (in.Take(','));
    return in.Take(']');
}
}  // namespace

bool FontMetricsText::Read(std::string_view text, FontMetricsText& out) {
    Cursor in(text);
    if (!in.Take('{')) return false;
    enum : unsigned { kSize = 1, kAscent = 2, kDescent = 4, kLineGap = 8, kWidth = 16, kHeight = 32, kAtlas = 64, kGlyphs = 128 };
    unsigned seen = 0;
    if (!in.Peek('}')) {
        do {
            std::string_view key;
            if (!in.Text(key) || !in.Take(':')) return false;
            const struct {
                const char* name;
                unsigned bit;
                double* number;
            } kNumbers[] = {{"size", kSize, &out.size},         {"ascent", kAscent, &out.ascent},
                            {"descent", kDescent, &out.descent}, {"lineGap", kLineGap, &out.lineGap},
                            {"width", kWidth, &out.width},      {"height", kHeight, &out.height}};
            unsigned bit = 0;
            for (const auto& n : kNumbers)
                if (key == n.name) {
                    bit = n.bit;
                    // The repeat is refused before Number runs, so a second value never overwrites
                    // the first.
                    if ((seen & bit) || !in.Number(*n.number)) return false;
                }
            if (key == "atlas") {
                bit = kAtlas;
                std::string_view atlas;
                if ((seen & bit) || !in.Text(atlas)) return false;
                out.atlas = std::string(atlas);
            } else if (key == "glyphs") {
                bit = kGlyphs;
                if ((seen & bit) || !Glyphs(in, out.glyphs)) return false;
            }
            if (bit == 0) return false;  // a key of its own: the JSON reader's
            seen |= bit;
        } while (in.Take(','));
    }
    if (!in.Take('}')) return false;
    in.SkipSpace();
    out.hasLineGap = (seen & kLineGap) != 0;
    // lineGap is optional, so its bit is filled in before comparing: without that key `seen` is
    // 0xF7 and still passes, while without the atlas it is at most 0xBF and fails. Bytes left
    // after the closing brace fail too.
    return in.AtEnd() && (seen | kLineGap) == 0xFFu;
}
