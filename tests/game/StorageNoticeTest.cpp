// A storage that refuses to keep the game (full or not allowed): the save from before stays as it
// was, and the player is told once a run, in the language chosen, not at every save.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Game.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/StorageNotice.h"
#include "game/shop/ShopManager.h"

namespace {
// The seam is process-wide: every test leaves the storage taking writes again.
struct RefusingStorage {
    explicit RefusingStorage(const std::string& why) { DataFolder::SetRefusal(why); }
    ~RefusingStorage() { DataFolder::SetRefusal(""); }
};

std::string SaveFileText() {
    std::stringstream s;
    s << std::ifstream(SaveSystem::SavePath()).rdbuf();
    return s.str();
}

Game ShopGame() {
    Game game = Game::Headless({.seed = 1});
    EXPECT_EQ(game.Load("ShopScene"), "");
    game.Frames(3);
    return game;
}

bool NoticeShown(Game& game) {
    SceneObject* panel = game.Find("Storage Notice Panel");
    return panel && panel->activeInHierarchy();
}

std::string NoticeText(Game& game) {
    return game.Find("Storage Notice Text")->GetComponent<TextLabel>()->GetText();
}

void SaveFromThePauseMenu(Game& game) {
    game.TapObject("Pause Button");
    game.Frames(2);
    game.TapText(Services::Localization().Get("pause.save"));
    game.Frames(2);
    game.TapText(Services::Localization().Get("resume"));
    game.Frames(2);
}
}  // namespace

TEST(StorageNotice, ARefusedSaveKeepsTheOldSaveAndSaysSoOnceInTheChosenLanguage) {
    const struct {
        const char* language;
        const char* startsWith;
    } cases[] = {{"en", "The game could not be stored"}, {"de", "Das Spiel konnte nicht gespeichert werden"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Game game = ShopGame();
        ASSERT_TRUE(Services::Localization().Select(c.language));
        ASSERT_FALSE(NoticeShown(game)) << "nothing to tell before a refusal";

        SaveFromThePauseMenu(game);
        ASSERT_TRUE(GameManager::Instance->lastSaveWorked());
        const std::string before = SaveFileText();
        ASSERT_FALSE(before.empty());

        RefusingStorage full("the storage is full");
        ShopManager::instance->UpdateMoney(40);
        SaveFromThePauseMenu(game);
        EXPECT_FALSE(GameManager::Instance->lastSaveWorked());
        EXPECT_EQ(SaveFileText(), before) << "the old save is kept whole";
        EXPECT_FALSE(std::filesystem::exists(SaveSystem::SavePath() + ".tmp"));
        EXPECT_TRUE(NoticeShown(game));
        EXPECT_EQ(NoticeText(game).rfind(c.startsWith, 0), 0u) << NoticeText(game);
        EXPECT_TRUE(game.Find("Storage Notice Text")->GetComponent<TextLabel>()->layout().fits) << "fits its box";
        // It shows over the game for a while, paused or not, and goes.
        game.Advance(StorageNotice::instance->seconds + 0.5);
        EXPECT_FALSE(NoticeShown(game));

        // Later refusals in the same run, at the day's end or from the menu, say nothing more.
        ShopManager::instance->UpdateMoney(5);
        GameManager::Instance->SaveAtDayEnd();
        SaveFromThePauseMenu(game);
        game.Frames(2);
        EXPECT_FALSE(NoticeShown(game));
        EXPECT_EQ(SaveFileText(), before);
    }
}

TEST(StorageNotice, ARefusalTheBrowserReportsAfterTheWriteIsToldOnceAcrossScenes) {
    Game game = ShopGame();
    // A page's storage answers after the file was written in memory: the platform reports it.
    DataFolder::Refused("QuotaExceededError");
    game.Frame();
    EXPECT_TRUE(NoticeShown(game));
    game.Advance(StorageNotice::instance->seconds + 0.5);
    ASSERT_FALSE(NoticeShown(game));
    ASSERT_EQ(game.Load("ForgingScene"), "");
    game.Frames(3);
    DataFolder::Refused("QuotaExceededError");
    game.Frame();
    EXPECT_FALSE(NoticeShown(game)) << "once a run, not once a scene";
    EXPECT_TRUE(StorageNotice::instance->told());
}

TEST(StorageNotice, SavesThatWorkShowNothing) {
    Game game = ShopGame();
    for (int i = 0; i < 3; ++i) {
        ShopManager::instance->UpdateMoney(1);
        SaveFromThePauseMenu(game);
        ASSERT_TRUE(GameManager::Instance->lastSaveWorked());
    }
    EXPECT_FALSE(NoticeShown(game));
    EXPECT_FALSE(StorageNotice::instance->told());
    EXPECT_EQ(SaveSystem::LoadGame()->currency, ShopManager::instance->money);
}
