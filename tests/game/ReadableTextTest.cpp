// Text a phone can read. On a 915 x 412 phone in landscape the 1080-high layout is drawn at
// 412/1080 CSS px a unit; a label's size is the font's ascent plus descent (the fonts are baked
// that way), of which DejaVu Sans's em is 2048/2384. Every label a player must read is at least
// 12 CSS px (its capitals about 9 px), and 16 px with larger text on; labels marked decorative
// are exempt. With larger text every label of every scene still fits its box, in both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>
#include <set>
#include <string>

#include "app/Game.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneList.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextSize.h"
#include "game/content/CustomerData.h"
#include "game/presentation/LocaleSelector.h"

namespace {

constexpr float kPhoneCssPxPerUnit = 412.0f / 1080.0f;
constexpr float kEmPerSize = 2048.0f / 2384.0f;  // DejaVu Sans: units per em over ascent + descent
constexpr float kReadableCssPx = 12;
constexpr float kLargerReadableCssPx = 16;

float CssPx(float size) { return size * kPhoneCssPxPerUnit * kEmPerSize; }

// The smallest size a label can be drawn at: an auto-sized one may shrink to its minimum, and a
// <size=N> run inside it is smaller still. With larger text a label whose box has no room for
// the whole step is drawn smaller than the step: a label with its text is measured as laid out.
float SmallestSize(const TextLabel& label) {
    float smallest = TextSize::Shown(label.autoSize ? std::min(label.fontSize, label.fontSizeMin) : label.fontSize);
    if (TextSize::larger() && !label.GetText().empty()) smallest = label.shownFontSize();
    static const std::regex sizeTag("<size=([0-9.]+)>");
    const std::string& t = label.GetText();
    for (auto it = std::sregex_iterator(t.begin(), t.end(), sizeTag); it != std::sregex_iterator(); ++it)
        smallest = std::min(smallest, TextSize::Shown(std::stof((*it)[1].str())));
    return smallest;
}

std::vector<std::string> SceneNames() {
    Game game = Game::Headless({.seed = 1});
    std::vector<std::string> names;
    std::set<std::string> files;
    for (const auto& entry : game.engine().sceneList().entries())
        if (files.insert(entry.file).second && !entry.names.empty()) names.push_back(entry.names.front());
    return names;
}

void Settle(Game& game) {
    for (int i = 0; i < 20; ++i) {
        game.Frame();
        LocaleSelector* s = game.FindComponent<LocaleSelector>();
        if (Services::Localization().initialized() && (!s || !s->changing())) break;
    }
    game.Frames(3);
}

// Every label of the scene, hidden panels too (shown, so that they take their texts).
std::vector<const TextLabel*> Labels(Game& game) {
    std::vector<SceneObject*> hidden;
    game.engine().ForEachObject([&](SceneObject& o) {
        if (!o.activeSelf()) hidden.push_back(&o);
    });
    for (SceneObject* o : hidden) o->SetActive(true);
    game.Frames(2);
    std::vector<const TextLabel*> labels;
    game.engine().ForEachObject([&](SceneObject& o) {
        if (const TextLabel* l = o.GetComponent<TextLabel>()) labels.push_back(l);
    });
    return labels;
}

TEST(ReadableText, TheFontsEmIsTheShareOfItsHeightThatTheSizesAssume) {
    Game game = Game::Headless({.seed = 1});  // the fonts come from its assets
    for (bool bold : {false, true}) {
        const Font& f = Font::Get(bold);
        ASSERT_NE(f.name, "") << "the baked font is missing";
        // DejaVu Sans's ascent is 1901 of its 2384 units of height; the bake keeps that share.
        EXPECT_NEAR(f.ascent / (f.ascent - f.descent), 1901.0f / 2384.0f, 1e-3f) << f.name;
        // Its capital H is 1493 units high: capitals of a 12 px text are about 9 px.
        const Glyph& h = f.Find(U'H');
        const float capShare = static_cast<float>(h.y1 - h.y0) / f.bakedSize;
        EXPECT_NEAR(capShare, 1493.0f / 2384.0f, 2.5f / f.bakedSize) << f.name;
    }
    EXPECT_NEAR(CssPx(37) * 1493.0f / 2048.0f, 9, 0.25f) << "capitals of the smallest readable size";
}

// Runs `check` on every scene of the list, in German and in English, at both text sizes.
void ForEveryScene(const std::function<void(Game&, bool larger)>& check) {
    for (const bool larger : {false, true}) {
        for (const int language : {0, 1}) {  // German, English
            for (const std::string& scene : SceneNames()) {
                SCOPED_TRACE(scene + (language == 0 ? ", German" : ", English") + (larger ? ", larger text" : ""));
                Game game = Game::Headless({.seed = 1});
                Services::Preferences().SetInt(LocaleSelector::kPreferenceKey, language);
                Services::Preferences().SetInt("LargerText", larger ? 1 : 0);
                // The newspaper and the summary read the day from the shop's ledger.
                if (scene == "NewspaperScene" || scene == "SeasonSummary") {
                    ASSERT_EQ(game.Load("ShopScene"), "");
                    Settle(game);
                }
                ASSERT_EQ(game.Load(scene), "");
                Settle(game);
                ASSERT_EQ(TextSize::larger(), larger);
                check(game, larger);
            }
        }
    }
}

TEST(ReadableText, EveryLabelOfEveryScenePassesTheSmallestReadableSize) {
    ForEveryScene([](Game& game, bool larger) {
        const float least = larger ? kLargerReadableCssPx : kReadableCssPx;
        int checked = 0;
        for (const TextLabel* label : Labels(game)) {
            if (label->decorative) continue;
            ++checked;
            const float px = CssPx(SmallestSize(*label));
            EXPECT_GE(px, least) << label->gameObject().name << " ('" << label->GetText() << "') is "
                                 << SmallestSize(*label) << " units, " << px << " CSS px on the phone";
        }
        EXPECT_GT(checked, 0);
    });
}

TEST(ReadableText, AtBothSizesEveryLabelFitsInBothLanguages) {
    ForEveryScene([](Game& game, bool) {
        for (const TextLabel* label : Labels(game)) {
            if (label->GetText().empty()) continue;
            EXPECT_TRUE(label->layout().fits) << label->gameObject().name << ": '" << label->GetText()
                                              << "' does not fit its box at " << label->shownFontSize();
        }
    });
}

// The paper's sections take their texts when the page is laid out: every headline and story of
// every customer, in each language, fits both section templates at both sizes, and stays readable.
TEST(ReadableText, EveryHeadlineAndStoryFitsItsSectionAndStaysReadable) {
    for (const bool larger : {false, true}) {
        SCOPED_TRACE(larger ? "larger text" : "normal text");
        Game game = Game::Headless({.seed = 1});
        Services::Preferences().SetInt("LargerText", larger ? 1 : 0);
        ASSERT_EQ(game.Load("ShopScene"), "");
        Settle(game);
        ASSERT_EQ(game.Load("NewspaperScene"), "");
        Settle(game);
        const float least = (larger ? kLargerReadableCssPx : kReadableCssPx) / CssPx(1);
        int checked = 0;
        for (const char* who : {"Bramble", "Mags", "Whisper"}) {
            const auto tastes = ContentLibrary::Instance().Get<CustomerData>(who);
            ASSERT_TRUE(tastes) << who;
            for (const char* side : {"Left", "Right"}) {
                for (const auto& [part, texts] : {std::pair{"Headline", &tastes->headlines}, {"Story", &tastes->storyText}}) {
                    SceneObject* o = game.Find(std::string("Section ") + side + " " + part);
                    ASSERT_NE(o, nullptr);
                    TextLabel* label = o->GetComponent<TextLabel>();
                    for (const char* language : {"en", "de"})
                        for (const std::string& text : texts->In(language)) {
                            label->SetText(text);
                            EXPECT_TRUE(label->layout().fits)
                                << who << ", " << side << " " << part << " (" << language << "): " << text;
                            EXPECT_GE(label->shownFontSize(), least) << who << ": " << text;
                            for (char32_t cp : DecodeUtf8(text))
                                EXPECT_TRUE(Font::Get(label->bold).Has(cp))
                                    << who << ": U+" << std::hex << static_cast<int>(cp) << " in " << text;
                            ++checked;
                        }
                }
            }
        }
        EXPECT_GT(checked, 40);
    }
}

}  // namespace
