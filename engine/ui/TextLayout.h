#pragma once
// Rich text turned into placed glyphs. Pure arithmetic over font metrics: no GL.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/TextAlignment.h"

class Font;
struct Glyph;

struct PlacedGlyph {
    char32_t codepoint = 0;
    const Glyph* glyph = nullptr;  // null for line breaks and spaces outside the font
    bool bold = false, italic = false;
    Rect quad;  // reference units, relative to the label rectangle's bottom-left corner
    Color color;
    int index = 0;  // character index (tags excluded)
};

// A text's characters as a player reads them (tags left out), without placing any glyph: what a
// typewriter counts and what a search for a shown text compares, for labels never drawn.
struct TextCharacters {
    int characterCount = 0;
    std::string plain;                    // the text without tags, UTF-8
    std::vector<std::string> characters;  // each character, UTF-8
};

// The characters, placed.
struct TextLayout : TextCharacters {
    std::vector<PlacedGlyph> glyphs;  // every laid-out character, line breaks included
    float fontSize = 0;               // after auto-size
    Vec2 extent;                      // the text block's width and height
    bool fits = true;
};

struct TextStyle {
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true;
    bool autoSize = false;
    float fontSizeMin = 18, fontSizeMax = 72;
    bool bold = false;
    Color color{1, 1, 1, 1};
};

// Lays `text` (with tags) out in a box of `size` reference units.
TextLayout LayOutText(const std::string& text, const TextStyle& style, Vec2 size);

// The characters LayOutText lays out for `text` (its `characterCount`, `plain`, `characters`).
TextCharacters CharactersOf(const std::string& text);

// Decodes UTF-8 (bad bytes become U+FFFD) and encodes one code point.
std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(char32_t cp);
