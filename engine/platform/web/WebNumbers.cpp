// The browser build's C library number readers are ReadDouble: with them, the library's own
// reader (and the long double arithmetic it works in) stays out of the download. Everything that
// reads a number (the JSON reader, the game's text parsers) comes through strtod; the float and
// long double forms are here only so that no part of the library brings its own copy back.
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/FormatDouble.h"
#include "engine/core/ReadDouble.h"

extern "C" {
double strtod(const char* text, char** end) {
    const char* stop = nullptr;
    const double v = ReadDouble(text, &stop);
    if (end) *end = const_cast<char*>(stop);
    return v;
}

float strtof(const char* text, char** end) {
    const char* stop = nullptr;
    const float v = ReadFloat(text, &stop);
    if (end) *end = const_cast<char*>(stop);
    return v;
}

// Read as a double: the program keeps no long doubles.
long double strtold(const char* text, char** end) { return strtod(text, end); }
}

// The C library's number writer is its own for everything but floating point numbers, which
// FormatDouble writes (byte for byte as the desktop prints them): then the library's float
// printer and the long double arithmetic it works in stay out of the download. snprintf is what
// the program, libc++'s to_string and the JSON library call.
extern "C" int vsniprintf(char* s, size_t n, const char* format, va_list args);  // integers only

namespace {
int IntegerPiece(char* s, size_t n, const char* spec, ...) {
    va_list args;
    va_start(args, spec);
    const int length = vsniprintf(s, n, spec, args);
    va_end(args);
    return length;
}

bool In(char c, const char* set) { return c && std::strchr(set, c); }

// vsnprintf itself is the library's (its file also holds vsniprintf).
int Write(char* s, size_t n, const char* format, va_list args) {
    size_t length = 0;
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
        std::string spec = "%", flags;
        for (++p; In(*p, "-+ #0"); ++p) flags += *p;
        int width = 0, precision = -1;
        if (*p == '*') {
            width = va_arg(args, int);
            if (width < 0) flags += '-';
            width = width < 0 ? -width : width;
            ++p;
        } else {
            for (; *p >= '0' && *p <= '9'; ++p) width = width * 10 + (*p - '0');
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                precision = va_arg(args, int);
                ++p;
            } else {
                for (precision = 0; *p >= '0' && *p <= '9'; ++p) precision = precision * 10 + (*p - '0');
            }
        }
        std::string size;
        for (; In(*p, "hljztL"); ++p) size += *p;
        const char letter = *p ? *p++ : 0;
        spec += flags + (width ? std::to_string(width) : "") + (precision >= 0 ? "." + std::to_string(precision) : "") + size + letter;
        char text[64];
        auto piece = [&](auto value) {
            const int count = IntegerPiece(text, sizeof text, spec.c_str(), value);
            if (count < 0) return false;
            if (static_cast<size_t>(count) < sizeof text) {
                put(text, static_cast<size_t>(count));
            } else {
                std::string whole(static_cast<size_t>(count) + 1, '\0');
                IntegerPiece(whole.data(), whole.size(), spec.c_str(), value);
                put(whole.data(), static_cast<size_t>(count));
            }
            return true;
        };
        bool ok = true;
        if (In(letter, "eEfFgGaA") && size == "L") {
            ok = false;  // the program keeps no long doubles (their arithmetic would be download)
        } else if (In(letter, "eEfFgGaA")) {
            // (No caller asks for hexadecimal %a: it is written as %e.)
            const double v = va_arg(args, double);
            const char lower = static_cast<char>(letter | 0x20);
            std::string number = FormatDouble(v, lower == 'a' ? 'e' : lower, precision);
            if (letter != lower)
                for (char& c : number) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
            const bool negative = number[0] == '-';
            if (!negative && flags.find('+') != std::string::npos) number.insert(0, "+");
            else if (!negative && flags.find(' ') != std::string::npos) number.insert(0, " ");
            const size_t pad = number.size() < static_cast<size_t>(width) ? static_cast<size_t>(width) - number.size() : 0;
            if (flags.find('-') != std::string::npos) number.append(pad, ' ');
            else if (flags.find('0') != std::string::npos && std::isfinite(v))
                number.insert(In(number[0], "+- ") ? 1 : 0, pad, '0');
            else number.insert(0, pad, ' ');
            put(number.data(), number.size());
        } else if (In(letter, "diouxXc")) {
            ok = size == "ll" || size == "j" ? piece(va_arg(args, long long))
                 : In(size.empty() ? 0 : size[0], "lzt") ? piece(va_arg(args, long))
                                                         : piece(va_arg(args, int));
        } else if (letter == 's' || letter == 'p') {
            ok = piece(va_arg(args, void*));
        } else if (letter == 'n') {
            if (int* at = va_arg(args, int*)) *at = static_cast<int>(length);
        } else {
            ok = false;
        }
        if (!ok) {
            if (n) s[0] = 0;
            return -1;
        }
    }
    if (n) s[length < n ? length : n - 1] = 0;
    return static_cast<int>(length);
}
}  // namespace

extern "C" {
int snprintf(char* s, size_t n, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = Write(s, n, format, args);
    va_end(args);
    return length;
}
}
