// Packed pages decoded outside the atlas (the browser decodes them itself and puts them straight
// into their textures): the atlas asks the source instead of reading the file, holds no pixels of
// such a page, waits for one still on its way, and draws a failed one as the placeholder with its
// error named, as it does a damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/TextureAtlas.h"

namespace {
namespace fs = std::filesystem;
using State = OutsidePages::State;

// An outside source whose answers the test sets per page file name, recording what it is asked.
struct FakeSource {
    std::map<std::string, State> states;
    std::map<std::string, std::string> whys;
    std::vector<std::string> asked, uploaded;
    std::vector<std::vector<float>> drawn;
    std::vector<std::pair<int, int>> sizes;

    OutsidePages Pages() {
        OutsidePages p;
        p.state = [this](const fs::path& file, int w, int h, std::string& why) {
            const std::string name = file.filename().string();
            asked.push_back(name);
            sizes.emplace_back(w, h);
            auto it = states.find(name);
            if (it == states.end()) return State::Waiting;
            if (it->second == State::Failed) why = whys[name];
            return it->second;
        };
        p.upload = [this](const fs::path& file, const std::vector<float>& rects) {
            uploaded.push_back(file.filename().string());
            drawn.push_back(rects);
        };
        return p;
    }
};

const fs::path kRoot = fs::path(SMITHY_ASSET_DIR);

// The page and one picture of it for each packed group the tests use.
struct Known {
    const char* picture;
    const char* pageFile;
};
constexpr Known kAnvil{"art/forging/anvil.png", "forging-0.png"};
constexpr Known kGlyphs{"fonts/DejaVuSans.png", "fonts-0.png"};

TEST(OutsidePages, AReadyPageIsAskedForOnceAndHoldsNoPixelsHere) {
    FakeSource source;
    source.states[kAnvil.pageFile] = State::Ready;
    TextureAtlas atlas;
    ASSERT_EQ(atlas.UsePackedPages(kRoot), "");
    atlas.DecodePagesOutside(source.Pages());
    Log::Clear();
    const AtlasRegion& r = atlas.Picture((kRoot / kAnvil.picture).string());
    EXPECT_TRUE(Log::Entries().empty());
    ASSERT_EQ(source.asked, std::vector<std::string>{kAnvil.pageFile});
    // The source is told the size the index gives, so it can refuse a picture of another size.
    EXPECT_EQ(source.sizes.front(), std::make_pair(atlas.pageWidth(r.page), atlas.pageHeight(r.page)));
    EXPECT_TRUE(atlas.decodedOutside(r.page));
    EXPECT_FALSE(atlas.awaited(r.page));
    EXPECT_TRUE(atlas.page(r.page).pixels.empty());
    const unsigned version = atlas.pageVersion(r.page);
    EXPECT_GT(version, 1u);  // the GL side sees a page to upload
    // Asked again, the page is not read again; the upload goes to the source with the page's file.
    atlas.Picture((kRoot / kAnvil.picture).string());
    EXPECT_EQ(source.asked.size(), 1u);
    // With what the frame draws of it: the source may hold only those parts of the page yet.
    atlas.UploadOutside(r.page, {4, 8, 100, 60});
    EXPECT_EQ(source.uploaded, std::vector<std::string>{kAnvil.pageFile});
    EXPECT_EQ(source.drawn, (std::vector<std::vector<float>>{{4, 8, 100, 60}}));
    // Released after its upload, it stays the outside source's and keeps its version.
    atlas.ReleasePixels(r.page);
    EXPECT_TRUE(atlas.decodedOutside(r.page));
    EXPECT_EQ(atlas.pageVersion(r.page), version);
    // Other pages were never asked for, and the atlas's own pages are its own.
    EXPECT_FALSE(atlas.decodedOutside(atlas.white().page));
    EXPECT_FALSE(atlas.page(atlas.white().page).pixels.empty());
}

TEST(OutsidePages, APageStillOnItsWayIsAwaitedAndReadWhenItComes) {
    FakeSource source;
    TextureAtlas atlas;
    ASSERT_EQ(atlas.UsePackedPages(kRoot), "");
    atlas.DecodePagesOutside(source.Pages());
    const AtlasRegion& r = atlas.Picture((kRoot / kGlyphs.picture).string());
    EXPECT_TRUE(atlas.awaited(r.page));
    EXPECT_FALSE(atlas.decodedOutside(r.page));
    const unsigned before = atlas.pageVersion(r.page);
    atlas.Picture((kRoot / kGlyphs.picture).string());
    EXPECT_EQ(source.asked.size(), 2u);  // looked for again while it is on its way
    EXPECT_EQ(atlas.pageVersion(r.page), before);
    source.states[kGlyphs.pageFile] = State::Ready;
    atlas.Picture((kRoot / kGlyphs.picture).string());
    EXPECT_FALSE(atlas.awaited(r.page));
    EXPECT_TRUE(atlas.decodedOutside(r.page));
    EXPECT_GT(atlas.pageVersion(r.page), before);
}

TEST(OutsidePages, APageIsReadAheadOfItsPicturesOnlyOnceItHasCome) {
    FakeSource source;
    TextureAtlas atlas;
    ASSERT_EQ(atlas.UsePackedPages(kRoot), "");
    atlas.DecodePagesOutside(source.Pages());
    int page = -1;
    for (int i = 0; i < atlas.pageCount(); ++i)
        if (fs::path(atlas.packedFile(i)).filename() == kAnvil.pageFile) page = i;
    ASSERT_GE(page, 0);
    const unsigned before = atlas.pageVersion(page);
    EXPECT_FALSE(atlas.ReadAhead(page));
    EXPECT_TRUE(atlas.awaited(page));
    source.states[kAnvil.pageFile] = State::Ready;
    EXPECT_TRUE(atlas.ReadAhead(page));
    EXPECT_TRUE(atlas.decodedOutside(page));
    EXPECT_GT(atlas.pageVersion(page), before);
    // Its pictures then come from the page already read, without asking again.
    const size_t asked = source.asked.size();
    EXPECT_EQ(atlas.Picture((kRoot / kAnvil.picture).string()).page, page);
    EXPECT_EQ(source.asked.size(), asked);
    // The atlas's own pages have nothing to read.
    EXPECT_TRUE(atlas.ReadAhead(atlas.white().page));
}

TEST(OutsidePages, AFailedPageIsNamedAndDrawnAsThePlaceholder) {
    // With and without the source's own words: the error names the page's file either way.
    for (const std::string& why : {std::string("forging-0.png: the download failed (404)"), std::string()}) {
        FakeSource source;
        source.states[kAnvil.pageFile] = State::Failed;
        source.whys[kAnvil.pageFile] = why;
        TextureAtlas atlas;
        ASSERT_EQ(atlas.UsePackedPages(kRoot), "");
        atlas.DecodePagesOutside(source.Pages());
        Log::Clear();
        const AtlasRegion& r = atlas.Picture((kRoot / kAnvil.picture).string());
        ASSERT_EQ(Log::Entries().size(), 1u) << why;
        const std::string& text = Log::Entries().front().text;
        EXPECT_NE(text.find(kAnvil.pageFile), std::string::npos) << text;
        if (!why.empty()) {
            EXPECT_NE(text.find("404"), std::string::npos) << text;
        }
        EXPECT_NE(text.find("placeholder"), std::string::npos) << text;
        EXPECT_FALSE(atlas.decodedOutside(r.page));
        EXPECT_FALSE(atlas.awaited(r.page));
        const Bitmap& page = atlas.page(r.page);
        ASSERT_EQ(page.width, atlas.pageWidth(r.page));
        ASSERT_EQ(page.height, atlas.pageHeight(r.page));
        const uint8_t* px =
            &page.pixels[(static_cast<size_t>(r.y) * static_cast<size_t>(page.width) + static_cast<size_t>(r.x)) * 4];
        EXPECT_EQ(std::vector<int>(px, px + 4), (std::vector<int>{255, 0, 255, 255})) << why;
        // Not asked again: a failed page stays the placeholder.
        atlas.Picture((kRoot / kAnvil.picture).string());
        EXPECT_EQ(source.asked.size(), 1u);
    }
}

}  // namespace
