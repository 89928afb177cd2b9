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

// vsnprintf written here whole: every floating point conversion (e, f, g and their capitals) by
// FormatDouble, and the integers (d i o u x X, hh h l ll z j t), characters and texts (c s) with
// the flags - + space # 0, width and precision, '*' too, as C's printf writes them; the browser
// build then carries none of the C library's printf. No caller asks for %a (written as %e) or
// the '#' flag on a float (written without it); a long double (%Lf), %p and an unknown letter
// are refused: -1, as for a bad format.
int FormatText(char* out, size_t size, const char* format, va_list args);
