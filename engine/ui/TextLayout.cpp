/*
 * Lays tagged UTF-8 text out in a box. LayOutText decodes the bytes, ParseRich turns them into
 * styled characters without tags, and LayOutAt measures, breaks and places those at one size;
 * auto-size repeats only that last stage. Positions grow rightwards and upwards from the box's
 * bottom-left corner. Index i means the same character in the glyphs, the advances and the
 * character list, so nothing may be dropped or added after parsing. CharactersOf stops after
 * parsing and has to agree with LayOutText on the characters.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/ui/Font.h"
#include "engine/ui/TextSize.h"

// A bad or cut-off sequence gives one U+FFFD and skips a single byte, so decoding picks up again
// at the next lead byte: C3 41 becomes U+FFFD and 'A'.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
            n = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            if (i + static_cast<size_t>(k) >= s.size()) {
                ok = false;
                break;
            }
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Surrogate halves and numbers past the end of Unicode are not characters, even when their
        // bytes are well formed.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

std::string EncodeUtf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) s += static_cast<char>(cp);
    else if (cp < 0x800) {
        // U+00E9 splits into 3 and 0x29, giving C3 A9; the longer forms split the same way, six
        // bits at a time.
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

namespace {
struct StyledChar {
    char32_t cp;
    bool bold, italic;
    Color color;
    float size;  // 0: the label's size
};

// Takes a colour name in lower case, #RRGGBB or #RRGGBBAA, each with or without matching quotes.
// `out` is written only on success.
bool ParseHexColor(const std::u32string& v, Color& out) {
    std::string s;
    for (char32_t c : v) {
        if (c > 127) return false;
        s += static_cast<char>(c);
    }
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    // The common colour names, as rich-text authors expect them.
    static const struct {
        const char* name;
        Color color;
    } kNames[] = {{"black", {0, 0, 0, 1}},     {"white", {1, 1, 1, 1}},
                  {"red", {1, 0, 0, 1}},       {"green", {0, 0.5f, 0, 1}},
                  {"blue", {0, 0, 1, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
                  {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}}};
    for (const auto& n : kNames)
        if (s == n.name) {
            out = n.color;
            return true;
        }
    if (s.empty() || s[0] != '#') return false;
    s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) return false;
    // Checked up front because strtol would accept a sign or stop early at a bad digit without
    // failing.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    auto ch = [&](size_t i) { return static_cast<float>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.0f; };
    out = {ch(0), ch(2), ch(4), s.size() == 8 ? ch(6) : 1.0f};
    return true;
}

// Splits tags from characters. Anything that is not a known, well-formed tag stays text.
std::vector<StyledChar> ParseRich(const std::u32string& text, const TextStyle& style) {
    std::vector<StyledChar> out;
    // Depths rather than flags, so in nested bold tags the inner closing tag leaves the outer one
    // in force.
    int boldDepth = 0, italicDepth = 0;
    // Both stacks start with the label's own entry, which is never popped, so back() is valid at
    // every character.
    std::vector<Color> colors{style.color};
    std::vector<float> sizes{0};
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            // The closing bracket must come within 39 characters; a lone '<' in ordinary text
            // therefore stays text.
            if (close != std::u32string::npos && close - i < 40) {
                const std::u32string tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag == U"b") ++boldDepth;
                else if (tag == U"/b") boldDepth = std::max(0, boldDepth - 1);
                else if (tag == U"i") ++italicDepth;
                else if (tag == U"/i") italicDepth = std::max(0, italicDepth - 1);
                else if (tag.rfind(U"color=", 0) == 0) {
                    Color c = style.color;
                    if (ParseHexColor(tag.substr(6), c)) {
                        // The label's alpha scales the tag's, so fading a label fades its coloured
                        // runs as well: 0.5 in a label at 0.5 shows at 0.25.
                        c.a *= style.color.a;
                        colors.push_back(c);
                    } else known = false;
                } else if (tag == U"/color") {
                    // A closing tag with nothing open changes no style but is still removed from
                    // the text.
                    if (colors.size() > 1) colors.pop_back();
                } else if (tag.rfind(U"size=", 0) == 0) {
                    std::string n;
                    for (char32_t c : tag.substr(5))
                        if (c < 128) n += static_cast<char>(c);
                    char* end = nullptr;
                    const double v = std::strtod(n.c_str(), &end);
                    // The whole word must be a number, so <size=50%> stays visible as text. Larger
                    // text applies to tag sizes here, since the caller enlarges only the label's
                    // own sizes.
                    if (!n.empty() && end && *end == '\0' && v > 0 && v < 1000) sizes.push_back(TextSize::Shown(static_cast<float>(v)));
                    else known = false;
                } else if (tag == U"/size") {
                    if (sizes.size() > 1) sizes.pop_back();
                } else known = false;
                if (known) {
                    // Jumps to the '>', and the loop's own step then moves past it.
                    i = close;
                    continue;
                }
            }
        }
        char32_t cp = text[i];
        // Dropped so that a CR LF pair counts as one line break.
        if (cp == '\r') continue;
        out.push_back({cp, style.bold || boldDepth > 0, italicDepth > 0, colors.back(), sizes.back()});
    }
    return out;
}

// Lines cover the characters without gaps or overlaps: `end` is exclusive, and a line break or the
// space a line wraps at belongs to the line it ends.
struct Line {
    size_t begin = 0, end = 0;  // character range
    float width = 0;
    float height = 0;  // line height at its largest size
    float ascent = 0;
};

struct Attempt {
    std::vector<PlacedGlyph> glyphs;
    Vec2 extent;
    bool fits = true;
};

// One trial at one size: measure each character, break into lines, size the lines, then place the
// quads. `fits` turns false when a word had to be split or the block exceeds the box; the glyphs
// are placed all the same.
Attempt LayOutAt(const std::vector<StyledChar>& chars, const TextStyle& style, Vec2 box, float size) {
    const Font& regular = Font::Get(false);
    const Font& boldFont = Font::Get(true);
    Attempt a;
    a.glyphs.resize(chars.size());
    std::vector<float> advance(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        const Font& f = chars[i].bold ? boldFont : regular;
        // A size from a tag wins over the trial size, so auto-size does not shrink tagged runs.
        // Metrics are stored at bakedSize: size 24 from a font baked at 48 scales by 0.5.
        const float s = (chars[i].size > 0 ? chars[i].size : size) / f.bakedSize;
        const bool control = chars[i].cp == '\n' || chars[i].cp == '\t';  // tabs advance in the line loop
        const Glyph* g = control ? nullptr : &f.Find(chars[i].cp);
        a.glyphs[i].codepoint = chars[i].cp;
        a.glyphs[i].glyph = g;
        a.glyphs[i].bold = chars[i].bold;
        a.glyphs[i].italic = chars[i].italic;
        a.glyphs[i].color = chars[i].color;
        a.glyphs[i].index = static_cast<int>(i);
        advance[i] = g ? g->advance * s : 0;
    }
    // Break into lines.
    std::vector<Line> lines;
    Line cur;
    size_t lastSpace = SIZE_MAX;
    float widthAtSpace = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].cp == '\n') {
            cur.end = i + 1;
            lines.push_back(cur);
            cur = Line{i + 1, i + 1, 0};
            lastSpace = SIZE_MAX;
            continue;
        }
        const bool space = chars[i].cp == ' ' || chars[i].cp == '\t';
        if (chars[i].cp == '\t') {
            // Tab stops every four spaces from the start of the line.
            const Font& f = chars[i].bold ? boldFont : regular;
            const float s = (chars[i].size > 0 ? chars[i].size : size) / f.bakedSize;
            const float stop = std::max(1.0f, 4 * f.Find(U' ').advance * s);
            // With stops every 40 units, a tab at 50 advances 30 to reach 80, and one at exactly
            // 40 advances a full 40. The small addend makes a width just short of a stop by
            // rounding count as on it.
            advance[i] = (std::floor(cur.width / stop + 0.001f) + 1) * stop - cur.width;
        }
        // Spaces and tabs may hang over the edge and never start a new line themselves. The last
        // test keeps a character wider than the box from leaving an empty line before it.
        if (style.wrap && !space && cur.width + advance[i] > box.x + 0.01f && i > cur.begin) {
            if (lastSpace != SIZE_MAX && lastSpace >= cur.begin) {
                Line done = cur;
                done.end = lastSpace + 1;
                done.width = widthAtSpace;
                lines.push_back(done);
                cur = Line{lastSpace + 1, lastSpace + 1, 0};
                // The part of the word already passed moves down with character i. It contains no
                // tab, so its stored advances still hold on the new line.
                for (size_t k = lastSpace + 1; k < i; ++k) cur.width += advance[k];
            } else {
                Line done = cur;
                done.end = i;
                lines.push_back(done);
                cur = Line{i, i, 0};
                // Without a space to break at, the word is split here; reporting a misfit makes
                // auto-size try something smaller.
                a.fits = false;  // a word wider than the box
            }
            lastSpace = SIZE_MAX;
        }
        if (space) {
            lastSpace = i;
            widthAtSpace = cur.width;
        }
        cur.width += advance[i];
    }
    // The last line is added even when it is empty, so an empty text, or one ending in a line
    // break, still has a line with height.
    cur.end = chars.size();
    lines.push_back(cur);

    // Heights and the block's size.
    float total = 0, widest = 0;
    for (auto& l : lines) {
        float maxSize = 0;
        for (size_t i = l.begin; i < l.end; ++i) maxSize = std::max(maxSize, chars[i].size > 0 ? chars[i].size : size);
        // Only an empty range gets here, as a blank line's own line break already supplies a size.
        if (maxSize == 0) maxSize = size;
        // The regular font's metrics serve bold runs too, so mixing weights does not change the
        // line spacing.
        l.height = maxSize * regular.lineHeight() / regular.bakedSize;
        l.ascent = maxSize * regular.ascent / regular.bakedSize;
        // Trailing spaces do not count towards alignment.
        float w = l.width;
        for (size_t i = l.end; i > l.begin && (chars[i - 1].cp == ' ' || chars[i - 1].cp == '\n'); --i)
            w -= advance[i - 1];
        l.width = std::max(0.0f, w);
        total += l.height;
        widest = std::max(widest, l.width);
    }
    a.extent = {widest, total};
    if (widest > box.x + 0.5f || total > box.y + 0.5f) a.fits = false;

    const int h = HorizontalOf(style.alignment), v = VerticalOf(style.alignment);
    // The top edge of the first line, counted from the bottom of the box. A 40-unit block in a box
    // of 100 starts at 100 (upper), 70 (middle) or 40 (lower). A block of 140 in the middle starts
    // at 120 and spills 20 over each edge.
    float top = box.y;
    if (v == 1) top = (box.y + total) / 2;
    else if (v == 2) top = total;
    for (const auto& l : lines) {
        float x = 0;
        if (h == 1) x = (box.x - l.width) / 2;
        else if (h == 2) x = box.x - l.width;
        // Glyph offsets count downwards from the baseline while the box counts upwards, hence the
        // subtraction of yoff2 to find a quad's bottom.
        const float baseline = top - l.ascent;
        for (size_t i = l.begin; i < l.end; ++i) {
            PlacedGlyph& p = a.glyphs[i];
            const Font& f = chars[i].bold ? boldFont : regular;
            const float s = (chars[i].size > 0 ? chars[i].size : size) / f.bakedSize;
            // Line breaks and tabs have no glyph but still get an empty quad at the pen position,
            // which keeps the indices in step.
            if (p.glyph)
                p.quad = {x + p.glyph->xoff * s, baseline - p.glyph->yoff2 * s, (p.glyph->xoff2 - p.glyph->xoff) * s,
                          (p.glyph->yoff2 - p.glyph->yoff) * s};
            else p.quad = {x, baseline, 0, 0};
            x += advance[i];
        }
        top -= l.height;
    }
    return a;
}
}  // namespace

namespace {
// Which characters a text has depends on the text alone (a tag is known or not by its own
// words); the style only colours and sizes them.
void CharactersInto(const std::vector<StyledChar>& chars, TextCharacters& out) {
    // Appends to the lists, so `out` has to come in empty.
    out.characterCount = static_cast<int>(chars.size());
    out.characters.reserve(chars.size());
    for (const auto& c : chars) {
        out.characters.push_back(EncodeUtf8(c.cp));
        out.plain += out.characters.back();
    }
}
}  // namespace

TextCharacters CharactersOf(const std::string& text) {
    TextCharacters out;
    // Plain ASCII with no tag and no carriage return (most labels) is its own characters.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        // Without '<' no tag can start, and ParseRich passes line breaks and tabs through
        // unchanged, so both routes give the same characters.
        return static_cast<unsigned char>(c) < 0x80 && c != '<' && c != '\r';
    });
    if (plain) {
        out.characterCount = static_cast<int>(text.size());
        out.plain = text;
        out.characters.reserve(text.size());
        for (char c : text) out.characters.emplace_back(1, c);
        return out;
    }
    CharactersInto(ParseRich(DecodeUtf8(text), TextStyle{}), out);
    return out;
}

TextLayout LayOutText(const std::string& text, const TextStyle& style, Vec2 size) {
    TextLayout out;
    const auto chars = ParseRich(DecodeUtf8(text), style);
    // Filled once, before any size is tried, because no size changes which characters there are.
    CharactersInto(chars, out);
    float fontSize = std::max(1.0f, style.fontSize);
    Attempt a;
    if (style.autoSize) {
        // Keeps 1 <= lo <= hi even for swapped limits: a minimum of 72 with a maximum of 18 gives
        // 18 for both.
        float lo = std::max(1.0f, std::min(style.fontSizeMin, style.fontSizeMax)), hi = std::max(lo, style.fontSizeMax);
        // The largest size goes first, so a text with room enough costs a single layout.
        a = LayOutAt(chars, style, size, hi);
        fontSize = hi;
        if (!a.fits) {
            // The largest size that fits, to a tenth of a unit; the minimum when none does.
            Attempt best = LayOutAt(chars, style, size, lo);
            float bestSize = lo;
            if (best.fits) {
                // Halves the range while lo fits and hi does not. From 18 to 72 it tries 45, then
                // 58.5 if that fits or 31.5 if not. Ten steps bring those 54 units down to about
                // 0.05; a much wider range stops there with a coarser result. `best` is kept at
                // lo's size, so no final layout is needed.
                for (int step = 0; step < 10 && hi - lo > 0.1f; ++step) {
                    const float mid = (lo + hi) / 2;
                    Attempt m = LayOutAt(chars, style, size, mid);
                    if (m.fits) {
                        lo = mid;
                        best = std::move(m);
                        bestSize = mid;
                    } else hi = mid;
                }
            }
            a = std::move(best);
            fontSize = bestSize;
        }
    } else {
        a = LayOutAt(chars, style, size, fontSize);
    }
    out.glyphs = std::move(a.glyphs);
    out.extent = a.extent;
    // Stays false when even the minimum size is too large; the glyphs are then those of the
    // minimum.
    out.fits = a.fits;
    out.fontSize = fontSize;
    return out;
}
