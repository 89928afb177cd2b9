#pragma once
// How many bytes a well-formed UTF-8 character has after its lead byte (0 when `lead` starts
// none), and the range the first of them must fall in (`lo`..`hi`; the others are 0x80..0xBF).
// The JSON reader and writer both judge text by it, so they agree on what is well formed.
inline int Utf8Continuation(int lead, int& lo, int& hi) {
    lo = 0x80;
    hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead == 0xE0) lo = 0xA0;
    else if (lead == 0xED) hi = 0x9F;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead == 0xF0) lo = 0x90;
    else if (lead == 0xF4) hi = 0x8F;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}
