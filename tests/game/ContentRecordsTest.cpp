// The content records: the game's own content, and content errors named with file and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/ContentLibrary.h"
#include "engine/core/Sprite.h"
#include "game/GameClasses.h"
#include "game/content/CharacterData.h"
#include "game/content/CustomerData.h"
#include "game/content/CustomerProfile.h"
#include "game/content/GemData.h"
#include "game/content/ItemData.h"
#include "game/inventory/InventorySystem.h"
#include "tests/game/GameTestHelpers.h"

namespace {

const std::string kFixtures = SMITHY_SOURCE_DIR "/tests/fixtures/content-errors";

// The library pointed at the fixture folder, with no engine around.
struct FixtureLibrary {
    FixtureLibrary() {
        RegisterEngineContent();
        RegisterGameClasses();
        ContentLibrary::Instance().SetRoot(kFixtures);
    }
    ~FixtureLibrary() { ContentLibrary::Instance().Clear(); }
};

bool PictureExists(const std::shared_ptr<const Sprite>& s) {
    std::error_code ec;
    return s && std::filesystem::is_regular_file(s->file, ec);
}

TEST(ContentRecords, GameContentLoadsWithoutErrors) {
    Game game = Game::Headless();
    EXPECT_EQ(ContentLibrary::Instance().LoadEverything(), std::vector<std::string>{});
}

TEST(ContentRecords, ItemKindsAreTheFiveTheForgeKnows) {
    Game game = Game::Headless();
    auto& lib = ContentLibrary::Instance();
    for (const char* id : {"Sword", "Dagger", "Axe", "Shield", "Hammer"}) {
        auto kind = lib.Get<ItemData>(id);
        ASSERT_TRUE(kind) << id;
        EXPECT_EQ(kind->ID, id);
        ASSERT_GE(kind->itemGrades.size(), 2u) << id;
        EXPECT_NE(kind->itemGrades[0], kind->itemGrades[1]) << id;
        EXPECT_FALSE(kind->materials.empty()) << id;
        EXPECT_GE(kind->materialAmount.size(), kind->materials.size()) << id;
        EXPECT_TRUE(PictureExists(kind->fullArt)) << id;
        EXPECT_TRUE(PictureExists(kind->icon)) << id;
        EXPECT_NE(kind->fullArt, kind->icon) << id;
    }
}

TEST(ContentRecords, GemKindsHaveDistinctNamesAffixesAndPictures) {
    Game game = Game::Headless();
    auto gems = ContentLibrary::Instance().All<GemData>();
    ASSERT_GE(gems.size(), 3u);
    std::set<std::string> names;
    for (const auto& gem : gems) {
        EXPECT_TRUE(names.insert(gem->name).second) << gem->name;
        EXPECT_EQ(gem->affixText.rfind("of ", 0), 0u) << gem->affixText;
        EXPECT_TRUE(PictureExists(gem->gemArt)) << gem->name;
        EXPECT_TRUE(PictureExists(gem->backgroundArt)) << gem->name;
    }
    ASSERT_EQ(game.Load("ShopScene"), "");
    EXPECT_EQ(InventorySystem::instance->gemTypes.size(), gems.size()) << "the store counts every gem kind";
}

TEST(ContentRecords, ShopPricesEveryMaterialOfEveryKind) {
    Game game = Game::Headless();
    ASSERT_EQ(game.Load("ShopScene"), "");
    ASSERT_TRUE(ShopManager::instance);
    EXPECT_GE(ShopManager::instance->MaterialsData.size(), 4u);
    for (const auto& kind : ContentLibrary::Instance().All<ItemData>())
        for (const auto& m : kind->materials) EXPECT_TRUE(ShopManager::instance->PriceOf(m)) << kind->ID << " " << m;
    EXPECT_EQ(ErrorCount(), 0);
}

TEST(ContentRecords, GoodFixtureRecordsLoadWithEveryField) {
    FixtureLibrary fixture;
    auto& lib = ContentLibrary::Instance();
    auto rapier = lib.Get<ItemData>("Rapier");
    ASSERT_TRUE(rapier);
    EXPECT_EQ(rapier->model, "prefabs/RapierModel");
    EXPECT_EQ(rapier->materialAmount, std::vector<int32_t>{2});
    auto brom = lib.Get<CharacterData>("Brom");
    ASSERT_TRUE(brom);
    ASSERT_TRUE(brom->customerData);
    ASSERT_EQ(brom->customerData->preferredItems.size(), 1u);
    EXPECT_EQ(brom->customerData->preferredItems[0], rapier) << "records are shared by reference";
    EXPECT_EQ(brom->introText.size(), 2u);
    EXPECT_EQ(brom->returnLoved.at("de").size(), 2u);
    EXPECT_EQ(brom->ReturnLine(0, 2, "de"), "Das Rapier hat mir die Haut gerettet.");
    EXPECT_EQ(brom->ReturnLine(3, 9, "en"), "Off again?") << "past the list, its last line";
    EXPECT_EQ(brom->ReturnLine(2, 2, "fr"), "Nothing yesterday.") << "a language it lacks falls back to English";
    EXPECT_EQ(brom->WelcomeBack("de"), "Schon zurück?");
    auto tom = lib.Get<CustomerProfile>("Old");
    ASSERT_TRUE(tom);
    EXPECT_FLOAT_EQ(tom->stinginess, 0.5f);
    EXPECT_EQ(tom->newsOutcomes, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(tom->anim, "customers/tom");
    EXPECT_TRUE(lib.Get<GemData>("Opal"));
}

TEST(ContentRecords, ErrorsNameTheFileAndTheField) {
    FixtureLibrary fixture;
    struct Case {
        const char* kind;
        const char* name;
        const char* field;
        const char* why;
    };
    const Case cases[] = {
        {"item", "OneGrade", "itemGrades", "needs two grade words (low, high), found 1"},
        {"item", "EmptyGrade", "itemGrades", "item 1 is empty"},
        {"item", "ShortAmounts", "materialAmount", "1 amounts for 2 materials"},
        {"item", "NegativeAmount", "materialAmount", "item 0 is negative"},
        {"item", "AmountTooBig", "materialAmount", "out of range"},
        {"item", "NoId", "ID", "an item kind needs a name"},
        {"item", "GradesNotAList", "itemGrades", "expected a list"},
        {"item", "UnknownField", "colour", "unknown field"},
        {"item", "MissingIcon", "icon", "no sprite named 'nowhere'"},
        {"item", "ModelOutside", "model", "inside the scenes folder"},
        {"gem", "NoName", "name", "a gem kind needs a name"},
        {"character", "NoName", "name", "a character needs a name"},
        {"character", "MissingCustomer", "customerData", "no customer named 'Nobody'"},
        {"character", "NoReturnLines", "returnSentAway", "needs the lines in \"en\""},
        {"character", "ShortGerman", "returnLoved", "\"de\" has 1 lines, \"en\" 2"},
        {"character", "LinesNotAList", "returnLoved", "expected a list"},
        {"character", "NoWelcome", "welcomeBack", "needs the line in \"en\""},
        {"customer", "NeedsSecondStory", "storyGraphics", "needs 2 newspaper outcomes, found 1"},
        {"customer", "EmptyPreferred", "preferredItems", "item 0 is empty"},
        {"customer", "NoHeadlines", "headlines", "needs 1 newspaper outcome, found 0"},
        {"customer", "UnknownKind", "preferredItems", "no item named 'Trebuchet'"},
        {"profile", "Stingy", "stinginess", "expected a number"},
    };
    const std::map<std::string, std::string> folders = {{"item", "items"},
                                                        {"gem", "gems"},
                                                        {"character", "characters"},
                                                        {"customer", "customers"},
                                                        {"profile", "profiles"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ContentLibrary::Instance().Find(c.kind, c.name, error)) << c.name;
        const std::string file = kFixtures + "/content/" + folders.at(c.kind) + "/" + c.name + ".json";
        EXPECT_EQ(error.rfind(file, 0), 0u) << error;
        EXPECT_NE(error.find(std::string("field '") + c.field + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

}  // namespace
