// Every file of the shared JSON test suite, read as each kind of content record: a record or a
// clear error naming the file, never a crash or a hang.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Runner.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Sprite.h"
#include "game/GameClasses.h"

namespace {

namespace fs = std::filesystem;

// Copies each JSON file of the suite into a temporary content folder, once for every kind of
// record, then asks the content library for each copy as that kind. A lookup either yields a
// record or an error that starts with the file's path. The library is shared by the whole process,
// so it is cleared before its temporary folder is removed.
fs::path SuiteFolder() { return fs::path(SMITHY_SOURCE_DIR "/tests/fixtures/json-suite"); }

TEST(ContentRecordsJsonSuite, EveryCaseLoadsOrNamesTheFile) {
    std::error_code ec;
    const fs::path suite = SuiteFolder();
    ASSERT_TRUE(fs::is_directory(suite, ec)) << suite;
    // No Game is created here, so the test registers the content kinds itself before the first
    // lookup.
    RegisterEngineContent();
    RegisterGameClasses();
    const fs::path root = MakeTemporaryFolder();
    const std::pair<const char*, const char*> kinds[] = {{"item", "items"},
                                                         {"gem", "gems"},
                                                         {"character", "characters"},
                                                         {"customer", "customers"},
                                                         {"profile", "profiles"}};
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(suite)) {
        if (entry.path().extension() != ".json") continue;
        // Only the final extension is dropped, so a name with dots in it gets its file name back
        // when ".json" is added below.
        names.push_back(entry.path().stem().string());
        for (const auto& [kind, folder] : kinds) {
            fs::create_directories(root / "content" / folder);
            fs::copy_file(entry.path(), root / "content" / folder / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    // Guards against an empty or incomplete suite, with which the loops would pass while checking
    // little or nothing.
    ASSERT_GE(names.size(), 300u);
    auto& lib = ContentLibrary::Instance();
    lib.SetRoot(root);
    int loaded = 0, refused = 0;
    for (const auto& [kind, folder] : kinds) {
        for (const auto& name : names) {
            std::string error;
            auto record = lib.Find(kind, name, error);
            if (record) {
                ++loaded;
                continue;
            }
            ++refused;
            const std::string file = (root / "content" / folder / (name + ".json")).string();
            EXPECT_EQ(error.rfind(file, 0), 0u) << kind << " " << name << ": " << error;
            // The two extra characters leave room for a separator such as ": ", so a bare path
            // does not count as an explanation.
            EXPECT_GT(error.size(), file.size() + 2) << kind << " " << name << ": the error says what is wrong";
        }
    }
    EXPECT_GT(refused, 0);
    lib.Clear();
    fs::remove_all(root, ec);
    RecordProperty("loaded", loaded);
}

}  // namespace
