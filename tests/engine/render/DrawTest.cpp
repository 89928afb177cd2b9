// What a frame draws, built on the CPU (no GL): batching by atlas page, pictures, text, world
// sprites through the camera, and placeholders for pictures that fail to load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "tests/engine/harness/EngineHarness.h"
#include "engine/core/Camera.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneDrawer.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/core/SpriteSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace {
// Builds scenes in a headless engine, has SceneDrawer turn them into a DrawList and checks the
// resulting quads, batches and vertices as plain numbers. Pictures and glyphs are placed on pages
// of a TextureAtlas, and consecutive quads on the same page form one batch, so page use decides
// how many batches a frame takes. The first two tests feed a DrawList directly; the others go
// through the fixture, which supplies the engine, the atlas and the list. Expected positions rest
// on a 1920 by 1080 screen with its origin at the bottom left.
HarnessOptions Options() {
    HarnessOptions o;
    o.seed = 3;
    return o;
}

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is global and may have been changed by another test, so it is set before
        // the engine exists. The centre at (960, 540) used in later checks comes from here.
        Screen::SetSize(1920, 1080);
        game_ = std::make_unique<EngineHarness>(EngineHarness::Headless(Options()));
    }
    std::string LoadEmpty() {
        const auto file = std::filesystem::path(game_->dataDir()) / "Empty.json";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before Load reads it.
        std::ofstream(file) << R"({"format": 1, "objects": []})";
        return game_->Load(file.string());
    }
    std::shared_ptr<const Sprite> Picture(const std::string& name) {
        std::string error;
        // The cast is unchecked and relies on the "sprite" kind yielding a Sprite. The error text
        // is dropped, so a wrong name shows up only in the checks of the calling test.
        return std::static_pointer_cast<const Sprite>(ContentLibrary::Instance().Find("sprite", name, error));
    }
    std::unique_ptr<EngineHarness> game_;
    // Kept for the whole test, so several drawers can share the regions already placed on its
    // pages.
    TextureAtlas atlas_;
    DrawList list_;
};

TEST(DrawListTest, QuadsOnOnePageShareABatch) {
    DrawList d;
    const Rect r{0, 0, 10, 10};
    d.AddRect(0, r, 0, 0, 1, 1, {1, 1, 1, 1});
    d.AddRect(0, r, 0, 0, 1, 1, {1, 1, 1, 1});
    d.AddRect(0, r, 0, 0, 1, 1, {1, 1, 1, 0});  // invisible: skipped
    d.AddRect(1, r, 0, 0, 1, 1, {1, 0, 0, 1});
    d.AddRect(0, r, 0, 0, 1, 1, {1, 1, 1, 1});
    // The page order is 0, 1, 0. The last quad may not join the first batch, because it has to be
    // drawn after the one on page 1. The first batch holds two quads of six indices, which gives
    // 12.
    ASSERT_EQ(d.batches().size(), 3u);
    EXPECT_EQ(d.batches()[0].indexCount, 12u);
    EXPECT_EQ(d.quadCount(), 4u);
    // Four vertices a quad, and the invisible one adds none, so vertex 8 is the first corner of
    // the red quad.
    EXPECT_EQ(d.vertices()[8].r, 255);
    EXPECT_EQ(d.vertices()[8].g, 0);
    // 16-bit indices: a long run breaks into batches that each stay addressable.
    DrawList big;
    for (size_t i = 0; i < DrawList::kMaxQuadsPerBatch + 10; ++i) big.AddRect(0, r, 0, 0, 1, 1, {1, 1, 1, 1});
    ASSERT_EQ(big.batches().size(), 2u);
    // The second batch holds the 10 quads left over. Its indices start again from 0 and baseVertex
    // moves them to the right place, which keeps each index below kMaxQuadsPerBatch * 4.
    EXPECT_EQ(big.batches()[1].baseVertex, DrawList::kMaxQuadsPerBatch * 4);
    for (size_t i = 0; i < big.indices().size(); ++i) ASSERT_LT(big.indices()[i], DrawList::kMaxQuadsPerBatch * 4);
}

// A list used frame after frame writes its indices only where the batches changed: whatever
// came before (asked for or not), they are those of a list made fresh for the frame.
TEST(DrawListTest, AReusedListHasTheIndicesOfAFreshOne) {
    struct Frame {
        std::vector<std::pair<int, size_t>> runs;  // (page, quads) in drawing order
        bool asked;                                // whether anyone reads this frame's indices
    };
    // The order of the rows matters, as each one tests the step from the frame before it. The
    // third, for example, keeps five quads but moves the page boundary from 3 to 2, which a check
    // of the total alone would not notice.
    const Frame frames[] = {
        {{{0, 3}, {1, 2}}, true},
        {{{0, 3}, {1, 2}}, true},                     // the same again
        {{{0, 2}, {1, 3}}, true},                     // same total, a boundary moved
        {{{1, 5}}, false},                            // never asked
        {{{0, 1}, {1, 1}, {0, 4}}, true},             // after an unasked frame
        {{{0, 1}}, true},                             // fewer
        {{{0, 1}, {1, 1}, {0, 4}, {2, 7}}, true},     // more than ever
        {{{0, DrawList::kMaxQuadsPerBatch + 3}, {1, 2}}, true},  // a run split in two batches
        {{{0, 3}, {1, 2}}, true},
        {{}, true},
    };
    const Rect r{0, 0, 10, 10};
    DrawList reused;
    for (size_t f = 0; f < std::size(frames); ++f) {
        DrawList fresh;
        // Only this list carries anything over between frames; fresh is constructed anew each time
        // and serves as the reference.
        reused.Clear();
        for (const auto& [page, quads] : frames[f].runs)
            for (size_t q = 0; q < quads; ++q) {
                reused.AddRect(page, r, 0, 0, 1, 1, {1, 1, 1, 1});
                fresh.AddRect(page, r, 0, 0, 1, 1, {1, 1, 1, 1});
            }
        // Skipped before indices() is called, so the next frame that does ask must not assume the
        // indices match this one's batches.
        if (!frames[f].asked) continue;
        ASSERT_EQ(reused.batches().size(), fresh.batches().size()) << "frame " << f;
        const auto a = reused.indices(), b = fresh.indices();
        ASSERT_EQ(a.size(), b.size()) << "frame " << f;
        ASSERT_EQ(a.size(), 6 * fresh.quadCount()) << "frame " << f;
        for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << f << ", index " << i;
        // Two triangles a quad, counted from the batch's own first vertex.
        for (const DrawBatch& batch : fresh.batches())
            for (uint32_t i = 0; i < batch.indexCount; ++i) {
                // Checked against the formula as well, since two lists wrong in the same way would
                // still be equal. Index 7 of a batch, for example, belongs to quad 1, corner 1, so
                // its value is 4 * 1 + 1 = 5.
                static constexpr uint16_t kCorner[6] = {0, 1, 2, 0, 2, 3};
                ASSERT_EQ(b[batch.firstIndex + i], 4 * (i / 6) + kCorner[i % 6]) << "frame " << f << ", index " << i;
            }
    }
}

TEST_F(DrawTest, GallerySceneDrawsInAFewBatches) {
    ASSERT_EQ(game_->LoadWithoutPrefab("UiGallery", "prefabs/Persistent"), "");
    game_->Frames(2);
    SceneDrawer drawer(atlas_);
    drawer.Build(game_->engine(), list_);
    EXPECT_GT(list_.quadCount(), 300u);  // panels, controls, every glyph, the world's anvils
    // One batch per page at most means that drawing never goes back to a page it has left.
    EXPECT_LE(list_.batches().size(), static_cast<size_t>(atlas_.pageCount()));
    EXPECT_EQ(drawer.clearColor(), game_->FindComponent<Camera>()->backgroundColor);
}

TEST_F(DrawTest, ManyLabelsAndImagesInterleavedStayOneBatchPerPage) {
    ASSERT_EQ(LoadEmpty(), "");
    Engine& e = game_->engine();
    SceneObject& canvas = e.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < 200; ++i) {
        SceneObject& img = e.CreateObject("Image", &canvas.transform());
        auto& rt = img.AddComponent<RectTransform>();
        rt.anchoredPosition = {static_cast<float>(i % 20) * 90 - 900, static_cast<float>(i / 20) * 100 - 450};
        rt.sizeDelta = {80, 40};
        // Pictures alternate and each is followed by its label, so if pictures or glyphs were on
        // separate pages, nearly every object would start a new batch.
        img.AddComponent<Image>().sprite = Picture(i % 2 ? "ui/button" : "ui/key");
        SceneObject& label = e.CreateObject("Label", &img.transform());
        auto& lrt = label.AddComponent<RectTransform>();
        // Anchors at opposite corners with a zero sizeDelta stretch the label over its image.
        lrt.anchorMin = {0, 0};
        lrt.anchorMax = {1, 1};
        lrt.sizeDelta = {0, 0};
        label.AddComponent<TextLabel>().SetText(i % 3 ? "Sword" : "<b>Äxte</b>");
    }
    game_->Frame();
    SceneDrawer drawer(atlas_);
    drawer.Build(e, list_);
    EXPECT_EQ(atlas_.pageCount(), 1);
    EXPECT_EQ(list_.batches().size(), 1u);
    // One quad for each image and at least four glyphs for each label: the shorter text has four
    // letters, and its bold tags are not drawn.
    EXPECT_GE(list_.quadCount(), 200u + 200u * 4u);
}

TEST_F(DrawTest, FillAmountCutsTheImageFromTheRight) {
    ASSERT_EQ(LoadEmpty(), "");
    Engine& e = game_->engine();
    SceneObject& canvas = e.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    SceneObject& bar = e.CreateObject("Bar", &canvas.transform());
    auto& rt = bar.AddComponent<RectTransform>();
    rt.sizeDelta = {1000, 100};
    auto& img = bar.AddComponent<Image>();
    img.sprite = Picture("ui/button");
    img.color = {1, 0.5f, 0, 0.5f};
    // Fill is limited to 0 to 1, so 7 draws the full 1000 and -1 draws nothing.
    const struct {
        float fill;
        float width;
    } cases[] = {{1, 1000}, {0.25f, 250}, {0, 0}, {7, 1000}, {-1, 0}};
    for (const auto& c : cases) {
        img.fillAmount = c.fill;
        SceneDrawer drawer(atlas_);
        // Build replaces what the list held: the same list is used for each case, yet the count
        // stays at one quad.
        drawer.Build(e, list_);
        // An empty bar gives no quad at all, so there are no vertices to look at.
        if (c.width == 0) {
            EXPECT_EQ(list_.quadCount(), 0u) << c.fill;
            continue;
        }
        ASSERT_EQ(list_.quadCount(), 1u) << c.fill;
        const auto& v = list_.vertices();
        EXPECT_NEAR(v[1].x - v[0].x, c.width, 0.01) << c.fill;
        // Half alpha is 127.5 of 255 and rounds up.
        EXPECT_EQ(v[0].a, 128);
        const AtlasRegion& reg = atlas_.Picture(img.sprite->file);
        // The texture is cut along with the quad, not squeezed into it: at 0.25 the right edge
        // shows the point a quarter of the way across the picture.
        EXPECT_NEAR(v[1].u, reg.u0 + (reg.u1 - reg.u0) * std::min(1.0f, c.fill), 1e-5) << c.fill;
    }
}

TEST_F(DrawTest, NineSlicedPictureKeepsItsCornersAndFillsFromTheLeft) {
    ASSERT_EQ(LoadEmpty(), "");
    Engine& e = game_->engine();
    SceneObject& canvas = e.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    SceneObject& o = e.CreateObject("Wide Button", &canvas.transform());
    o.AddComponent<RectTransform>().sizeDelta = {1200, 100};
    auto& img = o.AddComponent<Image>();
    img.sprite = Picture("ui/button");
    // The border is 40 wide on each side, which splits the picture into three columns by three
    // rows. The middle column is 1200 - 2 * 40 = 1120 wide.
    img.slice = 40;
    SceneDrawer drawer(atlas_);
    drawer.Build(e, list_);
    ASSERT_EQ(list_.quadCount(), 9u);
    const auto& v = list_.vertices();
    EXPECT_NEAR(v[1].x - v[0].x, 40, 0.01);  // the bottom-left corner keeps its size
    EXPECT_NEAR(v[3].y - v[0].y, 40, 0.01);
    EXPECT_NEAR(v[5].x - v[4].x, 1120, 0.01);  // the bottom edge stretches
    const AtlasRegion& reg = atlas_.Picture(img.sprite->file);
    // In the texture the border covers 40 of the picture's own pixels, so the corner is shown
    // unscaled.
    EXPECT_NEAR(v[1].u - v[0].u, (reg.u1 - reg.u0) * 40 / static_cast<float>(reg.width), 1e-5);
    img.fillAmount = 0.5f;
    drawer.Build(e, list_);
    // Half of 1200 ends inside the middle column, leaving two columns of three rows. The button
    // starts at 960 - 600 = 360, so its right edge is now at 960.
    EXPECT_EQ(list_.quadCount(), 6u);  // the right column and the cut middle are gone or cut
    float right = 0;
    for (const auto& vert : list_.vertices()) right = std::max(right, vert.x);
    EXPECT_NEAR(right, 360 + 600, 0.01);
    // Kept proportions: the 3:1 button in a square box is centred at full width.
    img.slice = 0;
    img.fillAmount = 1;
    img.preserveAspect = true;
    o.GetComponent<RectTransform>()->sizeDelta = {300, 300};
    drawer.Build(e, list_);
    ASSERT_EQ(list_.quadCount(), 1u);
    EXPECT_NEAR(list_.vertices()[1].x - list_.vertices()[0].x, 300, 0.01);
    EXPECT_NEAR(list_.vertices()[3].y - list_.vertices()[0].y, 100, 0.01);
    // The picture is 300 by 100 in the square box and centred on y = 540, so its bottom edge is at
    // 490.
    EXPECT_NEAR(list_.vertices()[0].y, 540 - 50, 0.01);
    img.slice = 40;
    img.preserveAspect = false;
    // A box smaller than two borders shrinks the borders instead of folding over.
    o.GetComponent<RectTransform>()->sizeDelta = {50, 30};
    drawer.Build(e, list_);
    // Two borders of 40 do not fit into 50. The box covers 960 - 25 = 935 to 985, and no vertex
    // may lie outside it.
    for (const auto& vert : list_.vertices()) {
        EXPECT_GE(vert.x, 935 - 0.01);
        EXPECT_LE(vert.x, 985 + 0.01);
    }
}

TEST_F(DrawTest, WorldSpritesSitWhereTheCameraShowsThem) {
    ASSERT_EQ(LoadEmpty(), "");
    Engine& e = game_->engine();
    SceneObject& cam = e.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().orthographicSize = 5;
    SceneObject& a = e.CreateObject("Anvil");
    a.transform().localPosition = {2, 1, 0};
    auto& sr = a.AddComponent<SpriteRenderer>();
    sr.sprite = Picture("ui/anvil");
    sr.size = {2, 1};
    game_->Frame();
    const auto rect = e.System<SpriteSystem>().ScreenRectOf(a);
    ASSERT_TRUE(rect.has_value());
    // An orthographic size of 5 is half the visible height, so 1080 pixels show 10 units, or 108
    // pixels a unit. The anvil's left edge is at 2 - 1 = 1 unit and its bottom at 1 - 0.5 = 0.5,
    // which puts the corner at (1068, 594).
    const float pxPerUnit = 1080.0f / 10;
    EXPECT_NEAR(rect->x, 960 + 1 * pxPerUnit, 0.01);
    EXPECT_NEAR(rect->y, 540 + 0.5f * pxPerUnit, 0.01);
    EXPECT_NEAR(rect->w, 2 * pxPerUnit, 0.01);
    EXPECT_NEAR(rect->h, 1 * pxPerUnit, 0.01);
    // A sprite with no size set takes the picture's pixels over pixelsPerUnit.
    sr.size = {};
    sr.pixelsPerUnit = 128;
    // The picture is 256 pixels wide, so it measures 2 units.
    EXPECT_NEAR(sr.worldSize().x, 256.0f / 128, 1e-4);
    // flipX swaps the picture's horizontal texture coordinates.
    sr.flipX = true;
    SceneDrawer drawer(atlas_);
    drawer.Build(e, list_);
    ASSERT_EQ(list_.quadCount(), 1u);
    // Vertex 0 is on the left and vertex 1 on the right, so a greater u on the left means the
    // picture is mirrored while the quad stays in place.
    EXPECT_GT(list_.vertices()[0].u, list_.vertices()[1].u);
}

TEST_F(DrawTest, PictureThatFailsToLoadDrawsAPlaceholderAndNamesTheFile) {
    // A PNG header that claims 100000 x 100000 pixels: refused before any decoding.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0\0\0\0\0", 33);
    // Bytes of "-" mean that no file is written, which is the missing case; an empty string still
    // creates a file with nothing in it.
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {{"broken.png", "this is not a picture"}, {"huge.png", huge}, {"empty.png", ""}, {"missing.png", "-"}};
    for (const auto& c : cases) {
        const auto bad = std::filesystem::path(game_->dataDir()) / c.file;
        if (c.bytes != "-") std::ofstream(bad, std::ios::binary) << c.bytes;
        // Emptied for each case, so an error found below belongs to this file.
        Log::Clear();
        const AtlasRegion& r = atlas_.Picture(bad.string());
        EXPECT_GT(r.width, 0) << c.file;
        EXPECT_LE(r.width, 64) << c.file;
        bool named = false;
        for (const auto& entry : Log::Entries())
            named = named || (entry.level == LogLevel::Error && entry.text.find(c.file) != std::string::npos);
        EXPECT_TRUE(named) << c.file;
        // The placeholder is the magenta checkerboard.
        const Bitmap& page = atlas_.page(r.page);
        // Pixels are stored row by row with four bytes each, so the region's first pixel is at (y
        // * kPageSize + x) * 4.
        const uint8_t* px =
            &page.pixels[(static_cast<size_t>(r.y) * TextureAtlas::kPageSize + static_cast<size_t>(r.x)) * 4];
        EXPECT_EQ(px[0], 255) << c.file;
        EXPECT_EQ(px[1], 0) << c.file;
        EXPECT_EQ(px[2], 255) << c.file;
        // Asking again neither reloads nor logs again.
        const size_t logged = Log::Entries().size();
        // The same address shows that the failed picture is remembered under its path and that the
        // earlier reference still holds.
        EXPECT_EQ(&atlas_.Picture(bad.string()), &r);
        EXPECT_EQ(Log::Entries().size(), logged);
    }
}
}  // namespace
