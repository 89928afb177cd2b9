// The atlas pages the build packs: every shipped picture lies on its page as its own pixels
// (premultiplied), a scene reads only the pages it shows, pages are cut to their content and let
// go of their pixels once uploaded, a damaged index is named and the pictures load one by one.
// (tests/app/PackedScreensTest.cpp draws the scenes from them with the real program.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/platform/headless/PosixFolders.h"
#include "engine/core/Log.h"
#include "engine/render/Bitmap.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListFile.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/TextureFiltering.h"

namespace {
namespace fs = std::filesystem;

struct Listed {
    int page, x, y, w, h;
    std::string rel;
};

std::vector<Listed> ReadIndex(const fs::path& root) {
    std::vector<Listed> out;
    std::ifstream in(root / "atlas" / "pages.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string what;
        Listed l;
        if (s >> what && what == "picture" && s >> l.page >> l.x >> l.y >> l.w >> l.h >> l.rel) out.push_back(l);
    }
    return out;
}

bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

TEST(PackedAtlas, EveryShippedPictureIsOnItsPageAsItsOwnPixels) {
    const fs::path root = fs::path(SMITHY_ASSET_DIR);
    const auto listed = ReadIndex(root);
    ASSERT_GT(listed.size(), 20u) << "the build packed no atlas pages under " << root;
    std::set<std::string> names;
    for (const auto& l : listed) names.insert(l.rel);
    // Every rasterized picture and both glyph atlases are on a page.
    for (const auto& entry : fs::recursive_directory_iterator(root / "art"))
        if (entry.path().extension() == ".png") {
            EXPECT_TRUE(names.count(fs::relative(entry.path(), root).string())) << entry.path();
        }
    EXPECT_TRUE(names.count("fonts/DejaVuSans.png"));
    EXPECT_TRUE(names.count("fonts/DejaVuSans-Bold.png"));

    TextureAtlas atlas;
    ASSERT_EQ(atlas.UsePackedPages(root), "");
    for (const auto& l : listed) {
        Log::Clear();
        const AtlasRegion& r = atlas.Picture((root / l.rel).string());
        EXPECT_TRUE(Log::Entries().empty())
            << l.rel << ": " << (Log::Entries().empty() ? "" : Log::Entries().front().text);
        ASSERT_EQ(r.width, l.w) << l.rel;
        ASSERT_EQ(r.height, l.h) << l.rel;
        const Bitmap& page = atlas.page(r.page);
        EXPECT_TRUE(PowerOfTwo(page.width) && PowerOfTwo(page.height) && page.width <= TextureAtlas::kPageSize)
            << l.rel;
        EXPECT_FLOAT_EQ(r.u0, static_cast<float>(r.x) / static_cast<float>(page.width)) << l.rel;
        EXPECT_FLOAT_EQ(r.v1, static_cast<float>(r.y + r.height) / static_cast<float>(page.height)) << l.rel;
        Bitmap src;
        ASSERT_EQ(Bitmap::Load(root / l.rel, src), "");
        size_t wrong = 0;
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                const uint8_t* s =
                    &src.pixels[(static_cast<size_t>(y) * static_cast<size_t>(src.width) + static_cast<size_t>(x)) * 4];
                const uint8_t* d = &page.pixels[(static_cast<size_t>(r.y + y) * static_cast<size_t>(page.width) +
                                                 static_cast<size_t>(r.x + x)) *
                                                4];
                for (int c = 0; c < 3; ++c) wrong += d[c] != static_cast<uint8_t>((s[c] * s[3] + 127) / 255);
                wrong += d[3] != s[3];
            }
        EXPECT_EQ(wrong, 0u) << l.rel;
    }
}

TEST(PackedAtlas, APictureReadsOnlyItsOwnPage) {
    const fs::path root = fs::path(SMITHY_ASSET_DIR);
    TextureAtlas atlas;
    ASSERT_EQ(atlas.UsePackedPages(root), "");
    ASSERT_GT(atlas.pageCount(), 3);
    const AtlasRegion& r = atlas.Picture((root / "art/forging/anvil.png").string());
    int read = 0;
    for (int i = 0; i < atlas.pageCount(); ++i) read += atlas.page(i).pixels.empty() ? 0 : 1;
    EXPECT_EQ(read, 2);  // the white patch's page, and the forge's
    EXPECT_FALSE(atlas.page(r.page).pixels.empty());
    // Once uploaded the pixels go; the picture keeps its place.
    atlas.ReleasePixels(r.page);
    EXPECT_TRUE(atlas.page(r.page).pixels.empty());
    EXPECT_EQ(&atlas.Picture((root / "art/forging/anvil.png").string()), &r);
    EXPECT_TRUE(atlas.page(r.page).pixels.empty());
}

TEST(PackedAtlas, PagesReadWhenUploadedAreOnlyMarkedUntilThen) {
    // The GL side reads a page just before its upload, so only one decoded page is held at once.
    const fs::path root = fs::path(SMITHY_ASSET_DIR);
    TextureAtlas now, later;
    ASSERT_EQ(now.UsePackedPages(root), "");
    ASSERT_EQ(later.UsePackedPages(root), "");
    later.ReadPagesWhenUploaded();
    const std::string anvil = (root / "art/forging/anvil.png").string();
    const AtlasRegion& r = now.Picture(anvil);
    const AtlasRegion& l = later.Picture(anvil);
    EXPECT_EQ(l.page, r.page);
    EXPECT_EQ(l.u0, r.u0);
    EXPECT_EQ(l.v1, r.v1);  // its place is known from the index alone
    EXPECT_FALSE(later.read(l.page));
    EXPECT_TRUE(later.page(l.page).pixels.empty());
    for (int i = 0; i < later.pageCount(); ++i)
        EXPECT_EQ(later.wanted(i), i == l.page) << "page " << i;  // the white patch's is made here, not read
    const unsigned version = later.pageVersion(l.page);
    ASSERT_TRUE(later.ReadWantedPage(l.page));
    EXPECT_TRUE(later.read(l.page));
    EXPECT_NE(later.pageVersion(l.page), version);  // so the GL side uploads it
    EXPECT_EQ(later.page(l.page).pixels, now.page(r.page).pixels);
    // A page nothing was asked of stays unread.
    const int other = l.page == 1 ? 2 : 1;
    EXPECT_FALSE(later.ReadWantedPage(other));
    EXPECT_FALSE(later.read(other));
}

TEST(PackedAtlas, APageGrownAtRunTimeIsCutToItsContentWhenSealed) {
    TextureAtlas atlas;
    const AtlasRegion& white = atlas.white();
    const AtlasRegion& a = atlas.Add("a", Bitmap::Solid(100, 30, 10, 20, 30, 255));
    EXPECT_EQ(atlas.page(0).width, TextureAtlas::kPageSize);
    EXPECT_LT(atlas.page(0).height, 64);  // grown row by row, not 2048 rows of nothing
    atlas.Seal(0);
    EXPECT_TRUE(atlas.sealed(0));
    const Bitmap& page = atlas.page(0);
    EXPECT_TRUE(PowerOfTwo(page.width) && PowerOfTwo(page.height));
    EXPECT_GE(page.width, a.x + a.width);
    EXPECT_LE(page.width, 256);
    EXPECT_LE(page.height, 64);
    // Coordinates now count in the cut page, the pixels stayed where they were.
    EXPECT_FLOAT_EQ(a.u1, static_cast<float>(a.x + a.width) / static_cast<float>(page.width));
    EXPECT_FLOAT_EQ(white.v0, static_cast<float>(white.y) / static_cast<float>(page.height));
    const uint8_t* px =
        &page.pixels[(static_cast<size_t>(a.y) * static_cast<size_t>(page.width) + static_cast<size_t>(a.x)) * 4];
    EXPECT_EQ(px[0], 10);
    EXPECT_EQ(px[3], 255);
    // A sealed page takes no more pictures.
    const AtlasRegion& b = atlas.Add("b", Bitmap::Solid(8, 8, 1, 1, 1, 255));
    EXPECT_EQ(b.page, 1);
}

TEST(PackedAtlas, ADamagedIndexIsNamedAndThePicturesLoadOneByOne) {
    const fs::path root = fs::path(PosixFolders::MakeTemporaryFolder());
    fs::create_directories(root / "atlas");
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "not an atlas index"},
        {"smithy-atlas 2\n", "not an atlas index"},
        {"smithy-atlas 1\npage 0 a.png 64\n", ":2: a page needs"},
        {"smithy-atlas 1\npage 1 a.png 64 64\n", ":2: a page needs"},
        {"smithy-atlas 1\npage 0 ../a.png 64 64\n", ":2: a page needs"},
        {"smithy-atlas 1\npage 0 a.png 64 4096\n", ":2: a page needs"},
        {"smithy-atlas 1\npage 0 a.png 64 64\npicture 1 0 0 8 8 art/x.png\n", ":3: a picture needs"},
        {"smithy-atlas 1\npage 0 a.png 64 64\npicture 0 60 0 8 8 art/x.png\n", ":3: a picture must lie"},
        {"smithy-atlas 1\npage 0 a.png 64 64\npicture 0 0 0 8 8\n", ":3: a picture must lie"},
        {"smithy-atlas 1\nshelf 0\n", ":2: unknown line 'shelf'"},
    };
    Bitmap::Solid(8, 8, 200, 100, 50, 255).Save(root / "x.png");
    for (const auto& c : cases) {
        std::ofstream(root / "atlas" / "pages.txt", std::ios::trunc) << c.text;
        TextureAtlas atlas;
        const std::string why = atlas.UsePackedPages(root);
        EXPECT_NE(why.find((root / "atlas" / "pages.txt").string()), std::string::npos) << c.text;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_EQ(atlas.pageCount(), 1) << c.text;  // nothing of it was taken
        Log::Clear();
        const AtlasRegion& r = atlas.Picture((root / "x.png").string());
        EXPECT_EQ(r.width, 8);
        EXPECT_TRUE(Log::Entries().empty());
    }
    // A page whose file is gone shows the placeholder's colour, with the file named once.
    std::ofstream(root / "atlas" / "pages.txt", std::ios::trunc)
        << "smithy-atlas 1\npage 0 gone.png 64 64\npicture 0 4 4 8 8 x.png\n";
    TextureAtlas atlas;
    ASSERT_EQ(atlas.UsePackedPages(root), "");
    Log::Clear();
    const AtlasRegion& r = atlas.Picture((root / "x.png").string());
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_NE(Log::Entries()[0].text.find("gone.png"), std::string::npos);
    const uint8_t* px = &atlas.page(r.page).pixels[(static_cast<size_t>(r.y) * 64 + static_cast<size_t>(r.x)) * 4];
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 255);
    atlas.Picture((root / "x.png").string());
    EXPECT_EQ(Log::Entries().size(), 1u);

    // A page marked "later" that is not there yet is waited for, quietly, and read once it is.
    std::ofstream(root / "atlas" / "pages.txt", std::ios::trunc)
        << "smithy-atlas 1\npage 0 soon.png 16 16 later\npicture 0 4 4 8 8 x.png\n";
    TextureAtlas waiting;
    ASSERT_EQ(waiting.UsePackedPages(root), "");
    Log::Clear();
    const AtlasRegion& w = waiting.Picture((root / "x.png").string());
    EXPECT_TRUE(waiting.page(w.page).pixels.empty());
    EXPECT_TRUE(Log::Entries().empty());
    Bitmap::Solid(16, 16, 9, 8, 7, 255).Save(root / "atlas" / "soon.png");
    waiting.Picture((root / "x.png").string());
    ASSERT_FALSE(waiting.page(w.page).pixels.empty());
    EXPECT_EQ(waiting.page(w.page).pixels[0], 9);
    EXPECT_TRUE(Log::Entries().empty());
    std::ofstream(root / "atlas" / "pages.txt", std::ios::trunc) << "smithy-atlas 1\npage 0 soon.png 16 16 sometime\n";
    EXPECT_NE(TextureAtlas().UsePackedPages(root).find(":2: a page needs"), std::string::npos);
    fs::remove_all(root);
}

TEST(PackedAtlas, OverdrawCountsWhatIsInsideTheScreen) {
    const struct {
        Rect quad;
        double layers;
    } cases[] = {
        {{0, 0, 1920, 1080}, 1.0},     // the whole screen once
        {{-960, 0, 1920, 1080}, 0.5},  // half of it off the left edge
        {{0, 0, 3840, 2160}, 1.0},     // larger than the screen: only the screen counts
        {{2000, 0, 100, 100}, 0.0},    // beside it
        {{0, 0, 192, 108}, 0.01},
    };
    for (const auto& c : cases) {
        DrawList list;
        list.AddRect(0, c.quad, 0, 0, 1, 1, {1, 1, 1, 1});
        EXPECT_NEAR(PixelsDrawnPerScreenPixel(list, 1920, 1080), c.layers, 1e-6) << c.quad.x << "," << c.quad.w;
    }
    DrawList two;
    two.AddRect(0, {0, 0, 1920, 1080}, 0, 0, 1, 1, {1, 1, 1, 1});
    two.AddRect(0, {0, 0, 1920, 1080}, 0, 0, 1, 1, {1, 1, 1, 0.5f});
    two.AddRect(0, {0, 0, 1920, 1080}, 0, 0, 1, 1, {1, 1, 1, 0});  // invisible: never drawn
    EXPECT_NEAR(PixelsDrawnPerScreenPixel(two, 1920, 1080), 2.0, 1e-6);
}

TEST(PackedAtlas, MipmapsOnlyForPagesDrawnSmallerThanTheirPixels) {
    const struct {
        float screenWidth, texels;
        bool small;
    } cases[] = {{256, 256, false}, {512, 256, false}, {255, 256, true}, {64, 256, true}};
    for (const auto& c : cases) {
        DrawList list;
        const float u = c.texels / 1024;
        list.AddRect(3, {10, 10, c.screenWidth, 100}, 0, 0, u, 100.0f / 1024, {1, 1, 1, 1});
        EXPECT_EQ(DrawnScaledDown(list, 3, 1024, 1024), c.small) << c.screenWidth << " for " << c.texels;
        EXPECT_FALSE(DrawnScaledDown(list, 2, 1024, 1024));  // nothing of page 2 is drawn
    }
    // A turned picture is measured along its own edges.
    DrawList turned;
    const Vec2 corners[4] = {
        {100, 100}, {170.7f, 170.7f}, {100, 241.4f}, {29.3f, 170.7f}};  // 100 px edges at 45 degrees
    const Vec2 uv[4] = {{0, 100.0f / 1024}, {100.0f / 1024, 100.0f / 1024}, {100.0f / 1024, 0}, {0, 0}};
    turned.AddQuad(0, corners, uv, {1, 1, 1, 1});
    EXPECT_FALSE(DrawnScaledDown(turned, 0, 1024, 1024));
}

// The texels each quad of a page takes from it, in the page's texels whatever the quad's turn or
// size on screen: what a page holding only some parts of itself must have in for the frame.
TEST(PackedAtlas, TheTexelsDrawnOfAPageAreEachQuadsTextureRectangle) {
    DrawList list;
    list.AddRect(3, {10, 10, 400, 100}, 64.0f / 1024, 32.0f / 512, 128.0f / 1024, 48.0f / 512, {1, 1, 1, 1});
    list.AddRect(2, {0, 0, 50, 50}, 0, 0, 1, 1, {1, 1, 1, 1});  // another page's
    const Vec2 corners[4] = {{100, 100}, {170.7f, 170.7f}, {100, 241.4f}, {29.3f, 170.7f}};
    const Vec2 uv[4] = {{512.0f / 1024, 300.0f / 512}, {612.0f / 1024, 300.0f / 512}, {612.0f / 1024, 200.0f / 512},
                        {512.0f / 1024, 200.0f / 512}};
    list.AddQuad(3, corners, uv, {1, 1, 1, 1});
    EXPECT_EQ(DrawnTexels(list, 3, 1024, 512), (std::vector<float>{64, 32, 128, 48, 512, 200, 612, 300}));
    EXPECT_EQ(DrawnTexels(list, 2, 16, 16), (std::vector<float>{0, 0, 16, 16}));
    EXPECT_TRUE(DrawnTexels(list, 1, 16, 16).empty());  // nothing of page 1 is drawn
}

}  // namespace
