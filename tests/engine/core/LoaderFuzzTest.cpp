// Random damage to valid inputs of every loader of the core: each damaged input loads or is
// refused with a message naming its file, and never crashes or hangs. The corpus is fixed (a
// seeded generator), so a failure repeats.
#include <gtest/gtest.h>

#include <random>

#include "CoreFixtures.h"
#include "tests/engine/harness/Mutate.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneList.h"

namespace {
constexpr int kInputsPerLoader = 1500;

struct Record {
    // The same kind name stands in the reference "fuzzrec:Other" and in the Find call of the
    // record test, so the three must change together.
    static constexpr const char* kContentKind = "fuzzrec";
    std::string title;
    int amount = 0;
    std::vector<float> weights;
    std::shared_ptr<const Record> next;
    static void Bind(ClassBinder<Record> b) {
        b.Field("title", &Record::title);
        b.Field("amount", &Record::amount);
        b.Field("weights", &Record::weights);
        b.Field("next", &Record::next);
    }
};

class LoaderFuzz : public ::testing::Test {
protected:
    // Must run before any scene is loaded, since the valid scene names the component types Probe
    // and Quiet.
    void SetUp() override { RegisterCoreTestClasses(); }
    TempAssets assets;
    // GoogleTest builds a new fixture for each test, so each one starts from this seed and draws
    // the same inputs whichever other tests ran before it.
    std::mt19937 rng{20261223};
};

TEST_F(LoaderFuzz, SceneFiles) {
    const std::string valid = R"({"format": 1, "objects": [
      {"id": 1, "name": "A", "tag": "t", "position": [1, 2, 3], "components": [{"type": "Probe", "fields": {"label": "x", "count": 2, "numbers": [1, 2], "other": 2, "otherProbe": 2}}]},
      {"id": 2, "name": "B", "parent": 1, "active": false, "components": [{"type": "Probe"}, {"type": "Quiet"}]},
      {"id": 3, "name": "C", "parent": 2, "scale": [2, 2, 1]}, {"id": 4, "prefab": "prefabs/P", "parent": 3}]})";
    // The prefab is written once and left intact, so the damage is confined to the scene that
    // refers to it.
    assets.Write("scenes/prefabs/P.json", R"({"format": 1, "objects": [{"id": 1, "name": "P"}]})");
    // One engine takes all the inputs in turn, so a refused scene must also leave it fit to load
    // and run the next one.
    EngineHarness g = EngineHarness::Headless({.assets = assets.str()});
    for (int i = 0; i < kInputsPerLoader; ++i) {
        const std::string s = Mutate(valid, rng);
        assets.Write("scenes/Bad.json", s);
        const std::string err = g.Load((assets.root() / "scenes/Bad.json").string());
        if (!err.empty()) {
            EXPECT_NE(err.find("Bad.json"), std::string::npos) << s << "\n-> " << err;
        } else {
            g.Frame();  // what loaded also runs
        }
    }
}

TEST_F(LoaderFuzz, SceneLists) {
    const std::string valid =
        R"({"scenes": [{"file": "Shop.json", "names": ["ShopScene", "TestScene"]}, {"file": "News.json", "names": ["NewspaperScene"]}]})";
    for (int i = 0; i < kInputsPerLoader; ++i) {
        assets.Write("scenes/scenes.json", Mutate(valid, rng));
        SceneList list;
        const std::string err = list.Load(assets.root() / "scenes/scenes.json");
        if (!err.empty()) {
            EXPECT_NE(err.find("scenes.json"), std::string::npos) << err;
        }
    }
}

TEST_F(LoaderFuzz, ContentRecords) {
    auto& lib = ContentLibrary::Instance();
    lib.RegisterJsonKind<Record>("content/fuzz");
    lib.SetRoot(assets.root());
    assets.Write("content/fuzz/Other.json", R"({"title": "other"})");
    const std::string valid = R"({"title": "Sword", "amount": 3, "weights": [1.5, 2], "next": "fuzzrec:Other"})";
    for (int i = 0; i < kInputsPerLoader; ++i) {
        // Each input is written under the same name, Case; clearing first keeps a record from an
        // earlier pass from answering for the new bytes.
        lib.Clear();
        assets.Write("content/fuzz/Case.json", Mutate(valid, rng));
        std::string err;
        if (!lib.Find("fuzzrec", "Case", err)) {
            // The record is asked for by kind and name, not by path, so the message is searched
            // for Case alone.
            EXPECT_NE(err.find("Case"), std::string::npos) << err;
        }
    }
}

}  // namespace
