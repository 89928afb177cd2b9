#pragma once
// Every picture the renderer draws, packed into a few large pages (pictures, glyph atlases and
// a white patch for plain rectangles), so a frame needs one draw call per page it touches.
// Pages hold premultiplied colour. CPU only: the GL renderer uploads pages that changed.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"

struct AtlasRegion {
    int page = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, v0 at the top row
    int x = 0, y = 0, width = 0, height = 0;  // pixels in the page
};

class TextureAtlas {
public:
    static constexpr int kPageSize = 2048;

    TextureAtlas();
    // The region of a picture file, loaded and packed on first use. A file that fails to load
    // logs an error naming it once and gets the placeholder.
    const AtlasRegion& Picture(const std::string& file);
    // A bitmap under a key of the caller's choosing (glyph atlases).
    const AtlasRegion& Add(const std::string& key, const Bitmap& bitmap);
    const AtlasRegion* Find(const std::string& key) const;
    const AtlasRegion& white() const { return white_; }

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const Bitmap& page(int i) const { return pages_[static_cast<size_t>(i)].bitmap; }
    // Bumped whenever a page's pixels change; the GL side re-uploads on a new value.
    unsigned pageVersion(int i) const { return pages_[static_cast<size_t>(i)].version; }

private:
    struct Page {
        Bitmap bitmap;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
        unsigned version = 1;
    };
    AtlasRegion Pack(const Bitmap& b);
    bool TryPack(Page& p, int w, int h, int& x, int& y);
    std::vector<Page> pages_;
    std::map<std::string, AtlasRegion> regions_;
    AtlasRegion white_;
};
