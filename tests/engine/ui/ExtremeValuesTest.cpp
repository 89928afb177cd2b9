// Odd values a scene, an animation or a script can put in UI fields: layout, hits, text and the
// draw list meet them without crashing (the sanitizer build checks for undefined behaviour).
#include "UiFixture.h"

#include <limits>

#include "engine/render/SceneDrawer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace {
// Puts extreme sizes, scales, fonts, texts and screen shapes through input, layout and drawing
// together. In the first test, finishing each case is most of the check; the second also measures
// where a centred box lands and what a tap there would hit.
class ExtremeValuesTest : public UiFixture {};

TEST_F(ExtremeValuesTest, OddSizesScalesAndTextsNeverBreakAFrame) {
    // Finite by itself, but a width times a height of this size overflows a float to infinity, so
    // the layout has to cope with infinities too.
    const float big = 1e30f;
    const struct {
        const char* what;
        Vec2 size;
        Vec3 scale;
        float fontSize;
        const char* text;
    } cases[] = {
        {"zero size", {0, 0}, {1, 1, 1}, 36, "zero"},
        {"negative size", {-500, -20}, {1, 1, 1}, 36, "negative"},
        {"huge size", {big, big}, {1, 1, 1}, 36, "huge"},
        {"zero scale", {300, 100}, {0, 0, 1}, 36, "flat"},
        {"mirrored", {300, 100}, {-1, -2, 1}, 36, "mirror"},
        {"huge font", {300, 100}, {1, 1, 1}, big, "enormous text"},
        {"tiny font", {300, 100}, {1, 1, 1}, 0, "tiny"},
        {"negative font", {300, 100}, {1, 1, 1}, -40, "negative"},
        {"long word", {10, 10}, {1, 1, 1}, 36, "Donaudampfschifffahrtsgesellschaftskapitän"},
        {"only tags", {300, 100}, {1, 1, 1}, 36, "<b><i><color=#FFFFFF><size=9999></b>"},
        {"broken utf-8", {300, 100}, {1, 1, 1}, 36, "\xC3\x28 \xE2\x82 \xF0\x9F\x98"},
        {"newlines", {300, 100}, {1, 1, 1}, 36, "\n\n\n\r\n"},
    };
    SceneObject& canvas = MakeCanvas();
    for (const auto& c : cases) {
        // Each object bears its case's name, which is how the drag below finds it.
        SceneObject& o = MakeElement(c.what, canvas, {0, 0}, c.size);
        o.transform().localScale = c.scale;
        o.AddComponent<Button>();
        auto& s = o.AddComponent<Slider>();
        s.minValue = -big;
        s.maxValue = big;
        SceneObject& child = engine().CreateObject("Label", &o.transform());
        auto& rt = child.AddComponent<RectTransform>();
        // Anchors from corner to corner with no extra size make the label take its parent's size,
        // so the text is laid out in the odd box too.
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        rt.sizeDelta = {0, 0};
        auto& l = child.AddComponent<TextLabel>();
        l.fontSize = c.fontSize;
        // Only this case also fits the font size to the box, with the huge size as the upper bound
        // of the search.
        l.autoSize = std::string(c.what) == "huge font";
        l.fontSizeMax = c.fontSize;
        l.SetText(c.text);
        l.maxVisibleCharacters = 3;
        game().Tap({960, 540});
        game().Drag(c.what, "Canvas");
        game().Frames(14);
        TextureAtlas atlas;
        SceneDrawer drawer(atlas);
        DrawList list;
        drawer.Build(engine(), list);
        // Counted in bytes on the right: tags and multi-byte characters may lower the number of
        // characters, but nothing may raise it above the text's length.
        EXPECT_LE(l.characterCount(), static_cast<int>(std::string(c.text).size())) << c.what;
        EXPECT_TRUE(game().Ui().is_array()) << c.what;
        // Removed before the next case, as all the elements sit at the same place and would cover
        // each other.
        engine().Destroy(o);
        game().Frame();
    }
}

TEST_F(ExtremeValuesTest, ScreenSizesDownToOnePixel) {
    SceneObject& canvas = MakeCanvas();
    MakeElement("Box", canvas, {0, 0}, {400, 400});
    for (auto [w, h] : {std::pair{1, 1}, {1, 4000}, {4000, 1}, {3, 2}, {7680, 4320}}) {
        Screen::SetSize(w, h);
        // Asked for after the size is set, so a width that depends on the screen's shape is the
        // current one. 540 is half the reference height.
        const Vec2 centre{Screen::ReferenceWidth() / 2, 540};
        game().Tap(centre);
        game().Frames(3);
        TextureAtlas atlas;
        SceneDrawer drawer(atlas);
        DrawList list;
        drawer.Build(engine(), list);
        // The canvas itself draws nothing, so the box is the only quad. This must hold before its
        // vertices are read below.
        ASSERT_EQ(list.quadCount(), 1u) << w << "x" << h;
        // The box stays at the centre of the screen, bars or none.
        const auto& v = list.vertices();
        // Corners 0 and 2 lie opposite each other, so their mean is the box's centre: 0.5 on a
        // screen one pixel wide.
        EXPECT_NEAR((v[0].x + v[2].x) / 2, static_cast<float>(w) / 2, 0.01f) << w << "x" << h;
        EXPECT_NEAR((v[0].y + v[2].y) / 2, static_cast<float>(h) / 2, 0.01f) << w << "x" << h;
        // Hit tests take screen positions, so the reference point is converted first.
        const SceneObject* hit = engine().System<UiSystem>().HitTest(Screen::ReferenceToScreen(centre));
        ASSERT_NE(hit, nullptr) << w << "x" << h;
        EXPECT_EQ(hit->name, "Box");
    }
}
}  // namespace
