#pragma once
// A picture's size in pixels, read from the PNG header alone (headless runs never decode).
#include <string>
#include <optional>

struct PixelSize {
    int width = 0, height = 0;
};

// Cached per file; nullopt when the file is missing or not a PNG.
std::optional<PixelSize> PngSize(const std::string& file);
