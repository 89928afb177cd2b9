/*
 * Turns numbers into text with whole-number arithmetic, so no digit suffers from floating point
 * rounding. A double passes through ExactDigits, which yields all its decimal digits and a point
 * position, then RoundTo, which cuts them to the wanted count and may move the point, then Fixed
 * or Scientific, which lay them out; FormatDouble chooses that route. FormatText walks a printf
 * format, takes arguments from the list strictly in order, and hands floats to FormatDouble and
 * integers to Integer. Nothing is kept between calls.
 */
#include "engine/core/FormatDouble.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// A whole number in base 10^9, lowest limb first.
struct Decimal {
    std::vector<std::uint32_t> limbs;

    // Works in place from the lowest limb: a product plus the carry fits 64 bits, its part below
    // 10^9 stays and the rest moves up. Limbs {500000000} times 4 make 2000000000, which leaves
    // {0, 2}.
    void Multiply(std::uint32_t by) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            carry += static_cast<std::uint64_t>(limb) * by;
            limb = static_cast<std::uint32_t>(carry % 1000000000u);
            carry /= 1000000000u;
        }
        while (carry) {
            limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
            carry /= 1000000000u;
        }
    }
    // Nine digits a limb, then the leading zeros off.
    std::string Digits() const {
        std::string out(limbs.size() * 9, '0');
        // Filled from the back because the lowest limb comes first. Each limb gives all nine
        // digits, zeros included, so {5, 1} reads 1000000005.
        size_t at = out.size();
        for (std::uint32_t limb : limbs)
            for (int k = 0; k < 9; ++k, limb /= 10) out[--at] = static_cast<char>('0' + limb % 10);
        out.erase(0, std::min(out.find_first_not_of('0'), out.size() - 1));
        return out;
    }
};

// The exact decimal digits of a finite positive double (no leading zeros; "0" for zero) and
// where the point goes: the value is 0.DIGITS times 10^point.
std::string ExactDigits(double v, int& point) {
    int e = 0;
    const double fraction = std::frexp(v, &e);  // v = fraction * 2^e, fraction in [0.5, 1)
    // A double has at most 53 significant bits, so this scaling gives a whole number without loss.
    auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    e -= 53;
    // Dropping zero bits keeps the value and saves multiplications below: 6.5 ends as m = 13, e =
    // -1.
    while (m && !(m & 1)) {
        m >>= 1;
        ++e;
    }
    Decimal n;
    n.limbs = {static_cast<std::uint32_t>(m % 1000000000u), static_cast<std::uint32_t>(m / 1000000000u % 1000000000u),
               static_cast<std::uint32_t>(m / 1000000000000000000u)};
    while (n.limbs.size() > 1 && !n.limbs.back()) n.limbs.pop_back();
    // m * 2^e: for e < 0 that is m * 5^-e / 10^-e.
    const std::uint32_t base = e < 0 ? 5 : 2;
    for (int k = e < 0 ? -e : e; k > 0; k -= 13) {
        std::uint32_t by = 1;
        for (int i = 0; i < k && i < 13; ++i) by *= base;  // 5^13 < 2^31
        n.Multiply(by);
    }
    std::string digits = n.Digits();
    // For e < 0 the digits are those of the value times 10^-e, so the point moves back by -e
    // places: 6.5 gives 13 * 5 = 65 and point 2 - 1 = 1.
    point = static_cast<int>(digits.size()) + (e < 0 ? e : 0);
    return digits;
}

// Keeps the first `keep` digits (may be 0 or less), rounded to nearest, halfway to even; a carry
// out of the first digit moves the point and leaves one digit more (a "1" and zeros).
void RoundTo(std::string& digits, int keep, int& point) {
    if (keep >= static_cast<int>(digits.size())) {
        digits.append(static_cast<size_t>(keep) - digits.size(), '0');
        return;
    }
    if (keep < 0) {  // below half of the last place kept
        digits.clear();
        return;
    }
    const char next = digits[static_cast<size_t>(keep)];
    bool up = next > '5';
    if (next == '5') {
        // A 5 is a true tie only when nothing but zeros follows, which the exact digits can tell.
        // A tie goes up only after an odd digit: to no decimals 1.5 gives 2, 2.5 gives 2, and 0.5,
        // with no digit before the 5, gives 0.
        up = digits.find_first_not_of('0', static_cast<size_t>(keep) + 1) != std::string::npos ||
             (keep > 0 && (digits[static_cast<size_t>(keep) - 1] - '0') % 2 == 1);
    }
    digits.resize(static_cast<size_t>(keep));
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
        ++digits[static_cast<size_t>(i)];
    } else {
        // Every kept digit was a 9, or none was kept: 9.75 to no decimals turns 9 into 0, then 10,
        // and the point goes from 1 to 2.
        digits.insert(digits.begin(), '1');
        ++point;
    }
}

// DIGITS as d.ddde+XX, where the first digit stands for 10^(point - 1).
std::string Scientific(const std::string& digits, int point) {
    std::string out(1, digits[0]);
    if (digits.size() > 1) out.append(".").append(digits, 1);
    const int x = digits[0] == '0' ? 0 : point - 1;
    const std::string exp = std::to_string(x < 0 ? -x : x);
    return out.append(x < 0 ? "e-" : "e+").append(exp.size() < 2 ? "0" : "").append(exp);
}

// DIGITS with the point `point` places from their start, `decimals` places after it.
std::string Fixed(const std::string& digits, int point, int decimals) {
    std::string out;
    if (point <= 0) out = "0";
    else out.append(digits, 0, static_cast<size_t>(point));
    if (decimals > 0) {
        out += '.';
        // Here i is an index into digits: below 0 it is a zero between the point and the first
        // digit, past the end a trailing zero. Digits 5 with point -1 and two decimals give 0.05.
        for (int i = point; i < point + decimals; ++i)
            out += i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0';
    }
    return out;
}
bool In(char c, const char* set);

// An integer conversion's text: `digits` of the value (at least `precision` of them, none for a
// zero at precision 0), after its sign or prefix, padded to `width` as the flags say.
std::string Integer(unsigned long long magnitude, bool negative, char letter, const char* flags, int width,
                    int precision) {
    const unsigned base = letter == 'o' ? 8 : In(letter, "xX") ? 16 : 10;
    const char* digitSet = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string digits;
    for (unsigned long long v = magnitude; v; v /= base) digits.insert(digits.begin(), digitSet[v % base]);
    // A negative precision means none was given, and then a zero still shows one digit.
    const size_t least = precision < 0 ? 1 : static_cast<size_t>(precision);
    if (digits.size() < least) digits.insert(0, least - digits.size(), '0');
    std::string prefix;
    if (In(letter, "di")) prefix = negative ? "-" : std::strchr(flags, '+') ? "+" : std::strchr(flags, ' ') ? " " : "";
    if (std::strchr(flags, '#')) {
        // The octal mark is a digit, so zeros added for the precision already serve: 8 with %#.3o
        // is 010.
        if (letter == 'o' && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");
        if (In(letter, "xX") && magnitude) prefix = letter == 'X' ? "0X" : "0x";
    }
    const size_t pad = prefix.size() + digits.size() < static_cast<size_t>(width)
                           ? static_cast<size_t>(width) - prefix.size() - digits.size()
                           : 0;
    if (std::strchr(flags, '-')) return prefix + digits + std::string(pad, ' ');
    // Zeros go between prefix and digits: -5 with %05d is -0005. Both the '-' flag and a given
    // precision override the '0' flag.
    if (std::strchr(flags, '0') && precision < 0) return prefix + std::string(pad, '0') + digits;
    return std::string(pad, ' ') + prefix + digits;
}

// strchr also finds the zero that ends the set, so a zero character must be refused first;
// otherwise the flag loop in FormatText would run past the end of the format.
bool In(char c, const char* set) { return c && std::strchr(set, c); }
}  // namespace

std::string FormatDouble(double value, char conversion, int precision) {
    // The sign bit, not a comparison, so that -0.0 keeps its minus.
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    if (precision < 0) precision = 6;
    int point = 1;
    std::string digits = value == 0 ? std::string("0") : ExactDigits(std::fabs(value), point);
    if (conversion == 'f') {
        // The count is the places before the point plus the decimals, and is negative for tiny
        // values. RoundTo may move the point, so Fixed must come after it.
        RoundTo(digits, point + precision, point);
        return sign + Fixed(digits, point, precision);
    }
    const int significant = conversion == 'e' ? precision + 1 : (precision == 0 ? 1 : precision);
    RoundTo(digits, significant, point);
    // Cuts the extra zero a carry leaves: 9.75 with %.0e becomes 10, then 1 with point 2, written
    // 1e+01.
    digits.resize(static_cast<size_t>(significant));
    if (conversion == 'e') return sign + Scientific(digits, point);
    // %g: fixed when the exponent is from -4 to below the precision, and no trailing zeros.
    const int x = digits[0] == '0' ? 0 : point - 1;
    // The exponent is taken after rounding: 999999.5 with %g rounds up to 1000000, so x is 6, not
    // below the 6 significant digits, and the result is 1e+06.
    std::string out = x >= -4 && x < significant ? Fixed(digits, point, significant - 1 - x) : Scientific(digits, point);
    // The exponent is set aside so that trimming leaves its zeros alone; a mantissa without a
    // point, such as 100000, keeps its zeros too.
    const size_t e = out.find('e');
    std::string mantissa = out.substr(0, e), rest = e == std::string::npos ? "" : out.substr(e);
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    return sign + mantissa + rest;
}

int FormatText(char* s, size_t n, const char* format, va_list args) {
    size_t length = 0;
    // Counts every character but stores only those that leave room for the closing zero. With n =
    // 4, "hello" stores "hel" and the result is 5; with n = 0 the buffer is not touched.
    auto put = [&](const char* text, size_t count) {
        for (size_t i = 0; i < count; ++i, ++length)
            if (length + 1 < n) s[length] = text[i];
    };
    for (const char* p = format; *p;) {
        if (*p != '%' || p[1] == '%') {
            put(p, 1);
            p += *p == '%' ? 2 : 1;
            continue;
        }
        // One conversion: flags, width, precision, length and the letter; '*' taken from the list.
        char flags[8] = {}, size[3] = {};  // longer repeats of a flag or a length say nothing more
        // At most six flags are stored: the next place is for the '-' of a negative '*' width, and
        // the last stays zero to end the text for strchr.
        size_t f = 0;
        for (++p; In(*p, "-+ #0"); ++p)
            if (f + 2 < sizeof flags) flags[f++] = *p;
        int width = 0, precision = -1;
        if (*p == '*') {
            width = va_arg(args, int);
            if (width < 0) flags[f] = '-';
            width = width < 0 ? -width : width;
            ++p;
        } else {
            for (; *p >= '0' && *p <= '9'; ++p) width = width * 10 + (*p - '0');
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                // A negative value acts as no precision at all, while a point without digits means
                // 0.
                precision = va_arg(args, int);
                ++p;
            } else {
                for (precision = 0; *p >= '0' && *p <= '9'; ++p) precision = precision * 10 + (*p - '0');
            }
        }
        for (size_t k = 0; In(*p, "hljztL"); ++p)
            if (k + 1 < sizeof size) size[k++] = *p;
        // A format that ends inside a conversion gives letter 0, which is refused below, and p
        // stays on the end.
        const char letter = *p ? *p++ : 0;
        bool ok = true;
        const bool wide = !std::strcmp(size, "ll") || !std::strcmp(size, "j");
        if (In(letter, "eEfFgGaA") && size[0] == 'L') {
            ok = false;  // the program keeps no long doubles (their arithmetic would be download)
        } else if (In(letter, "eEfFgGaA")) {
            // (No caller asks for hexadecimal %a: it is written as %e.)
            const double v = va_arg(args, double);
            const char lower = static_cast<char>(letter | 0x20);
            std::string number = FormatDouble(v, lower == 'a' ? 'e' : lower, precision);
            if (letter != lower)
                for (char& c : number) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
            // Judged by the text, so -0.0 counts as negative and gets no plus or space.
            const bool negative = number[0] == '-';
            if (!negative && std::strchr(flags, '+')) number.insert(0, "+");
            else if (!negative && std::strchr(flags, ' ')) number.insert(0, " ");
            const size_t pad = number.size() < static_cast<size_t>(width) ? static_cast<size_t>(width) - number.size() : 0;
            if (std::strchr(flags, '-')) number.append(pad, ' ');
            else if (std::strchr(flags, '0') && std::isfinite(v))
                number.insert(In(number[0], "+- ") ? 1 : 0, pad, '0');
            else number.insert(0, pad, ' ');
            put(number.data(), number.size());
        } else if (In(letter, "di")) {
            // Types shorter than int arrive as int and are narrowed afterwards: 300 with %hhd
            // prints 44.
            long long v = wide ? va_arg(args, long long) : In(size[0], "lzt") ? va_arg(args, long) : va_arg(args, int);
            if (!std::strcmp(size, "hh")) v = static_cast<signed char>(v);
            else if (!std::strcmp(size, "h")) v = static_cast<short>(v);
            // Negated as unsigned, because the lowest long long has no positive counterpart.
            const unsigned long long magnitude = v < 0 ? 0 - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            const std::string number = Integer(magnitude, v < 0, letter, flags, width, precision);
            put(number.data(), number.size());
        } else if (In(letter, "ouxX")) {
            unsigned long long v = wide ? va_arg(args, unsigned long long)
                                   : In(size[0], "lzt") ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            if (!std::strcmp(size, "hh")) v = static_cast<unsigned char>(v);
            else if (!std::strcmp(size, "h")) v = static_cast<unsigned short>(v);
            const std::string number = Integer(v, false, letter, flags, width, precision);
            put(number.data(), number.size());
        } else if (letter == 'c' || letter == 's') {
            char c = 0;
            const char* text = &c;
            size_t count = 1;
            if (letter == 'c') {
                c = static_cast<char>(va_arg(args, int));
            } else {
                // The precision is checked after each character read, so it also limits how long
                // the text grows.
                text = va_arg(args, const char*);
                if (!text) text = "(null)";
                count = 0;
                while (text[count] && (precision < 0 || count < static_cast<size_t>(precision))) ++count;
            }
            const size_t pad = count < static_cast<size_t>(width) ? static_cast<size_t>(width) - count : 0;
            const std::string spaces(pad, ' ');
            if (!std::strchr(flags, '-')) put(spaces.data(), pad);
            put(text, count);
            if (std::strchr(flags, '-')) put(spaces.data(), pad);
        } else if (letter == 'n') {
            // Stores the full count so far, including characters that did not fit.
            if (int* at = va_arg(args, int*)) *at = static_cast<int>(length);
        } else {
            ok = false;
        }
        if (!ok) {
            // A refusal discards the text written so far and stops, since an argument of unknown
            // type cannot be stepped over.
            if (n) s[0] = 0;
            return -1;
        }
    }
    if (n) s[length < n ? length : n - 1] = 0;
    return static_cast<int>(length);
}
