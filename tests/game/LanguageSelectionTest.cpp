// Choosing the game's language: the stored position applied at start, a position outside the
// list falling back to English, presses while a change is under way, the language buttons, a
// damaged preferences file at start, and every text of the new scenes in both string tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/Game.h"
#include "app/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/services/LocalLocalization.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLayout.h"
#include "game/presentation/LocaleSelector.h"
#include "GameTestHelpers.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGerman = 0, kEnglish = 1;  // the order of assets/localization/languages.json

// Runs frames until the texts are loaded and the selector has finished its change, giving up after
// 20. Reaching that limit is not reported here; the caller's own checks fail instead. In a scene
// without a LocaleSelector the loop runs to the limit.
void SettleLanguage(Game& game) {
    for (int i = 0; i < 20; ++i) {
        game.Frame();
        // Looked up again on each pass, because the selector may not exist yet in the first frames
        // of a scene.
        LocaleSelector* s = game.FindComponent<LocaleSelector>();
        if (Services::Localization().initialized() && s && !s->changing()) break;
    }
    // One more frame, so that labels can take up the new language before a test reads them.
    game.Frame();
}

// Every text the screen dump lists, at any depth.
void CollectShownTexts(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // A string under "text" is collected and the walk stops there. If "text" holds an
            // object or a list, the walk goes on inside it like anywhere else.
            if (it.key() == "text" && it.value().is_string()) out.push_back(it.value().get<std::string>());
            else CollectShownTexts(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) CollectShownTexts(e, out);
    }
}

// Returns a marker text when the object or its label is missing, so a failed comparison shows
// which name was not found instead of crashing the test.
std::string Label(Game& game, const std::string& object) {
    SceneObject* o = game.Find(object);
    TextLabel* l = o ? o->GetComponent<TextLabel>() : nullptr;
    return l ? l->GetText() : "(no label '" + object + "')";
}

// One start of the game: what the preferences hold beforehand, which language must be in use
// afterwards, and whether a warning is due. An empty stored means that no preference is written at
// all, which is not the same as storing position 0.
struct StoredRow {
    const char* name;
    std::optional<int> stored;
    int selected;
    bool warned;
};

TEST(LanguageSelection, TheStoredPositionIsAppliedAtStartAndAStrayOneMeansEnglish) {
    const StoredRow rows[] = {
        {"nothing stored yet", std::nullopt, kEnglish, false},
        {"German chosen before", kGerman, kGerman, false},
        {"English chosen before", kEnglish, kEnglish, false},
        {"past the end of the list", 7, kEnglish, true},
        {"negative", -1, kEnglish, true},
    };
    for (const StoredRow& r : rows) {
        SCOPED_TRACE(r.name);
        Game game = Game::Headless({.seed = 1});
        // Written before the scene is loaded, because the selector reads the stored position when
        // it starts.
        if (r.stored) {
            Services::Preferences().SetInt("SelectedLocaleID", *r.stored);
            ASSERT_EQ(Services::Preferences().Save(), "");
        }
        Log::Clear();
        ASSERT_EQ(game.Load("PracticeRoom"), "");
        SettleLanguage(game);
        EXPECT_EQ(Services::Localization().selectedIndex(), r.selected);
        // The position in use is also written back: a stray 7 or -1 becomes 1, and so does a
        // missing entry. The default of -99 matches no row, so a value that was not stored fails
        // the check.
        EXPECT_EQ(Services::Preferences().GetInt("SelectedLocaleID", -99), r.selected);
        EXPECT_EQ(LogHas(LogLevel::Warning, "LocaleSelector: no language at position"), r.warned);
        EXPECT_EQ(Label(game, "Title"), r.selected == kGerman ? "Üben" : "Practice");
    }
}

TEST(LanguageSelection, AChoiceIsBroughtBackAfterARestart) {
    const fs::path dir = fs::temp_directory_path() / ("smithy-locale-" + std::to_string(::getpid()));
    fs::remove_all(dir);  // a folder left by an earlier run under the same process id
    fs::create_directories(dir);
    // Declared before the games and so destroyed after them, even when an ASSERT leaves the test
    // early: the folder must outlast the game that uses it.
    const TempFolder removeAfter(dir.string());
    {
        // The inner block ends the first game completely before the second one opens the same
        // folder, as a restart would.
        Game game = Game::Headless({.seed = 1, .dataDir = dir.string()});
        ASSERT_EQ(game.Load("PracticeRoom"), "");
        SettleLanguage(game);
        game.FindComponent<LocaleSelector>()->ChangeLocale(kGerman);
        SettleLanguage(game);
        ASSERT_EQ(Services::Localization().selectedIndex(), kGerman);
    }
    Game game = Game::Headless({.seed = 1, .dataDir = dir.string()});
    // A different scene from the one where the language was chosen, so the choice has to come from
    // the stored preferences and not from anything the first scene kept.
    ASSERT_EQ(game.Load("ZoneForgingScene"), "");
    SettleLanguage(game);
    EXPECT_EQ(Services::Localization().selectedIndex(), kGerman);
    EXPECT_EQ(Label(game, "Start Title"), "Schmieden nach Farben");
}

TEST(LanguageSelection, PressesWhileAChangeWaitsForTheTextsAreDropped) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("PracticeRoom"), "");
    SettleLanguage(game);
    LocaleSelector* selector = game.FindComponent<LocaleSelector>();
    ASSERT_NE(selector, nullptr);
    // The texts load again (slowly, in a later frame); two buttons are pressed in a hurry.
    Services::ReplaceLocalization(std::make_unique<LocalLocalization>());
    // The new service has not loaded its texts yet, so this change has to wait and changing()
    // stays true. The next call arrives during the wait and is dropped, not queued: the first
    // press wins, and German is what ends up both selected and stored.
    selector->ChangeLocale(kGerman);
    EXPECT_TRUE(selector->changing());
    selector->ChangeLocale(kEnglish);
    SettleLanguage(game);
    EXPECT_EQ(Services::Localization().selectedIndex(), kGerman);
    EXPECT_EQ(Services::Preferences().GetInt("SelectedLocaleID", -99), kGerman);
}

TEST(LanguageSelection, TheButtonsNameEachLanguageInItselfAndSwitchTheTexts) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("PracticeRoom"), "");
    std::string why;
    SceneObject* canvas = game.Find("Room Canvas");
    ASSERT_NE(canvas, nullptr);
    // The buttons are placed under the room's canvas at run time. If that fails, why holds the
    // reason and is printed with the failure.
    ASSERT_NE(game.engine().InstantiatePrefab("prefabs/LanguageButtons", &canvas->transform(), &why), nullptr) << why;
    SettleLanguage(game);
    ASSERT_NE(game.Find("Deutsch Button"), nullptr);
    ASSERT_NE(game.Find("English Button"), nullptr);
    // Uses the found object without a null check, which is why the two ASSERT lines above have to
    // come first.
    auto pressable = [&](const char* name) { return game.Find(name)->GetComponent<Button>()->interactable; };
    EXPECT_TRUE(pressable("Deutsch Button"));
    EXPECT_FALSE(pressable("English Button")) << "the language in use is the one that cannot be pressed";
    // Each button is labelled in its own language, so "Deutsch" and "English" can be tapped by the
    // same text whichever language is in use.
    game.TapText("Deutsch");
    SettleLanguage(game);
    EXPECT_EQ(Services::Localization().selectedIndex(), kGerman);
    EXPECT_FALSE(pressable("Deutsch Button"));
    EXPECT_TRUE(pressable("English Button"));
    EXPECT_EQ(Label(game, "Title"), "Üben");
    EXPECT_EQ(Services::Preferences().GetInt("SelectedLocaleID", -99), kGerman);
    game.TapText("English");
    SettleLanguage(game);
    EXPECT_EQ(Label(game, "Title"), "Practice");
}

TEST(LanguageSelection, ADamagedPreferencesFileIsReportedAndKeptAsideAtStart) {
    const fs::path dir = fs::temp_directory_path() / ("smithy-badprefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);  // a folder left by an earlier run under the same process id
    fs::create_directories(dir);
    const TempFolder removeAfter(dir.string());
    // Breaks off after the second key, so the file cannot be parsed. The position 0 it still shows
    // would mean German; ending up in English below proves that nothing was taken from the
    // readable part.
    std::ofstream(dir / "preferences.json") << "{\"SelectedLocaleID\": 0, \"PopupShown\": ";
    Game game = Game::Headless({.seed = 1, .dataDir = dir.string()});
    // The game already exists at this point, so the warning expected below has to be logged by the
    // load or by the first frame. A report made earlier would be wiped out here.
    Log::Clear();
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frame();
    EXPECT_TRUE(LogHas(LogLevel::Warning, "preferences.json")) << "reported in the first frame";
    EXPECT_TRUE(fs::exists(dir / "preferences.json.bad"));
    SettleLanguage(game);
    EXPECT_EQ(Services::Localization().selectedIndex(), kEnglish) << "the game goes on with the defaults";
    // A preferences file is there again next to the one set aside, since settling on a language
    // stores its position.
    EXPECT_TRUE(fs::exists(dir / "preferences.json"));
    // The damage counts as a warning, not an error: the player can go on.
    EXPECT_EQ(ErrorCount(), 0);
}

TEST(LanguageSelection, EveryTextOfTheNewScenesIsInBothStringTables) {
    for (int language : {kGerman, kEnglish}) {
        for (const char* scene : {"ZoneForgingScene", "WheelSharpening", "PracticeRoom", "ShopScene", "SharpeningV2",
                                  "PracticeGrindstone"}) {
            SCOPED_TRACE(std::string(scene) + (language == kGerman ? " in German" : " in English"));
            // A new game for each pair of scene and language, twelve in all, so that no text
            // loaded or label filled in one case can hide a gap in another.
            Game game = Game::Headless({.seed = 1});
            Services::Preferences().SetInt("SelectedLocaleID", language);
            Log::Clear();
            ASSERT_EQ(game.Load(scene), "");
            SettleLanguage(game);
            // Further frames give texts that are set a little after the start the chance to be
            // looked up, and so to be reported if missing.
            game.Frames(5);
            for (const auto& e : Log::Entries())
                EXPECT_EQ(e.text.find("Localization: no text"), std::string::npos) << e.text;
        }
    }
}

// A scene and the texts it must show. They are compared whole, not as parts of longer texts, so a
// row has to hold the complete wording of a label.
struct GermanScreenRow {
    const char* scene;
    std::vector<std::string> shown;  // texts that must be on screen in German
};

TEST(LanguageSelection, TheRaidTheNewspaperTheSeasonAndTheShopDayShowGermanTextsThatFit) {
    const std::vector<GermanScreenRow> rows = {
        {"RobberyScene",
         {"Kobolde im Laden!", "Tippe irgendwo, um zu beginnen", "Nach links", "nach rechts wischen", "Leben",
          "Kobold 1 von 5"}},
        {"NewspaperScene", {"Der Hammertoner Bote", "Abendausgabe", "Tag 1", "Tag beenden"}},
        {"SeasonSummary",
         {"Die Saison ist vorbei", "Abgewehrte Überfälle", "0 Gold", "keiner", "Neue Saison", "Hauptmenü"}},
        {"ShopScene", {"Tag 1"}},
    };
    for (const GermanScreenRow& r : rows) {
        SCOPED_TRACE(r.scene);
        Game game = Game::Headless({.seed = 1});
        // Set before the first load, so that the shop and the scene after it both start in German.
        Services::Preferences().SetInt("SelectedLocaleID", kGerman);
        // The newspaper and the summary read the day from the shop's ledger.
        ASSERT_EQ(game.Load("ShopScene"), "");
        SettleLanguage(game);
        // Messages from the shop's own loading are dropped; the check for missing texts concerns
        // the scene of this row.
        Log::Clear();
        ASSERT_EQ(game.Load(r.scene), "");
        SettleLanguage(game);
        game.Frames(5);
        ASSERT_EQ(Services::Localization().selectedIndex(), kGerman);
        for (const auto& e : Log::Entries())
            EXPECT_EQ(e.text.find("Localization: no text"), std::string::npos) << e.text;
        std::vector<std::string> shown;
        // Read before the hidden objects are switched on, so these texts are on screen without
        // help from the test.
        CollectShownTexts(game.Ui(), shown);
        for (const std::string& text : r.shown)
            EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << "'" << text << "' is not on screen";
        // Hidden screens too (the raid's win and lose panels): shown, their labels take their texts.
        std::vector<SceneObject*> hidden;
        // Collected first and switched on after the walk, so that whatever an activation sets off
        // does not happen while the objects are being visited. It asks for the object's own flag:
        // a child of a hidden panel that is switched on itself appears together with its parent.
        game.engine().ForEachObject([&](SceneObject& o) {
            if (!o.activeSelf()) hidden.push_back(&o);
        });
        for (SceneObject* o : hidden) o->SetActive(true);
        if (std::string(r.scene) == "RobberyScene") {
            // No frame has run since the panel was switched on, so the label must take its German
            // text on activation.
            EXPECT_EQ(Label(game, "Lose Screen Title"), "Die Kobolde entkamen!");
        }
        game.engine().ForEachObject([&](SceneObject& o) {
            const TextLabel* label = o.GetComponent<TextLabel>();
            // Objects without a label, and labels still without text, have nothing to measure. The
            // rest are checked even if the switching on above is what revealed them.
            if (!label || label->GetText().empty()) return;
            EXPECT_TRUE(label->layout().fits) << o.name << ": '" << label->GetText() << "' does not fit its box";
        });
    }
}

}  // namespace
