#pragma once
// One double as C's printf writes it with "%.*e", "%.*f" or "%.*g" (no flags, no width): the
// exact value correctly rounded, halfway cases to even, "inf"/"nan" with their sign. Byte for
// byte what the desktop's C library prints, so the browser build can write numbers without the
// library's own float printer (and the long double arithmetic it works in).
#include <string>

// `conversion` is 'e', 'f' or 'g'; a negative precision means the default, 6.
std::string FormatDouble(double value, char conversion, int precision);
