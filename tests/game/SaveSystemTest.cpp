// The save file: its exact shape, saving twice, loading before any save, a file with only some
// members, a second manager, and a damaged or hostile file treated as the outside input it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameTestHelpers.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"

namespace {
namespace fs = std::filesystem;

// The exact bytes a new manager with 450 gold writes. Members without a value are left out, while
// empty lists are written.
constexpr const char* kDefaultFile =
    R"({"currency":450,"inventorySaveData":[],"customerQueue":[],"givenItems":[],"queueIndex":0})";

// Binary mode keeps the bytes as they are. A missing file reads as an empty string, so compare the
// result with the expected text.
std::string Slurp(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p, std::ios::binary).rdbuf();
    return s.str();
}

// Puts any text where the next load will look, past SaveSystem's own writer.
void Put(const std::string& text) { ASSERT_EQ(WriteFileAtomically(SaveSystem::SavePath(), text), ""); }

// A manager on an object of its own, made the way a scene makes one.
GameManager& MakeManager(Game& game, const std::string& name = "Manager", int32_t currency = 450) {
    SceneObject& o = game.engine().CreateObject(name);
    // Inactive while the component is added, so the currency is in place before the manager wakes.
    // Added to an active object, it could start with its default.
    o.InitActive(false);
    auto& m = o.AddComponent<GameManager>();
    m.currency = currency;
    o.SetActive(true);
    return m;
}

struct SaveSystemTest : ::testing::Test {
    Game game = Game::Headless({.seed = 1});
};
}  // namespace

TEST_F(SaveSystemTest, DefaultManagerWritesTheOneLineDefaultObject) {
    GameManager& m = MakeManager(game);
    ASSERT_TRUE(SaveSystem::SaveGame(m));
    EXPECT_EQ(Slurp(SaveSystem::SavePath()), kDefaultFile);
    EXPECT_EQ(SaveSystem::SavePath(), game.dataDir() + "/manager.json");
    EXPECT_TRUE(LogHas(LogLevel::Info, "Game saved successfully to " + SaveSystem::SavePath()));
    EXPECT_FALSE(fs::exists(SaveSystem::SavePath() + ".tmp"));
}

TEST_F(SaveSystemTest, SavingTwiceLeavesOneFileWithTheSecondSave) {
    GameManager& m = MakeManager(game);
    m.currency = 1;
    ASSERT_TRUE(SaveSystem::SaveGame(m));
    m.currency = 2;
    ASSERT_TRUE(SaveSystem::SaveGame(m));
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(Slurp(SaveSystem::SavePath()).rfind(R"({"currency":2,)", 0), 0u);
    int files = 0;
    for (const auto& e : fs::directory_iterator(game.dataDir()))
        files += e.path().filename().string().rfind("manager", 0) == 0;
    EXPECT_EQ(files, 1);
}

TEST_F(SaveSystemTest, LoadingBeforeAnySaveSaysWhereItLooked) {
    EXPECT_FALSE(SaveSystem::LoadGame().has_value());
    EXPECT_TRUE(LogHas(LogLevel::Error, "Save file not found in " + game.dataDir() + "/manager.json"));
}

TEST_F(SaveSystemTest, OnlyCurrencyLeavesTheRestEmpty) {
    Put(R"({"currency":7})");
    auto d = SaveSystem::LoadGame();
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->currency, 7);
    EXPECT_EQ(d->queueIndex, 0);
    EXPECT_TRUE(d->inventorySaveData.empty());
    EXPECT_TRUE(d->customerQueue.empty());
    EXPECT_TRUE(d->givenItems.empty());
    // Empty and not 0: a file that says nothing of reputation stays distinct from one that says
    // zero.
    EXPECT_FALSE(d->reputation.has_value());
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(SaveSystemTest, ASecondManagerLosesOnlyItsComponent) {
    GameManager& first = MakeManager(game, "First", 120);
    MakeManager(game, "Second", 5);
    // Gives the second manager time to wake, find the first and remove itself. The reference
    // MakeManager returned for it is dropped, as its component does not last.
    game.Frames(2);
    SceneObject* second = game.Find("Second");
    ASSERT_NE(second, nullptr) << "the object stays";
    EXPECT_EQ(second->GetComponent<GameManager>(), nullptr);
    EXPECT_EQ(GameManager::Instance.get(), &first);
    GameManager::Instance->SaveGame();
    // 120 and not 5: the first manager is still the one that saves.
    EXPECT_EQ(Slurp(SaveSystem::SavePath()).rfind(R"({"currency":120,)", 0), 0u);
}

TEST_F(SaveSystemTest, WrittenMembersReadBackAsTheyWere) {
    SaveData d;
    d.currency = 33;
    d.inventorySaveData = {{"Sword", "Ruby", 1200}, {"Shield", "", 800}};
    d.customerQueue = {"Sir Bramble", "Whisper"};
    d.givenItems = {{}, {"Axe", "", 2100}};
    d.queueIndex = 1;
    d.dayCount = 3;
    d.reputation = 61.5;
    d.gemInventory = {{"Ruby", 1}};
    d.materialsInventory = {{"Iron", 4}};
    d.itemType = "Axe";
    d.itemScore = 90;
    d.pickedKind = "Axe";
    d.consent = true;
    d.tracking = false;
    const std::string text = SaveSystem::ToJson(d);
    EXPECT_EQ(
        text.rfind(R"({"currency":33,"inventorySaveData":[{"itemName":"Sword","gemName":"Ruby","itemGrade":1200},)", 0),
        0u);
    EXPECT_NE(text.find(R"("givenItems":[{"itemName":"","gemName":"","itemGrade":0},)"), std::string::npos)
        << "a customer who bought nothing is an entry with an empty name";
    SaveData back;
    ASSERT_EQ(SaveSystem::FromJson(text, "f", back), "");
    // Writing the copy again compares everything that was written at one stroke; a member the
    // reader dropped would be missing from the second text.
    EXPECT_EQ(SaveSystem::ToJson(back), text);
}

// The file keeps its members in the order they have always been written (people read saves).
TEST_F(SaveSystemTest, EveryMemberIsWrittenInItsPlaceAndSpelledOut) {
    SaveData d;
    // The writer puts out a negative amount as it is; holding it at 0 is the reader's part.
    d.currency = -5;
    d.inventorySaveData = {{"Sword \"Best\"", "Ruby", 1200}};
    d.customerQueue = {"Sir Bramble"};
    d.queueIndex = 2;
    d.dayCount = 12;
    d.reputation = 0.1;
    // Given out of order on purpose: names within a map are written alphabetically, so Amber comes
    // before Topaz, while the members of the file keep a fixed order of their own.
    d.gemInventory = {{"Topaz", 2}, {"Amber", 1}};
    d.materialsInventory = {{"Wood", 0}};
    d.itemType = "Sword";
    d.itemScore = 7;
    d.pickedKind = "Shield";
    d.scene = "ShopScene";
    d.consent = false;
    d.tracking = true;
    d.season = {{"sold", 3}, {"earned", 250}};
    d.bestSaleItem = "Axe";
    // The callback hears of notebook entries that cannot be read; here any such report fails the
    // test.
    d.notebook = Notebook::FromJson(
        json::parse(R"([{"character":"Whisper","kinds":[{"kind":"Axe","reaction":"loved","bought":1,"bestPrice":90}],)"
                    R"("visits":[{"day":1,"outcome":"loved","kind":"Axe","price":90}]}])"),
        [](const std::string& why) { ADD_FAILURE() << why; });
    // The tab must come out as a backslash and a t, or the file would not be valid JSON.
    d.introducedToday = {"Whisper", "Tab\tby"};
    EXPECT_EQ(SaveSystem::ToJson(d),
              R"({"currency":-5,"inventorySaveData":[{"itemName":"Sword \"Best\"","gemName":"Ruby","itemGrade":1200}],)"
              R"("customerQueue":["Sir Bramble"],"givenItems":[],"queueIndex":2,"dayCount":12,"reputation":0.1,)"
              R"("gemInventory":{"Amber":1,"Topaz":2},"materialsInventory":{"Wood":0},"itemType":"Sword","itemScore":7,)"
              R"("pickedKind":"Shield","scene":"ShopScene","consent":false,"tracking":true,)"
              R"("season":{"earned":250,"sold":3},"bestSaleItem":"Axe",)"
              R"("notebook":[{"character":"Whisper","kinds":[{"bestPrice":90,"bought":1,"kind":"Axe","reaction":"loved"}],)"
              R"("visits":[{"day":1,"kind":"Axe","outcome":"loved","price":90}]}],)"
              R"("introducedToday":["Whisper","Tab\tby"]})");
}

// Each damaged member costs only itself, and says which file and member.
TEST_F(SaveSystemTest, BadMembersAreSkippedWithAWarningNamingFileAndMember) {
    // The second field is any piece of text the warning must hold, a member's name or the reason.
    // The numbers are what is left after the damage: a 7 among the stored items is dropped,
    // leaving one, but a null among the given items stays as an empty entry, so those after it
    // keep their places.
    struct Case {
        const char* text;
        const char* member;
        int32_t currency;
        size_t items;
        size_t given;
    } cases[] = {
        {R"({"currency":-40})", "currency", 0, 0, 0},
        {R"({"currency":"lots"})", "currency", 0, 0, 0},
        {R"({"currency":1e12})", "currency", 2147483647, 0, 0},
        {R"({"currency":18446744073709551615})", "out of range", 2147483647, 0, 0},
        {R"({"currency":-9223372036854775808})", "below 0", 0, 0, 0},
        {R"({"currency":2.5})", "currency", 0, 0, 0},
        {R"({"currency":5,"inventorySaveData":{"itemName":"Sword"}})", "inventorySaveData", 5, 0, 0},
        {R"({"currency":5,"inventorySaveData":[{"itemName":"Sword","itemGrade":-3}]})", "itemGrade", 5, 1, 0},
        {R"({"currency":5,"inventorySaveData":[7,{"itemName":"Axe"}]})", "inventorySaveData", 5, 1, 0},
        {R"({"currency":5,"givenItems":[null,{"itemName":"Axe"}]})", "givenItems", 5, 0, 2},
        {R"({"currency":5,"queueIndex":-2})", "queueIndex", 5, 0, 0},
        {R"({"currency":5,"gemInventory":{"Ruby":-1}})", "gemInventory", 5, 0, 0},
        {R"({"currency":5,"consent":"yes"})", "consent", 5, 0, 0},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or a warning from an earlier one could satisfy the checks.
        Log::Clear();
        SaveData d;
        // The path is only a name for the messages; the text is read from the argument. An empty
        // result means that the file as a whole was accepted in spite of the bad member.
        ASSERT_EQ(SaveSystem::FromJson(c.text, "/data/manager.json", d), "") << c.text;
        EXPECT_TRUE(LogHas(LogLevel::Warning, "/data/manager.json: member '")) << c.text;
        EXPECT_TRUE(LogHas(LogLevel::Warning, c.member)) << c.text;
        EXPECT_EQ(d.currency, c.currency) << c.text;
        EXPECT_EQ(d.inventorySaveData.size(), c.items) << c.text;
        EXPECT_EQ(d.givenItems.size(), c.given) << c.text;
        // Whatever the damage, no index, grade or gem count comes out negative, so later code may
        // rely on that.
        EXPECT_GE(d.queueIndex, 0) << c.text;
        for (const auto& s : d.inventorySaveData) EXPECT_GE(s.itemGrade, 0) << c.text;
        for (const auto& [gem, n] : d.gemInventory) EXPECT_GE(n, 0) << c.text;
    }
}

TEST_F(SaveSystemTest, AFileThatDoesNotParseIsReportedAndKeptAside) {
    // Forty characters end inside the object, so the parser meets the end of the text too early.
    Put(std::string(kDefaultFile).substr(0, 40));
    EXPECT_FALSE(SaveSystem::LoadGame().has_value());
    EXPECT_TRUE(LogHas(LogLevel::Error, "Failed to load game: " + SaveSystem::SavePath()));
    EXPECT_FALSE(fs::exists(SaveSystem::SavePath()));
    EXPECT_EQ(Slurp(SaveSystem::SavePath() + ".bad"), std::string(kDefaultFile).substr(0, 40));
    Log::Clear();
    // With the bad file moved away there is no save to continue, and the same error does not come
    // back at every start.
    EXPECT_FALSE(SaveSystem::SaveExists()) << "the next start begins afresh";
}

TEST_F(SaveSystemTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    GameManager& m = MakeManager(game);
    ASSERT_TRUE(SaveSystem::SaveGame(m));
    // A folder where the temporary file would go: the write cannot start.
    fs::create_directories(SaveSystem::SavePath() + ".tmp");
    // A new amount, so the old file can be told from one that was overwritten.
    m.currency = 9;
    EXPECT_FALSE(SaveSystem::SaveGame(m));
    EXPECT_TRUE(LogHas(LogLevel::Error, "Failed to save game: "));
    EXPECT_EQ(Slurp(SaveSystem::SavePath()), kDefaultFile);
}

TEST(SaveSystemJsonSuite, EveryCaseReadsOrNamesTheFile) {
    const fs::path suite = SMITHY_SOURCE_DIR "/tests/fixtures/json-suite";
    int read = 0, refused = 0;
    for (const auto& entry : fs::directory_iterator(suite)) {
        if (entry.path().extension() != ".json") continue;
        std::string text;
        ASSERT_EQ(ReadTextFile(entry.path(), text), "");
        SaveData d;
        // Either outcome will do for a file of the suite, as long as it is orderly: an accepted
        // one gives no negative currency, and a refused one gives a reason that begins with its
        // path.
        const std::string why = SaveSystem::FromJson(text, entry.path().string(), d);
        if (why.empty()) {
            ++read;
            EXPECT_GE(d.currency, 0) << entry.path();
        } else {
            ++refused;
            EXPECT_EQ(why.rfind(entry.path().string(), 0), 0u) << why;
        }
    }
    // A missing or half-copied suite would pass the loop with little or nothing tested; this count
    // makes it fail.
    EXPECT_GE(read + refused, 318);
    EXPECT_GT(refused, 0);
}

TEST_F(SaveSystemTest, AFileFarTooLargeForASaveIsNotReadIn) {
    // The text is well-formed JSON with a name of 5,242,880 letters, so only its size can be the
    // reason for refusing it.
    Put(R"({"currency":1,"customerQueue":[")" + std::string(5u << 20, 'a') + R"("]})");
    EXPECT_FALSE(SaveSystem::LoadGame().has_value());
    EXPECT_TRUE(LogHas(LogLevel::Error, "too large for a save file"));
    // Set aside like a file that does not parse, so the next start is not held up by it.
    EXPECT_TRUE(fs::exists(SaveSystem::SavePath() + ".bad"));
}
