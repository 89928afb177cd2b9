#include "engine/render/TextureAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace {
constexpr int kPad = 4;  // pixels between pictures, filled from their edges, so filtering (and the first mip levels) never bleed
}

TextureAtlas::TextureAtlas() { white_ = Add("#white", Bitmap::Solid(4, 4, 255, 255, 255, 255)); }

bool TextureAtlas::TryPack(Page& p, int w, int h, int& x, int& y) {
    const int pw = w + 2 * kPad, ph = h + 2 * kPad;
    if (pw > kPageSize || ph > kPageSize) return false;
    if (p.shelfX + pw > kPageSize) {
        p.shelfY += p.shelfHeight;
        p.shelfX = 0;
        p.shelfHeight = 0;
    }
    if (p.shelfY + ph > kPageSize) return false;
    x = p.shelfX + kPad;
    y = p.shelfY + kPad;
    p.shelfX += pw;
    p.shelfHeight = std::max(p.shelfHeight, ph);
    return true;
}

AtlasRegion TextureAtlas::Pack(const Bitmap& src) {
    // Too large for a page: scaled down by whole steps (nearest) to fit.
    Bitmap shrunk;
    const Bitmap* b = &src;
    if (src.width + 2 * kPad > kPageSize || src.height + 2 * kPad > kPageSize) {
        const int f = std::max((src.width + 2 * kPad) / kPageSize, (src.height + 2 * kPad) / kPageSize) + 1;
        shrunk = Bitmap::Solid(src.width / f, src.height / f, 0, 0, 0, 0);
        for (int y = 0; y < shrunk.height; ++y)
            for (int x = 0; x < shrunk.width; ++x)
                std::memcpy(&shrunk.pixels[(static_cast<size_t>(y) * static_cast<size_t>(shrunk.width) + static_cast<size_t>(x)) * 4],
                            &src.pixels[(static_cast<size_t>(y * f) * static_cast<size_t>(src.width) + static_cast<size_t>(x * f)) * 4], 4);
        b = &shrunk;
    }
    int x = 0, y = 0;
    size_t pi = 0;
    for (; pi < pages_.size(); ++pi)
        if (TryPack(pages_[pi], b->width, b->height, x, y)) break;
    if (pi == pages_.size()) {
        pages_.push_back(Page{Bitmap::Solid(kPageSize, kPageSize, 0, 0, 0, 0)});
        TryPack(pages_.back(), b->width, b->height, x, y);
    }
    Page& p = pages_[pi];
    auto at = [&](int px, int py) { return &p.bitmap.pixels[(static_cast<size_t>(py) * kPageSize + static_cast<size_t>(px)) * 4]; };
    auto src_at = [&](int sx, int sy) {
        sx = std::clamp(sx, 0, b->width - 1);
        sy = std::clamp(sy, 0, b->height - 1);
        return &b->pixels[(static_cast<size_t>(sy) * static_cast<size_t>(b->width) + static_cast<size_t>(sx)) * 4];
    };
    // Stored premultiplied, so filtering between a picture and its transparent surroundings
    // never darkens the edge.
    for (int py = -kPad; py < b->height + kPad; ++py)
        for (int px = -kPad; px < b->width + kPad; ++px) {
            const uint8_t* s = src_at(px, py);
            uint8_t* d = at(x + px, y + py);
            const unsigned a = s[3];
            d[0] = static_cast<uint8_t>((s[0] * a + 127) / 255);
            d[1] = static_cast<uint8_t>((s[1] * a + 127) / 255);
            d[2] = static_cast<uint8_t>((s[2] * a + 127) / 255);
            d[3] = static_cast<uint8_t>(a);
        }
    ++p.version;
    AtlasRegion r;
    r.page = static_cast<int>(pi);
    r.x = x;
    r.y = y;
    r.width = b->width;
    r.height = b->height;
    r.u0 = static_cast<float>(x) / kPageSize;
    r.v0 = static_cast<float>(y) / kPageSize;
    r.u1 = static_cast<float>(x + b->width) / kPageSize;
    r.v1 = static_cast<float>(y + b->height) / kPageSize;
    return r;
}

const AtlasRegion& TextureAtlas::Add(const std::string& key, const Bitmap& bitmap) {
    if (auto it = regions_.find(key); it != regions_.end()) return it->second;
    return regions_.emplace(key, Pack(bitmap)).first->second;
}

const AtlasRegion* TextureAtlas::Find(const std::string& key) const {
    auto it = regions_.find(key);
    return it == regions_.end() ? nullptr : &it->second;
}

const AtlasRegion& TextureAtlas::Picture(const std::string& file) {
    if (auto it = regions_.find(file); it != regions_.end()) return it->second;
    Bitmap b;
    std::string error = Bitmap::Load(file, b);
    if (!error.empty()) {
        Log::Error(error + "; drawing a placeholder");
        b = Bitmap::Placeholder();
    }
    return Add(file, b);
}
