/*
 * Measures how much of the screen a draw list covers, and writes the list out as text with its
 * pages as pictures. DumpFrameDrawList builds the frame on an atlas of its own, then hands list,
 * atlas and screen to WriteDrawListFile, which gathers the text in memory and writes it once the
 * pages are saved. Failures come back as a message, and an empty string means success.
 */
#include "engine/render/DrawListFile.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FilePath.h"
#include "engine/core/Files.h"
#include "engine/core/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureFiltering.h"

namespace {
// The quad clipped to the screen (one edge at a time), then its area by the shoelace formula.
double VisibleArea(const Vertex* q, float w, float h) {
    // Starts as the quad's corners in order; each clip replaces it with the part on one side of a
    // screen edge, so it can gain corners or end up empty, which gives an area of 0.
    std::vector<Vec2> poly{{q[0].x, q[0].y}, {q[1].x, q[1].y}, {q[2].x, q[2].y}, {q[3].x, q[3].y}};
    auto clip = [&](auto inside, auto cross) {
        std::vector<Vec2> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            // A side with one end in and one end out adds the point where it meets the screen
            // edge, which keeps the outline closed.
            if (ia != ib) out.push_back(cross(a, b));
        }
        poly = std::move(out);
    };
    // Called only for ends on opposite sides of the line, so the divisor is not zero.
    auto atX = [](Vec2 a, Vec2 b, float x) { return Vec2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    auto atY = [](Vec2 a, Vec2 b, float y) { return Vec2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    clip([](Vec2 p) { return p.x >= 0; }, [&](Vec2 a, Vec2 b) { return atX(a, b, 0); });
    clip([&](Vec2 p) { return p.x <= w; }, [&](Vec2 a, Vec2 b) { return atX(a, b, w); });
    clip([](Vec2 p) { return p.y >= 0; }, [&](Vec2 a, Vec2 b) { return atY(a, b, 0); });
    clip([&](Vec2 p) { return p.y <= h; }, [&](Vec2 a, Vec2 b) { return atY(a, b, h); });
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        // Sums to twice the signed area, in double because large products can nearly cancel; the
        // sign depends on the winding, hence the abs below.
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(area) / 2;
}
}  // namespace

double PixelsDrawnPerScreenPixel(const DrawList& list, int width, int height) {
    // A screen without area has no ratio, and the division below would be by zero.
    if (width <= 0 || height <= 0) return 0;
    double drawn = 0;
    const auto& v = list.vertices();
    for (size_t i = 0; i + 3 < v.size(); i += 4)
        drawn += VisibleArea(&v[i], static_cast<float>(width), static_cast<float>(height));
    // On a 100 by 100 screen, a quad from x -50 to 50 over the full height counts 5000 pixels,
    // giving 0.5.
    return drawn / (static_cast<double>(width) * height);
}

// The file's text, gathered as an ostream would print it (whole numbers in full).
struct Lines {
    std::string text;
    Lines& operator<<(std::string_view s) {
        text.append(s);
        return *this;
    }
    Lines& operator<<(const char* s) { return *this << std::string_view(s); }
    Lines& operator<<(const std::string& s) { return *this << std::string_view(s); }
    template <class N>
        requires std::is_integral_v<N>
    Lines& operator<<(N n) {
        // A byte or a 16-bit index prints as a number here, not as a character.
        return *this << std::to_string(n);
    }
};

std::string WriteDrawListFile(const std::string& file, const DrawList& list, const TextureAtlas& atlas,
                              const DrawListScreen& screen) {
    // Opened first, so a file that cannot be written stops the dump before its pages are saved.
    if (WriteFileBytes(file, {}, false) != WriteResult::Written) return file + ": cannot write the draw list";
    Lines f;
    // Four floats at their largest with three decimals take under 200 characters, so a viewport
    // line fits.
    char line[256];
    f << "smithy-draw-list 1\n";
    f << "size " << screen.width << " " << screen.height << "\n";
    std::snprintf(line, sizeof line, "viewport %.3f %.3f %.3f %.3f\n", static_cast<double>(screen.viewport.x),
                  static_cast<double>(screen.viewport.y), static_cast<double>(screen.viewport.w),
                  static_cast<double>(screen.viewport.h));
    f << line;
    std::snprintf(line, sizeof line, "background %.6f %.6f %.6f\n", static_cast<double>(screen.background.r),
                  static_cast<double>(screen.background.g), static_cast<double>(screen.background.b));
    f << line;
    // Pages hold premultiplied colour; the vertex colour is premultiplied in the vertex shader.
    f << "blend one one_minus_src_alpha\n";
    std::snprintf(line, sizeof line, "overdraw %.4f\n", PixelsDrawnPerScreenPixel(list, screen.width, screen.height));
    f << line;
    for (int i = 0; i < atlas.pageCount(); ++i) {
        const std::string png = file + ".page" + std::to_string(i) + ".png";
        const Bitmap& page = atlas.page(i);
        // The skipped page's number is not reused, so the page numbers in the batches still match
        // the page lines.
        if (page.pixels.empty()) continue;  // a packed page the frame does not show
        // A page that cannot be saved ends the dump before any of the gathered text is written.
        if (auto why = page.Save(png); !why.empty()) return why;
        f << "page " << i << " " << FileName(png) << " " << page.width << " " << page.height << " "
          << (DrawnScaledDown(list, i, page.width, page.height) ? "trilinear" : "linear");
        if (!atlas.packedFile(i).empty()) f << " packed " << FileName(atlas.packedFile(i));
        f << "\n";
    }
    f << "vertices " << list.vertices().size() << "\n";
    for (const Vertex& v : list.vertices()) {
        // Nine significant digits are enough to read back exactly the same float.
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %u %u %u %u\n", static_cast<double>(v.x),
                      static_cast<double>(v.y), static_cast<double>(v.u), static_cast<double>(v.v), v.r, v.g, v.b, v.a);
        f << line;
    }
    f << "indices " << list.indices().size() << "\n";
    // One quad per line; the values count from their batch's baseVertex, not from the start of the
    // vertices.
    for (size_t i = 0; i < list.indices().size(); ++i) f << list.indices()[i] << ((i % 6 == 5) ? "\n" : " ");
    if (list.indices().size() % 6) f << "\n";
    f << "batches " << list.batches().size() << "\n";
    for (const DrawBatch& b : list.batches())
        f << b.page << " " << b.baseVertex << " " << b.firstIndex << " " << b.indexCount << "\n";
    if (WriteFileBytes(file, f.text, false) != WriteResult::Written) return file + ": cannot write the draw list";
    return {};
}

std::string DumpFrameDrawList(Engine& engine, const std::string& file) {
    TextureAtlas atlas;
    if (auto why = atlas.UsePackedPages(engine.assetRoot()); !why.empty()) return why;
    SceneDrawer drawer(atlas);
    DrawList list;
    drawer.Build(engine, list);
    for (int i = 0; i < atlas.pageCount(); ++i) atlas.Seal(i);
    // Sealing cuts the pages to size, so the list is built again to match the pages as they will
    // be saved.
    drawer.Build(engine, list);
    DrawListScreen screen;
    screen.width = Screen::width();
    screen.height = Screen::height();
    screen.viewport = SceneDrawer::Viewport();
    screen.background = drawer.clearColor();
    return WriteDrawListFile(file, list, atlas, screen);
}
