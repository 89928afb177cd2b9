#pragma once
// Every picture the renderer draws, on a few large pages (pictures, glyph atlases and a white
// patch for plain rectangles), so a frame needs one draw call per page it touches. Pages hold
// premultiplied colour. CPU only: the GL renderer uploads pages that changed.
//
// Two kinds of page: the build packs the shipped art into pages of its own (assets/atlas/, read
// on first use of a picture on them, so a scene decodes only the pages it shows), and anything
// else is packed here on first use into pages that grow with what they hold. Once the GL side
// has uploaded a page it may let go of the pixels; a released page takes no more pictures.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"

struct AtlasRegion {
    int page = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;     // texture coordinates, v0 at the top row
    int x = 0, y = 0, width = 0, height = 0;  // pixels in the page
};

// Packed pages that something else decodes and puts into their textures: the browser, whose own
// picture decoder works beside the program's start, off its thread. The atlas then holds no
// pixels of those pages; it only asks where each stands.
struct OutsidePages {
    enum class State { Ready, Waiting, Failed };
    // Where the picture of a packed page's file stands (the index gives its size, which it must
    // have); on Failed, `why` names the file and what went wrong.
    std::function<State(const std::string& file, int width, int height, std::string& why)> state;
    // Puts the picture into the bound GL_TEXTURE_2D (level 0, RGBA, at the page's size). `drawn`
    // holds the texel rectangles the frame draws of it (x0, y0, x1, y1 each): a source may have
    // put only the parts a first frame draws into its texture yet, and must have those in.
    std::function<void(const std::string& file, const std::vector<float>& drawn)> upload;
};

class TextureAtlas {
public:
    static constexpr int kPageSize = 2048;  // the largest page; WebGL 1 devices all take it

    TextureAtlas();
    // Reads the build's packed pages of the asset root (atlas/pages.txt), if it has them; their
    // pictures are then served from those pages. Call before asking for pictures. "" when there
    // are none or they were read; else what is wrong with the index (the pictures then load one
    // by one as without it). A page the index marks "later" may arrive after the start (the
    // browser downloads the pages the first scene does not show after its first frame): until
    // its file is there it has no pixels and is read when it comes.
    std::string UsePackedPages(const std::string& assetRoot);
    // From here on a picture on a packed page not read yet only marks its page wanted (its place
    // is known from the index); ReadWantedPage reads it. The GL side reads each page just before
    // it uploads it, so that one decoded page at a time is held rather than all a frame shows.
    void ReadPagesWhenUploaded() { readWhenUploaded_ = true; }
    // Reads a wanted page not read yet; whether it has pixels now.
    bool ReadWantedPage(int i);
    bool wanted(int i) const { return pages_[static_cast<size_t>(i)].wanted; }
    // From now on the packed pages come from `source` rather than their files: a page whose
    // picture is Waiting is awaited (looked for again when asked), a Failed one is drawn as the
    // placeholder with its error logged, as a damaged file would be.
    void DecodePagesOutside(OutsidePages source) { outside_ = std::move(source); }
    // Reads a packed page before any of its pictures is asked for (false while it is awaited), so
    // the GL side uploads it ahead of the scene that shows it.
    bool ReadAhead(int i) {
        const Page& p = pages_[static_cast<size_t>(i)];
        return p.packedFile.empty() || p.read || ReadPackedPage(i);
    }
    // A page whose pixels the outside source puts into the texture (UploadOutside) itself.
    bool decodedOutside(int i) const { return pages_[static_cast<size_t>(i)].outside; }
    void UploadOutside(int i, const std::vector<float>& drawn) const {
        outside_.upload(pages_[static_cast<size_t>(i)].packedFile, drawn);
    }
    // The region of a picture file, loaded and packed on first use. A file that fails to load
    // logs an error naming it once and gets the placeholder.
    const AtlasRegion& Picture(const std::string& file);
    // A bitmap under a key of the caller's choosing (glyph atlases).
    const AtlasRegion& Add(const std::string& key, const Bitmap& bitmap);
    const AtlasRegion* Find(const std::string& key) const;
    const AtlasRegion& white() const { return *white_; }

    int pageCount() const { return static_cast<int>(pages_.size()); }
    // The page's pixels: empty for a packed page not yet read and after ReleasePixels.
    const Bitmap& page(int i) const { return pages_[static_cast<size_t>(i)].bitmap; }
    // Bumped whenever a page's pixels change; the GL side re-uploads on a new value.
    unsigned pageVersion(int i) const { return pages_[static_cast<size_t>(i)].version; }
    // Pages are uploaded at their content's size, rounded up to powers of two (WebGL 1 makes
    // mipmaps only of those). Fixes the texture coordinates of the page's pictures to that size;
    // the page takes no more pictures afterwards.
    void Seal(int i);
    // The GL side has the pixels: the CPU copy goes (the page is sealed first).
    void ReleasePixels(int i);
    bool sealed(int i) const { return pages_[static_cast<size_t>(i)].sealed; }
    // A packed page whose file has not come yet: asking for one of its pictures looks again.
    bool awaited(int i) const {
        const Page& p = pages_[static_cast<size_t>(i)];
        return !p.packedFile.empty() && !p.read;
    }
    bool read(int i) const { return pages_[static_cast<size_t>(i)].read; }
    // The build's file of a packed page (empty for pages packed here).
    const std::string& packedFile(int i) const { return pages_[static_cast<size_t>(i)].packedFile; }
    // The size texture coordinates count in (the texture's size once sealed).
    int pageWidth(int i) const { return pages_[static_cast<size_t>(i)].texWidth; }
    int pageHeight(int i) const { return pages_[static_cast<size_t>(i)].texHeight; }

private:
    struct Page {
        Bitmap bitmap;
        int shelfX = 0, shelfY = 0, shelfHeight = 0, usedWidth = 0;
        unsigned version = 1;
        bool sealed = false;
        std::string packedFile;  // a page the build packed, read on first use
        bool read = false;
        bool wanted = false;  // a picture on it was asked for
        bool later = false;                               // its file may not be there yet
        bool outside = false;                             // read, its pixels kept by the outside source
        int texWidth = kPageSize, texHeight = kPageSize;  // what texture coordinates count in
    };
    AtlasRegion Pack(const Bitmap& b);
    bool TryPack(Page& p, int w, int h, int& x, int& y);
    bool ReadPackedPage(int i);
    void SetCoordinates(AtlasRegion& r) const;
    std::vector<Page> pages_;
    std::map<std::string, AtlasRegion> regions_;
    const AtlasRegion* white_ = nullptr;  // in regions_, so sealing its page updates it
    bool readWhenUploaded_ = false;
    OutsidePages outside_;
};
