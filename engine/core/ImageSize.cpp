/*
 * Reads a picture's width and height from the first 24 bytes of a PNG and remembers the answer by
 * path.
 */
#include "engine/core/ImageSize.h"

#include <algorithm>
#include <map>

#include "engine/core/Files.h"

std::optional<PixelSize> PngSize(const std::string& file) {
    static std::map<std::string, std::optional<PixelSize>> cache;
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    std::optional<PixelSize> result;
    unsigned char h[24] = {};
    const std::optional<std::string> head = ReadFileBytes(file, nullptr, sizeof h);
    const bool whole = head && head->size() == sizeof h;
    if (whole) {
        std::copy(head->begin(), head->end(), h);
        static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        bool png = std::equal(sig, sig + 8, h) && h[12] == 'I' && h[13] == 'H' && h[14] == 'D' && h[15] == 'R';
        if (png) {
            auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
            const int w = be(16), ht = be(20);
            // A number with its top bit set comes out negative and is refused here, as are zero
            // and sides above 16384.
            if (w > 0 && ht > 0 && w <= 16384 && ht <= 16384) result = PixelSize{w, ht};
        }
    }
    // Failures are remembered too, so a file that appears or changes later keeps its first answer.
    cache[file] = result;
    return result;
}
