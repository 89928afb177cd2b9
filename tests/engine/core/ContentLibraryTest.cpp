/*
 * Tests how named JSON records are found, parsed, checked and cached by the content library. Each
 * test writes small files into a temporary asset folder and then asks the shared library for them
 * by kind and name, so text passes from disk through the field binding and the record's own check
 * into a shared pointer or an error text. The library is one shared instance that remembers loaded
 * records, so it is cleared before a test, and again before a file is rewritten under the same
 * name.
 */
#include <gtest/gtest.h>

#include "CoreFixtures.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Sprite.h"

namespace {
// A record kind that covers a text, a number, a list, a reference to its own kind and a reference
// to a sprite. The kind string is also the prefix of written references, as in "tool:Hook".
struct Tool {
    static constexpr const char* kContentKind = "tool";
    std::string title;
    int weight = 0;
    std::vector<std::string> parts;
    std::shared_ptr<const Tool> spare;
    std::shared_ptr<const Sprite> picture;
    // An empty string means the record is valid; other text is the reason for refusal. A weight of
    // -1 parses well as an integer, so only this check can reject it.
    std::string Validate() const { return weight < 0 ? "field 'weight' must not be negative" : std::string(); }
    static void Bind(ClassBinder<Tool> b) {
        b.Field("title", &Tool::title);
        b.Field("weight", &Tool::weight);
        b.Field("parts", &Tool::parts);
        b.Field("spare", &Tool::spare);
        b.Field("picture", &Tool::picture);
    }
};

class Content : public ::testing::Test {
protected:
    // The kind must be registered before a lookup can know its folder and fields. Clearing comes
    // last, so that nothing loaded by an earlier test from another temporary folder can answer for
    // this one.
    void SetUp() override {
        ContentLibrary::Instance().RegisterJsonKind<Tool>("content/tools");
        RegisterEngineContent();
        ContentLibrary::Instance().SetRoot(assets.root());
        ContentLibrary::Instance().Clear();
    }
    TempAssets assets;
};

TEST_F(Content, RecordsLoadByNameWithReferencesToOtherRecordsAndPictures) {
    // The file refers to Hook before Hook has been asked for, so loading Tongs must load Hook on
    // the way.
    assets.Write(
        "content/tools/Tongs.json",
        R"({"title": "Tongs", "weight": 3, "parts": ["iron"], "spare": "tool:Hook", "picture": "sprite:tools/tongs"})");
    assets.Write("content/tools/Hook.json", R"({"title": "Hook"})");
    assets.Write("art/tools/tongs.svg", "<svg/>");
    auto tongs = ContentLibrary::Instance().Get<Tool>("Tongs");
    ASSERT_NE(tongs, nullptr);
    EXPECT_EQ(tongs->weight, 3);
    ASSERT_NE(tongs->spare, nullptr);
    EXPECT_EQ(tongs->spare->title, "Hook");
    EXPECT_EQ(tongs->spare, ContentLibrary::Instance().Get<Tool>("Hook"));  // shared, loaded once
    ASSERT_NE(tongs->picture, nullptr);
    EXPECT_EQ(tongs->picture->name, "tools/tongs");
    // Writing the pointer gives back the reference text, not the record's contents, so a dumped
    // field can be read in again.
    EXPECT_EQ(FieldCodec<std::shared_ptr<const Tool>>::Write(tongs), "tool:Tongs");
    EXPECT_EQ(ContentLibrary::Instance().Names("tool"), (std::vector<std::string>{"Hook", "Tongs"}));
}

TEST_F(Content, ErrorsNameTheFileAndTheField) {
    // Each pair holds a file's text and a fragment its error must contain. The last text lacks its
    // closing brace, so it fails in parsing and no field can be named; there only the file name is
    // expected.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"title": 5})", "field 'title': expected a text"},
        {R"({"weight": -1})", "field 'weight' must not be negative"},
        {R"({"colour": "red"})", "field 'colour': unknown field"},
        {R"({"spare": "tool:Missing"})", "no tool named 'Missing'"},
        {R"({"spare": "item:Hook"})", "expected \"tool:NAME\""},
        {R"({"picture": "sprite:nothing/here"})", "no sprite named 'nothing/here'"},
        {R"({"spare": "tool:Bad"})", "refers to itself"},
        {R"({"spare": "tool:../../x"})", "bad tool name"},
        {R"({"title": "x")", "Bad.json"},
    };
    for (const auto& [text, why] : cases) {
        // Every case reuses the name Bad, so without clearing, a later case could get the outcome
        // of an earlier one.
        ContentLibrary::Instance().Clear();
        assets.Write("content/tools/Bad.json", text);
        std::string err;
        EXPECT_EQ(ContentLibrary::Instance().Find("tool", "Bad", err), nullptr) << text;
        EXPECT_NE(err.find(why), std::string::npos) << text << " -> " << err;
        // The field alone would not tell an author which file to open, so the record's name is
        // required in every error.
        EXPECT_NE(err.find("Bad"), std::string::npos) << err;
    }
}

TEST_F(Content, LoadEverythingReportsEachBrokenRecord) {
    assets.Write("content/tools/Good.json", R"({"title": "Good"})");
    assets.Write("content/tools/Broken.json", R"({"weight": "heavy"})");
    auto errors = ContentLibrary::Instance().LoadEverything();
    // Exactly one error shows both that the broken record does not stop the run and that Good.json
    // adds nothing to the list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Broken.json"), std::string::npos);
    EXPECT_NE(errors[0].find("field 'weight'"), std::string::npos);
}

TEST_F(Content, NamesStayInsideTheirFolder) {
    assets.Write("content/tools/Hammer.json", R"({"title": "Hammer"})");
    assets.Write("content/tools/smith/Tongs.json", R"({"title": "Tongs"})");
    assets.Write("content/Outside.json", R"({"title": "Outside"})");
    const auto tools = std::filesystem::path(assets.root()) / "content/tools";
    std::error_code ec;
    // Both links lead out of the tools folder: one to a file beside it, the other to its parent.
    // The target is made absolute because a relative link target is resolved from the link's own
    // folder. The error code overload keeps a file system that refuses links from throwing; the
    // checks below hold either way.
    std::filesystem::create_symlink(std::filesystem::absolute(tools / "../Outside.json"), tools / "Escape.json", ec);
    std::filesystem::create_directory_symlink(tools / "..", tools / "up", ec);
    // Records in subfolders are listed with their relative path, while neither Escape nor anything
    // below up may appear.
    EXPECT_EQ(ContentLibrary::Instance().Names("tool"), (std::vector<std::string>{"Hammer", "smith/Tongs"}));
    // "smith/../../Outside" starts in a real subfolder but climbs to content/Outside.json, which
    // exists, so a plain file lookup would succeed. "./Hammer" stays inside the folder and is
    // refused all the same.
    for (const std::string& name : std::vector<std::string>{"../Outside", "smith/../../Outside", "/etc/passwd",
                                                            (tools / "Hammer").string(), "./Hammer"}) {
        std::string err;
        EXPECT_EQ(ContentLibrary::Instance().Find("tool", name, err), nullptr) << name;
        EXPECT_NE(err.find("bad tool name"), std::string::npos) << name << " -> " << err;
    }
    std::string err;
    // A slash by itself is allowed: the refusals above come from dot parts and absolute paths.
    EXPECT_NE(ContentLibrary::Instance().Find("tool", "smith/Tongs", err), nullptr) << err;
}

TEST_F(Content, TheJsonSuiteNeverCrashesTheRecordLoader) {
    const std::filesystem::path suite = std::filesystem::path(SMITHY_SOURCE_DIR) / "tests/fixtures/json-suite";
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(suite)) {
        if (e.path().extension() != ".json") continue;
        ++files;
        std::string text;
        // A fixture that cannot be read ends the test here, as its text would otherwise go on as
        // an empty case.
        ASSERT_EQ(ReadTextFile(e.path(), text), "");
        ContentLibrary::Instance().Clear();
        assets.Write("content/tools/Case.json", text);
        std::string err;
        auto r = ContentLibrary::Instance().Find("tool", "Case", err);
        // Either outcome is accepted, since the suite holds both good and bad texts. Only a failed
        // load is checked further, for an error that names the record.
        if (!r) {
            EXPECT_NE(err.find("Case"), std::string::npos) << e.path() << ": " << err;
        }
    }
    // Without a lower bound, a nearly empty folder would let the loop pass having tested hardly
    // anything.
    EXPECT_GE(files, 300);
}
}  // namespace
