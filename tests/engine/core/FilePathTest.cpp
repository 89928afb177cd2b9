/*
 * Checks the path functions, which work on plain strings, against two answers for each case: one
 * written in a table and one computed by std::filesystem. The written answer pins the expected
 * text, and the library's answer guards against a mistake in the table. Splitting, normalising,
 * joining and searching for a part are each covered, with most cases at the edges: empty paths,
 * roots, doubled or trailing slashes and dot parts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/FilePath.h"

// The game's paths were C++ library paths before; every text they make must stay the same, so
// each case is held against its written answer and against the library's own on this machine.
namespace {
namespace fs = std::filesystem;

// One input with the answer expected from each of the five functions; an empty string means that
// the part is absent.
struct PartsCase {
    const char* path;
    const char* name;
    const char* stem;
    const char* extension;
    const char* parent;
    const char* normal;
};

// Some rules the rows hold: a leading dot starts a name and not an extension, so ".profile" has
// none, and a trailing slash leaves the file name empty. When normalising "a/b/../../..", the
// first two climbs cancel b and a, and the third has nothing left to cancel, so ".." remains.
// Above the root there is nothing, so "/.." becomes "/".
const PartsCase kParts[] = {
    {"", "", "", "", "", ""},
    {"a", "a", "a", "", "", "a"},
    {"a.json", "a.json", "a", ".json", "", "a.json"},
    {"assets/fonts/DejaVuSans.json", "DejaVuSans.json", "DejaVuSans", ".json", "assets/fonts",
     "assets/fonts/DejaVuSans.json"},
    {"/abs/x.tar.gz", "x.tar.gz", "x.tar", ".gz", "/abs", "/abs/x.tar.gz"},
    {"/", "", "", "", "/", "/"},
    {"/a", "a", "a", "", "/", "/a"},
    {"a/b/", "", "", "", "a/b", "a/b/"},
    {"a//b", "b", "b", "", "a", "a/b"},
    {"a/b//", "", "", "", "a/b", "a/b/"},
    {".profile", ".profile", ".profile", "", "", ".profile"},
    {"dir/.json", ".json", ".json", "", "dir", "dir/.json"},
    {"name.", "name.", "name", ".", "", "name."},
    {".", ".", ".", "", "", "."},
    {"..", "..", "..", "", "", ".."},
    {"a/.", ".", ".", "", "a", "a/"},
    {"a/..", "..", "..", "", "a", "."},
    {"a/b/..", "..", "..", "", "a/b", "a/"},
    {"a/./b", "b", "b", "", "a/.", "a/b"},
    {"./a", "a", "a", "", ".", "a"},
    {"../a/../..", "..", "..", "", "../a/..", "../.."},
    {"../", "", "", "", "..", ".."},
    {"/..", "..", "..", "", "/", "/"},
    {"/../a/./", "", "", "", "/../a/.", "/a/"},
    {"bin/../share/smithy/assets", "assets", "assets", "", "bin/../share/smithy", "share/smithy/assets"},
    {"/usr/bin/../share/smithy/assets", "assets", "assets", "", "/usr/bin/../share/smithy", "/usr/share/smithy/assets"},
    {"a/b/../../..", "..", "..", "", "a/b/../..", ".."},
    {"x/y/./../z/", "", "", "", "x/y/./../z", "x/z/"},
};

TEST(FilePath, ReadsEachPartAsTheLibraryPathDid) {
    for (const auto& c : kParts) {
        // Adds the path to any failure message, as the checks alone would not tell which row
        // failed.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileName(c.path), c.name);
        EXPECT_EQ(FileStem(c.path), c.stem);
        EXPECT_EQ(FileExtension(c.path), c.extension);
        EXPECT_EQ(ParentPath(c.path), c.parent);
        EXPECT_EQ(LexicallyNormal(c.path), c.normal);
        const fs::path p(c.path);
        EXPECT_EQ(FileName(c.path), p.filename().string());
        EXPECT_EQ(FileStem(c.path), p.stem().string());
        EXPECT_EQ(FileExtension(c.path), p.extension().string());
        EXPECT_EQ(ParentPath(c.path), p.parent_path().string());
        EXPECT_EQ(LexicallyNormal(c.path), p.lexically_normal().string());
    }
}

TEST(FilePath, JoinsAsTheLibraryPathDid) {
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    // A separator is added only where the left part is not empty and lacks one, and doubled
    // slashes are kept, because joining does not normalise. An empty right part still adds the
    // separator, giving "assets/".
    const Case cases[] = {
        {"assets", "scenes", "assets/scenes"},
        {"assets/", "scenes", "assets/scenes"},
        {"", "scenes", "scenes"},
        {"assets", "", "assets/"},
        {"assets", "/etc/passwd", "/etc/passwd"},  // an absolute part replaces what came before
        {"/", "a", "/a"},
        {"a//", "b/c.json", "a//b/c.json"},
        {"data", "../x", "data/../x"},
        {".", "a", "./a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        EXPECT_EQ(JoinPath(c.a, c.b), c.joined);
        EXPECT_EQ(JoinPath(c.a, c.b), (fs::path(c.a) / c.b).string());
    }
    EXPECT_EQ(JoinPath("root", "scenes", "Shop.json"), "root/scenes/Shop.json");
    // With an empty part in the middle, the slash already present must not be doubled.
    EXPECT_EQ(JoinPath("root/", "", "Shop.json"), (fs::path("root/") / "" / "Shop.json").string());
}

TEST(FilePath, FindsAPartOnlyWhenItStandsBetweenSlashes) {
    struct Case {
        const char* path;
        const char* part;
        bool found;
    };
    // A part must match whole: "a..b/c" and "a/..." contain two dots in a row but have no ".."
    // part. Doubled slashes do not hide a part, as in "a//..//b".
    const Case cases[] = {
        {"a/../b", "..", true},   {"..", "..", true},          {"a/..", "..", true},
        {"../a", "..", true},     {"a..b/c", "..", false},     {"a/...", "..", false},
        {"a/b..", "..", false},   {"a//..//b", "..", true},    {"a/./b", ".", true},
        {"a/.b", ".", false},     {"./a", ".", true},          {"a/", ".", false},
        {"", "..", false},        {"items/sword", "..", false}, {"/..", "..", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " has " + c.part);
        EXPECT_EQ(HasPathPart(c.path, c.part), c.found);
        bool library = false;
        // Iterating a library path gives its elements one by one. A trailing slash yields an empty
        // element and not a dot, which is why "a/" has no "." part.
        for (const auto& part : fs::path(c.path))
            if (part == c.part) library = true;
        EXPECT_EQ(HasPathPart(c.path, c.part), library);
    }
}
}  // namespace
