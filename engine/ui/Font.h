#pragma once
// Glyph metrics of a font baked by the build (assets/fonts/NAME.json beside NAME.png): the
// layout needs only these, so text lays out in headless runs with no GL and no font file.
// A missing or damaged metrics file logs an error naming it and leaves a fixed-width stand-in.
#include <memory>
#include <string>
#include <unordered_map>

struct FontMetricsText;

struct Glyph {
    // Atlas pixels (top-left origin, as baked).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Offsets from the pen at the baseline, in pixels at the baked size (y down).
    float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0;
    float advance = 0;
};

class Font {
public:
    // "regular" or "bold", from assets/fonts/DejaVuSans(-Bold).json under the engine's assets.
    static const Font& Get(bool bold);
    // For tests and tools: reads one metrics file; the error is "" when it loaded.
    static std::shared_ptr<Font> Load(const std::string& metricsFile, std::string& error);

    // Everything at the baked pixel size; scale by size / bakedSize.
    float bakedSize = 48;
    float ascent = 38, descent = -10, lineGap = 0;
    int atlasWidth = 0, atlasHeight = 0;
    std::string atlasFile;  // the PNG beside the metrics ("" for the stand-in)
    std::string name;

    // The glyph for a code point; '?' (or the stand-in box) when the font lacks it.
    const Glyph& Find(char32_t cp) const;
    bool Has(char32_t cp) const { return glyphs_.count(cp) != 0; }
    float lineHeight() const { return ascent - descent + lineGap; }

    static std::shared_ptr<Font> StandIn();

private:
    // One glyph from its ten numbers (code point, atlas box, offsets, advance); false, and no
    // glyph, for numbers no glyph of this font can have.
    bool AddGlyph(const float (&v)[10]);
    static std::shared_ptr<Font> FromMetrics(const FontMetricsText& metrics, const std::string& file);
    std::unordered_map<char32_t, Glyph> glyphs_;
    Glyph missing_;
};
