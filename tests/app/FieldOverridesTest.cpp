// --set CLASS.FIELD=VALUE: its form, what it sets, and every file of the shared JSON test suite
// handed to it as a value: set or refused with a reason, never a crash or a hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/FieldOverrides.h"
#include "app/Game.h"
#include "game/shop/ShopManager.h"

namespace {

namespace fs = std::filesystem;

TEST(FieldOverrides, TheFormIsClassDotFieldEqualsValue) {
    struct Case {
        const char* text;
        bool ok;
        const char* className;
        const char* field;
        const char* value;
    };
    // The first "=" ends the field, so "A.b=x=y" has the value "x=y". The dot must come before it:
    // in "A=1.5" the only dot belongs to the value, and the text is refused. The value may be
    // empty, the class and the field may not.
    const Case cases[] = {{"ShopManager.robberyChance=1", true, "ShopManager", "robberyChance", "1"},
                          {"A.b=", true, "A", "b", ""},
                          {"A.b=x=y", true, "A", "b", "x=y"},
                          {"ShopManager.robberyChance", false, "", "", ""},
                          {".b=1", false, "", "", ""},
                          {"A.=1", false, "", "", ""},
                          {"A=1.5", false, "", "", ""},
                          {"", false, "", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FieldOverride f;
        // An empty result means success. The parts of a refused text are not looked at.
        EXPECT_EQ(ParseFieldOverride(c.text, f).empty(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(f.className, c.className);
        EXPECT_EQ(f.field, c.field);
        EXPECT_EQ(f.value, c.value);
    }
}

TEST(FieldOverrides, SetsTheSettingOfTheLiveComponentAndRefusesTheRest) {
    Game game = Game::Headless();
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frame();
    EXPECT_EQ(ApplyFieldOverride(game.engine(), {"ShopManager", "robberyChance", "1"}), "");
    EXPECT_EQ(ShopManager::instance->robberyChance, 1.0);
    EXPECT_NE(ApplyFieldOverride(game.engine(), {"ShopManager", "money", "500"}), "") << "state is not a setting";
    // The refused override must also leave the money as the shop started with it.
    EXPECT_EQ(ShopManager::instance->money, 30);
    // A valid JSON string, but the field holds a number.
    EXPECT_NE(ApplyFieldOverride(game.engine(), {"ShopManager", "robberyChance", "\"often\""}), "");
    EXPECT_NE(ApplyFieldOverride(game.engine(), {"NoSuchClass", "x", "1"}), "");
    // Refused because no such component is live in this scene.
    EXPECT_NE(ApplyFieldOverride(game.engine(), {"InputSequenceManager", "numEnemies", "3"}), "") << "none in the shop";
}

TEST(FieldOverrides, EveryFileOfTheJsonSuiteIsSetOrRefused) {
    Game game = Game::Headless();
    ASSERT_EQ(game.Load("ShopScene"), "");
    game.Frame();
    const fs::path suite = SMITHY_SOURCE_DIR "/tests/fixtures/json-suite";
    int files = 0, set = 0;
    for (const auto& entry : fs::directory_iterator(suite)) {
        if (entry.path().extension() != ".json") continue;
        // Opened as binary so that the bytes arrive unchanged.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        ++files;
        for (const char* field : {"robberyChance", "specialCust", "materialsNames"}) {
            const std::string why = ApplyFieldOverride(game.engine(), {"ShopManager", field, ss.str()});
            // Either outcome is fine, but a refusal must name the class it was meant for.
            if (why.empty()) ++set;
            else EXPECT_NE(why.find("ShopManager"), std::string::npos) << entry.path() << ": " << why;
        }
        // A file holding a plain number may have changed this, so it is put back before the next
        // file.
        ShopManager::instance->robberyChance = 0.35;
    }
    // Too few files would mean the suite had gone missing and the loop proved little; the count
    // below shows that not everything was refused.
    EXPECT_GE(files, 300);
    EXPECT_GT(set, 0);
}

}  // namespace
