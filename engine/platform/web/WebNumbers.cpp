// The browser build's C library number readers are ReadDouble: with them, the library's own
// reader (and the long double arithmetic it works in) stays out of the download. Everything that
// reads a number (the JSON reader, the game's text parsers) comes through strtod; the float and
// long double forms are here only so that no part of the library brings its own copy back.
#include <cstdarg>
#include <cstdlib>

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

// snprintf is FormatText (engine/core/FormatDouble), which writes every conversion byte for byte
// as the desktop's C library does: then none of the library's printf (its float printer, the
// long double arithmetic it works in, its integer writer) is in the download. snprintf is what
// the program, libc++'s to_string and the JSON library call.

extern "C" int snprintf(char* s, size_t n, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = FormatText(s, n, format, args);
    va_end(args);
    return length;
}
