// The first day's hints on the real scenes: shown one at a time in the day's order while a scripted
// player does each step, never taking a touch but "Skip the hints", ended for good by the skip or by
// the first day's end, and kept over a restart (a damaged preferences file keeps the default).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Game.h"
#include "app/TempFolder.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextSize.h"
#include "game/forging/ForgingV2.h"
#include "game/hints/FirstDayHints.h"
#include "game/inventory/InventorySystem.h"
#include "game/HintProgress.h"
#include "game/presentation/LocaleSelector.h"
#include "game/presentation/LocalText.h"
#include "game/shop/ShopManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGerman = 0, kEnglish = 1;  // the order of assets/localization/languages.json

std::string ReadScript(const char* name) {
    std::ifstream in(std::string(SMITHY_SOURCE_DIR) + "/tests/scripts/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A data folder of the test's own, removed at the end, for runs that share it.
struct DataFolder {
    fs::path dir;
    TempFolder removeAfter;
    explicit DataFolder(const std::string& name)
        : dir(fs::temp_directory_path() / ("smithy-hints-" + name + "-" + std::to_string(::getpid()))),
          removeAfter((fs::remove_all(dir), fs::create_directories(dir), dir.string())) {}
    nlohmann::json Preferences() const {
        std::ifstream in(dir / "preferences.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
};

// The hint on screen now: its text key, or "" when none shows.
std::string ShownHint(Game& game) {
    const FirstDayHints* hints = game.FindComponent<FirstDayHints>();
    if (!hints || !hints->layer || !hints->layer->activeInHierarchy()) return "";
    return hints->shownKey;
}

// What the screen dump says of the hint's pieces: every one of them but the skip control lets
// touches through, and the note reads the text of its key.
void ExpectPointsWithoutBlocking(Game& game, const std::string& key) {
    int pieces = 0;
    for (const auto& e : game.Ui()) {
        const std::string path = e.value("path", "");
        if (path.find("First Day Hints/") == std::string::npos) continue;
        ++pieces;
        const std::string name = e.value("name", "");
        const bool skip = name == "Skip Hints Button";
        EXPECT_EQ(e.value("takesHits", false), skip) << key << ": " << path;
        if (name == "Hint Text") {
            EXPECT_EQ(e.value("text", ""), LocalText(key)) << key;
        }
    }
    EXPECT_GE(pieces, 5) << key << ": the glow, the arrow, the note, its text and the skip control";
}

// The first tap of a new game sets the welcome note aside; the first hint waits for it.
void SetWelcomeAside(Game& game) {
    game.Frames(5);
    EXPECT_EQ(ShownHint(game), "") << "the welcome note comes first";
    game.TapText("Let's go!");
    game.Frames(3);
}

TEST(FirstDayHints, AScriptedFirstDayShowsEveryHintInTheDaysOrderAndNoneOnTheSecondDay) {
    Game game = Game::Headless({.seed = 7});
    ASSERT_EQ(game.Load("ShopScene"), "");
    ShopManager::instance->robberyChance = 1;
    ASSERT_EQ(game.PlayScript(ReadScript("first-day-hints.txt")), "");

    std::vector<std::string> shown;
    std::vector<std::string> scenes;
    for (int frame = 0; frame < 124 * 60; ++frame) {
        game.Frame();
        const std::string key = ShownHint(game);
        if (key.empty() || (!shown.empty() && shown.back() == key)) continue;
        shown.push_back(key);
        scenes.push_back(game.engine().sceneName());
        ExpectPointsWithoutBlocking(game, key);
    }
    const std::vector<std::string> expected = {
        "hints.pick",  "hints.materials", "hints.buy",  "hints.yes",  "hints.strike", "hints.grind",
        "hints.inventory", "hints.slot", "hints.place", "hints.hand", "hints.price",
    };
    EXPECT_EQ(shown, expected);
    const std::vector<std::string> where = {"ShopScene",    "ShopScene", "ShopScene", "ShopScene",
                                            "ForgingScene", "SharpeningV2", "ShopScene", "ShopScene",
                                            "ShopScene",    "ShopScene", "ShopScene"};
    EXPECT_EQ(scenes, where);

    // The day was played to its end: the second day's shop shows none, and never will again.
    EXPECT_EQ(game.engine().sceneName(), "ShopScene");
    EXPECT_EQ(ShopManager::instance->day, 2);
    EXPECT_EQ(ShopManager::instance->itemsSoldCount, 1);
    EXPECT_EQ(ShownHint(game), "");
    EXPECT_TRUE(HintProgress::Over());
}

// A new game's shop with its first hint up, in a data folder of the test's.
Game FirstDayShop(const DataFolder& data) {
    Game game = Game::Headless({.seed = 1, .dataDir = data.dir.string()});
    EXPECT_EQ(game.Load("ShopScene"), "");
    SetWelcomeAside(game);
    EXPECT_EQ(ShownHint(game), "hints.pick");
    return game;
}

// Over for good: written down, and after a restart a new game's first day shows none.
void ExpectNoneAfterARestart(const DataFolder& data) {
    EXPECT_EQ(data.Preferences().value("HintsDone", 0), 1);
    Game again = Game::Headless({.seed = 1, .dataDir = data.dir.string()});
    ASSERT_EQ(again.Load("ShopScene"), "");
    again.Frames(10);
    EXPECT_EQ(ShopManager::instance->day, 1);
    EXPECT_EQ(ShownHint(again), "");
}

// The glow, arrow and note are placed anew each frame: the control moving, the layer moving, the
// control going and coming back are all followed in the frame they happen.
TEST(FirstDayHints, ThePiecesFollowTheirControlEveryFrame) {
    DataFolder data("follow");
    Game game = FirstDayShop(data);
    FirstDayHints* hints = game.FindComponent<FirstDayHints>();
    ASSERT_TRUE(hints && hints->glow && hints->layer);
    SceneObject* control = game.engine().FindByName(hints->target);
    ASSERT_NE(control, nullptr) << hints->target;
    RectTransform* controlRect = RectTransform::Of(*control);
    RectTransform* layerRect = RectTransform::Of(*hints->layer);
    const RectTransform* glowRect = RectTransform::Of(hints->glow->gameObject());
    ASSERT_TRUE(controlRect && layerRect && glowRect);
    // The control breathes about its centre after the hints have placed the glow, so the two
    // share a centre rather than a size.
    auto expectGlowAround = [&](const char* when) {
        const Vec2 c = controlRect->ReferenceRect().Center(), g = glowRect->ReferenceRect().Center();
        EXPECT_NEAR(g.x, c.x, 1e-2f) << when;
        EXPECT_NEAR(g.y, c.y, 1e-2f) << when;
    };
    expectGlowAround("at first");
    const std::string pointedAt = hints->target;

    for (const Vec2 step : {Vec2{37, -21}, Vec2{-90, 45}, Vec2{0, 3}}) {
        controlRect->anchoredPosition = controlRect->anchoredPosition + step;
        game.Frame();
        expectGlowAround("after the control moved");
    }
    layerRect->anchoredPosition = layerRect->anchoredPosition + Vec2{11, -7};
    game.Frame();
    expectGlowAround("after the layer moved");

    control->SetActive(false);
    game.Frame();
    EXPECT_TRUE(ShownHint(game).empty() || hints->target != pointedAt) << "a hidden control is not pointed at";
    control->SetActive(true);
    game.Frame();
    EXPECT_EQ(ShownHint(game), "hints.pick");
    EXPECT_EQ(hints->target, pointedAt);
    expectGlowAround("after the control came back");

    // A covering panel shown again takes the hint away in that frame, and gone gives it back.
    SceneObject* welcome = game.engine().FindByName("Welcome Panel");
    ASSERT_NE(welcome, nullptr);
    for (int round = 0; round < 2; ++round) {
        welcome->SetActive(true);
        game.Frame();
        EXPECT_EQ(ShownHint(game), "") << round;
        welcome->SetActive(false);
        game.Frame();
        EXPECT_EQ(ShownHint(game), "hints.pick") << round;
    }
}

// The buying step's first target (the Buy button of the closed materials menu) is off the layer;
// the second, measured against the layer found for the first, is the one pointed at, and follows
// the layer as it moves.
TEST(FirstDayHints, ALaterTargetIsHeldAgainstTheLayerAsItIsNow) {
    DataFolder data("later");
    Game game = FirstDayShop(data);
    game.TapText("Sword");
    game.Frames(3);
    ASSERT_EQ(ShownHint(game), "hints.materials");
    FirstDayHints* hints = game.FindComponent<FirstDayHints>();
    ASSERT_TRUE(hints && hints->glow && hints->layer);
    ASSERT_EQ(hints->target, "Materials Button");
    const RectTransform* controlRect = RectTransform::Of(*game.engine().FindByName(hints->target));
    RectTransform* layerRect = RectTransform::Of(*hints->layer);
    const RectTransform* glowRect = RectTransform::Of(hints->glow->gameObject());
    ASSERT_TRUE(controlRect && layerRect && glowRect);
    for (const Vec2 step : {Vec2{23, -9}, Vec2{-61, 30}}) {
        layerRect->anchoredPosition = layerRect->anchoredPosition + step;
        game.Frame();
        EXPECT_EQ(ShownHint(game), "hints.materials");
        const Vec2 c = controlRect->ReferenceRect().Center(), g = glowRect->ReferenceRect().Center();
        EXPECT_NEAR(g.x, c.x, 1e-2f) << step.x;
        EXPECT_NEAR(g.y, c.y, 1e-2f) << step.x;
    }
}

TEST(FirstDayHints, SkipEndsThemAllInEveryScene) {
    DataFolder data("skip");
    {
        Game game = FirstDayShop(data);
        game.TapText("Skip the hints");
        game.Frames(3);
        EXPECT_EQ(ShownHint(game), "");
        // The player goes on: no hint for the kind, the forge or anywhere after.
        game.TapText("Sword");
        game.Frames(5);
        EXPECT_EQ(ShownHint(game), "");
        for (const char* scene : {"ForgingScene", "SharpeningV2", "ShopScene"}) {
            ASSERT_EQ(game.Load(scene), "");
            game.Frames(10);
            EXPECT_EQ(ShownHint(game), "") << scene;
        }
    }
    ExpectNoneAfterARestart(data);
}

TEST(FirstDayHints, OnceTheFirstDayIsOverTheyNeverComeBack) {
    DataFolder data("second-day");
    {
        Game game = FirstDayShop(data);
        ShopManager::instance->AdvanceDay(8);  // the paper ended the first day
        ASSERT_EQ(game.Load("ShopScene"), "");
        game.Frames(10);
        EXPECT_EQ(ShownHint(game), "");
    }
    ExpectNoneAfterARestart(data);
}

TEST(FirstDayHints, ARestartOnTheFirstDayGoesOnFromTheStepReached) {
    DataFolder data("restart");
    {
        Game game = Game::Headless({.seed = 1, .dataDir = data.dir.string()});
        ASSERT_EQ(game.Load("ShopScene"), "");
        SetWelcomeAside(game);
        game.TapText("Sword");
        game.Frames(3);
        ASSERT_EQ(ShownHint(game), "hints.materials");
    }
    EXPECT_EQ(data.Preferences().value("HintStep", -1), 1);
    Game again = Game::Headless({.seed = 1, .dataDir = data.dir.string()});
    ASSERT_EQ(again.Load("ShopScene"), "");
    again.Frames(10);
    // The fresh ledger has forgotten the kind: picking it again comes first, then straight on to
    // the materials (the progress was kept).
    EXPECT_EQ(ShownHint(again), "hints.pick");
    again.TapText("Sword");
    again.Frames(3);
    EXPECT_EQ(ShownHint(again), "hints.materials");
    EXPECT_EQ(HintProgress::Step(), 1);
}

// "Yes" needs the kind's materials in stock: sold back, the hint goes back to buying them.
TEST(FirstDayHints, SellingTheStockBackReturnsFromYesToBuying) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("ShopScene"), "");
    SetWelcomeAside(game);
    ASSERT_EQ(game.PlayScript("0.1 tap-text Sword\n0.4 tap-text Materials\n1.2 tap-text Buy Steel\n"
                              "1.5 tap-text Buy Steel\n1.8 tap-text Buy Leather\n"),
              "");
    game.Advance(2.2);
    EXPECT_EQ(ShownHint(game), "hints.yes");
    game.TapText("Sell back");
    game.Frames(3);
    EXPECT_EQ(ShownHint(game), "hints.buy");
    EXPECT_EQ(game.FindComponent<FirstDayHints>()->target, "Steel Buy Button");
}

// The colour-zone forge teaches its own green, once its start panel is out of the way; a strike
// on green is the step done.
TEST(FirstDayHints, TheZoneForgeTeachesItsGreenOnceStarted) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("ShopScene"), "");
    SetWelcomeAside(game);
    HintProgress::Reach(static_cast<int>(FirstDayStep::StrikeOnGreen));  // "Yes" was pressed
    ASSERT_EQ(game.Load("ZoneForgingScene"), "");
    game.Advance(1.5);  // the fire heats, then "Start" comes
    EXPECT_EQ(ShownHint(game), "") << "the start panel covers the forge";
    game.TapText("Start");
    game.Frames(3);
    ASSERT_EQ(ShownHint(game), "hints.strike.zones");
    ExpectPointsWithoutBlocking(game, "hints.strike.zones");
    const ForgingV2* forge = game.FindComponent<ForgingV2>();
    ASSERT_NE(forge, nullptr);
    game.Tap({960, 700});
    ForgingV2::inGreen = true;  // the pointer on green as the finger comes down
    game.Frames(3);
    EXPECT_EQ(forge->perfect, 1);
    EXPECT_EQ(ShownHint(game), "");
    EXPECT_EQ(HintProgress::Step(), static_cast<int>(FirstDayStep::BladeOnStone));
}

// A shield skips the grindstone: back in the shop the hints go on at the item in the inventory.
TEST(FirstDayHints, AfterAForgeWithoutAGrindstoneTheShopGoesOnAtTheInventory) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("ShopScene"), "");
    SetWelcomeAside(game);
    HintProgress::Reach(static_cast<int>(FirstDayStep::StrikeOnGreen));
    InventorySystem::instance->SelectItem(ContentLibrary::Instance().Get<ItemData>("Shield"));
    InventorySystem::instance->itemScore = 900;
    InventorySystem::instance->FinishCrafting();
    ASSERT_EQ(InventorySystem::instance->GetItemCount(), 1);
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frames(5);
    EXPECT_EQ(ShownHint(game), "hints.inventory");
    EXPECT_EQ(HintProgress::Step(), static_cast<int>(FirstDayStep::PlaceOnCounter));
    game.TapText("Inventory");
    game.Frames(3);
    EXPECT_EQ(ShownHint(game), "hints.slot");
}

// "New game" on the first day teaches the day again from its first step; once the hints are over,
// a new game leaves them over.
TEST(FirstDayHints, ANewGameStartsThemAfreshUnlessTheyAreOver) {
    Game game = Game::Headless({.seed = 1});
    HintProgress::Reach(5);
    HintProgress::Restart();
    EXPECT_EQ(HintProgress::Step(), 0);
    EXPECT_FALSE(HintProgress::Over());
    HintProgress::Reach(2);
    HintProgress::End();
    HintProgress::Restart();
    EXPECT_TRUE(HintProgress::Over());
}

// A damaged preferences file is set aside and the hints keep their default: shown on the first
// day. So is a value of the wrong kind.
TEST(FirstDayHints, ADamagedPreferencesFileKeepsTheDefault) {
    const char* files[] = {"{\"HintsDone\": 1, \"PopupSh", "{\"HintsDone\": \"yes\", \"PopupShown\": 1}",
                           "{\"HintStep\": 99999999999, \"PopupShown\": 1}"};
    int n = 0;
    for (const char* text : files) {
        SCOPED_TRACE(text);
        DataFolder data("damaged-" + std::to_string(n++));
        std::ofstream(data.dir / "preferences.json") << text;
        Game game = Game::Headless({.seed = 1, .dataDir = data.dir.string()});
        ASSERT_EQ(game.Load("ShopScene"), "");
        game.Frames(5);
        if (game.Find("Welcome Panel")->activeSelf()) game.TapText("Let's go!");
        game.Frames(5);
        EXPECT_EQ(ShownHint(game), "hints.pick");
    }
}

// Practice and scenes started on their own (no day in progress) show none.
TEST(FirstDayHints, PracticeShowsNone) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("ShopScene"), "");
    SetWelcomeAside(game);
    ASSERT_EQ(ShownHint(game), "hints.pick");
    for (const char* scene : {"PracticeBar", "PracticeZones", "PracticeGrindstone"}) {
        ASSERT_EQ(game.Load(scene), "");
        game.Frames(10);
        EXPECT_EQ(ShownHint(game), "") << scene;
    }
}

// Every hint reads in both languages and fits its note; the shop's invitation to pick a kind is in
// the player's language too, and gives way to the kind's needs once one is picked.
TEST(FirstDayHints, EveryHintFitsItsNoteInEnglishAndGerman) {
    const char* keys[] = {"hints.pick",     "hints.materials", "hints.buy",  "hints.yes",   "hints.strike",
                          "hints.strike.zones", "hints.grind", "hints.inventory", "hints.slot", "hints.place",
                          "hints.hand",     "hints.price"};
    for (const int language : {kEnglish, kGerman}) {
        SCOPED_TRACE(language == kGerman ? "German" : "English");
        Game game = Game::Headless({.seed = 1});
        Services::Preferences().SetInt("SelectedLocaleID", language);
        ASSERT_EQ(game.Load("ShopScene"), "");
        for (int i = 0; i < 20; ++i) {
            game.Frame();
            const LocaleSelector* s = game.FindComponent<LocaleSelector>();
            if (Services::Localization().initialized() && s && !s->changing()) break;
        }
        game.Frames(2);
        ASSERT_EQ(Services::Localization().selectedIndex(), language);
        FirstDayHints* hints = game.FindComponent<FirstDayHints>();
        ASSERT_TRUE(hints && hints->noteText);
        // At the player's text size and with larger text: the note grows until the text fits at
        // its size (at least 12 CSS px on a small phone, 16 with larger text), the skip label too.
        TextLabel& text = *hints->noteText;
        const TextLabel& skipLabel = *game.Find("Skip Hints Label")->GetComponent<TextLabel>();
        for (const bool larger : {false, true}) {
            SCOPED_TRACE(larger ? "larger text" : "normal text");
            TextSize::SetLarger(larger);
            const float least = larger ? 48.8f : 37.0f;
            for (const char* key : keys) {
                const std::string shown = LocalText(key);
                EXPECT_NE(shown, key) << "no text for " << key;
                text.SetText(shown);
                hints->FitNote();
                EXPECT_TRUE(text.layout().fits) << key << ": '" << shown << "'";
                EXPECT_GE(text.shownFontSize(), least) << key << ": '" << shown << "'";
            }
            EXPECT_TRUE(skipLabel.layout().fits);
            EXPECT_GE(skipLabel.shownFontSize(), least) << "'" << skipLabel.GetText() << "'";
        }
        TextSize::SetLarger(false);
        game.TapObject("Welcome Button");
        game.Frames(3);
        ASSERT_EQ(ShownHint(game), "hints.pick");
        EXPECT_EQ(hints->noteText->GetText(), LocalText("hints.pick"));
        const TextLabel* skip = game.Find("Skip Hints Label")->GetComponent<TextLabel>();
        EXPECT_EQ(skip->GetText(), language == kGerman ? "Tipps überspringen" : "Skip the hints");
        EXPECT_TRUE(skip->layout().fits);

        TextLabel* needs = game.Find("Materials Needed")->GetComponent<TextLabel>();
        EXPECT_EQ(needs->GetText(), language == kGerman ? "Was schmiedest du?" : "Pick an item to forge");
        EXPECT_TRUE(needs->layout().fits);
        game.TapText(language == kGerman ? "Schwert" : "Sword");
        game.Frames(2);
        const std::string picked = needs->GetText();
        EXPECT_NE(picked.find(language == kGerman ? "Stahl x2" : "Steel x2"), std::string::npos) << picked;
        Services::Localization().Select(language == kGerman ? kEnglish : kGerman);
        game.Frames(3);
        EXPECT_EQ(needs->GetText(), picked) << "a change of language keeps the kind's needs";
    }
}

}  // namespace
