#pragma once
// The reduction of a huge angle (beyond about a million radians) to the range of a quarter turn,
// as the browser's C library does it for sin, cos and tan, but with the part of 2/pi that a
// double or a float can need: the library's own copy holds ten times as many digits (for long
// doubles, which the program never uses), and it is the largest table in the download. The
// library calls `__rem_pio2_large` (engine/core/AngleReduction.cpp defines it in the browser
// build); the desktop tests call it under this name.
//
// x: the angle's 24-bit pieces (x[0] scaled by 2^e0), nx of them; y: the result's pieces (one
// for prec 0, the float functions; two for prec 1, the double ones). Returns the quarter turns
// taken off, modulo 8.
int ReduceLargeAngle(const double* x, double* y, int e0, int nx, int prec);
