/*
 * Runs the engine's path and file calls on real files and links, and compares most answers with
 * std::filesystem on the same paths. The fixture builds a new tree for each test, so a test may
 * rename or delete what it likes. Where the library's answer could hide a shared mistake, the
 * expected result is also written out by hand. The data folder and the temporary-folder variables
 * belong to the whole process, so the tests that change them save the old values first and put
 * them back last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/harness/ScratchFolders.h"
#include "engine/core/Files.h"
#include "engine/core/Time.h"

// The file calls against the C++ library's, which the game used before, on a scratch tree with
// links in it.
namespace {
namespace fs = std::filesystem;

// Parents are made first because an ofstream does not create folders. The stream is a temporary,
// closed at the end of its statement, so the text is on disk when this returns.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Googletest constructs a new fixture and calls SetUp for each test, so no test sees another's
// changes to the tree.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // Links in the scratch folder's own path are resolved here. Otherwise a resolved path such
        // as the one for link.json could differ from At("a.json") in its leading folders alone.
        root = fs::weakly_canonical(scratch.Fresh("files"));
        Write(root / "a.json", "{}");
        Write(root / ".json", "");
        Write(root / "sub/b.json", "[1, 2]");
        Write(root / "sub/deeper/c.txt", "c");
        Write(root / "outside/kept.txt", "kept");
        // The links store full paths under root, and the ReadLink checks compare that stored text
        // whole.
        fs::create_symlink(root / "a.json", root / "link.json");
        fs::create_symlink(root / "outside", root / "sub/linked");
        // The target is never made, so the link itself is there while anything that follows it
        // finds nothing.
        fs::create_symlink(root / "nowhere", root / "dangling.json");
    }
    // Joins without tidying: "..", doubled slashes and a trailing slash reach the tested call as
    // written. A rel with a leading slash would replace root.
    std::string At(const std::string& rel) const { return (root / rel).string(); }

    ScratchFolders scratch{"files-test"};
    fs::path root;
};

TEST_F(Files, LooksAtWhatIsThereFollowingLinks) {
    struct Case {
        const char* rel;
        bool exists, file, folder;
        // Empty for folders and for paths that lead nowhere, which keeps "no size" apart from a
        // file of zero bytes.
        std::optional<std::uint64_t> size;
    };
    const Case cases[] = {
        {"a.json", true, true, false, 2},
        {"sub/b.json", true, true, false, 6},
        {"sub", true, false, true, std::nullopt},
        {"link.json", true, true, false, 2},       // a link to a file reads as the file
        {"sub/linked", true, false, true, std::nullopt},
        {"dangling.json", false, false, false, std::nullopt},
        {"missing", false, false, false, std::nullopt},
        {"a.json/under", false, false, false, std::nullopt},  // a file is no folder
        {".json", true, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rel);
        const std::string p = At(c.rel);
        EXPECT_EQ(PathExists(p), c.exists);
        EXPECT_EQ(IsRegularFile(p), c.file);
        EXPECT_EQ(IsDirectory(p), c.folder);
        EXPECT_EQ(FileSize(p), c.size);
        // These overloads answer false on trouble instead of throwing, so an odd path such as
        // a.json/under cannot end the loop early. The size is held only against the table.
        std::error_code ec;
        EXPECT_EQ(PathExists(p), fs::exists(p, ec));
        EXPECT_EQ(IsRegularFile(p), fs::is_regular_file(p, ec));
        EXPECT_EQ(IsDirectory(p), fs::is_directory(p, ec));
    }
}

TEST_F(Files, ListsTheFilesUnderAFolderWithoutFollowingLinks) {
    auto found = FilesUnder(root.string());
    // A folder walk has no promised order, so both lists are sorted before they are compared.
    std::sort(found.begin(), found.end());
    // The names are relative to the folder asked about. kept.txt shows up once, under outside, and
    // not again as sub/linked/kept.txt; link.json and dangling.json are left out.
    const std::vector<std::string> expected = {".json", "a.json", "outside/kept.txt", "sub/b.json", "sub/deeper/c.txt"};
    EXPECT_EQ(found, expected);
    // The walk the content library made before, with the library's iterator.
    std::vector<std::string> library;
    std::error_code ec;
    // The iterator does not enter linked folders by default, but is_regular_file follows a link,
    // so without the is_symlink test link.json would be listed too. increment(ec) is used because
    // ++ may throw.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_symlink(ec) && it->is_regular_file(ec))
            library.push_back(it->path().lexically_relative(root).generic_string());
    std::sort(library.begin(), library.end());
    EXPECT_EQ(found, library);
    EXPECT_EQ(FilesUnder(At("sub/deeper")), std::vector<std::string>{"c.txt"});
    EXPECT_TRUE(FilesUnder(At("missing")).empty());
    EXPECT_TRUE(FilesUnder(At("a.json")).empty());
}

TEST_F(Files, ResolvesAPathAsFarAsItExists) {
    // The part that exists is resolved through its links and the rest is tidied as text. So
    // sub/linked/../b.json goes to outside, then up to root, and ends as root/b.json, not
    // sub/b.json.
    const char* cases[] = {
        "a.json",          "sub",         "sub/",          "sub/deeper/../b.json", "link.json",
        "sub/linked/kept.txt", "sub/linked/../b.json", "missing", "missing/more/file.json", "sub/missing/",
        "sub/./missing/../b.json", "a.json/under",  "dangling.json", "sub//deeper///c.txt",
    };
    for (const char* rel : cases) {
        SCOPED_TRACE(rel);
        std::error_code ec;
        const fs::path library = fs::weakly_canonical(root / rel, ec);
        // Without an answer from the library there is nothing to compare with, so the test stops
        // here.
        ASSERT_FALSE(ec) << ec.message();
        EXPECT_EQ(WeaklyCanonical(At(rel)), library.string());
    }
    // The same rules written out: a missing new.txt is added after the resolved folder, and a
    // missing folder followed by ".." cancels out.
    EXPECT_EQ(WeaklyCanonical(At("link.json")), At("a.json"));
    EXPECT_EQ(WeaklyCanonical(At("sub/linked/new.txt")), At("outside/new.txt"));
    EXPECT_EQ(WeaklyCanonical(At("missing/../sub/b.json")), At("sub/b.json"));
}

TEST_F(Files, DataFolderHoldsOnlyWhatLiesInsideIt) {
    struct Case {
        const char* folder;
        const char* file;
        bool held;
    };
    // Both paths are compared after resolving, and by whole folder names: database begins with
    // data but is not inside it. linkeddata/../a.json follows the link to data, then goes up to
    // root, so it lies outside.
    const Case cases[] = {
        {"data", "data/manager.json", true},
        {"data", "data/screenshots/new/shot.png", true},
        {"data", "data", true},
        {"data", "database/manager.json", false},
        {"data", "data/../a.json", false},
        {"data", "data/sub/../manager.json", true},
        {"data", "elsewhere/manager.json", false},
        {"linkeddata", "data/manager.json", true},  // the folder reached through a link
        {"data", "linkeddata/manager.json", true},
        {"data", "linkeddata/../a.json", false},
        {"notyet", "notyet/manager.json", true},  // a folder not made yet
        {"notyet/", "notyet/manager.json", false},
        {"notyet/", "notyet/", true},
    };
    // Made here and not in SetUp, where another file would change the exact list the listing test
    // expects. The link needs no further setup, as SetPath runs only after both exist.
    Write(root / "data/manager.json", "{}");
    fs::create_symlink(root / "data", root / "linkeddata");
    // The loop uses EXPECT, not ASSERT, so a failed row still reaches the line that puts this
    // back.
    const std::string before = DataFolder::path();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " holds " + c.file);
        DataFolder::SetPath(At(c.folder));
        EXPECT_EQ(DataFolder::Holds(At(c.file)), c.held);
    }
    DataFolder::SetPath("");
    EXPECT_FALSE(DataFolder::Holds(At("data/manager.json")));
    DataFolder::SetPath(before);
}

TEST_F(Files, MakesRemovesAndMovesFilesAndFolders) {
    // True means the folder stands there afterwards, made now or before. A file in the way, as a
    // parent or as the last name, gives false.
    EXPECT_TRUE(MakeFolders(At("made/one/two")));
    EXPECT_TRUE(fs::is_directory(root / "made/one/two"));
    EXPECT_TRUE(MakeFolders(At("made/one")));  // there already
    EXPECT_TRUE(MakeFolders(At("made//three/")));
    EXPECT_TRUE(fs::is_directory(root / "made/three"));
    EXPECT_FALSE(MakeFolders(At("a.json/below")));  // under a file
    EXPECT_FALSE(MakeFolders(At("a.json")));
    EXPECT_FALSE(MakeFolders(""));

    // The order matters: one is refused while two is still in it, then two is removed, and
    // removing it again reports false.
    EXPECT_FALSE(RemovePath(At("made/one")));  // not empty
    EXPECT_TRUE(RemovePath(At("made/one/two")));
    EXPECT_FALSE(fs::exists(root / "made/one/two"));
    EXPECT_FALSE(RemovePath(At("made/one/two")));  // gone already
    EXPECT_TRUE(RemovePath(At(".json")));
    EXPECT_FALSE(fs::exists(root / ".json"));

    // The file from sub moves twice and ends on top of a.json. Reading "[1, 2]" there, where SetUp
    // wrote "{}", proves that the old content was replaced.
    EXPECT_TRUE(RenamePath(At("sub/b.json"), At("moved.json")));
    EXPECT_FALSE(fs::exists(root / "sub/b.json"));
    EXPECT_TRUE(RenamePath(At("moved.json"), At("a.json")));  // over a file
    std::ifstream in(root / "a.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[1, 2]");
    EXPECT_FALSE(RenamePath(At("missing"), At("other")));

    // A tree goes with everything in it, but never what a link in it points at.
    RemoveTree(At("sub"));
    // symlink_status looks at the name itself. Plain exists follows links, so a link left behind
    // with its target gone would pass as removed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "sub")));
    EXPECT_TRUE(fs::exists(root / "outside/kept.txt"));
    RemoveTree(At("link.json"));  // a link alone: the link, not its file
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "link.json")));
    EXPECT_TRUE(fs::exists(root / "a.json"));
    RemoveTree(At("missing"));  // nothing there: nothing happens
}

TEST_F(Files, ReadsLinksAndFindsTheTemporaryFolder) {
    // The stored target is returned whether or not it exists; a plain file or a missing path gives
    // no value.
    EXPECT_EQ(ReadLink(At("link.json")), At("a.json"));
    EXPECT_EQ(ReadLink(At("dangling.json")), At("nowhere"));
    EXPECT_EQ(ReadLink(At("a.json")), std::nullopt);
    EXPECT_EQ(ReadLink(At("missing")), std::nullopt);

    // All four are cleared first, since one set on this machine could answer in place of the one
    // under test.
    const char* names[] = {"TMPDIR", "TMP", "TEMP", "TEMPDIR"};
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names) {
        // The text is copied before the variable is unset, because getenv's pointer need not stay
        // valid after that. An optional keeps "not set" apart from "set to nothing".
        const char* v = std::getenv(n);
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        ::unsetenv(n);
    }
    struct Case {
        const char* variable;
        std::string value;
        std::string expected;
    };
    // One variable at a time. A value that names a file or a missing path is not passed on; the
    // answer is then /tmp.
    const Case cases[] = {
        {nullptr, "", "/tmp"},
        {"TMPDIR", At("sub"), At("sub")},
        {"TMP", At("sub"), At("sub")},
        {"TEMPDIR", At("sub/deeper"), At("sub/deeper")},
        {"TMPDIR", At("a.json"), "/tmp"},  // not a folder
        {"TMPDIR", At("missing"), "/tmp"},
        {"TMPDIR", "", "/tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variable ? c.variable : "(none)") + "=" + c.value);
        if (c.variable) ::setenv(c.variable, c.value.c_str(), 1);
        EXPECT_EQ(TemporaryFolder(), c.expected);
        std::error_code ec;
        const fs::path library = fs::temp_directory_path(ec);
        // The library reports an error when the chosen variable names no folder, which is where
        // the engine's call is expected to give /tmp.
        EXPECT_EQ(TemporaryFolder(), ec ? std::string("/tmp") : library.string());
        if (c.variable) ::unsetenv(c.variable);
    }
    ::setenv("TMP", At("sub").c_str(), 1);
    ::setenv("TEMP", At("sub/deeper").c_str(), 1);
    EXPECT_EQ(TemporaryFolder(), At("sub"));  // the first that is set
    // saved runs in step with names, so the index pairs each value with its variable.
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
        else ::unsetenv(names[i]);
    }
}
}  // namespace

TEST_F(Files, MakesAFreshFolderEachTime) {
    // The same prefix twice, so any difference between the two paths comes from the call itself.
    const auto a = MakeFreshFolder(root.string(), "run-"), b = MakeFreshFolder(root.string(), "run-");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    for (const auto& made : {*a, *b}) {
        EXPECT_TRUE(IsDirectory(made));
        // rfind with position 0 tries only the start of the text, so this is a starts-with test.
        EXPECT_EQ(made.rfind(At("run-"), 0), 0u) << made;
        // Six characters follow the prefix: "run-" gives a folder name ten characters long.
        EXPECT_EQ(made.size(), At("run-").size() + 6);
    }
    // The parent folder must already exist; it is not made on the way.
    EXPECT_EQ(MakeFreshFolder(At("missing/deeper"), "run-"), std::nullopt);
}
