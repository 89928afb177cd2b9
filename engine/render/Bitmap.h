#pragma once
// RGBA pixels in memory, rows top first, straight alpha.
#include <cstdint>
#include <string>
#include <vector>

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    // Decodes a PNG (stb_image; the browser build has no decoder and refuses, naming the file);
    // "" when fine, else a message naming the file.
    static std::string Load(const std::string& file, Bitmap& out);
    // Writes a PNG (stb_image_write); "" when fine.
    std::string Save(const std::string& file) const;
    // The picture drawn where one failed to load: a magenta and dark checkerboard.
    static Bitmap Placeholder(int size = 32);
    static Bitmap Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
};
