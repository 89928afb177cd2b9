// A drawer keeps each label's glyph quads and the list of particle systems from frame to frame:
// after every kind of change to what a frame shows, the list it builds is the one a drawer
// made that very frame builds, quad for quad.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/engine/harness/EngineHarness.h"
#include "engine/core/Camera.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/core/SpriteSystem.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneDrawer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace {
// Compares the floats exactly, with no tolerance: a list built from kept quads has to match a
// newly built one to the last bit, so a rounding difference already counts as a mismatch.
bool operator==(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g && a.b == b.b &&
           a.a == b.a;
}

// The counts are compared before the elements, since each loop runs over the fresh list's length
// and indexes the kept list with it. A failed ASSERT leaves only this function, so a caller
// carries on with its next step; `what` names the step in the failure message.
void ExpectSameList(const DrawList& kept, const DrawList& fresh, const std::string& what) {
    ASSERT_EQ(kept.quadCount(), fresh.quadCount()) << what;
    for (size_t i = 0; i < fresh.vertices().size(); ++i)
        ASSERT_TRUE(kept.vertices()[i] == fresh.vertices()[i]) << what << ": vertex " << i;
    ASSERT_EQ(kept.indices().size(), fresh.indices().size()) << what;
    for (size_t i = 0; i < fresh.indices().size(); ++i) ASSERT_EQ(kept.indices()[i], fresh.indices()[i]) << what;
    ASSERT_EQ(kept.batches().size(), fresh.batches().size()) << what;
    // EXPECT rather than ASSERT here, so one run reports each batch field that differs, not just
    // the first.
    for (size_t i = 0; i < fresh.batches().size(); ++i) {
        EXPECT_EQ(kept.batches()[i].page, fresh.batches()[i].page) << what;
        EXPECT_EQ(kept.batches()[i].firstIndex, fresh.batches()[i].firstIndex) << what;
        EXPECT_EQ(kept.batches()[i].indexCount, fresh.batches()[i].indexCount) << what;
        EXPECT_EQ(kept.batches()[i].baseVertex, fresh.batches()[i].baseVertex) << what;
    }
}

// One drawer, kept_, lives through a whole test and builds into the same list_ again and again,
// while Check makes a new drawer for each comparison. The scene is one panel with two labels under
// it, and tests add their own objects to it.
class KeptQuadsTest : public ::testing::Test {
protected:
    // Order matters: the harness must exist before its engine is used, and panel_ before Label,
    // which parents to it. If an ASSERT fails here, gtest skips the test body, so the tests can
    // rely on the pointers being set.
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        HarnessOptions o;
        o.seed = 5;
        game_ = std::make_unique<EngineHarness>(EngineHarness::Headless(o));
        const auto file = std::filesystem::path(game_->dataDir()) / "Empty.json";
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // Load reads it. The loaded scene is empty; the objects are made in code below.
        std::ofstream(file) << R"({"format": 1, "objects": []})";
        ASSERT_EQ(game_->Load(file.string()), "");
        Engine& e = game_->engine();
        SceneObject& cam = e.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>().orthographicSize = 5;
        SceneObject& canvas = e.CreateObject("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        panel_ = &e.CreateObject("Panel", &canvas.transform());
        auto& prt = panel_->AddComponent<RectTransform>();
        prt.sizeDelta = {900, 500};
        panel_->AddComponent<Image>().sprite = Picture("ui/button");
        title_ = &Label("Title", "The <b>Forge</b> is <color=#FF8800>hot</color>", {0, 150});
        price_ = &Label("Price", "<i>12</i> gold", {0, -150});
        game_->Frame();
        kept_.Build(e, list_);  // the first answers, kept from here on
    }
    // The screen size is static state that outlives the fixture, so it is put back for whichever
    // test runs next.
    void TearDown() override { Screen::SetSize(1920, 1080); }

    // The cast is unchecked: it relies on what is found under the kind "sprite" being a Sprite.
    // The error text is dropped.
    std::shared_ptr<const Sprite> Picture(const std::string& name) {
        std::string error;
        return std::static_pointer_cast<const Sprite>(ContentLibrary::Instance().Find("sprite", name, error));
    }
    // Returns a reference to a component of the engine's object, so a pointer taken from it is
    // good only until that object is destroyed.
    TextLabel& Label(const std::string& name, const std::string& text, Vec2 at) {
        SceneObject& o = game_->engine().CreateObject(name, &panel_->transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchoredPosition = at;
        rt.sizeDelta = {800, 120};
        auto& l = o.AddComponent<TextLabel>();
        l.SetText(text);
        return l;
    }
    // After a change and a frame, the kept drawer's list against a new drawer's.
    void Check(const std::string& what) {
        // The frame runs once, before both builds, so the two drawers see the same engine state.
        game_->Frame();
        kept_.Build(game_->engine(), list_);
        // Has built nothing before, so it has no quads to reuse. It shares the atlas with kept_;
        // otherwise page numbers and texture coordinates could differ for reasons unrelated to
        // keeping quads.
        SceneDrawer fresh(atlas_);
        DrawList freshList;
        fresh.Build(game_->engine(), freshList);
        ExpectSameList(list_, freshList, what);
    }

    std::unique_ptr<EngineHarness> game_;
    TextureAtlas atlas_;
    // Takes atlas_ in its initializer, so atlas_ must stay declared above it; that also makes the
    // atlas outlive the drawer.
    SceneDrawer kept_{atlas_};
    DrawList list_;
    // These three point at objects the engine holds; a test that destroys one must set its pointer
    // again before using it.
    SceneObject* panel_ = nullptr;
    TextLabel* title_ = nullptr;
    TextLabel* price_ = nullptr;
};

TEST_F(KeptQuadsTest, EveryChangeToALabelOrItsPlaceDrawsAsANewDrawerDrawsIt) {
    // Spaces and tags are not counted: "The Forge is hot" has 3 + 5 + 2 + 3 = 13 glyphs and "12
    // gold" has 2 + 4 = 6.
    ASSERT_GE(list_.quadCount(), 1u + 13u + 6u);  // the panel and every glyph
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"nothing", [] {}},
        {"new text", [&] { title_->SetText("Cold steel"); }},
        {"new digits, as many characters", [&] { price_->SetText("<i>34</i> gold"); }},
        {"text written directly", [&] { price_->text = "<b>99</b> gold"; }},
        {"tint", [&] { title_->tint = {0.5f, 0.8f, 1, 0.6f}; }},
        {"colour", [&] { price_->color = {1, 0, 0, 1}; }},
        {"typewriter", [&] { title_->maxVisibleCharacters = 4; }},
        {"all shown again", [&] { title_->maxVisibleCharacters = -1; }},
        {"bold", [&] { price_->bold = true; }},
        {"size", [&] { price_->fontSize = 60; }},
        {"panel moved", [&] { panel_->GetComponent<RectTransform>()->anchoredPosition = {-200, 90}; }},
        {"panel scaled", [&] { panel_->transform().localScale = {0.5f, 0.8f, 1}; }},
        {"label box", [&] { title_->gameObject().GetComponent<RectTransform>()->sizeDelta = {200, 300}; }},
        {"smaller window", [] { Screen::SetSize(1280, 720); }},
        {"tall window", [] { Screen::SetSize(1000, 1000); }},
        {"hidden", [&] { price_->gameObject().SetActive(false); }},
        {"shown", [&] { price_->gameObject().SetActive(true); }},
        {"disabled", [&] { title_->SetEnabled(false); }},
        {"enabled", [&] { title_->SetEnabled(true); }},
        {"faded out", [&] { title_->tint = {1, 1, 1, 0}; }},
        {"faded in", [&] { title_->tint = {1, 1, 1, 1}; }},
    };
    for (const auto& c : changes) Check(c.what);
}

TEST_F(KeptQuadsTest, ALabelThatReplacesAnotherDrawsItsOwnText) {
    // Destroyed and made again in one frame, over and over: a new label may well sit where the
    // old one was, with the same box, tint, place and number of characters.
    for (int i = 0; i < 12; ++i) {
        game_->engine().Destroy(price_->gameObject());
        game_->Frame();
        // Both texts have 12 characters and 11 glyphs, so from the second round on only the
        // letters tell the new label from the last one. The pointer is set again because the old
        // label is gone.
        price_ = &Label("Price", i % 2 ? "Seven silver" : "Eight copper", {0, -150});
        Check("replaced " + std::to_string(i));
    }
}

TEST_F(KeptQuadsTest, ParticleSystemsThatComeGoAndMoveAreDrawn) {
    Engine& e = game_->engine();
    SceneObject& sparks = e.CreateObject("Sparks");
    auto& ps = sparks.AddComponent<ParticleSystem>();
    ps.Emit(6);
    Check("added");
    ASSERT_GT(list_.quadCount(), 0u);
    SceneObject& more = e.CreateObject("More", &sparks.transform());
    more.AddComponent<ParticleSystem>().Emit(3);
    Check("a second one");
    // Taken out from under Sparks, so that it can go ahead of it among the roots and is not hidden
    // with it in the next step.
    more.transform().SetParent(nullptr);
    more.transform().SetAsFirstSibling();
    Check("reordered");
    sparks.SetActive(false);
    Check("hidden");
    sparks.SetActive(true);
    // Destroys only the component; the Sparks object stays, and ps must not be used after this.
    e.Destroy(ps);
    Check("one destroyed");
    e.Destroy(more);
    Check("both gone");
}

// The world's pictures are drawn in the order kept from the frame before until it changes: after
// every change it is made of, the order the rules give (sorting order, then farther first, then
// the order they were enabled in), and the frame draws as a new drawer draws it.
TEST_F(KeptQuadsTest, TheWorldsPicturesKeepTheirDrawOrderUntilItChanges) {
    Engine& e = game_->engine();
    // Adding the renderer last in A, B, C order sets the tie-break: with equal sorting order and
    // depth, the one enabled earlier comes first.
    auto picture = [&](const char* name, float z) -> SpriteRenderer& {
        SceneObject& o = e.CreateObject(name);
        o.transform().localPosition = {0, 0, z};
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = Picture("ui/button");
        return r;
    };
    SpriteRenderer& a = picture("A", 0);
    SpriteRenderer& b = picture("B", 0);
    SpriteRenderer& c = picture("C", 0);
    // A pointer, because D is made only midway through the steps; the later steps that move it
    // depend on that one having run.
    SpriteRenderer* d = nullptr;
    auto order = [&] {
        std::string names;
        for (SpriteRenderer* r : e.System<SpriteSystem>().InDrawOrder())
            names += (names.empty() ? "" : " ") + r->gameObject().name;
        return names;
    };
    // Each step builds on the state the earlier ones left, so they cannot be reordered alone. For
    // example, when A returns to depth 0 with sorting order 1 it ties with B and goes first as the
    // earlier enabled, while C, still at order 0, precedes both: "C A B".
    const struct {
        const char* what;
        std::function<void()> change;
        const char* expected;
    } steps[] = {
        {"as made", [] {}, "A B C"},
        {"again", [] {}, "A B C"},
        {"b sorted last", [&] { b.sortingOrder = 1; }, "A C B"},
        {"c farther", [&] { c.gameObject().transform().localPosition.z = 5; }, "C A B"},
        {"a farther still", [&] { a.gameObject().transform().localPosition.z = 6; }, "A C B"},
        {"c off", [&] { c.SetEnabled(false); }, "A B"},
        {"c on again", [&] { c.SetEnabled(true); }, "A C B"},
        {"a as near as b, sorted like it", [&] {
             a.gameObject().transform().localPosition.z = 0;
             a.sortingOrder = 1;
         }, "C A B"},
        {"a destroyed", [&] { e.Destroy(a.gameObject()); }, "C B"},
        {"a new one like b", [&] { d = &picture("D", 0); d->sortingOrder = 1; }, "C B D"},
        // Its depth is its parent's too: under c it is as far as c.
        {"d under c", [&] { d->gameObject().transform().SetParent(&c.gameObject().transform(), false); }, "C D B"},
        {"c near again, d with it", [&] { c.gameObject().transform().localPosition.z = 0; }, "C B D"},
    };
    for (const auto& step : steps) {
        step.change();
        // Runs the frame and both builds first, so the order read next is the one after the change
        // has taken effect.
        Check(step.what);
        EXPECT_EQ(order(), step.expected) << step.what;
    }
}

TEST(DrawListQuads, QuadsAddedTogetherBatchAsQuadsAddedOneByOne) {
    // More than one batch holds, so each bulk call has to split its quads across a batch limit.
    const size_t n = DrawList::kMaxQuadsPerBatch + 37;
    std::vector<Vertex> made(4 * n);
    // Alpha runs from 1 to 200 and is never 0, so no quad is fully transparent. The differing
    // positions make a misplaced or swapped vertex show up.
    for (size_t i = 0; i < made.size(); ++i)
        made[i] = Vertex{static_cast<float>(i), static_cast<float>(i % 7), 0.25f, 0.5f, 10, 20, 30,
                         static_cast<uint8_t>(i % 200 + 1)};
    DrawList one, together;
    // Page 2 comes twice in a row so that the second bulk call starts on a partly filled batch: 37
    // quads are in it already, and the two calls together leave 74 for a third. Page 5 then forces
    // a new batch.
    for (int page : {2, 2, 5}) {
        for (size_t q = 0; q < n; ++q) {
            const Vertex* v = &made[4 * q];
            const Vec2 c[4] = {{v[0].x, v[0].y}, {v[1].x, v[1].y}, {v[2].x, v[2].y}, {v[3].x, v[3].y}};
            const Vec2 uv[4] = {{v[0].u, v[0].v}, {v[1].u, v[1].v}, {v[2].u, v[2].v}, {v[3].u, v[3].v}};
            // One colour serves the whole quad, taken from its first corner.
            one.AddPackedQuad(page, c, uv, QuadColor{v[0].r, v[0].g, v[0].b, v[0].a});
        }
        // Same colour for all four corners, as AddPackedQuad makes them.
        std::vector<Vertex> same = made;
        for (size_t i = 0; i < same.size(); ++i) {
            // i - i % 4 is the first corner of the vertex's quad: vertices 4 to 7 all take the
            // colour of vertex 4.
            const Vertex& first = made[i - i % 4];
            same[i].r = first.r;
            same[i].g = first.g;
            same[i].b = first.b;
            same[i].a = first.a;
        }
        // The count is in quads, not vertices: the array holds 4 * n entries.
        together.AddQuads(page, same.data(), n);
    }
    ExpectSameList(together, one, "bulk");
    // Page 2 twice over: two full batches and the rest; page 5: a full batch and its rest.
    EXPECT_EQ(together.batches().size(), 5u);
}
}  // namespace
