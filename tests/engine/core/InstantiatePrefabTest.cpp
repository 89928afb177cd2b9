// Engine::InstantiatePrefab: a prefab file brought into the running scene, with its hooks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/engine/harness/EngineHarness.h"
#include "tests/engine/harness/ScratchFolders.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonFile.h"

namespace {

// Shared by all probes, since the engine creates the components itself. They run on through the
// process, so a test that counts must zero them first.
int g_created = 0, g_enabled = 0;

// Counts its hooks and holds one reference, to show that a component from a file is both woken and
// wired to its neighbours.
class PrefabProbe : public Component {
public:
    // Written in the file as an object's id and turned into a reference to the object made from
    // that id.
    Ref<SceneObject> buddy;
    void OnCreate() override { ++g_created; }
    void OnEnable() override { ++g_enabled; }
    static void Bind(ClassBinder<PrefabProbe> b) { b.Field("buddy", &PrefabProbe::buddy); }
};

// The ScratchFolders object is static, so it outlives this call and lasts until the program ends,
// while the returned path is in use.
std::filesystem::path Assets() {
    static ScratchFolders made("hh-prefab");
    const auto root = made.Fresh("assets");
    const auto prefabs = root / "scenes" / "prefabs";
    std::filesystem::create_directories(prefabs);
    // The ids count only within their own file: buddy 2 is the Lid, and parent 1 is the Crate. A
    // nested prefab is named from the scenes folder, without its ".json".
    EXPECT_EQ(WriteFileAtomically(prefabs / "Crate.json", R"({"format": 1, "objects": [
        {"id": 1, "name": "Crate", "components": [{"type": "PrefabProbe", "fields": {"buddy": 2}}]},
        {"id": 2, "name": "Lid", "parent": 1, "active": false, "components": [{"type": "PrefabProbe"}]},
        {"id": 3, "prefab": "prefabs/Nail", "parent": 1}]})"),
              "");
    EXPECT_EQ(WriteFileAtomically(prefabs / "Nail.json", R"({"format": 1, "objects": [{"id": 1, "name": "Nail"}]})"),
              "");
    // The first object is sound and the second names an unknown class, so the refusal has to cover
    // an object that could already have been made.
    EXPECT_EQ(WriteFileAtomically(prefabs / "Broken.json", R"({"format": 1, "objects": [
        {"id": 1, "name": "Half"}, {"id": 2, "name": "Bad", "components": [{"type": "NoSuchClass"}]}]})"),
              "");
    return root;
}

TEST(InstantiatePrefab, BringsAPrefabIntoTheRunningSceneWithItsHooks) {
    HarnessOptions o;
    o.assets = Assets().string();
    EngineHarness game = EngineHarness::Headless(o);
    // The file names the class by text, so it has to be registered before the prefab is read.
    ClassRegistry::Instance().Register<PrefabProbe>("PrefabProbe");
    g_created = g_enabled = 0;
    Engine& e = game.engine();
    SceneObject& shelf = e.CreateObject("Shelf");
    // Filled beforehand, so the check below proves that success clears the message.
    std::string error = "unset";
    SceneObject* crate = e.InstantiatePrefab("prefabs/Crate", &shelf.transform(), &error);
    ASSERT_TRUE(crate) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(crate->name, "Crate");
    EXPECT_EQ(crate->transform().parent(), &shelf.transform());
    EXPECT_TRUE(crate->transform().Find("Lid"));
    EXPECT_TRUE(crate->transform().Find("Nail"));  // nested prefabs come from the scenes folder
    auto* probe = crate->GetComponent<PrefabProbe>();
    ASSERT_TRUE(probe);
    // The reference must lead to this crate's own lid.
    EXPECT_EQ(probe->buddy.get(), &crate->transform().Find("Lid")->gameObject());
    EXPECT_EQ(g_created, 1);  // the inactive lid waits for its activation
    EXPECT_EQ(g_enabled, 1);
    // Twice gives two independent copies.
    SceneObject* second = e.InstantiatePrefab("prefabs/Crate");
    ASSERT_TRUE(second);
    EXPECT_NE(second, crate);
    // The id is resolved anew for each copy; a reference shared with the first crate would point
    // at the wrong lid.
    EXPECT_EQ(second->GetComponent<PrefabProbe>()->buddy.get(), &second->transform().Find("Lid")->gameObject());
}

TEST(InstantiatePrefab, RefusesBadPathsAndDamagedFilesLeavingNothingBehind) {
    HarnessOptions o;
    o.assets = Assets().string();
    EngineHarness game = EngineHarness::Headless(o);
    ClassRegistry::Instance().Register<PrefabProbe>("PrefabProbe");
    Engine& e = game.engine();
    struct Case {
        const char* prefab;
        const char* says;
    };
    // Each row pairs a path with a piece of the message it must give: a path that leaves the
    // scenes folder, a file that is not there, and a file with an unknown class.
    const Case cases[] = {
        {"../secrets", "inside the scenes folder"}, {"/etc/passwd", "inside the scenes folder"},
        {"", "inside the scenes folder"},           {"prefabs/Missing", "Missing.json"},
        {"prefabs/Broken", "NoSuchClass"},
    };
    for (const Case& c : cases) {
        // A new string for each row, so a message from the row before cannot satisfy the check.
        std::string error;
        EXPECT_EQ(e.InstantiatePrefab(c.prefab, nullptr, &error), nullptr) << c.prefab;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.prefab << ": " << error;
        // A frame runs before the count, so nothing from the refused load may turn up or linger
        // past it. The scene starts empty, which makes 0 the right number for each row.
        game.Frame();
        EXPECT_EQ(e.scene().objectCount(), 0u) << c.prefab;
    }
}

}  // namespace
