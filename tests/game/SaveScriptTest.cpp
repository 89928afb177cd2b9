// Saving and continuing with the real program: a game played from the main menu and saved, then
// continued in a new run; a first start with no scene named; a half-cut save; kills mid-save.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;
using json = nlohmann::json;

// The status is what std::system returned: 0 is a clean exit, and -1 stands until a run has
// finished.
struct ProgramRun {
    int status = -1;
    std::string log;
};

struct SaveScriptTest : ::testing::Test {
    // Process id and test name together keep tests that run side by side out of each other's
    // folders.
    fs::path dir = fs::temp_directory_path() / ("smithy-save-script-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);  // a folder left by an earlier run under the same process id
        // Only this subfolder is given to the program as its data; logs and dumps lie beside it
        // and never mix with the saves. Runs within one test share it, which is how a second run
        // finds the first one's save.
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program through the shell and waits for it. The paths put in here stand in single
    // quotes, but args goes in as it is, so callers quote their own paths. Output and errors share
    // one log, named after the run.
    ProgramRun Smithy(const std::string& args, const std::string& name) {
        const fs::path out = dir / (name + ".log");
        const std::string command = std::string("'") + SMITHY_BINARY_DIR + "/app/smithy' --headless --data-dir '" +
                                    (dir / "data").string() + "' " + args + " > '" + out.string() + "' 2>&1";
        ProgramRun r;
        r.status = std::system(command.c_str());
        std::stringstream s;
        s << std::ifstream(out).rdbuf();
        r.log = s.str();
        return r;
    }
    static std::string Script(const char* name) { return std::string(SMITHY_SOURCE_DIR) + "/tests/scripts/" + name; }
    // Parses without exceptions: a missing or broken file gives a discarded value, which is
    // neither object nor array. Callers check for that before they index into the result.
    json Read(const std::string& name) {
        std::ifstream in(dir / name);
        return json::parse(in, nullptr, false);
    }
    // What a saved game must bring back.
    static json Persistent(const json& state) {
        // The state is const, so indexing cannot add a missing key; every member named below has
        // to be in the dump. What is left out here may differ between the two runs.
        const json& p = state["persistent"];
        json out;
        for (const char* f : {"money", "reputationValue", "materialsInventory", "npcQueue", "npcQueueIndex",
                              "itemsSold", "HoveredItem"})
            out["ShopManager"][f] = p["ShopManager"][f];
        for (const char* f : {"inventory", "gemInventory", "itemType", "itemScore"})
            out["InventorySystem"][f] = p["InventorySystem"][f];
        for (const char* f : {"dayCount", "consent", "tracking"}) out["GameManager"][f] = p["GameManager"][f];
        return out;
    }
};
}  // namespace

TEST_F(SaveScriptTest, AGameSavedFromThePauseMenuContinuesWhereItWas) {
    // The seed fixes the customers and the draws, so the recorded input meets the same game each
    // time.
    const ProgramRun save = Smithy("--seed 5 --input '" + Script("save-and-continue.txt") +
                                       "' --seconds 95 --dump-state '" + (dir / "a.json").string() + "'",
                                   "save");
    ASSERT_EQ(save.status, 0) << save.log;
    // A clean exit does not prove that the script did its work, so the log is searched as well.
    EXPECT_EQ(save.log.find("found no"), std::string::npos) << save.log;
    EXPECT_EQ(save.log.find("error:"), std::string::npos) << save.log;
    const json a = Read("a.json");
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(a["scene"], "ShopScene");
    ASSERT_EQ(a["persistent"]["ShopManager"]["itemsSold"].size(), 1u) << "the sword was sold";
    EXPECT_EQ(a["persistent"]["ShopManager"]["npcQueueIndex"], 1);

    // A new process on the same data folder and without a seed: what matches below can only have
    // come through the save file.
    const ProgramRun resume =
        Smithy("--input '" + Script("continue.txt") + "' --seconds 4 --dump-state '" + (dir / "b.json").string() + "'",
               "continue");
    ASSERT_EQ(resume.status, 0) << resume.log;
    EXPECT_EQ(resume.log.find("error:"), std::string::npos) << resume.log;
    const json b = Read("b.json");
    ASSERT_TRUE(b.is_object());
    EXPECT_EQ(b["scene"], "ShopScene") << "Continue opens the shop";
    // Compared as text, so a failure prints both states in full.
    EXPECT_EQ(Persistent(b).dump(1), Persistent(a).dump(1));
    // Two games that never got anywhere would be equal as well; money other than 30 rules that
    // out.
    EXPECT_NE(Persistent(b)["ShopManager"]["money"], 30) << "not a fresh start";
}

TEST_F(SaveScriptTest, AFirstStartWithNoSceneNamedOpensTheMainMenuAtTheConsentQuestion) {
    const ProgramRun r = Smithy("--seconds 1 --dump-ui '" + (dir / "ui.json").string() + "'", "first");
    ASSERT_EQ(r.status, 0) << r.log;
    const json ui = Read("ui.json");
    ASSERT_TRUE(ui.is_array());
    // Gathers every text on the screen, so the checks depend on neither order nor layout.
    std::set<std::string> texts;
    for (const auto& e : ui)
        if (e.contains("text")) texts.insert(e["text"].get<std::string>());
    EXPECT_TRUE(texts.count("Hammer & Haggle"));
    EXPECT_TRUE(texts.count("Allow"));
    EXPECT_TRUE(texts.count("Don't allow"));
    EXPECT_FALSE(texts.count("New game")) << "the question comes first";
}

TEST_F(SaveScriptTest, AHalfCutSaveIsReportedKeptAsideAndTheGameStarts) {
    const std::string whole =
        R"({"currency":33,"inventorySaveData":[],"customerQueue":["Sir Bramble","Mags Thornwell","Whisper"],"givenItems":[],"queueIndex":1})";
    // Half of the text has no closing brace and cannot parse. The temporary stream closes at the
    // end of this statement, so the file is complete on disk before the program starts.
    std::ofstream(dir / "data" / "manager.json") << whole.substr(0, whole.size() / 2);
    const ProgramRun r = Smithy("--seconds 1 --dump-ui '" + (dir / "ui.json").string() + "'", "cut");
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_NE(r.log.find("error: Failed to load game: " + (dir / "data" / "manager.json").string()), std::string::npos)
        << r.log;
    EXPECT_FALSE(fs::exists(dir / "data" / "manager.json"));
    std::stringstream bad;
    bad << std::ifstream(dir / "data" / "manager.json.bad").rdbuf();
    // The damaged file is moved and not rewritten: its bytes must be the very half that was put
    // there.
    EXPECT_EQ(bad.str(), whole.substr(0, whole.size() / 2));
    const json ui = Read("ui.json");
    ASSERT_TRUE(ui.is_array());
    bool consent = false;
    // Elements without a text count as an empty one, so the loop can ask each of them.
    for (const auto& e : ui) consent |= e.value("text", "") == "Allow";
    EXPECT_TRUE(consent) << "the menu is up";
}

TEST(KillDuringSave, EveryKillLeavesAWholeSave) {
    const fs::path dir = fs::temp_directory_path() / ("smithy-kill-save-" + std::to_string(::getpid()));
    // Beside the folder and not in it, so the shell can open the log before the folder exists.
    const fs::path out = dir.string() + ".log";
    const std::string command = std::string("'") + SMITHY_BINARY_DIR + "/tests/kill_save' '" + dir.string() +
                                "' 100 > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream log;
    log << std::ifstream(out).rdbuf();
    // Both are removed before the checks, so a failure leaves nothing behind; the log is already
    // in memory.
    fs::remove_all(dir);
    fs::remove(out);
    EXPECT_EQ(status, 0) << log.str();
    // The exit status says that nothing went wrong, and these two counts that the hundred kills
    // asked for really took place and left a hundred whole saves.
    EXPECT_NE(log.str().find("kills 100 during the temporary file "), std::string::npos) << log.str();
    EXPECT_NE(log.str().find(" whole 100 "), std::string::npos) << log.str();
}
