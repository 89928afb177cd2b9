#include "engine/render/Bitmap.h"

// Private copies of the stb functions, so no other library's copy can clash with ours.
// The browser decodes every picture itself (its pages come through its own decoder and the
// build ships the packed pictures' files empty), so its build carries no PNG decoder.
#ifndef __EMSCRIPTEN__
#define SMITHY_PNG_DECODER 1
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
// Nor a PNG writer: a page has no files to hand a player, and its screen captures (a developer
// key) are the desktop program's.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO  // written through Files.h, as every file is
#include <stb_image_write.h>
#endif

#include "engine/core/JsonFile.h"

std::string Bitmap::Load(const std::string& file, Bitmap& out) {
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) return file + ": cannot open the picture";
    if (bytes->empty() || bytes->size() > (256u << 20)) return file + ": empty or oversized picture";
#ifdef SMITHY_PNG_DECODER
    // Decoded from the bytes as read (no copy of them).
    const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
    const int size = static_cast<int>(bytes->size());
    int w = 0, h = 0, n = 0;
    // Checked before decoding: a damaged header must not make us allocate gigabytes.
    if (!stbi_info_from_memory(data, size, &w, &h, &n))
        return file + ": not a PNG I can read (" + std::string(stbi_failure_reason()) + ")";
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return file + ": picture size out of range";
    unsigned char* px = stbi_load_from_memory(data, size, &w, &h, &n, 4);
    if (!px) return file + ": not a PNG I can read (" + std::string(stbi_failure_reason()) + ")";
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        stbi_image_free(px);
        return file + ": picture size out of range";
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    return {};
#else
    (void)out;
    return file + ": not a packed picture (this build reads pictures from its atlas pages only)";
#endif
}

std::string Bitmap::Save(const std::string& file) const {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return file + ": nothing to write";
#ifdef __EMSCRIPTEN__
    return file + ": not written (this build writes no pictures)";
#else
    std::string png;
    const auto add = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(add, &png, width, height, 4, pixels.data(), width * 4) ||
        WriteFileBytes(file, png, false) != WriteResult::Written)
        return file + ": cannot write the PNG";
    return {};
#endif
}

Bitmap Bitmap::Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Bitmap bm;
    bm.width = w;
    bm.height = h;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    // An atlas page is 16 MB of one value: one memset, not a loop (a fifth of a second in the
    // browser's first frame otherwise).
    if (r == g && g == b && b == a) {
        bm.pixels.assign(bytes, r);
        return bm;
    }
    bm.pixels.resize(bytes);
    for (size_t i = 0; i < bm.pixels.size(); i += 4) {
        bm.pixels[i] = r;
        bm.pixels[i + 1] = g;
        bm.pixels[i + 2] = b;
        bm.pixels[i + 3] = a;
    }
    return bm;
}

Bitmap Bitmap::Placeholder(int size) {
    Bitmap bm = Solid(size, size, 0, 0, 0, 255);
    const int cell = std::max(1, size / 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (((x / cell) + (y / cell)) % 2 == 0) {
                uint8_t* p =
                    &bm.pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
                p[0] = 255;
                p[1] = 0;
                p[2] = 255;
            }
    return bm;
}
