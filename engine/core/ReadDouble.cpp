/*
 * Turns text into a correctly rounded double or float, mostly with whole-number arithmetic. Read
 * handles the sign and special words, then gathers digits and a scale. Hexadecimal goes straight
 * to Round; decimal goes through FromDecimal, which either needs one floating-point operation or
 * uses Big to get a mantissa of up to 64 bits for Round. What doesn't fit travels along as one
 * `sticky` flag, so rounding happens once. A `range` flag comes back the same way and ends as
 * ERANGE in errno.
 */
#include "engine/core/ReadDouble.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {
// A number's shape in binary: the nearest value of `bits` mantissa bits whose last bit is worth
// at least 2^minLsb, below 2^maxExp.
struct Format {
    int bits, minLsb, maxExp;
};
// The 53 bits include the leading one: 1.0 is held as 2^52 with a last bit worth 2^-52.
// FromDecimal recognises this format by its address, so a copy would miss the quick path.
constexpr Format kDouble{53, -1074, 1024};
constexpr Format kFloat{24, -149, 128};

int BitLength(std::uint64_t v) {
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// m * 2^b, plus something smaller than 2^b when `sticky`, rounded once to the format.
double Round(std::uint64_t m, int b, bool sticky, const Format& f, bool& range) {
    const int length = BitLength(m);
    int lsb = b + length - f.bits;
    // Clamping makes tiny results keep fewer bits, so subnormals are also rounded just once.
    if (lsb < f.minLsb) lsb = f.minLsb;
    const int shift = lsb - b;
    std::uint64_t kept = 0;
    // `sticky` isn't looked at here: callers set it only when m has at least 57 bits, more than
    // either format holds, so shift is then positive.
    if (shift <= 0) {
        kept = m << -shift;  // exact: fewer bits than the format holds
    } else if (shift > 64) {
        kept = 0;  // below half of the smallest step
    } else {
        // Shifting a 64-bit value by 64 is undefined, so that case is spelled out: all of m is
        // remainder.
        const std::uint64_t rest = shift == 64 ? m : m & ((std::uint64_t(1) << shift) - 1);
        const std::uint64_t half = std::uint64_t(1) << (shift - 1);
        kept = shift == 64 ? 0 : m >> shift;
        // Ties go to even: as a double, 2^53 + 1 has shift 1, rest 1, half 1 and an even kept of
        // 2^52, so it gives 2^53. With `sticky` the value is above the tie and rounds up.
        if (rest > half || (rest == half && (sticky || (kept & 1)))) ++kept;
    }
    // Rounding up can carry into one bit too many: 2^54 - 1 keeps 2^53 - 1, rounds to 2^53, and
    // becomes 2^52 with lsb raised from 1 to 2.
    if (kept == (std::uint64_t(1) << f.bits)) {
        kept >>= 1;
        ++lsb;
    }
    if (kept == 0 || kept < (std::uint64_t(1) << (f.bits - 1))) range = true;  // underflow
    if (kept != 0 && lsb + BitLength(kept) > f.maxExp) {
        range = true;
        return std::numeric_limits<double>::infinity();
    }
    return std::ldexp(static_cast<double>(kept), lsb);
}

// Unsigned whole numbers of any size, 32 bits a limb, lowest first.
struct Big {
    // Zero is an empty list. BitLength and AtLeast need a non-zero top limb, so a step that may
    // leave zeros on top must be followed by Trim.
    std::vector<std::uint32_t> limb;

    void Trim() {
        while (!limb.empty() && limb.back() == 0) limb.pop_back();
    }
    int BitLength() const {
        if (limb.empty()) return 0;
        return static_cast<int>(limb.size() - 1) * 32 + ::BitLength(limb.back());
    }
    bool Bit(int i) const { return (limb[static_cast<size_t>(i / 32)] >> (i % 32)) & 1; }
    // The largest step, (2^32 - 1)^2 + (2^32 - 1), still fits 64 bits, so the carry always fits a
    // limb. An empty number simply becomes `add`.
    void MulAdd(std::uint32_t mul, std::uint32_t add) {
        std::uint64_t carry = add;
        for (auto& l : limb) {
            const std::uint64_t v = std::uint64_t(l) * mul + carry;
            l = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        if (carry) limb.push_back(static_cast<std::uint32_t>(carry));
    }
    void MulPow10(int n) {
        for (; n >= 9; n -= 9) MulAdd(1000000000u, 0);
        static const std::uint32_t small[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        if (n > 0) MulAdd(small[n], 0);
    }
    void ShiftLeft(int n) {
        if (limb.empty() || n <= 0) return;
        const size_t whole = static_cast<size_t>(n / 32);
        const int part = n % 32;
        limb.insert(limb.begin(), whole, 0);
        // When part is 0 the carry would need a shift by 32, which is undefined for a 32-bit limb.
        if (part) {
            std::uint32_t carry = 0;
            for (size_t i = whole; i < limb.size(); ++i) {
                const std::uint32_t v = limb[i];
                limb[i] = (v << part) | carry;
                carry = v >> (32 - part);
            }
            if (carry) limb.push_back(carry);
        }
    }
    bool AtLeast(const Big& o) const {
        if (limb.size() != o.limb.size()) return limb.size() > o.limb.size();
        for (size_t i = limb.size(); i-- > 0;)
            if (limb[i] != o.limb[i]) return limb[i] > o.limb[i];
        return true;
    }
    // Needs *this to be at least o, or the last borrow is lost.
    void Subtract(const Big& o) {
        std::int64_t borrow = 0;
        for (size_t i = 0; i < limb.size(); ++i) {
            std::int64_t v = std::int64_t(limb[i]) - borrow - (i < o.limb.size() ? std::int64_t(o.limb[i]) : 0);
            borrow = v < 0;
            if (v < 0) v += std::int64_t(1) << 32;
            limb[i] = static_cast<std::uint32_t>(v);
        }
        Trim();
    }
    // The 64 bits from bit `from` up (the number must have no bits above from + 64).
    std::uint64_t BitsFrom(int from, bool& lowerSet) const {
        std::uint64_t v = 0;
        for (int i = BitLength() - 1; i >= from; --i) v = (v << 1) | (Bit(i) ? 1 : 0);
        for (int i = 0; i < from && !lowerSet; ++i) lowerSet = Bit(i);
        return v;
    }
};

// digits * 10^exp10, the digits most significant first (the first is not 0).
double FromDecimal(const std::vector<std::uint8_t>& digits, int exp10, const Format& f, bool& range) {
    const int count = static_cast<int>(digits.size());
    const int magnitude = count + exp10;  // the value lies in [10^(magnitude-1), 10^magnitude)
    // Settles hopeless sizes before any big arithmetic; 30103/100000 approximates log10(2). For
    // double the limits are 310 and -324, so 1e400, with magnitude 401, is infinite at once. The
    // slack leaves close cases to Round.
    if (magnitude > f.maxExp * 30103 / 100000 + 2) {
        range = true;
        return std::numeric_limits<double>::infinity();
    }
    if (magnitude < (f.minLsb - 1) * 30103 / 100000 - 1) {
        range = true;
        return 0;
    }
    // Nineteen digits can't overflow d, and powers of ten up to 10^22 are exact doubles, so 1.5 is
    // just 15 / 10. Float is left out because narrowing the double result would round a second
    // time.
    if (&f == &kDouble && count <= 19 && exp10 >= -22 && exp10 <= 22) {
        std::uint64_t d = 0;
        for (auto c : digits) d = d * 10 + c;
        if (d <= (std::uint64_t(1) << 53)) {
            // Both exact, so one correctly rounded operation.
            static const double p10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            const double v = static_cast<double>(d);
            return exp10 >= 0 ? v * p10[exp10] : v / p10[-exp10];
        }
    }
    Big n;
    // Nine digits at a time, since 10^9 is the largest power of ten that fits a limb: 123456789012
    // is 123456789 times 1000, plus 12.
    for (int i = 0; i < count; i += 9) {
        std::uint32_t chunk = 0, scale = 1;
        for (int j = i; j < count && j < i + 9; ++j) {
            chunk = chunk * 10 + digits[static_cast<size_t>(j)];
            scale *= 10;
        }
        n.MulAdd(scale, chunk);
    }
    n.Trim();
    if (exp10 >= 0) {
        n.MulPow10(exp10);
        const int length = n.BitLength();
        bool sticky = false;
        if (length <= 64) return Round(n.BitsFrom(0, sticky), 0, false, f, range);
        const std::uint64_t top = n.BitsFrom(length - 64, sticky);
        return Round(top, length - 64, sticky, f, range);
    }
    Big m;
    m.limb.push_back(1);
    m.MulPow10(-exp10);
    // q = n * 2^s / m with 63 or 64 bits; the remainder says whether more follows.
    const int s = 63 + m.BitLength() - n.BitLength();
    if (s >= 0) n.ShiftLeft(s);
    else m.ShiftLeft(-s);
    Big r;
    std::uint64_t q = 0;
    // Long division, one bit of n a step. r is below m before each step, so after doubling it and
    // bringing down a bit, one subtraction is enough. Trim must come before AtLeast, which
    // compares limb counts first.
    for (int i = n.BitLength() - 1; i >= 0; --i) {
        r.ShiftLeft(1);
        if (r.limb.empty()) r.limb.push_back(0);
        r.limb[0] |= n.Bit(i) ? 1 : 0;
        r.Trim();
        q <<= 1;
        if (r.AtLeast(m)) {
            r.Subtract(m);
            q |= 1;
        }
    }
    return Round(q, -s, !r.limb.empty(), f, range);
}

bool Space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool Starts(const char* p, const char* word) {
    for (; *word; ++p, ++word)
        if (Lower(*p) != *word) return false;
    return true;
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An exponent's digits after 'e' or 'p': the position after them, or nullptr when there are
// none (the letter is then not part of the number). Saturates far beyond any finite result.
const char* Exponent(const char* p, long& out) {
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return nullptr;
    long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v < 100000000) v = v * 10 + (*p - '0');
    out = negative ? -v : v;
    return p;
}

double Read(const char* text, const char** end, const Format& f) {
    const char* p = text;
    while (Space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const double sign = negative ? -1.0 : 1.0;
    // Set first, so a return without a number leaves the end at the very start, before any white
    // space.
    if (end) *end = text;
    if (Starts(p, "inf")) {
        p += Starts(p, "infinity") ? 8 : 3;
        if (end) *end = p;
        return sign * std::numeric_limits<double>::infinity();
    }
    if (Starts(p, "nan")) {
        p += 3;
        if (*p == '(') {
            const char* q = p + 1;
            while ((*q >= '0' && *q <= '9') || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_') ++q;
            if (*q == ')') p = q + 1;
        }
        if (end) *end = p;
        return std::numeric_limits<double>::quiet_NaN();
    }
    bool range = false;
    double value = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // Hexadecimal: up to 60 bits of mantissa kept, the rest only as "more follows".
        const char* q = p + 2;
        std::uint64_t m = 0;
        long b = 0;
        bool sticky = false, any = false, point = false;
        for (;; ++q) {
            if (*q == '.' && !point) {
                point = true;
                continue;
            }
            const int d = HexDigit(*q);
            if (d < 0) break;
            any = true;
            // One more digit keeps m under 2^60. Dropped digits before the point still scale the
            // value by 16 each. 0x1.8p1 gives m = 24 and b = -4 + 1 = -3, which is 3.
            if (m >> 56 == 0) {
                m = m * 16 + static_cast<std::uint64_t>(d);
                if (point) b -= 4;
            } else {
                sticky |= d != 0;
                if (!point) b += 4;
            }
        }
        if (!any) {
            if (end) *end = p + 1;  // the "0" alone
            return sign * 0.0;
        }
        long e = 0;
        if (*q == 'p' || *q == 'P') {
            if (const char* after = Exponent(q + 1, e)) q = after;
        }
        if (end) *end = q;
        // Returned before Round, which would report a zero as underflow.
        if (m == 0) return sign * 0.0;
        b += e;
        if (b > 100000) b = 100000;
        if (b < -100000) b = -100000;
        value = Round(m, static_cast<int>(b), sticky, f, range);
    } else {
        // Decimal: enough digits to round right (a value halfway between two doubles has at most
        // 767 significant digits), the rest only as "more follows".
        constexpr size_t kMostDigits = 800;
        std::vector<std::uint8_t> digits;
        long exp10 = 0;
        bool sticky = false, any = false, point = false;
        const char* q = p;
        for (;; ++q) {
            if (*q == '.' && !point) {
                point = true;
                continue;
            }
            if (*q < '0' || *q > '9') break;
            any = true;
            const auto d = static_cast<std::uint8_t>(*q - '0');
            // Leading zeros aren't stored, as FromDecimal needs a non-zero first digit, but those
            // after the point still count: 0.00125 gives digits 125 and exp10 -5.
            if (digits.empty() && d == 0) {
                if (point) --exp10;
                continue;
            }
            if (digits.size() < kMostDigits) {
                digits.push_back(d);
                if (point) --exp10;
            } else {
                sticky |= d != 0;
                if (!point) ++exp10;
            }
        }
        if (!any) return 0;  // no number: *end stays at the text's start
        long e = 0;
        if (*q == 'e' || *q == 'E') {
            if (const char* after = Exponent(q + 1, e)) q = after;
        }
        if (end) *end = q;
        if (digits.empty()) return sign * 0.0;
        if (sticky) {
            digits.push_back(1);  // stands for the dropped digits: strictly between, like them
            --exp10;
        }
        while (digits.back() == 0) {
            digits.pop_back();
            ++exp10;
        }
        // Added before clamping, so a long run of zeros and an exponent can cancel out. With at
        // most 801 digits, a clamped exponent still lies past the limits in FromDecimal.
        exp10 += e;
        if (exp10 > 100000) exp10 = 100000;
        if (exp10 < -100000) exp10 = -100000;
        value = FromDecimal(digits, static_cast<int>(exp10), f, range);
    }
    if (range) errno = ERANGE;
    return sign * value;
}
}  // namespace

double ReadDouble(const char* text, const char** end) { return Read(text, end, kDouble); }

// Round has already limited the value to what a float holds, so the cast doesn't round again.
float ReadFloat(const char* text, const char** end) { return static_cast<float>(Read(text, end, kFloat)); }
