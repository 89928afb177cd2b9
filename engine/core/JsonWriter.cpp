/*
 * Turns a parsed JSON value into text by walking it recursively and appending each piece to one
 * caller-owned string. Keys and strings go through a UTF-8 check and escaping step, whole numbers
 * through a digit loop, and doubles through a shortest-digit search whose result is then laid out
 * as plain or exponent notation. Bad text under the strict handler makes the walk return false at
 * once, up through each level, and what was already appended stays in the string. In the browser
 * build that false ends the program, while other builds hand the whole job to nlohmann's dump().
 */
#include "engine/core/JsonWriter.h"

#include "engine/core/TenPowers.h"
#include "engine/core/Utf8Lead.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Sections: doubles (Grisu2, as nlohmann's writer generates their digits); texts; values.

namespace {
// Its own namespace: the unity build puts other writers' names beside these.
namespace json_writer {
using json = nlohmann::json;
using Handler = json::error_handler_t;

// ---- doubles: v = f * 2^e, digits from Grisu2 with 64-bit significands --------------------
struct Fp {
    uint64_t f;
    int e;
};

// Keeps the upper 64 bits of the 128-bit product, which is why 64 is added to the exponent. The
// product is built from 32-bit halves, and mid gathers what carries out of the lower half.
Fp Multiply(Fp x, Fp y) {
    const uint64_t a = x.f >> 32, b = x.f & 0xFFFFFFFFu, c = y.f >> 32, d = y.f & 0xFFFFFFFFu;
    const uint64_t ac = a * c, bc = b * c, ad = a * d, bd = b * d;
    uint64_t mid = (bd >> 32) + (ad & 0xFFFFFFFFu) + (bc & 0xFFFFFFFFu);
    mid += uint64_t{1} << 31;  // round, ties up
    return {ac + (ad >> 32) + (bc >> 32) + (mid >> 32), x.e + y.e + 64};
}

// Shifts until the top bit is set. A zero significand would never leave the loop, so zero must be
// dealt with before Digits is called.
Fp Normalized(Fp x) {
    while ((x.f >> 63) == 0) {
        x.f <<= 1;
        --x.e;
    }
    return x;
}

// The cached power c = f * 2^e ~ 10^k that brings a number of binary exponent `e` into
// [-60, -32]; `k` is its decimal exponent.
Fp CachedPower(int e, int& k) {
    // 78913 / 2^18 approximates log10(2), so wanted is the smallest decimal power that lifts the
    // exponent far enough. The table steps by 8 decades from 10^-300, hence the rounding up. For e
    // = -63: f = 2, wanted = 1, index = 38, k = 4, and the power's binary exponent is -50, giving
    // a product exponent of -63 - 50 + 64 = -49.
    const int f = -60 - e - 1;
    const int wanted = (f * 78913) / (1 << 18) + static_cast<int>(f > 0);
    const int index = (300 + wanted + 7) / 8;
    k = -300 + 8 * index;
    // The binary exponent of 10^k's 64-bit significand: floor(k * log2(10)) - 63.
    const int e2 = static_cast<int>(std::floor(k * 3.321928094887362347870319429489)) - 63;
    return {TenPowerSignificands()[index], e2};
}

// Lowers the last digit while that brings the number nearer to the true value without leaving the
// permitted interval. All distances are measured down from the upper bound: rest to the digits so
// far, dist to the value, delta to the lower bound; tenK is one unit of the last digit.
void Round(char* buf, int len, uint64_t dist, uint64_t delta, uint64_t rest, uint64_t tenK) {
    while (rest < dist && delta - rest >= tenK && (rest + tenK < dist || dist - rest > rest + tenK - dist)) {
        buf[len - 1]--;
        rest += tenK;
    }
}

// Digits of a double > 0 into buf, with value = digits * 10^exponent.
void Digits(double value, char* buf, int& len, int& exponent) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The shift yields the bare exponent only because the sign bit is clear. E == 0 marks a
    // subnormal, which has no implicit leading bit.
    const uint64_t E = bits >> 52, F = bits & ((uint64_t{1} << 52) - 1);
    const Fp v = E == 0 ? Fp{F, -1074} : Fp{F + (uint64_t{1} << 52), static_cast<int>(E) - 1075};
    // At a power of two the next smaller double is half as far away as the next larger one, so the
    // lower boundary sits closer. With E == 1 the spacing below is unchanged.
    const bool lowerCloser = F == 0 && E > 1;
    const Fp plus = Normalized({2 * v.f + 1, v.e - 1});
    Fp minus = lowerCloser ? Fp{4 * v.f - 1, v.e - 2} : Fp{2 * v.f - 1, v.e - 1};
    // Both boundaries need the same exponent so they can be subtracted as plain integers later.
    minus = {minus.f << (minus.e - plus.e), plus.e};
    const Fp w0 = Normalized(v);

    int k = 0;
    const Fp c = CachedPower(plus.e, k);
    const Fp w = Multiply(w0, c), wMinus = Multiply(minus, c), wPlus = Multiply(plus, c);
    // The products are rounded, so the interval is drawn in by one unit at each end; digits inside
    // it still read back as the same double.
    const Fp lo{wMinus.f + 1, wMinus.e}, hi{wPlus.f - 1, wPlus.e};
    exponent = -k;

    uint64_t delta = hi.f - lo.f, dist = hi.f - w.f;
    // The scaled exponent lies in [-60, -32], so the integer part fits 32 bits and the fraction
    // stays below 2^60, leaving room for the multiplications by ten further down.
    const int shift = -hi.e;
    const uint64_t one = uint64_t{1} << shift;
    auto p1 = static_cast<uint32_t>(hi.f >> shift);
    uint64_t p2 = hi.f & (one - 1);
    uint32_t pow10 = 1;
    int n = 1;
    // The n < 10 test comes first because pow10 * 10 would overflow 32 bits once pow10 is 10^9.
    while (n < 10 && p1 >= pow10 * 10) {
        pow10 *= 10;
        ++n;
    }
    len = 0;
    while (n > 0) {
        buf[len++] = static_cast<char>('0' + p1 / pow10);
        p1 %= pow10;
        --n;
        const uint64_t rest = (uint64_t{p1} << shift) + p2;
        // Stopping here leaves n integer digits unwritten, so they move into the exponent. For 1.0
        // the scaled value is 10000: after the digit 1, n = 4 and the exponent goes from -4 to 0.
        if (rest <= delta) {
            exponent += n;
            Round(buf, len, dist, delta, rest, uint64_t{pow10} << shift);
            return;
        }
        pow10 /= 10;
    }
    int m = 0;
    for (;;) {
        // The fraction yields one digit per multiplication by ten. delta and dist must grow by the
        // same factor to stay comparable with p2, and one remains the unit of the last digit.
        p2 *= 10;
        buf[len++] = static_cast<char>('0' + (p2 >> shift));
        p2 &= one - 1;
        ++m;
        delta *= 10;
        dist *= 10;
        if (p2 <= delta) break;
    }
    exponent -= m;
    Round(buf, len, dist, delta, p2, one);
}

// ---- texts ---------------------------------------------------------------------------------
// A text between quotes. A broken UTF-8 sequence becomes one U+FFFD (replace) or nothing
// (ignore), the byte that broke it read again; false under strict.
bool AppendText(const std::string& s, Handler badText, std::string& out) {
    static const char kEscapes[] = "\bb\tt\nn\ff\rr\"\"\\\\";
    out += '"';
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            int lo = 0, hi = 0;
            const int more = Utf8Continuation(c, lo, hi);
            int good = 0;
            while (good < more && i + 1 + good < n) {
                const auto b = static_cast<unsigned char>(s[i + 1 + good]);
                // The narrowed range from Utf8Continuation applies to the first following byte
                // only; later ones may be anything from 0x80 to 0xBF.
                if (b < lo || b > hi) break;
                lo = 0x80;
                hi = 0xBF;
                ++good;
            }
            if (more > 0 && good == more) {
                out.append(s, i, 1 + more);
                i += 1 + more;
                continue;
            }
            if (badText == Handler::strict) return false;
            if (badText == Handler::replace) out += "\xEF\xBF\xBD";
            // Skips the lead and the bytes that did fit, but not the one that broke the sequence.
            // For E2 82 41 that is two bytes, giving one U+FFFD under replace and then a plain A.
            i += more > 0 ? 1 + good : 1;
            continue;
        }
        const char* e = nullptr;
        for (const char* p = kEscapes; *p; p += 2)
            if (*p == static_cast<char>(c)) e = p + 1;
        if (e) {
            out += '\\';
            out += *e;
        } else if (c < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
    return true;
}

// ---- values --------------------------------------------------------------------------------
class Writer {
public:
    Writer(int indent, Handler badText, std::string& out) : indent_(indent), badText_(badText), out_(out) {}

    // depth serves indentation only.
    bool Value(const json& v, int depth) {
        switch (v.type()) {
            case json::value_t::object: {
                const auto& members = v.get_ref<const json::object_t&>();
                if (members.empty()) {
                    out_ += "{}";
                    return true;
                }
                out_ += '{';
                bool first = true;
                for (const auto& [key, member] : members) {
                    if (!first) out_ += ',';
                    first = false;
                    NewLine(depth + 1);
                    if (!AppendText(key, badText_, out_)) return false;
                    out_ += indent_ >= 0 ? ": " : ":";
                    if (!Value(member, depth + 1)) return false;
                }
                NewLine(depth);
                out_ += '}';
                return true;
            }
            case json::value_t::array: {
                const auto& items = v.get_ref<const json::array_t&>();
                if (items.empty()) {
                    out_ += "[]";
                    return true;
                }
                out_ += '[';
                for (size_t i = 0; i < items.size(); ++i) {
                    if (i > 0) out_ += ',';
                    NewLine(depth + 1);
                    if (!Value(items[i], depth + 1)) return false;
                }
                NewLine(depth);
                out_ += ']';
                return true;
            }
            case json::value_t::string: return AppendText(v.get_ref<const std::string&>(), badText_, out_);
            case json::value_t::boolean: out_ += v.get<bool>() ? "true" : "false"; return true;
            case json::value_t::number_integer: {
                const auto i = v.get<int64_t>();
                if (i < 0) out_ += '-';
                // Negating in unsigned arithmetic keeps the smallest int64_t correct: it gives
                // 2^63, which a signed negation could not hold.
                Whole(i < 0 ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i));
                return true;
            }
            case json::value_t::number_unsigned: Whole(v.get<uint64_t>()); return true;
            case json::value_t::number_float: AppendJsonNumber(v.get<double>(), out_); return true;
            case json::value_t::discarded: out_ += "<discarded>"; return true;
            case json::value_t::binary: {
                // Never stored by the game; written as dump() writes it all the same.
                const auto& bytes = v.get_binary();
                const char* const sep = indent_ >= 0 ? ", " : ",";
                out_ += '{';
                NewLine(depth + 1);
                // The bytes stay on one line even when indenting; only the two members get lines
                // of their own.
                out_ += indent_ >= 0 ? "\"bytes\": [" : "\"bytes\":[";
                for (size_t i = 0; i < bytes.size(); ++i) {
                    if (i > 0) out_ += sep;
                    Whole(bytes[i]);
                }
                out_ += "],";
                NewLine(depth + 1);
                out_ += indent_ >= 0 ? "\"subtype\": " : "\"subtype\":";
                if (bytes.has_subtype()) Whole(bytes.subtype());
                else out_ += "null";
                NewLine(depth);
                out_ += '}';
                return true;
            }
            default: out_ += "null"; return true;
        }
    }

private:
    void NewLine(int depth) {
        // A negative indent suppresses line breaks, while zero still breaks lines but adds no
        // spaces.
        if (indent_ < 0) return;
        out_ += '\n';
        out_.append(static_cast<size_t>(indent_) * static_cast<size_t>(depth), ' ');
    }

    void Whole(uint64_t u) {
        // The largest uint64_t has exactly 20 digits. They are produced lowest first and copied
        // out backwards, and the do loop makes zero print as 0.
        char digits[20];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u > 0);
        while (n > 0) out_ += digits[--n];
    }

    int indent_;
    Handler badText_;
    std::string& out_;
};
}  // namespace json_writer
}  // namespace

void AppendJsonNumber(double value, std::string& out) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // signbit also catches negative zero, which a comparison with 0 would miss, so it is written
    // as -0.0.
    if (std::signbit(value)) {
        out += '-';
        value = -value;
    }
    if (value == 0) {
        out += "0.0";
        return;
    }
    char buf[32];
    int len = 0, exponent = 0;
    json_writer::Digits(value, buf, len, exponent);
    // As printf's %g would lay them out: plain from 10^-4 up to 10^15, else with an exponent.
    const int n = len + exponent;
    // n is where the decimal point falls, counted from the first digit. 1200 has digits 12 and
    // exponent 2, so n = 4 and two zeros are added before the .0 ending.
    if (len <= n && n <= 15) {
        out.append(buf, static_cast<size_t>(len));
        out.append(static_cast<size_t>(n - len), '0');
        out += ".0";
    } else if (0 < n && n <= 15) {
        out.append(buf, static_cast<size_t>(n));
        out += '.';
        out.append(buf + n, static_cast<size_t>(len - n));
    } else if (-4 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out.append(buf, static_cast<size_t>(len));
    } else {
        out += buf[0];
        if (len > 1) {
            out += '.';
            out.append(buf + 1, static_cast<size_t>(len - 1));
        }
        // One digit stands before the point, so the exponent is n - 1, padded to at least two
        // digits: 0.00001 has n = -4 and becomes 1e-05.
        int e = n - 1;
        out += e < 0 ? "e-" : "e+";
        if (e < 0) e = -e;
        if (e >= 100) out += static_cast<char>('0' + e / 100);
        out += static_cast<char>('0' + e / 10 % 10);
        out += static_cast<char>('0' + e % 10);
    }
}

// Appends to out without clearing it. After false, out ends in an incomplete text that must not be
// used as JSON.
bool WriteJsonText(const nlohmann::json& value, int indent, nlohmann::json::error_handler_t badText,
                   std::string& out) {
    json_writer::Writer writer(indent, badText, out);
    return writer.Value(value, 0);
}

std::string JsonText(const nlohmann::json& value, int indent, nlohmann::json::error_handler_t badText) {
#ifdef __EMSCRIPTEN__
    std::string out;
    // Only the strict handler can get here, since replace and ignore never make the writer return
    // false.
    if (!WriteJsonText(value, indent, badText, out)) std::abort();
    return out;
#else
    return value.dump(indent, ' ', false, badText);
#endif
}
