#pragma once
// The numbers of a font metrics file as the build writes it, read straight from its text:
//   {"size": 64.000000, "ascent": 51.03, "descent": -12.96, "lineGap": 0.000000,
//    "atlas": "DejaVuSans.png", "width": 1024, "height": 512,
//    "glyphs": [[32, 4, 4, 4, 4, 0.000, 0.000, 0.000, 0.000, 17.477], ...]}
// Only that shape is taken: each key once, no other key, plain numbers (no exponent, at most 15
// digits, at most 22 after the point) and texts without escapes. Any other text, well formed or
// not, is left to the JSON reader, which gives the same values for this shape (the same doubles:
// a plain decimal is one correctly rounded division of two exact doubles) and words every fault.
#include <array>
#include <string>
#include <string_view>
#include <vector>

struct FontMetricsText {
    double size = 0, ascent = 0, descent = 0, lineGap = 0, width = 0, height = 0;
    bool hasLineGap = false;
    std::string atlas;
    std::vector<std::array<double, 10>> glyphs;

    // True when `text` has exactly that shape (every required key there); false says nothing
    // about the text but that the JSON reader is to read it.
    static bool Read(std::string_view text, FontMetricsText& out);
};
