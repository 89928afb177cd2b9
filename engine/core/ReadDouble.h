#pragma once
// Numbers read from text exactly as the C library's strtod reads them (musl's forms: leading
// white space, a sign, decimal digits with a point and an exponent, hexadecimal with a binary
// exponent, "inf", "infinity", "nan", "nan(chars)"), always rounded to the nearest value, ties
// to even. `end` is set after the last character used, or to `text` when there is no number.
// The browser build reads every number through it (its strtod is this), which leaves out the C
// library's reader and the long double arithmetic it works in; the desktop keeps its own.
double ReadDouble(const char* text, const char** end);
// The same, rounded once to the nearest float.
float ReadFloat(const char* text, const char** end);
