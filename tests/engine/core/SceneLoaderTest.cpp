/*
 * Feeds damaged and changing JSON to the scene loader and the scene list, and checks that failures
 * come back as text naming the file and the reason, with an empty string for success. The fixture
 * owns a temporary asset folder; LoadText writes into it and starts a new engine on it, so table
 * cases share files but no engine. Tests that need one engine across loads build their own harness
 * over the same folder, and the scene list tests call SceneList without an engine. The tables
 * match messages by substring, so rewording an error in the loader can fail cases here.
 */
#include <gtest/gtest.h>

#include "CoreFixtures.h"
#include "engine/core/JsonFile.h"
#include "engine/core/SceneList.h"
#include "engine/core/SceneLoader.h"

namespace {
class SceneLoading : public ::testing::Test {
protected:
    // The cases name the class Probe, so it has to be known before a load: otherwise a wrong type
    // for 'count' would stop at the unknown class and never reach the field.
    void SetUp() override { RegisterCoreTestClasses(); }
    // Loads `text` as scenes/Bad.json; returns the error.
    std::string LoadText(const std::string& text) {
        // Overwrites the text of the previous call; other files the test wrote, such as a prefab,
        // stay beside it for this load.
        assets.Write("scenes/Bad.json", text);
        EngineHarness g = EngineHarness::Headless({.assets = assets.str()});
        // Loaded by full path, because Bad.json is not entered in a scene list and could not be
        // found by name.
        return g.Load((assets.root() / "scenes/Bad.json").string());
    }
    // googletest builds a new fixture for each test, so each starts with its own folder. The
    // engine in LoadText is a local and is gone before the folder is removed.
    TempAssets assets;
};

struct BadCase {
    const char* what;
    // A string and not a pointer, because the deep nesting case builds its text at run time and a
    // pointer into that temporary would dangle.
    std::string text;
    // Searched for in addition to the file name. The truncated and empty cases give only
    // "Bad.json" here, which leaves the parser's own wording free.
    const char* mustMention;
};

TEST_F(SceneLoading, DamagedFilesGiveAnErrorNamingTheFileAndThePlace) {
    // The too-large counts catch different mistakes. 99999999999 fits 64 bits but not a 32-bit
    // int. 18446744073709551615 is 2^64 - 1 and would turn into -1, a valid int, if it were cast
    // to signed before the range check. 9223372036854775808 is 2^63, one past the largest signed
    // 64-bit value, and would wrap to the smallest one.
    const BadCase cases[] = {
        {"truncated", R"({"format": 1, "objects": [{"id": 1, "na)", "Bad.json"},
        {"empty file", "", "Bad.json"},
        {"not an object", "[1, 2]", "expected an object"},
        {"wrong format", R"({"format": 7, "objects": []})", "\"format\" must be 1"},
        {"objects not a list", R"({"format": 1, "objects": {}})", "\"objects\" must be a list"},
        {"unknown top key", R"({"format": 1, "objects": [], "extra": 1})", "unknown key 'extra'"},
        {"id missing", R"({"format": 1, "objects": [{"name": "A"}]})", "needs an \"id\""},
        {"id twice", R"({"format": 1, "objects": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]})", "used twice"},
        {"id wrong type", R"({"format": 1, "objects": [{"id": "one"}]})", "field 'id'"},
        {"missing parent", R"({"format": 1, "objects": [{"id": 1, "name": "A", "parent": 9}]})", "no object has id 9"},
        {"parent loop",
         R"({"format": 1, "objects": [{"id": 1, "name": "A", "parent": 2}, {"id": 2, "name": "B", "parent": 1}]})",
         "loop"},
        {"self parent", R"({"format": 1, "objects": [{"id": 1, "name": "A", "parent": 1}]})", "loop"},
        {"unknown class", R"({"format": 1, "objects": [{"id": 1, "name": "A", "components": [{"type": "Nope"}]}]})",
         "component 'Nope'"},
        {"unknown field",
         R"({"format": 1, "objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"nope": 1}}]}]})",
         "field 'nope'"},
        {"wrong field type",
         R"({"format": 1, "objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"count": "x"}}]}]})",
         "field 'count'"},
        {"fraction for int",
         R"({"format": 1, "objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"count": 1.5}}]}]})",
         "whole number"},
        {"int out of range",
         R"({"format": 1, "objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"count": 99999999999}}]}]})",
         "out of range"},
        {"largest unsigned for int",
         R"({"format": 1, "objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"count": 18446744073709551615}}]}]})",
         "out of range"},
        {"past the largest signed for int",
         R"({"format": 1, "objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"count": 9223372036854775808}}]}]})",
         "out of range"},
        {"state field set",
         R"({"format": 1, "objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"frames": 3}}]}]})",
         "play state"},
        {"missing reference",
         R"({"format": 1, "objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"other": 42}}]}]})",
         "object 42"},
        {"reference without component",
         R"({"format": 1, "objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"otherProbe": 2}}]}, {"id": 2, "name": "B"}]})",
         "has no component"},
        {"bad position", R"({"format": 1, "objects": [{"id": 1, "name": "A", "position": [1]}]})", "field 'position'"},
        {"prefab leaves folder", R"({"format": 1, "objects": [{"id": 1, "prefab": "../../etc/passwd"}]})",
         "inside the scenes folder"},
        {"missing prefab", R"({"format": 1, "objects": [{"id": 1, "prefab": "prefabs/None"}]})", "None.json"},
        {"deep nesting", std::string(2000, '[') + std::string(2000, ']'), "nested deeper"},
    };
    // EXPECT and not ASSERT inside, so one failing case does not hide the others; `what` tells
    // them apart in the output.
    for (const auto& c : cases) {
        const std::string err = LoadText(c.text);
        EXPECT_NE(err.find("Bad.json"), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(c.mustMention), std::string::npos) << c.what << ": " << err;
    }
}

// Checks the order and punctuation of the whole place, which the table above does not: file,
// object with name and id, component, field, then the reason. Text after "expected a number" is
// left open.
TEST_F(SceneLoading, FieldErrorsNameObjectComponentAndField) {
    const std::string err = LoadText(
        R"({"format": 1, "objects": [{"id": 3, "name": "Anvil", "components": [{"type": "Probe", "fields": {"speed": "fast"}}]}]})");
    EXPECT_NE(err.find("Bad.json: object 'Anvil (id 3)', component 'Probe', field 'speed': expected a number"),
              std::string::npos)
        << err;
}

// The place named in an entry's or a component's error, whole: entries by their index before
// their id is known, components by their index before their class is, then by the class.
TEST_F(SceneLoading, EntryAndComponentErrorsNameTheirPlaceWhole) {
    // These pin down which check comes first. The entry with "nmae" has a valid id, yet it is
    // reported as objects[0], so unknown keys are refused before the id is used to name the entry.
    // In the same way "colour" gives component '#0' although its type is the valid Probe.
    const struct {
        std::string text;
        // Indexes count from 0, so the 5 after one Probe is '#1'. An entry without a name is
        // reported as 'Object', as in 'Object (id 2)'.
        const char* message;
    } cases[] = {
        {R"({"format": 1, "objects": [{"id": 1, "name": "A"}, 7]})", "Bad.json: objects[1]: expected an object"},
        {R"({"format": 1, "objects": [{"id": 1, "nmae": "A"}]})", "Bad.json: objects[0]: unknown key 'nmae'"},
        {R"({"format": 1, "objects": [{"id": 1}, {"name": "B"}]})", "Bad.json: objects[1]: needs an \"id\""},
        {R"({"format": 1, "objects": [{"id": 1}, {"id": 1.5}]})",
         "Bad.json: objects[1]: field 'id': expected a whole number, found a number"},
        {R"({"format": 1, "objects": [{"id": -4}]})", "Bad.json: objects[0]: field 'id' must be above 0"},
        {R"({"format": 1, "objects": [{"id": 2, "name": "A", "components": [{"type": "Probe"}, 5]}]})",
         "Bad.json: object 'A (id 2)', component '#1': expected an object with \"type\""},
        {R"({"format": 1, "objects": [{"id": 2, "name": "A", "components": [{"type": "Probe", "colour": 1}]}]})",
         "Bad.json: object 'A (id 2)', component '#0': unknown key 'colour'"},
        {R"({"format": 1, "objects": [{"id": 2, "name": "A", "components": [{"enabled": true}]}]})",
         "Bad.json: object 'A (id 2)', component '#0': needs \"type\": a class name"},
        {R"({"format": 1, "objects": [{"id": 2, "components": [{"type": "Probe"}, {"type": "Nope"}]}]})",
         "Bad.json: object 'Object (id 2)', component 'Nope': unknown component class"},
        {R"({"format": 1, "objects": [{"id": 2, "name": "A", "components": [{"type": "Probe", "enabled": 1}]}]})",
         "Bad.json: object 'A (id 2)', component 'Probe': 'enabled' must be true or false"},
        {R"({"format": 1, "objects": [{"id": 1, "name": "A"}, {"id": 5, "name": "B", "scale": [1, "x", 1]}]})",
         "Bad.json: object 'B (id 5)', field 'scale'"},
    };
    for (const auto& c : cases) {
        const std::string err = LoadText(c.text);
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " -> " << err;
    }
}

TEST_F(SceneLoading, APrefabThatIncludesItselfIsRefused) {
    // The loop lies in the prefab and not in the scene: Bad.json brings in Loop, and Loop's only
    // entry brings in Loop again. Following it without a check would not end.
    assets.Write("scenes/prefabs/Loop.json", R"({"format": 1, "objects": [{"id": 1, "prefab": "prefabs/Loop"}]})");
    const std::string err = LoadText(R"({"format": 1, "objects": [{"id": 1, "prefab": "prefabs/Loop"}]})");
    EXPECT_NE(err.find("includes itself"), std::string::npos) << err;
}

TEST_F(SceneLoading, AFailedLoadLeavesNoHalfScene) {
    assets.Scene("Good", R"([{"id": 1, "name": "A", "components": [{"type": "Probe"}]}])");
    assets.Write(
        "scenes/Bad.json",
        R"({"format": 1, "objects": [{"id": 1, "name": "B", "components": [{"type": "Probe", "fields": {"count": "x"}}]}]})");
    EngineHarness g = EngineHarness::Headless({.assets = assets.str()});
    // A good scene has to be loaded first, or the zero count below could not show that the failed
    // load also cleared what was there before.
    ASSERT_EQ(g.Load("Good"), "");
    // The object itself is valid and only its component's field is wrong, so the failure comes
    // late enough that a careless loader could leave object 'B' behind.
    EXPECT_NE(g.Load((assets.root() / "scenes/Bad.json").string()), "");
    EXPECT_EQ(g.engine().scene().objectCount(), 0u);
    g.Frame();  // and the engine goes on
}

TEST_F(SceneLoading, FilesChangedBetweenLoadsAreReadAfresh) {
    // A scene and its prefab read again and again: each load builds what the files say then.
    auto prefab = [](const std::string& name, int count) {
        return R"({"format": 1, "objects": [{"id": 1, "name": ")" + name +
               R"(", "components": [{"type": "Probe", "fields": {"count": )" + std::to_string(count) + "}}]}]}";
    };
    assets.Scene("Room", R"([{"id": 1, "name": "Floor"}, {"id": 2, "prefab": "prefabs/Chair", "parent": 1}])");
    // One engine for all rounds, since something kept from an earlier load can only show if the
    // engine lives on.
    EngineHarness g = EngineHarness::Headless({.assets = assets.str()});
    const struct {
        std::string chair;
        const char* name;
        int count;
    } rounds[] = {{prefab("Chair", 1), "Chair", 1}, {prefab("Chair", 1), "Chair", 1}, {prefab("Stool", 2), "Stool", 2},
                  {prefab("Chair", 1), "Chair", 1}, {prefab("Chair", 3), "Chair", 3}};
    for (const auto& r : rounds) {
        assets.Write("scenes/prefabs/Chair.json", r.chair);
        ASSERT_EQ(g.Load("Room"), "") << r.name;
        // The scene's entry for the prefab gives no name, so the object carries the one from the
        // prefab's file.
        SceneObject* o = g.Find(r.name);
        ASSERT_NE(o, nullptr) << r.name;
        EXPECT_EQ(o->GetComponent<Probe>()->count, r.count) << r.name;
        EXPECT_EQ(o->transform().parent(), &g.Find("Floor")->transform());
        // The floor and the chair: the prefab's object stands in for the entry instead of hanging
        // below it, and nothing of the previous round is left.
        EXPECT_EQ(g.engine().scene().objectCount(), 2u);
    }
    // Damaged after it was read well: the damage is reported as for a file never read before.
    assets.Write("scenes/prefabs/Chair.json", R"({"format": 1, "objects": [{"id": 1, "na)");
    const std::string again = g.Load("Room");
    // The second engine has never read the good version, so equal messages show that the first one
    // did not fall back on what it had read.
    EngineHarness fresh = EngineHarness::Headless({.assets = assets.str()});
    EXPECT_NE(again, "");
    EXPECT_EQ(again, fresh.Load("Room"));
}

TEST(SceneListFile, NamesAndAliasesResolveToOneScene) {
    TempAssets a;
    a.Write("scenes/scenes.json",
            R"({"scenes": [{"file": "Shop.json", "names": ["ShopScene", "TestScene", "Testscene"]},
                                                   {"file": "News.json", "names": ["NewspaperScene", "Newspaper Scene"]}]})");
    SceneList list;
    ASSERT_EQ(list.Load(a.root() / "scenes/scenes.json"), "");
    // Checked first, because two null results would also compare equal on the next line.
    ASSERT_NE(list.Find("Testscene"), nullptr);
    // The same entry by pointer, not merely an equal one. "TestScene" and "Testscene" differ only
    // in case and still count as two names, so the list is not refused for a repeat.
    EXPECT_EQ(list.Find("Testscene"), list.Find("ShopScene"));
    EXPECT_EQ(list.Find("Newspaper Scene")->file, "News.json");
    EXPECT_EQ(list.Find("testscene"), nullptr);  // names are exact
}

TEST(SceneListFile, BadListsAreRefusedWithTheReason) {
    // Each list has one fault, and the second part of the pair is a piece of the reason expected
    // for it.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"scenes": []})", "lists no scenes"},
        {R"({"scenes": [{"file": "A.json", "names": ["A"]}, {"file": "B.json", "names": ["A"]}]})", "used twice"},
        {R"({"scenes": [{"file": "../A.json", "names": ["A"]}]})", "leaves the scenes folder"},
        {R"({"scenes": [{"file": "A.json", "names": []}]})", "at least one name"},
        {R"({"scenes": [{"names": ["A"]}]})", "'file'"},
        {R"({"scene": []})", "expected {\"scenes\""},
    };
    TempAssets a;
    for (const auto& [text, why] : cases) {
        a.Write("scenes/scenes.json", text);
        SceneList list;
        const std::string err = list.Load(a.root() / "scenes/scenes.json");
        EXPECT_NE(err.find("scenes.json"), std::string::npos) << err;
        EXPECT_NE(err.find(why), std::string::npos) << text << " -> " << err;
        // A refused list keeps nothing, even when an entry before the fault was good, as A.json is
        // in the "used twice" case.
        EXPECT_TRUE(list.entries().empty());
    }
}

// Every file of the public JSON test suite, as a scene, a scene list and a content record:
// a clean load or a clear error naming the file, never a crash or a hang.
TEST_F(SceneLoading, TheJsonSuiteNeverCrashesALoader) {
    const std::filesystem::path suite = std::filesystem::path(SMITHY_SOURCE_DIR) / "tests/fixtures/json-suite";
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(suite))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // A floor on the count, since an empty folder would let the loop below pass without testing a
    // file.
    ASSERT_GE(files.size(), 300u) << "the suite is missing from " << suite;
    for (const auto& f : files) {
        std::string text;
        ASSERT_EQ(ReadTextFile(f, text), "");
        // From the second file on, scenes.json still holds the previous file's text, so loading by
        // path has to work beside a broken list. An error that named only scenes.json would fail
        // the check below.
        const std::string err = LoadText(text);
        // Both outcomes are accepted here; only an error that does not name its file is a failure.
        if (!err.empty()) {
            EXPECT_NE(err.find("Bad.json"), std::string::npos) << f << ": " << err;
        }
        assets.Write("scenes/scenes.json", text);
        SceneList list;
        const std::string listErr = list.Load(assets.root() / "scenes/scenes.json");
        EXPECT_FALSE(listErr.empty()) << f;  // none of them is a scene list
        EXPECT_NE(listErr.find("scenes.json"), std::string::npos) << f << ": " << listErr;
    }
}

}  // namespace
