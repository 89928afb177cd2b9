/*
 * Keeps a list of pages and a map from picture key to its place, and fills both in two ways. An
 * index read up front registers pages whose pixels are fetched later, while other bitmaps are
 * copied onto pages built here, shelf by shelf. A lookup goes to the map first and loads a file
 * only when the key is unknown. Sealing shrinks a built page and rewrites its pictures' texture
 * coordinates, so coordinates copied out earlier go stale. References to regions stay good because
 * map entries do not move, whereas a reference to a page lasts only until the page list grows.
 */
#include "engine/render/TextureAtlas.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/FilePath.h"
#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace {
constexpr int kPad =
    4;  // pixels between pictures, filled from their edges, so filtering (and the first mip levels) never bleed

// Reads a line's words and whole numbers as an istream would: once one read fails, every later
// one fails too. (A string stream would bring the C++ library's locales into the browser build.)
class Words {
public:
    // Holds a reference, so the line must outlive this reader.
    explicit Words(const std::string& line) : line_(line) {}
    Words& operator>>(std::string& word) {
        SkipSpace();
        if (at_ == line_.size()) failed_ = true;
        if (failed_) return *this;
        const size_t start = at_;
        while (at_ < line_.size() && !std::isspace(static_cast<unsigned char>(line_[at_]))) ++at_;
        word = line_.substr(start, at_ - start);
        return *this;
    }
    // On failure neither n nor the position changes, so callers' defaults such as -1 survive.
    // Reading stops at the first non-digit: "12ab" gives 12 and leaves "ab" for the next read.
    Words& operator>>(int& n) {
        SkipSpace();
        if (failed_) return *this;
        const char* start = line_.c_str() + at_;
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(start, &end, 10);
        if (end == start || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
            failed_ = true;
            return *this;
        }
        n = static_cast<int>(v);
        at_ += static_cast<size_t>(end - start);
        return *this;
    }
    // The rest of the line after its blanks (getline after std::ws).
    std::string Rest() {
        // Works even after a failed read, so callers check the numbers before asking for the rest.
        // File names may therefore contain spaces.
        SkipSpace();
        return line_.substr(at_);
    }
    explicit operator bool() const { return !failed_; }

private:
    void SkipSpace() {
        while (at_ < line_.size() && std::isspace(static_cast<unsigned char>(line_[at_]))) ++at_;
    }
    const std::string& line_;
    size_t at_ = 0;
    bool failed_ = false;
};

int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}
}  // namespace

// The white patch is packed first, which creates page 0; pages from an index are numbered after
// it.
TextureAtlas::TextureAtlas() { white_ = &Add("#white", Bitmap::Solid(4, 4, 255, 255, 255, 255)); }

std::string TextureAtlas::UsePackedPages(const std::string& assetRoot) {
    const std::string index = JoinPath(assetRoot, "atlas", "pages.txt");
    const std::optional<std::string> text = ReadWholeFile(index);
    if (!text) return {};  // a tree without packed art: every picture loads by itself
    size_t next = 0;
    // One line at a time, as std::getline gives them.
    const auto getline = [&](std::string& line) {
        if (next >= text->size()) return false;
        // A last line without a newline makes find return npos, which min cuts to the text's end;
        // next then lies past the end and the following call stops.
        const size_t end = std::min(text->find('\n', next), text->size());
        line = text->substr(next, end - next);
        next = end + 1;
        return true;
    };
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) { return index + ":" + std::to_string(lineNo) + ": " + why; };
    // Pages and pictures are gathered in locals and handed over only after the last line was
    // accepted, so an error part way leaves the atlas as it was.
    std::map<std::string, AtlasRegion> found;
    std::vector<Page> pages;
    if (!getline(line) || line != "smithy-atlas 1") return index + ": not an atlas index";
    ++lineNo;
    while (getline(line)) {
        ++lineNo;
        Words s(line);
        std::string what;
        s >> what;
        if (what == "page") {
            int n = -1, w = 0, h = 0;
            std::string file, when;
            // The trailing word is optional: when it is absent the read fails and the check
            // passes, but any word other than "later" is refused. Page numbers must count up from
            // 0 without gaps, because pictures refer to pages by position. The name checks keep
            // the file in the index's own folder.
            if (!(s >> n >> file >> w >> h) || ((s >> when) && when != "later") ||
                n != static_cast<int>(pages.size()) || w < 1 || h < 1 || w > kPageSize || h > kPageSize ||
                file.find('/') != std::string::npos || file.find("..") != std::string::npos)
                return fail("a page needs its number, width, height and a plain file name");
            Page p;
            p.packedFile = JoinPath(ParentPath(index), file);
            p.texWidth = w;
            p.texHeight = h;
            // Sealed from the start, so TryPack puts nothing on it and Seal leaves its size alone.
            p.sealed = true;
            p.later = when == "later";
            pages.push_back(std::move(p));
        } else if (what == "picture") {
            AtlasRegion r;
            int n = -1;
            std::string rel;
            if (!(s >> n >> r.x >> r.y >> r.width >> r.height) || n < 0 ||
                n >= static_cast<int>(pages.size()))
                return fail("a picture needs a listed page, x, y, width, height");
            rel = s.Rest();
            const Page& p = pages[static_cast<size_t>(n)];
            if (rel.empty() || r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1 || r.x + r.width > p.texWidth ||
                r.y + r.height > p.texHeight)
                return fail("a picture must lie inside its page and name its file");
            // With only the white patch's page present, index page 0 becomes page 1 and index page
            // 2 becomes page 3.
            r.page = static_cast<int>(pages_.size()) + n;  // the index numbers its pages 0, 1, ... after ours
            r.u0 = static_cast<float>(r.x) / static_cast<float>(p.texWidth);
            r.v0 = static_cast<float>(r.y) / static_cast<float>(p.texHeight);
            r.u1 = static_cast<float>(r.x + r.width) / static_cast<float>(p.texWidth);
            r.v1 = static_cast<float>(r.y + r.height) / static_cast<float>(p.texHeight);
            // The key is the joined path, so Picture finds it only when asked with the same
            // spelling. A repeated picture line replaces the earlier one.
            found[JoinPath(assetRoot, rel)] = r;
        } else if (!what.empty() && what[0] != '#') {
            return fail("unknown line '" + what + "'");
        }
    }
    for (auto& p : pages) pages_.push_back(std::move(p));
    for (auto& [key, r] : found) regions_.emplace(key, r);  // a picture packed here already keeps its place
    return {};
}

bool TextureAtlas::ReadPackedPage(int i) {
    Page& p = pages_[static_cast<size_t>(i)];
    Bitmap b;
    std::string error;
    if (outside_.state) {
        const OutsidePages::State state = outside_.state(p.packedFile, p.texWidth, p.texHeight, error);
        // The page stays unread here, which is what makes a later request ask again.
        if (state == OutsidePages::State::Waiting) return false;
        p.read = true;
        if (state == OutsidePages::State::Ready) {
            p.outside = true;
            // The version goes up although no pixels arrive here, so the GL side notices the page
            // and has the outside source fill the texture.
            ++p.version;
            return true;
        }
        if (error.empty()) error = p.packedFile + ": the picture could not be decoded";
    } else {
        if (p.later && !PathExists(p.packedFile)) return false;  // still on its way
        p.read = true;
        error = Bitmap::Load(p.packedFile, b);
        // The coordinates were worked out from the index's size before the file was opened, so a
        // picture of another size would show the wrong parts.
        if (error.empty() && (b.width != p.texWidth || b.height != p.texHeight))
            error = p.packedFile + ": not the size its index says";
    }
    if (!error.empty()) {
        // Every picture of the page then shows the placeholder's magenta, rather than nothing.
        Log::Error(error + "; drawing a placeholder");
        b = Bitmap::Solid(p.texWidth, p.texHeight, 0, 0, 0, 255);
        for (size_t k = 0; k < b.pixels.size(); k += 4) b.pixels[k] = b.pixels[k + 2] = 255;
    }
    p.bitmap = std::move(b);
    ++p.version;
    // False here means the placeholder was put in; the page still counts as read and is not tried
    // again.
    return error.empty();
}

bool TextureAtlas::ReadWantedPage(int i) {
    Page& p = pages_[static_cast<size_t>(i)];
    if (p.wanted && !p.packedFile.empty() && !p.read) ReadPackedPage(i);
    // Also false for a page decoded outside or already released, since neither holds pixels here.
    return !p.bitmap.pixels.empty();
}

// Places pictures left to right on shelves as tall as their tallest picture. Three pictures 1000
// wide take 1008 each with padding: the first two start at x 4 and 1012, and the third would reach
// 3024, past 2048, so it opens a new shelf below. On success x and y are the picture's own corner,
// inside the padding.
bool TextureAtlas::TryPack(Page& p, int w, int h, int& x, int& y) {
    if (p.sealed) return false;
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
    p.usedWidth = std::max(p.usedWidth, p.shelfX);
    return true;
}

void TextureAtlas::SetCoordinates(AtlasRegion& r) const {
    const Page& p = pages_[static_cast<size_t>(r.page)];
    const float w = static_cast<float>(p.texWidth), h = static_cast<float>(p.texHeight);
    r.u0 = static_cast<float>(r.x) / w;
    r.v0 = static_cast<float>(r.y) / h;
    r.u1 = static_cast<float>(r.x + r.width) / w;
    r.v1 = static_cast<float>(r.y + r.height) / h;
}

AtlasRegion TextureAtlas::Pack(const Bitmap& src) {
    // Too large for a page: scaled down by whole steps (nearest) to fit.
    Bitmap shrunk;
    const Bitmap* b = &src;
    if (src.width + 2 * kPad > kPageSize || src.height + 2 * kPad > kPageSize) {
        // The step is one more than the whole pages the padded side spans: 3000 wide gives 3008 /
        // 2048 + 1 = 2, so every second pixel is kept and the result is 1500 wide. Both sides
        // share the larger step, which keeps the proportions.
        const int f = std::max((src.width + 2 * kPad) / kPageSize, (src.height + 2 * kPad) / kPageSize) + 1;
        shrunk = Bitmap::Solid(src.width / f, src.height / f, 0, 0, 0, 0);
        for (int y = 0; y < shrunk.height; ++y)
            for (int x = 0; x < shrunk.width; ++x)
                std::memcpy(
                    &shrunk
                         .pixels[(static_cast<size_t>(y) * static_cast<size_t>(shrunk.width) + static_cast<size_t>(x)) *
                                 4],
                    &src.pixels[(static_cast<size_t>(y * f) * static_cast<size_t>(src.width) +
                                 static_cast<size_t>(x * f)) *
                                4],
                    4);
        b = &shrunk;
    }
    int x = 0, y = 0;
    size_t pi = 0;
    // Earlier pages are tried first, so a small picture can still fill room left on one of them.
    for (; pi < pages_.size(); ++pi)
        if (TryPack(pages_[pi], b->width, b->height, x, y)) break;
    if (pi == pages_.size()) {
        // A page grows row by row as shelves fill it: no 16 MB of nothing up front.
        Page fresh;
        fresh.bitmap.width = kPageSize;
        pages_.push_back(std::move(fresh));
        TryPack(pages_.back(), b->width, b->height, x, y);
    }
    // Taken only now, because adding a page above may move the others in memory.
    Page& p = pages_[pi];
    if (const int rows = y + b->height + kPad; rows > p.bitmap.height) {
        p.bitmap.height = rows;
        // Rows are a full page wide whatever the height, so growing only appends and the pixels
        // already placed keep their offsets.
        p.bitmap.pixels.resize(static_cast<size_t>(rows) * kPageSize * 4, 0);
    }
    auto at = [&](int px, int py) {
        return &p.bitmap.pixels[(static_cast<size_t>(py) * kPageSize + static_cast<size_t>(px)) * 4];
    };
    auto src_at = [&](int sx, int sy) {
        // Clamping repeats the nearest edge pixel for positions in the padding: columns -4 to -1
        // all read column 0.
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
            // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100,
            // and at alpha 255 a colour comes out unchanged.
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
    SetCoordinates(r);
    return r;
}

void TextureAtlas::Seal(int i) {
    Page& p = pages_[static_cast<size_t>(i)];
    if (p.sealed) return;
    p.sealed = true;
    // usedWidth is at most the page size, itself a power of two, so a row of the cut page never
    // exceeds a source row.
    const int w = PowerOfTwoAtLeast(std::max(1, p.usedWidth)),
              h = PowerOfTwoAtLeast(std::max(1, p.shelfY + p.shelfHeight));
    Bitmap cut = Bitmap::Solid(w, h, 0, 0, 0, 0);
    // The bitmap may have fewer rows than the rounded height; the rest stays transparent.
    const int rows = std::min(h, p.bitmap.height);
    for (int y = 0; y < rows; ++y)
        std::memcpy(&cut.pixels[static_cast<size_t>(y) * static_cast<size_t>(w) * 4],
                    &p.bitmap.pixels[static_cast<size_t>(y) * kPageSize * 4], static_cast<size_t>(w) * 4);
    p.bitmap = std::move(cut);
    p.texWidth = w;
    p.texHeight = h;
    // Pixel positions hold, but the divisor changes. A page with just the white patch uses 12 by
    // 12 and becomes 16 by 16, so u0 goes from 4/2048 to 4/16.
    for (auto& [key, r] : regions_)
        if (r.page == i) SetCoordinates(r);
    ++p.version;
}

void TextureAtlas::ReleasePixels(int i) {
    // Must come before the pixels go, as sealing copies them.
    Seal(i);
    Page& p = pages_[static_cast<size_t>(i)];
    p.bitmap.pixels.clear();
    // clear alone would keep the memory reserved.
    p.bitmap.pixels.shrink_to_fit();
}

const AtlasRegion& TextureAtlas::Add(const std::string& key, const Bitmap& bitmap) {
    // A known key keeps its first picture; the new bitmap is ignored.
    if (auto it = regions_.find(key); it != regions_.end()) return it->second;
    return regions_.emplace(key, Pack(bitmap)).first->second;
}

const AtlasRegion* TextureAtlas::Find(const std::string& key) const {
    auto it = regions_.find(key);
    return it == regions_.end() ? nullptr : &it->second;
}

const AtlasRegion& TextureAtlas::Picture(const std::string& file) {
    if (auto it = regions_.find(file); it != regions_.end()) {
        const int i = it->second.page;
        // The place is returned even when the page has no pixels yet. While a page is awaited,
        // each request for one of its pictures tries again, or marks it wanted when reading is
        // left to the upload.
        if (Page& p = pages_[static_cast<size_t>(i)]; !p.packedFile.empty() && !p.read) {
            p.wanted = true;
            if (!readWhenUploaded_) ReadPackedPage(i);
        }
        return it->second;
    }
    Bitmap b;
    std::string error = Bitmap::Load(file, b);
    if (!error.empty()) {
        Log::Error(error + "; drawing a placeholder");
        b = Bitmap::Placeholder();
    }
    // The placeholder is stored under the file's key too, so a broken file is not opened again.
    return Add(file, b);
}
