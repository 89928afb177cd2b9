// Bakes a TrueType font into a glyph atlas (PNG, white with coverage as alpha) and a metrics
// file (JSON), so the game draws text without ever opening a font file.
//   smithy_fontbake FONT.ttf PIXEL_SIZE OUT.png OUT.json
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// A run of consecutive code points: {32, 95} covers 32 to 126.
struct Range {
    int first, count;
};
// Latin-1 (German umlauts and sharp s), plus the typographic marks shop texts use.
const Range kRanges[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2018, 2}, {0x201C, 2},
                         {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}, {0xFFFD, 1}};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: smithy_fontbake FONT.ttf PIXEL_SIZE OUT.png OUT.json\n";
        return 64;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened yields no bytes, so this catches both a missing and an empty
    // font.
    if (ttf.empty()) {
        std::cerr << "smithy_fontbake: cannot read " << argv[1] << "\n";
        return 1;
    }
    const float px = static_cast<float>(std::atof(argv[2]));
    stbtt_fontinfo info;
    // atof gives 0 for text that does not start with a number, so the size test rejects that too.
    // The font info points into ttf, which must stay alive and unchanged while info is used.
    if (px <= 0 || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        std::cerr << "smithy_fontbake: " << argv[1] << " is not a font I can read\n";
        return 1;
    }
    size_t total = 0;
    for (const Range& r : kRanges) total += static_cast<size_t>(r.count);
    // Sized in full before the ranges take pointers into it; growing it later would leave those
    // pointers dangling.
    std::vector<stbtt_packedchar> packed(total);
    std::vector<stbtt_pack_range> ranges;
    size_t at = 0;
    for (const Range& r : kRanges) {
        stbtt_pack_range pr{};
        pr.font_size = px;
        pr.first_unicode_codepoint_in_range = r.first;
        pr.num_chars = r.count;
        // Each range gets its own consecutive slice: the first fills entries 0 to 94, the second
        // starts at 95. The JSON loop below relies on the same order.
        pr.chardata_for_range = packed.data() + at;
        at += static_cast<size_t>(r.count);
        ranges.push_back(pr);
    }
    // Grows by doubling one side at a time, width first: 256 x 256, 512 x 256, 512 x 512 and so
    // on, so both sides stay powers of two.
    int w = 256, h = 256;
    std::vector<unsigned char> gray;
    for (;;) {
        // Every attempt starts from a cleared buffer of the new size, so nothing from a failed
        // packing remains.
        gray.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, gray.data(), w, h, 0, 4, nullptr)) return 1;  // room for mip levels
        const int ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pc);
        if (ok) break;
        if (w == 4096 && h == 4096) {
            std::cerr << "smithy_fontbake: the glyphs do not fit a 4096 x 4096 atlas\n";
            return 1;
        }
        (h < w) ? h *= 2 : w *= 2;
    }
    std::vector<unsigned char> rgba(gray.size() * 4);
    for (size_t i = 0; i < gray.size(); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = gray[i];
    }
    if (!stbi_write_png(argv[3], w, h, 4, rgba.data(), w * 4)) {
        std::cerr << "smithy_fontbake: cannot write " << argv[3] << "\n";
        return 1;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, px);
    // Vertical metrics come in font units and are scaled to pixels. With ascent 1500, descent -500
    // and size 20, the scale is 0.01, giving 15 and -5. Only the atlas file's name is stored,
    // without its directory.
    std::string json = "{\"size\": " + std::to_string(px) + ", \"ascent\": " + std::to_string(ascent * scale) +
                       ", \"descent\": " + std::to_string(descent * scale) +
                       ", \"lineGap\": " + std::to_string(gap * scale) + ", \"atlas\": \"" +
                       std::filesystem::path(argv[3]).filename().string() + "\", \"width\": " + std::to_string(w) +
                       ", \"height\": " + std::to_string(h) + ",\n \"glyphs\": [";
    at = 0;
    bool first = true;
    for (const Range& r : kRanges) {
        // The packed index advances in the loop header, so a skipped code point still uses up its
        // entry and later glyphs keep their own data.
        for (int i = 0; i < r.count; ++i, ++at) {
            const int cp = r.first + i;
            // Glyph index 0 means the font lacks the character. The two spaces are kept
            // regardless, because text needs their advance even with nothing to draw.
            if (cp != 32 && cp != 160 && stbtt_FindGlyphIndex(&info, cp) == 0) continue;  // not in this font
            const stbtt_packedchar& c = packed[at];
            char line[256];
            // Position is the only label in each record: code point, atlas box, quad offsets from
            // the pen, then advance. Whatever reads the JSON depends on this order.
            std::snprintf(line, sizeof line, "%s\n  [%d, %d, %d, %d, %d, %.3f, %.3f, %.3f, %.3f, %.3f]",
                          first ? "" : ",", cp, c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xoff2, c.yoff2, c.xadvance);
            json += line;
            first = false;
        }
    }
    json += "\n]}\n";
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out << json;
    if (!out) {
        std::cerr << "smithy_fontbake: cannot write " << argv[4] << "\n";
        return 1;
    }
    return 0;
}
