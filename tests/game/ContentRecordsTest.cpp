// The content records: the game's own content, and content errors named with file and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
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

// Checks content records from two sides. Tests of the game's own content start a headless Game and
// look at how kinds, pictures, prices and scenes fit together. The others use FixtureLibrary,
// which points the library at a folder of small good and broken records, and compare the loaded
// fields or the error text. The library and the log are shared by the whole process, so the
// fixture clears the library when it goes, and the test that counts warnings empties the log
// first.
const std::string kFixtures = SMITHY_SOURCE_DIR "/tests/fixtures/content-errors";

// The library pointed at the fixture folder, with no engine around.
struct FixtureLibrary {
    // Does the registration itself, since these tests have no Game; it has to come before the
    // first lookup of a record.
    FixtureLibrary() {
        RegisterEngineContent();
        RegisterGameClasses();
        ContentLibrary::Instance().SetRoot(kFixtures);
    }
    // Without this, a later test in the same process could be served records from the fixture
    // folder.
    ~FixtureLibrary() { ContentLibrary::Instance().Clear(); }
};

// How many lines of the log mention `text`.
int Mentions(const std::string& text) {
    int n = 0;
    // Counts entries, not occurrences: a line that contains the text twice still adds one.
    for (const LogEntry& e : Log::Entries()) n += e.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

bool PictureExists(const std::shared_ptr<const Sprite>& s) {
    std::error_code ec;
    // A null sprite gives false before its file is read, and the error_code form gives false for a
    // missing file instead of throwing.
    return s && std::filesystem::is_regular_file(s->file, ec);
}

TEST(ContentRecords, GameContentLoadsWithoutErrors) {
    Game game = Game::Headless();
    // Comparing with an empty list, rather than asking for emptiness, makes a failure print the
    // errors themselves.
    EXPECT_EQ(ContentLibrary::Instance().LoadEverything(), std::vector<std::string>{});
}

TEST(ContentRecords, ItemKindsAreTheFiveTheForgeKnows) {
    Game game = Game::Headless();
    auto& lib = ContentLibrary::Instance();
    for (const char* id : {"Sword", "Dagger", "Axe", "Shield", "Hammer"}) {
        auto kind = lib.Get<ItemData>(id);
        ASSERT_TRUE(kind) << id;
        EXPECT_EQ(kind->ID, id);
        // Ends the test if a grade is missing, because the next line reads the first two.
        ASSERT_GE(kind->itemGrades.size(), 2u) << id;
        EXPECT_NE(kind->itemGrades[0], kind->itemGrades[1]) << id;
        EXPECT_FALSE(kind->materials.empty()) << id;
        // Extra amounts are accepted, but every material needs one; the ShortAmounts fixture
        // further down shows the opposite case being refused.
        EXPECT_GE(kind->materialAmount.size(), kind->materials.size()) << id;
        EXPECT_TRUE(PictureExists(kind->fullArt)) << id;
        EXPECT_TRUE(PictureExists(kind->icon)) << id;
        // Compares the shared pointers, so the two pictures must be different sprite objects.
        EXPECT_NE(kind->fullArt, kind->icon) << id;
    }
}

TEST(ContentRecords, GemKindsHaveDistinctNamesAffixesAndPictures) {
    Game game = Game::Headless();
    auto gems = ContentLibrary::Instance().All<GemData>();
    ASSERT_GE(gems.size(), 3u);
    std::set<std::string> names;
    for (const auto& gem : gems) {
        // insert() reports false for a name already in the set, which is how a duplicate shows up.
        EXPECT_TRUE(names.insert(gem->name).second) << gem->name;
        // rfind with position 0 can match only at the start, so this tests for the prefix "of ".
        EXPECT_EQ(gem->affixText.rfind("of ", 0), 0u) << gem->affixText;
        EXPECT_TRUE(PictureExists(gem->gemArt)) << gem->name;
        EXPECT_TRUE(PictureExists(gem->backgroundArt)) << gem->name;
    }
    // InventorySystem's instance is read right after this, so the scene has to be loaded first.
    ASSERT_EQ(game.Load("ShopScene"), "");
    EXPECT_EQ(InventorySystem::instance->gemTypes.size(), gems.size()) << "the store counts every gem kind";
}

TEST(ContentRecords, ShopPricesEveryMaterialOfEveryKind) {
    Game game = Game::Headless();
    ASSERT_EQ(game.Load("ShopScene"), "");
    ASSERT_TRUE(ShopManager::instance);
    EXPECT_GE(ShopManager::instance->MaterialsData.size(), 4u);
    // Walks from the item kinds to the price list, so a kind that gains a material without a price
    // in the shop fails here by name.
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
    // Brom refers to a customer record, which in turn refers to the Rapier item, so this one
    // lookup has to resolve two further records.
    ASSERT_TRUE(brom->customerData);
    ASSERT_EQ(brom->customerData->preferredItems.size(), 1u);
    // This is pointer equality: the item reached through the customer must be the same object that
    // was fetched directly, not an equal copy.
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

// A customer's lines and a character's introduction are read as a plain list (English, the older
// form) or by language; a field without German shows the English in German and is warned about
// once, with its file and field.
TEST(ContentRecords, LinesReadInEitherFormAndAMissingGermanFallsBackToTheEnglish) {
    FixtureLibrary fixture;
    // The counts below must cover only what this test loads, so earlier entries have to go first.
    Log::Clear();
    auto& lib = ContentLibrary::Instance();
    auto greta = lib.Get<CharacterData>("Greta");
    ASSERT_TRUE(greta);
    ASSERT_TRUE(greta->customerData);
    // greta keeps the customer record alive, so this reference and those in the table below stay
    // valid for the whole test.
    const CustomerData& tastes = *greta->customerData;
    struct Case {
        const char* what;
        const std::vector<std::string>& english;
        const std::vector<std::string>& german;
        std::vector<std::string> wantGerman;
    };
    // Where German is missing, the German column expects the English text: acceptText is given by
    // language but lacks "de", while rejectText is a plain list and so has English only.
    const Case cases[] = {
        {"introText by language", greta->introText, greta->introText.In("de"), {"Hallo.", "Ich brauche eine Klinge."}},
        {"happyText by language", tastes.happyText, tastes.happyText.In("de"), {"Prächtig!", "Wie viel?"}},
        {"acceptText without German", tastes.acceptText, tastes.acceptText.In("de"), {"It will do."}},
        {"rejectText a plain list", tastes.rejectText, tastes.rejectText.In("de"), {"Not that."}},
        {"headlines by language", tastes.headlines, tastes.headlines.In("de"), {"Fechter siegt erneut"}},
        {"storyText by language", tastes.storyText, tastes.storyText.In("en"), {"Brom's new rapier carried the day."}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.english.empty()) << c.what;
        EXPECT_EQ(c.german, c.wantGerman) << c.what;
    }
    EXPECT_EQ(tastes.happyText, (std::vector<std::string>{"Splendid!", "How much?"}))
        << "the English is the list itself";
    EXPECT_EQ(tastes.rejectText.In("fr"), tastes.rejectText) << "any other language: the English";

    const std::string file = kFixtures + "/content/customers/HalfGerman.json";
    // Both ways of lacking German warn: lines by language without "de", and the plain list.
    for (const char* field : {"acceptText", "rejectText"}) {
        const std::string warned = file + ": object 'customer:HalfGerman', field '" + field +
                                   "': no \"de\" lines; the English is shown instead";
        EXPECT_EQ(Mentions(warned), 1) << field;
        EXPECT_TRUE(Log::Contains(warned, LogLevel::Warning)) << field;
    }
    for (const char* field : {"happyText", "headlines", "storyText", "midPrice"})
        EXPECT_EQ(Mentions(std::string("field '") + field + "'"), 0) << field << ": German given, or no lines at all";
    EXPECT_EQ(Mentions("customer:LovesRapier"), 0) << "not loaded, not warned about";

    // The record is read once: asking again warns no more.
    EXPECT_TRUE(lib.Get<CustomerData>("HalfGerman"));
    EXPECT_EQ(Mentions("field 'acceptText': no \"de\" lines"), 1);
}

// Each fixture breaks one rule. The error must begin with the file's path, name the field in
// quotes and contain the reason, while the wording around them is free to change.
TEST(ContentRecords, ErrorsNameTheFileAndTheField) {
    FixtureLibrary fixture;
    struct Case {
        const char* kind;
        // Both the record's name in the lookup and its file name without the extension.
        const char* name;
        const char* field;
        const char* why;
    };
    // List positions in the messages count from zero, except where an expected text says
    // otherwise. A missing German text is only warned about in the test above, but a German list
    // of a different length is refused: ShortGerman has 1 line against 2 in English.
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
        {"customer", "ShortGermanStories", "headlines", "\"de\" has 1 lines, \"en\" 2"},
        {"customer", "LinesWithoutEnglish", "happyText", "needs the lines in \"en\""},
        {"customer", "LinesNotText", "midPrice", "expected a list, or the lines by language"},
        {"customer", "EmptyGermanLine", "lowPrice", "\"de\" line 0 is empty"},
        {"profile", "Stingy", "stinginess", "expected a number"},
    };
    // Must list every kind used in the table, since at() throws for one that is not here.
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
        // The quotes are part of the search, so a short field such as 'name' cannot match inside a
        // longer word.
        EXPECT_NE(error.find(std::string("field '") + c.field + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

}  // namespace
