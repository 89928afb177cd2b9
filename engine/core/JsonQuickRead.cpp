/*
 * Reads a JSON text in one forward pass, by recursive descent over a pointer that moves through
 * the bytes. Document steps over space and calls Value, which picks a reader by the first byte;
 * Object and Array call Value again for what they hold. A step that returns false ends the whole
 * read, wherever the pointer then stands. QuickParseJson therefore builds into a local value and
 * hands it over only once the text has been read to its end.
 */
#include "engine/core/JsonQuickRead.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
using json = nlohmann::json;

// Deeper than the full reader allows: give it the text, it says so in its own words.
constexpr int kQuickDepth = 512;

// Powers of ten a double holds exactly.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Holds pointers into the caller's text, so that text must outlive the reader and stay unchanged.
// The value readers expect at_ on the first byte of what they read and leave it just past the
// last.
class QuickReader {
public:
    explicit QuickReader(const std::string& text) : at_(text.data()), end_(text.data() + text.size()) {}
    bool Document(json& out) {
        if (end_ - at_ >= 3 && Byte(0) == 0xEF && Byte(1) == 0xBB && Byte(2) == 0xBF) return false;
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return at_ == end_;
    }

private:
    // Does no bounds check: the callers first make sure the byte exists. The cast matters where
    // char is signed, as 0xEF would otherwise compare as a negative number.
    unsigned char Byte(ptrdiff_t i) const { return static_cast<unsigned char>(at_[i]); }

    void SkipSpace() {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    bool Word(const char* w, size_t n) {
        if (static_cast<size_t>(end_ - at_) < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (at_[i] != w[i]) return false;
        at_ += n;
        return true;
    }

    bool Value(json& into, int depth) {
        if (at_ == end_) return false;
        switch (*at_) {
            case '{': return Object(into, depth + 1);
            case '[': return Array(into, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                into = std::move(s);
                return true;
            }
            case 't':
                if (!Word("true", 4)) return false;
                into = true;
                return true;
            case 'f':
                if (!Word("false", 5)) return false;
                into = false;
                return true;
            case 'n':
                if (!Word("null", 4)) return false;
                into = nullptr;
                return true;
            default: return Number(into);
        }
    }

    bool Object(json& into, int depth) {
        bool empty = false;
        if (!Opened(depth, '}', empty)) return false;
        into = json::object();
        if (empty) return true;
        auto& members = into.get_ref<json::object_t&>();
        std::string key;
        for (;;) {
            if (at_ == end_ || *at_ != '"') return false;
            key.clear();
            if (!String(key)) return false;
            SkipSpace();
            if (at_ == end_ || *at_ != ':') return false;
            ++at_;
            SkipSpace();
            // A key given twice keeps its last value, as the full reader does.
            if (!Value(members[key], depth)) return false;
            bool more = false;
            if (!AfterEntry('}', more)) return false;
            if (!more) return true;
        }
    }

    bool Array(json& into, int depth) {
        bool empty = false;
        if (!Opened(depth, ']', empty)) return false;
        into = json::array();
        if (empty) return true;
        auto& items = into.get_ref<json::array_t&>();
        for (;;) {
            // The item is added as null and filled in place. The list grows again only after that
            // item is finished, so the reference from back() stays valid during the nested read.
            items.emplace_back();
            if (!Value(items.back(), depth)) return false;
            bool more = false;
            if (!AfterEntry(']', more)) return false;
            if (!more) return true;
        }
    }

    // Past an object's or a list's opening bracket; `empty` when the closing one follows at once.
    bool Opened(int depth, char close, bool& empty) {
        // The outermost bracket has depth 1, so 512 nested containers pass and the 513th gives up
        // before recursing further.
        if (depth > kQuickDepth) return false;
        ++at_;
        SkipSpace();
        empty = at_ < end_ && *at_ == close;
        if (empty) ++at_;
        return true;
    }

    // What follows a member or an item: a comma (more to come) or the closing bracket.
    bool AfterEntry(char close, bool& more) {
        SkipSpace();
        if (at_ == end_) return false;
        more = *at_ == ',';
        if (!more && *at_ != close) return false;
        ++at_;
        // After a comma the space is skipped here, so the loops can look for the next key or item
        // at once. A closing bracket in that place is neither, which is how "[1,]" is turned down.
        if (more) SkipSpace();
        return true;
    }

    // The bytes a well-formed UTF-8 character after its lead byte may have (as the full reader
    // checks them); 0 when the lead byte starts none.
    static int Continuation(unsigned char lead, unsigned char& lo, unsigned char& hi) {
        // The range narrows for the second byte only. 0xE0 and 0xF0 need a higher minimum to rule
        // out overlong forms, 0xED a lower maximum to rule out surrogates, and 0xF4 one to stop at
        // U+10FFFF.
        lo = 0x80;
        hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) return 1;
        if (lead == 0xE0) lo = 0xA0;
        else if (lead == 0xED) hi = 0x9F;
        if (lead >= 0xE0 && lead <= 0xEF) return 2;
        if (lead == 0xF0) lo = 0x90;
        else if (lead == 0xF4) hi = 0x8F;
        if (lead >= 0xF0 && lead <= 0xF4) return 3;
        return 0;
    }

    bool String(std::string& out) {
        ++at_;  // the opening quote
        // Plain bytes are not copied one by one: run marks where the uncopied stretch begins, and
        // it is appended whole at an escape or at the closing quote.
        const char* run = at_;
        while (at_ < end_) {
            const unsigned char c = Byte(0);
            if (c == '"') {
                out.append(run, at_);
                ++at_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                out.append(run, at_);
                if (end_ - at_ < 2) return false;
                switch (at_[1]) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    default: return false;  // \u and anything else: the full reader's
                }
                at_ += 2;
                run = at_;
                continue;
            }
            if (c < 0x80) {
                ++at_;
                continue;
            }
            unsigned char lo = 0, hi = 0;
            const int more = Continuation(c, lo, hi);
            if (more == 0 || end_ - at_ <= more) return false;
            for (int i = 1; i <= more; ++i) {
                const unsigned char b = Byte(i);
                if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return false;
            }
            at_ += 1 + more;
        }
        return false;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Number(json& into) {
        const char* begin = at_;
        const bool negative = *at_ == '-';
        if (negative) ++at_;
        if (at_ == end_ || !Digit(*at_)) return false;
        // The significant digits (up to 19 of them fit in 64 bits) and the power of ten they take.
        uint64_t digits = 0;
        int significant = 0, scale = 0;
        bool whole = true, overflow = false;
        // Leading zeros use up no digit, but behind the point they still move the scale: 0.05
        // gives digits 5 and scale -2. Once 19 digits are held, a further one is dropped without
        // touching the scale, so after an overflow the pair no longer describes the number and is
        // not used.
        auto take = [&](char c, bool afterPoint) {
            if (significant == 0 && c == '0') {
                if (afterPoint) --scale;
                return;
            }
            if (significant < 19) {
                digits = digits * 10 + static_cast<uint64_t>(c - '0');
                ++significant;
                if (afterPoint) --scale;
            } else {
                overflow = true;
            }
        };
        // No digit may follow a leading zero, so it is stepped over alone; in "012" the 1 stays
        // unread and fails the caller's next check.
        if (*at_ == '0') {
            ++at_;
        } else {
            while (at_ < end_ && Digit(*at_)) take(*at_++, false);
        }
        if (at_ < end_ && *at_ == '.') {
            whole = false;
            ++at_;
            if (at_ == end_ || !Digit(*at_)) return false;
            while (at_ < end_ && Digit(*at_)) take(*at_++, true);
        }
        if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
            whole = false;
            ++at_;
            bool down = false;
            if (at_ < end_ && (*at_ == '+' || *at_ == '-')) down = *at_++ == '-';
            if (at_ == end_ || !Digit(*at_)) return false;
            int e = 0;
            while (at_ < end_ && Digit(*at_)) {
                // Stops before e can overflow an int; longer exponents are left to the full
                // reader.
                if (e > 100000) return false;
                e = e * 10 + (*at_++ - '0');
            }
            // The exponent adds to the scale of the fraction: 1.5e3 has digits 15 and scale -1 + 3
            // = 2, so 15 * 100.
            scale += down ? -e : e;
        }
        if (whole) {
            // 19 digits always fit; a 20th is the full reader's (it may still be whole).
            if (overflow) return false;
            if (negative) {
                if (digits > (uint64_t{1} << 63)) return false;
                // Negating in unsigned arithmetic also works for 2^63, whose positive form does
                // not fit the signed type.
                into = static_cast<json::number_integer_t>(0 - digits);
            } else {
                into = static_cast<json::number_unsigned_t>(digits);
            }
            return true;
        }
        double v = 0;
        if (!overflow && digits == 0) {
            v = 0;
        } else if (!overflow && digits <= (uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
            // Both exact, so one rounding: the nearest double, as strtod gives.
            const double m = static_cast<double>(digits);
            v = scale < 0 ? m / kExactTens[-scale] : m * kExactTens[scale];
        } else {
            // The copy is a terminated string that ends with the number. strtod follows the C
            // locale's decimal point, so a stop before the token's end means it read only part of
            // it.
            const std::string token(begin + (negative ? 1 : 0), at_);
            errno = 0;
            char* stop = nullptr;
            v = std::strtod(token.c_str(), &stop);
            if (stop != token.c_str() + token.size()) return false;
        }
        // A number too large for a double, such as 1e999, has become infinity here; the full
        // reader words that error.
        if (!std::isfinite(v)) return false;
        into = negative ? -v : v;
        return true;
    }

    const char* at_;
    const char* end_;
};
}  // namespace

bool QuickParseJson(const std::string& text, nlohmann::json& out) {
    json doc;
    QuickReader reader(text);
    if (!reader.Document(doc)) return false;
    out = std::move(doc);
    return true;
}
