// Packs the rasterized art and the glyph atlases into atlas pages at build time, so the game
// reads a few pages instead of decoding and packing dozens of pictures at its first frame.
// Pictures are grouped (one group per art folder, the glyph atlases with the shared ui art),
// each group on pages of its own sized to what it holds, so a scene reads only its groups.
// Pages hold premultiplied colour with a 4-pixel border around each picture filled from its
// edge, exactly as the game's own packing does. A group whose pictures all have a clear edge
// (the glyph atlases) needs no border: what filtering reads past the edge is clear either way,
// and the glyph atlases, powers of two themselves, then fill a page of that size exactly.
//
//   smithy_atlaspack ASSET_DIR LIST
// LIST holds lines "GROUP RELATIVE/PATH.png"; writes ASSET_DIR/atlas/GROUP-N.png and
// ASSET_DIR/atlas/pages.txt ("page N FILE W H", "picture N X Y W H RELATIVE/PATH").
//   smithy_atlaspack --same A.png B.png
// Exits 0 when both decode to the same RGBA pixels (tools/build-web checks each page it ships in
// another format against the page itself), else names the first pixel that differs.
//   smithy_atlaspack --same-part PAGE.png PART.png
// Exits 0 when PART is PAGE's top left corner of PART's size and PAGE is clear everywhere else
// (the browser build ships a page's part that holds pictures), else names the first pixel that differs.
#include <zlib.h>

#include <cstdlib>

// zlib's best compression for the pages instead of stb's own deflate: the pages ship in the
// browser's download, and zlib makes them about a fifth smaller.
static unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out || compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}
#define STBIW_ZLIB_COMPRESS ZlibCompress
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr int kBorder = 4;
constexpr int kMaxPage = 2048;

struct Picture {
    std::string rel;
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    int page = -1, x = 0, y = 0;
};

// Skyline packing (bottom-left) on a page of width x height: where each picture goes, or
// x = -1 for those that do not fit (they go on the next page).
struct Layout {
    size_t count = 0;
    int usedWidth = 0, usedHeight = 0;
    std::vector<std::pair<int, int>> at;
};

Layout Skyline(const std::vector<Picture*>& pics, int width, int height, int pad) {
    struct Segment {
        int x, y, w;
    };
    std::vector<Segment> sky{{0, 0, width}};
    Layout l;
    for (const Picture* p : pics) {
        const int pw = p->w + 2 * pad, ph = p->h + 2 * pad;
        int bestTop = height + 1, bestX = -1, bestY = 0;
        for (size_t i = 0; i < sky.size(); ++i) {
            const int x = sky[i].x;
            if (x + pw > width) break;
            int y = 0;
            for (size_t j = i; j < sky.size() && sky[j].x < x + pw; ++j) y = std::max(y, sky[j].y);
            if (y + ph <= height && y + ph < bestTop) {
                bestTop = y + ph;
                bestX = x;
                bestY = y;
            }
        }
        if (bestX < 0) {
            l.at.emplace_back(-1, -1);
            continue;
        }
        l.at.emplace_back(bestX + pad, bestY + pad);
        ++l.count;
        l.usedWidth = std::max(l.usedWidth, bestX + pw);
        l.usedHeight = std::max(l.usedHeight, bestTop);
        // The new top over [bestX, bestX + pw), the rest of the skyline cut around it.
        std::vector<Segment> next;
        for (const Segment& g : sky) {
            if (g.x + g.w <= bestX || g.x >= bestX + pw) {
                next.push_back(g);
                continue;
            }
            if (g.x < bestX) next.push_back({g.x, g.y, bestX - g.x});
            if (g.x + g.w > bestX + pw) next.push_back({bestX + pw, g.y, g.x + g.w - bestX - pw});
        }
        next.push_back({bestX, bestTop, pw});
        std::sort(next.begin(), next.end(), [](const Segment& a, const Segment& b) { return a.x < b.x; });
        sky.clear();
        for (const Segment& g : next) {
            if (!sky.empty() && sky.back().y == g.y) sky.back().w += g.w;
            else sky.push_back(g);
        }
    }
    return l;
}

bool ClearEdge(const Picture& p) {
    auto clear = [&](int x, int y) {
        return p.px[(static_cast<size_t>(y) * static_cast<size_t>(p.w) + static_cast<size_t>(x)) * 4 + 3] == 0;
    };
    for (int x = 0; x < p.w; ++x)
        if (!clear(x, 0) || !clear(x, p.h - 1)) return false;
    for (int y = 0; y < p.h; ++y)
        if (!clear(0, y) || !clear(p.w - 1, y)) return false;
    return true;
}

int SamePixels(const char* a, const char* b) {
    int wa = 0, ha = 0, wb = 0, hb = 0, n = 0;
    unsigned char* pa = stbi_load(a, &wa, &ha, &n, 4);
    unsigned char* pb = stbi_load(b, &wb, &hb, &n, 4);
    int status = 0;
    if (!pa || !pb) {
        std::cerr << "smithy_atlaspack: cannot read " << (pa ? b : a) << "\n";
        status = 1;
    } else if (wa != wb || ha != hb) {
        std::cerr << "smithy_atlaspack: " << a << " is " << wa << " x " << ha << ", " << b << " " << wb << " x " << hb
                  << "\n";
        status = 1;
    } else {
        const size_t bytes = static_cast<size_t>(wa) * static_cast<size_t>(ha) * 4;
        for (size_t k = 0; k < bytes; ++k)
            if (pa[k] != pb[k]) {
                const size_t at = k / 4;
                std::cerr << "smithy_atlaspack: " << a << " and " << b << " differ at pixel "
                          << at % static_cast<size_t>(wa) << " " << at / static_cast<size_t>(wa) << "\n";
                status = 1;
                break;
            }
    }
    stbi_image_free(pa);
    stbi_image_free(pb);
    return status;
}
// A page shipped as its top left part only (the browser clears the rest of the texture): the
// part must be the page's pixels there, and the page clear (all four channels 0) outside it.
int SamePart(const char* pagePath, const char* partPath) {
    int wa = 0, ha = 0, wb = 0, hb = 0, n = 0;
    unsigned char* page = stbi_load(pagePath, &wa, &ha, &n, 4);
    unsigned char* part = stbi_load(partPath, &wb, &hb, &n, 4);
    int status = 0;
    auto at = [](const unsigned char* px, int width, int x, int y) {
        return px + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    };
    if (!page || !part) {
        std::cerr << "smithy_atlaspack: cannot read " << (page ? partPath : pagePath) << "\n";
        status = 1;
    } else if (wb > wa || hb > ha) {
        std::cerr << "smithy_atlaspack: " << partPath << " is " << wb << " x " << hb << ", larger than " << pagePath
                  << " (" << wa << " x " << ha << ")\n";
        status = 1;
    } else {
        for (int y = 0; y < ha && status == 0; ++y)
            for (int x = 0; x < wa; ++x) {
                const unsigned char* a = at(page, wa, x, y);
                const bool inside = x < wb && y < hb;
                const unsigned char zero[4] = {0, 0, 0, 0};
                const unsigned char* b = inside ? at(part, wb, x, y) : zero;
                if (std::equal(a, a + 4, b)) continue;
                std::cerr << "smithy_atlaspack: " << pagePath << " and " << partPath << " differ at pixel " << x << " "
                          << y << (inside ? "" : ", outside the part") << "\n";
                status = 1;
                break;
            }
    }
    stbi_image_free(page);
    stbi_image_free(part);
    return status;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--same") return SamePixels(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--same-part") return SamePart(argv[2], argv[3]);
    if (argc != 3) {
        std::cerr << "usage: smithy_atlaspack ASSET_DIR LIST | --same A.png B.png | --same-part PAGE.png PART.png\n";
        return 64;
    }
    const std::filesystem::path root = argv[1];
    std::ifstream list(argv[2]);
    if (!list) {
        std::cerr << "smithy_atlaspack: cannot read " << argv[2] << "\n";
        return 1;
    }
    std::map<std::string, std::vector<Picture>> groups;
    std::string group, rel;
    while (list >> group >> rel) {
        Picture p;
        p.rel = rel;
        int n = 0;
        unsigned char* data = stbi_load((root / rel).string().c_str(), &p.w, &p.h, &n, 4);
        if (!data) {
            std::cerr << "smithy_atlaspack: " << (root / rel).string() << ": " << stbi_failure_reason() << "\n";
            return 1;
        }
        if (p.w + 2 * kBorder > kMaxPage || p.h + 2 * kBorder > kMaxPage) {
            std::cerr << "smithy_atlaspack: " << rel << " is larger than a page\n";
            stbi_image_free(data);
            return 1;
        }
        p.px.assign(data, data + static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4);
        stbi_image_free(data);
        groups[group].push_back(std::move(p));
    }

    const std::filesystem::path out = root / "atlas";
    std::filesystem::create_directories(out);
    std::ostringstream index;
    index << "smithy-atlas 1\n";
    int pageNo = 0;
    for (auto& [name, pics] : groups) {
        std::vector<Picture*> order;
        for (auto& p : pics) order.push_back(&p);
        // Tallest first, then by name: shelves waste the least, and the result never depends on
        // the order the build listed the files in.
        std::sort(order.begin(), order.end(),
                  [](const Picture* a, const Picture* b) { return a->h != b->h ? a->h > b->h : a->rel < b->rel; });
        const int pad = std::all_of(pics.begin(), pics.end(), ClearEdge) ? 0 : kBorder;
        int groupPage = 0;
        while (!order.empty()) {
            // The smallest power-of-two page that takes them all, else a full page taking most.
            Layout best;
            int pw = 0, ph = 0;
            long long bestArea = 0;
            for (int w = 64; w <= kMaxPage; w *= 2)
                for (int h = 64; h <= kMaxPage; h *= 2) {
                    Layout l = Skyline(order, w, h, pad);
                    const long long area = static_cast<long long>(w) * h;
                    if (l.count > best.count || (l.count == best.count && l.count > 0 && area < bestArea)) {
                        best = std::move(l);
                        bestArea = area;
                        pw = w;
                        ph = h;
                    }
                }
            if (best.count == 0) {
                std::cerr << "smithy_atlaspack: " << order.front()->rel << " fits no page\n";
                return 1;
            }
            std::vector<unsigned char> page(static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4, 0);
            std::vector<Picture*> rest;
            std::vector<const Picture*> placed;
            for (size_t k = 0; k < order.size(); ++k) {
                Picture& p = *order[k];
                if (best.at[k].first < 0) {
                    rest.push_back(&p);
                    continue;
                }
                p.page = pageNo;
                p.x = best.at[k].first;
                p.y = best.at[k].second;
                placed.push_back(&p);
                for (int py = -pad; py < p.h + pad; ++py)
                    for (int px = -pad; px < p.w + pad; ++px) {
                        const int sx = std::clamp(px, 0, p.w - 1), sy = std::clamp(py, 0, p.h - 1);
                        const unsigned char* s =
                            &p.px[(static_cast<size_t>(sy) * static_cast<size_t>(p.w) + static_cast<size_t>(sx)) * 4];
                        unsigned char* d = &page[(static_cast<size_t>(p.y + py) * static_cast<size_t>(pw) +
                                                  static_cast<size_t>(p.x + px)) *
                                                 4];
                        const unsigned a = s[3];
                        d[0] = static_cast<unsigned char>((s[0] * a + 127) / 255);
                        d[1] = static_cast<unsigned char>((s[1] * a + 127) / 255);
                        d[2] = static_cast<unsigned char>((s[2] * a + 127) / 255);
                        d[3] = static_cast<unsigned char>(a);
                    }
            }
            const std::string file = name + "-" + std::to_string(groupPage) + ".png";
            // As few channels as say it all (the game reads every page as RGBA): grey and alpha
            // for the glyph atlases' premultiplied white, colour alone for opaque pages.
            bool grey = true, opaque = true;
            for (size_t k = 0; k < page.size() && (grey || opaque); k += 4) {
                grey = grey && page[k] == page[k + 1] && page[k] == page[k + 2];
                opaque = opaque && page[k + 3] == 255;
            }
            const int channels = grey ? 2 : (opaque ? 3 : 4);
            std::vector<unsigned char> packed;
            packed.reserve(page.size() / 4 * static_cast<size_t>(channels));
            for (size_t k = 0; k < page.size(); k += 4) {
                if (grey) packed.insert(packed.end(), {page[k], page[k + 3]});
                else
                    packed.insert(packed.end(), page.begin() + static_cast<long>(k),
                                  page.begin() + static_cast<long>(k) + channels);
            }
            if (!stbi_write_png((out / file).string().c_str(), pw, ph, channels, packed.data(), pw * channels)) {
                std::cerr << "smithy_atlaspack: cannot write " << (out / file).string() << "\n";
                return 1;
            }
            index << "page " << pageNo << " " << file << " " << pw << " " << ph << "\n";
            for (const Picture* p : placed)
                index << "picture " << p->page << " " << p->x << " " << p->y << " " << p->w << " " << p->h << " "
                      << p->rel << "\n";
            order = std::move(rest);
            ++groupPage;
            ++pageNo;
        }
    }
    std::ofstream(out / "pages.txt") << index.str();
    return 0;
}
