/*
 * Checks an in-memory file store in two ways. One test drives it and a real folder through the
 * same list of steps, comparing answers as they come, then looks at a list of paths on both sides,
 * so the real file system supplies the expected values. The other tests use the store alone and
 * spell out what they expect: how a pack of files is read in, how a damaged pack is refused, and
 * which changed paths are handed over. In the step list and the change report, each call builds on
 * the state left by those before it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/MemoryFiles.h"
#include "tests/engine/harness/ScratchFolders.h"

// The browser build's files in memory against the same calls on a real folder (POSIX): every
// step of a run of changes answers the same on both, and so does every look at the result.
namespace {
namespace fs = std::filesystem;

struct Step {
    enum Kind { Write, Append, MakeFolder, Remove, Rename, RemoveTree } kind;
    const char* path;
    const char* other;  // the bytes written, or where a rename goes
};

// A real folder at `root` and the store's "/r" take the same steps.
class Twins {
public:
    // The folder at root must exist already; the store starts without its counterpart, so "/r" is
    // made here.
    explicit Twins(std::string root) : root_(std::move(root)) { EXPECT_TRUE(memory.MakeFolder("/r")); }

    // Comparing the answers step by step shows where the two sides first part, which a look at the
    // end state alone could not.
    void Take(const Step& s) {
        SCOPED_TRACE(std::string(s.path) + " " + s.other);
        const std::string real = Real(s.path), mem = Mem(s.path);
        switch (s.kind) {
        case Step::Write:
        case Step::Append: {
            const bool append = s.kind == Step::Append;
            // The real write reports a WriteResult and the store a bool, so the first is reduced
            // to written or not before they are compared.
            EXPECT_EQ(WriteFileBytes(real, s.other, append) == WriteResult::Written, memory.Write(mem, s.other, append));
            break;
        }
        case Step::MakeFolder:
            // mkdir makes one level only: for "deep/er" without "deep" it fails, and the store has
            // to fail as well.
            EXPECT_EQ(::mkdir(real.c_str(), 0777) == 0, memory.MakeFolder(mem));
            break;
        case Step::Remove:
            EXPECT_EQ(RemovePath(real), memory.Remove(mem));
            break;
        case Step::Rename:
            EXPECT_EQ(RenamePath(real, Real(s.other)), memory.Rename(mem, Mem(s.other)));
            break;
        // No answers are compared for this kind; a difference shows only when the paths are looked
        // at afterwards.
        case Step::RemoveTree:
            ::RemoveTree(real);
            memory.RemoveTree(mem);
            break;
        }
    }

    void Look(const std::string& rel) {
        SCOPED_TRACE(rel);
        const std::string real = Real(rel), mem = Mem(rel);
        EXPECT_EQ(PathExists(real), memory.Exists(mem));
        EXPECT_EQ(IsRegularFile(real), memory.IsFile(mem));
        EXPECT_EQ(IsDirectory(real), memory.IsFolder(mem));
        EXPECT_EQ(FileSize(real), memory.Size(mem));
        const auto bytes = memory.Read(mem);
        EXPECT_EQ(bytes.has_value(), IsRegularFile(real));
        if (IsRegularFile(real)) {
            EXPECT_EQ(ReadFileBytes(real), std::string(*bytes));
        }
        // Where a path leads: the real one's from the scratch root on.
        const auto canonical = WeaklyCanonical(real);
        // A failed ASSERT leaves this function at once, so the dereference below is not reached
        // with an empty result.
        ASSERT_TRUE(canonical);
        // The root is resolved as well, because a symbolic link above it would otherwise make the
        // two prefixes differ. With a base of /x/steps, the path /x/steps/empty/b.json becomes
        // /r/empty/b.json.
        const std::string base = *WeaklyCanonical(root_);
        const std::string fromRoot = canonical->starts_with(base) ? "/r" + canonical->substr(base.size()) : *canonical;
        EXPECT_EQ(fromRoot, memory.Canonical(mem));
        if (IsDirectory(real)) {
            std::vector<std::string> names;
            // directory_iterator gives names in no set order, so they are sorted here. The store's
            // list is compared as it comes and must already be sorted.
            for (const auto& e : fs::directory_iterator(real)) names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(memory.Entries(mem), names);
            auto files = FilesUnder(real);
            std::sort(files.begin(), files.end());
            EXPECT_EQ(memory.FilesUnder(mem), files);
        } else {
            // A path that is not a folder gives no list at all, which keeps it apart from an empty
            // folder.
            EXPECT_EQ(memory.Entries(mem), std::nullopt);
        }
    }

    MemoryFiles memory;

private:
    // An empty path means the root itself, without a slash at the end.
    std::string Real(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }
    static std::string Mem(const std::string& rel) { return rel.empty() ? "/r" : "/r/" + rel; }
    std::string root_;
};

// Made on first use and kept until the program ends, so the folder the steps work in outlives the
// test body.
ScratchFolders& Scratch() {
    static ScratchFolders s("memory-files-test");
    return s;
}
}  // namespace

TEST(MemoryFiles, AnswersEveryStepAndLookAsPosixDoes) {
    Twins t(Scratch().Fresh("steps").string());
    // The order is part of the test: the refusals of "sub/" and of removing "sub" need the folder
    // made and filled earlier, and the rename onto "empty" carries b.json and inner/e.txt along.
    const Step steps[] = {
        {Step::Write, "a.json", "{}"},
        {Step::Append, "a.json", "\n"},
        {Step::Append, "log.txt", "one"},      // appending makes the file
        {Step::Write, "none/x.json", "x"},     // no folder to write into
        {Step::MakeFolder, "sub", ""},
        {Step::MakeFolder, "sub", ""},         // there already
        {Step::MakeFolder, "a.json", ""},      // a file is there
        {Step::MakeFolder, "deep/er", ""},     // its folder is not there
        {Step::Write, "sub/b.json", "[1, 2]"},
        {Step::Write, "sub/", "no"},           // a folder's name
        {Step::Write, "a.json/c", "no"},       // a file is no folder
        {Step::Write, "sub/../c.txt", "c"},    // through a folder that is there
        {Step::Write, "gone/../d.txt", "d"},   // through one that is not
        {Step::MakeFolder, "sub/inner", ""},
        {Step::Write, "sub/inner/e.txt", "e"},
        {Step::Remove, "sub", ""},             // not empty
        {Step::Remove, "missing", ""},
        {Step::Write, "save.json.tmp", "new"},
        {Step::Write, "save.json", "old"},
        {Step::Rename, "save.json.tmp", "save.json"},  // over the old one
        {Step::Rename, "missing", "elsewhere"},
        {Step::Rename, "a.json", "sub"},                // a file over a folder
        {Step::Rename, "sub", "sub/inner/moved"},       // a folder into itself
        {Step::MakeFolder, "empty", ""},
        {Step::Rename, "sub", "empty"},                 // a folder over an empty one
        {Step::Rename, "log.txt", "nowhere/log.txt"},
        {Step::Rename, "c.txt", "c.txt"},
        {Step::MakeFolder, "tree", ""},
        {Step::MakeFolder, "tree/t", ""},
        {Step::Write, "tree/t/f.txt", "f"},
        {Step::RemoveTree, "tree", ""},
        {Step::RemoveTree, "tree", ""},
        {Step::Remove, "d.txt", ""},
    };
    for (const auto& s : steps) t.Take(s);
    // The paths follow from the steps: "sub" has moved to "empty", so its files are looked for
    // there, and save.json should read "new" after the rename. The rest try spellings with dots,
    // doubled slashes and slashes at the end.
    for (const char* rel : {"", "a.json", "log.txt", "save.json", "save.json.tmp", "c.txt", "d.txt", "sub", "empty",
                            "empty/b.json", "empty/inner", "empty/inner/e.txt", "empty/inner/../b.json", "empty/./b.json",
                            "nothere/../a.json", "a.json/", "empty/", "a.json/..", "tree", "missing",
                            "empty//inner", "none/x.json"})
        t.Look(rel);
}

TEST(MemoryFiles, ReadsAPackAsFilesAndFoldersUnderItsPlace) {
    MemoryFiles m;
    // The header ends with the number of entries. Each entry line holds a size, or a dash for a
    // folder, and a path; the bytes of the files follow end to end in the same order. Here "abcde"
    // splits into "abc" for menu.json, nothing for empty.png and "de" for a.txt.
    const std::string pack = "smithy-pack 1 4\n3 scenes/menu.json\n0 art/empty.png\n- fonts\n2 a.txt\nabcde";
    ASSERT_EQ(m.AddPack(pack, "/assets"), "");
    EXPECT_EQ(m.Read("/assets/scenes/menu.json"), "abc");
    EXPECT_EQ(m.Read("/assets/art/empty.png"), "");
    EXPECT_EQ(m.Read("assets/a.txt"), "de");  // from the root, the only working folder
    EXPECT_TRUE(m.IsFolder("/assets/fonts"));
    // The pack has no entry for "art"; the folder comes from the path of the file in it.
    EXPECT_TRUE(m.IsFolder("/assets/art"));
    EXPECT_EQ(m.Entries("/assets"), (std::vector<std::string>{"a.txt", "art", "fonts", "scenes"}));
    EXPECT_EQ(m.FilesUnder("/assets"), (std::vector<std::string>{"a.txt", "art/empty.png", "scenes/menu.json"}));
    // A pack's files are not changes of the store's; a packed file written over is its own.
    EXPECT_TRUE(m.TakeChanges("/").empty());
    // The last argument appends, so the packed "de" must be kept and extended to "de!", while the
    // other packed file stays as it was.
    EXPECT_TRUE(m.Write("/assets/a.txt", "!", true));
    EXPECT_EQ(m.Read("/assets/a.txt"), "de!");
    EXPECT_EQ(m.Read("/assets/scenes/menu.json"), "abc");
    EXPECT_EQ(m.TakeChanges("/assets"), (std::vector<std::string>{"/assets/a.txt"}));
}

TEST(MemoryFiles, RefusesABrokenPackWholeAndSaysWhy) {
    struct Case {
        const char* pack;
        const char* why;
    };
    // Sizes must add up exactly in both directions: 2 bytes declared with 1 present is refused,
    // and so is 0 declared with 2 present.
    const Case cases[] = {
        {"", "not a pack of files"},
        {"smithy-pack 2 0\n", "not a pack of files"},
        {"smithy-pack 1 x\n", "not a pack of files"},
        {"smithy-pack 1 2\n1 a\n", "entry 2 of 2 is missing"},
        {"smithy-pack 1 1\nq a\nx", "entry 1 (a): no size"},
        {"smithy-pack 1 1\n1 ../a\nx", "not a plain relative path: ../a"},
        {"smithy-pack 1 1\n1 /a\nx", "not a plain relative path: /a"},
        {"smithy-pack 1 1\n1 a//b\nx", "not a plain relative path: a//b"},
        {"smithy-pack 1 1\n99999999999 a\nx", "a: beyond the pack's end"},
        {"smithy-pack 1 1\n2 a\nx", "the files hold 2 bytes, the pack 1"},
        {"smithy-pack 1 1\n0 a\nxy", "the files hold 0 bytes, the pack 2"},
        {"smithy-pack 1 2\n1 a\n1 a\nxy", "a: twice in the pack"},
        {"smithy-pack 1 2\n1 a\n1 a/b\nxy", "a/b: a file is in the way"},
        {"smithy-pack 1 1\n1 taken/x\nx", "taken/x: a file is in the way"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack);
        MemoryFiles m;
        // In a new store "/p" is not there, so the first write fails and the right side makes the
        // folder, then writes. The file is what the pack entry "taken/x" runs into.
        ASSERT_TRUE(m.Write("/p/taken", "t") || (m.MakeFolder("/p") && m.Write("/p/taken", "t")));
        const std::string why = m.AddPack(c.pack, "/p");
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        // Nothing of a refused pack may stay behind, even where the fault comes late: with "a" and
        // then "a/b", the valid first entry must be gone too.
        EXPECT_EQ(m.FilesUnder("/"), (std::vector<std::string>{"p/taken"}));
    }
}

TEST(MemoryFiles, ReportsEachChangedPathOnceUnderTheFolderAskedFor) {
    MemoryFiles m;
    ASSERT_TRUE(m.MakeFolder("/data"));
    ASSERT_TRUE(m.MakeFolder("/tmp"));
    ASSERT_TRUE(m.Write("/tmp/x", "x"));
    EXPECT_EQ(m.TakeChanges("/data"), (std::vector<std::string>{}));  // the folder itself is not in it
    ASSERT_TRUE(m.Write("/data/save.json.tmp", "1"));
    ASSERT_TRUE(m.Rename("/data/save.json.tmp", "/data/save.json"));
    ASSERT_TRUE(m.Write("/data/save.json", "2"));
    ASSERT_TRUE(m.MakeFolder("/data/shots"));
    // A rename counts as a change of both names, and the second write to save.json adds no second
    // entry. The slash at the end of the folder makes no difference.
    EXPECT_EQ(m.TakeChanges("/data/"),
              (std::vector<std::string>{"/data/save.json", "/data/save.json.tmp", "/data/shots"}));
    // Taking the changes also clears them.
    EXPECT_TRUE(m.TakeChanges("/data").empty());
    ASSERT_TRUE(m.Remove("/data/shots"));
    // The marked path joins the removal of "shots" made just before, since a removed path is
    // reported like a written one.
    m.MarkChanged({"/data/save.json"});  // a copy that failed goes again
    EXPECT_EQ(m.TakeChanges("/data"), (std::vector<std::string>{"/data/save.json", "/data/shots"}));
    // Changes outside the folder asked for were kept through the earlier calls, so "/data" itself
    // and both "/tmp" paths are still waiting here.
    EXPECT_EQ(m.TakeChanges("/"), (std::vector<std::string>{"/data", "/tmp", "/tmp/x"}));
}
