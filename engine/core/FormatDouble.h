#pragma once
// One double as C's printf writes it with "%.*e", "%.*f" or "%.*g" (no flags, no width): the
// exact value correctly rounded, halfway cases to even, "inf"/"nan" with their sign. Byte for
// byte what the desktop's C library prints, so the browser build can write numbers without the
// library's own float printer (and the long double arithmetic it works in).
#include <cstdarg>
#include <cstddef>
#include <string>

// `conversion` is 'e', 'f' or 'g'; a negative precision means the default, 6.
std::string FormatDouble(double value, char conversion, int precision);

// vsnprintf with every floating point conversion (e, f, g and their capitals; the flags - + space
// and 0, width and precision, '*' too) written by FormatDouble and the rest, one conversion at a
// time, by `integers`: a vsnprintf that need not know floating point. No caller asks for the '#'
// flag or %a (written as without '#', and as %e); a long double (%Lf) is refused: -1, as for a
// bad format.
using IntegerWriter = int (*)(char*, size_t, const char*, va_list);
int FormatText(char* out, size_t size, const char* format, va_list args, IntegerWriter integers);
