/*
 * Drives a headless engine frame by frame over small scenes and checks when hooks, destruction,
 * scene loads and lookups take effect. A test writes its scene files, starts the engine on one of
 * them, and then steps frames while comparing the shared hook log or the state of objects. Much of
 * the behaviour is deferred: destroying and loading are only requested at the call and finish at
 * the end of a frame, so checks are made both before and after stepping.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CoreFixtures.h"
#include "engine/core/BoundCall.h"
#include "engine/core/Time.h"

namespace {
class EngineLoop : public ::testing::Test {
protected:
    // The log and the Keeper pointer are static and outlive a test's engine. A pointer left over
    // from an earlier test would make the first Keeper of the next scene take itself for a copy
    // and ask to be removed.
    void SetUp() override {
        RegisterCoreTestClasses();
        ProbeLog().clear();
        Keeper::instance = nullptr;
    }
    // Scenes must be written before this call. A load error is reported with EXPECT rather than
    // ASSERT, because a fatal assertion needs a function returning void and this one returns the
    // harness.
    EngineHarness Start(const std::string& scene) {
        EngineHarness g = EngineHarness::Headless({.assets = assets.str()});
        auto err = g.Load(scene);
        EXPECT_EQ(err, "");
        return g;
    }
    TempAssets assets;
};

// B is a child of A, so the same scene shows the order between parent and child and what happens
// to a child when its parent goes.
const char* kParentChild = R"([
  {"id": 1, "name": "A", "components": [{"type": "Probe"}]},
  {"id": 2, "name": "B", "parent": 1, "components": [{"type": "Probe"}]}
])";

TEST_F(EngineLoop, CreationHooksRunAtLoadAndFirstFrameBeforeFrameHooks) {
    assets.Scene("S", kParentChild);
    EngineHarness g = Start("S");
    // Create and Enable run in pairs, one object after the other, and all within the load: no
    // frame has been stepped yet.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"A.Create", "A.Enable", "B.Create", "B.Enable"}));
    ProbeLog().clear();
    g.Frame();
    // The first-frame hooks of all objects come before any frame hook, so a component may rely in
    // OnFrame on the others having been prepared. The second frame below shows they run once only.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"A.FirstFrame", "B.FirstFrame", "A.Frame", "B.Frame"}));
    ProbeLog().clear();
    g.Frame();
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"A.Frame", "B.Frame"}));
}

TEST_F(EngineLoop, InactiveObjectsWaitForActivation) {
    // C is active itself but sits under the inactive B, so it must stay silent too.
    assets.Scene("S", R"([
      {"id": 1, "name": "A", "components": [{"type": "Probe"}]},
      {"id": 2, "name": "B", "active": false, "components": [{"type": "Probe"}]},
      {"id": 3, "name": "C", "parent": 2, "components": [{"type": "Probe"}]}
    ])");
    EngineHarness g = Start("S");
    g.Frame();
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"A.Create", "A.Enable", "A.FirstFrame", "A.Frame"}));
    EXPECT_FALSE(g.Find("C")->activeInHierarchy());
    ProbeLog().clear();
    // Activation runs the missed creation hooks at once, inside SetActive, for B and then for its
    // child.
    g.Find("B")->SetActive(true);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"B.Create", "B.Enable", "C.Create", "C.Enable"}));
    ProbeLog().clear();
    g.Frame();
    // A had its first frame earlier, so only the newcomers get that hook, and they get it ahead of
    // A's ordinary frame hook.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"B.FirstFrame", "C.FirstFrame", "A.Frame", "B.Frame", "C.Frame"}));
    ProbeLog().clear();
    // Hiding the parent disables the child as well, but nothing is destroyed, so no Destroy
    // entries follow.
    g.Find("B")->SetActive(false);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"B.Disable", "C.Disable"}));
    ProbeLog().clear();
    g.Frame();
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"A.Frame"}));
}

// The engine keeps per component which hooks its class overrides. Quiet and Probe share one
// object, which shows that the answer belongs to the component and not to the object.
TEST_F(EngineLoop, OnlyOverriddenHooksAreCalled) {
    assets.Scene("S", R"([{"id": 1, "name": "Q", "components": [{"type": "Quiet"}, {"type": "Probe"}]}])");
    EngineHarness g = Start("S");
    auto* q = g.Find("Q")->GetComponent<Quiet>();
    auto* p = g.Find("Q")->GetComponent<Probe>();
    EXPECT_TRUE(q->hasHook(Hook::Create));
    EXPECT_FALSE(q->hasHook(Hook::Frame));
    EXPECT_FALSE(q->hasHook(Hook::FirstFrame));
    EXPECT_TRUE(p->hasHook(Hook::Frame));
    EXPECT_FALSE(p->hasHook(Hook::TriggerEnter));
}

TEST_F(EngineLoop, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesRefs) {
    assets.Scene("S", kParentChild);
    EngineHarness g = Start("S");
    g.Frame();
    SceneObject* a = g.Find("A");
    // Refs, unlike the raw pointer, can be asked after the frame whether their target still
    // exists; the raw pointer must not be used once the frame has run.
    Ref<SceneObject> ra = a;
    Ref<Probe> rb = g.Find("B")->GetComponent<Probe>();
    ProbeLog().clear();
    g.engine().Destroy(*a);
    EXPECT_TRUE(ra);
    EXPECT_TRUE(a->destroyRequested());
    EXPECT_EQ(g.engine().FindByName("A"), nullptr);  // no longer found, though not gone yet
    // This frame carries out the removal. B was never named in the request, but goes with its
    // parent, which empties the Ref to its Probe too.
    g.Frame();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    // A destroyed object gets no frame hook in the frame it was destroyed in.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"A.Disable", "B.Disable", "A.Destroy", "B.Destroy"}));
}

TEST_F(EngineLoop, DestroyingOneComponentKeepsTheObject) {
    assets.Scene("S", R"([{"id": 1, "name": "A", "components": [{"type": "Probe"}, {"type": "Quiet"}]}])");
    EngineHarness g = Start("S");
    Ref<Probe> p = g.Find("A")->GetComponent<Probe>();
    g.engine().Destroy(*p);
    // The lookup hides the component as soon as its removal is requested; the Ref is checked for
    // emptiness after the frame.
    EXPECT_EQ(g.Find("A")->GetComponent<Probe>(), nullptr);
    g.Frame();
    EXPECT_FALSE(p);
    ASSERT_NE(g.Find("A"), nullptr);
    EXPECT_NE(g.Find("A")->GetComponent<Quiet>(), nullptr);
}

TEST_F(EngineLoop, SceneLoadHappensAtTheEndOfTheFrameAndPersistentObjectsSurvive) {
    assets.Scene("One", R"([{"id": 1, "name": "Keep", "components": [{"type": "Keeper", "fields": {"value": 1}}]},
                            {"id": 2, "name": "A", "components": [{"type": "Probe"}]}])");
    // The extra names let a scene be asked for by another name: below it is loaded as "Second",
    // yet reports itself as "Two".
    assets.Scene("Two", R"([{"id": 1, "name": "Keep", "components": [{"type": "Keeper", "fields": {"value": 2}}]},
                            {"id": 2, "name": "B", "components": [{"type": "Probe"}]}])",
                 {"Two", "Second"});
    EngineHarness g = Start("One");
    Keeper* first = Keeper::instance;
    ASSERT_NE(first, nullptr);
    // 7 differs from the 1 and 2 in the scene files, so finding it later proves that this very
    // instance survived and was not read anew.
    first->value = 7;
    g.engine().LoadScene("Second");
    // The request alone changes nothing; the old scene stays current until the frame ends.
    EXPECT_EQ(g.engine().sceneName(), "One");
    g.Frame();
    EXPECT_EQ(g.engine().sceneName(), "Two");
    EXPECT_EQ(Keeper::instance, first);
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(g.Find("A"), nullptr);
    EXPECT_NE(g.Find("B"), nullptr);
    // The second Keeper asks for its removal while scene Two is being created, so one more frame
    // is stepped for that deferred removal before the objects are counted.
    g.Frame();
    // The later copy removed its whole object.
    int keeps = 0;
    g.engine().ForEachObject([&](SceneObject& o) { keeps += o.name == "Keep"; });
    EXPECT_EQ(keeps, 1);
}

// With componentOnly set, the copy destroys itself instead of its object, so Other and its Quiet
// component must remain.
TEST_F(EngineLoop, ALaterCopyCanRemoveOnlyItsComponent) {
    assets.Scene("One", R"([{"id": 1, "name": "Keep", "components": [{"type": "Keeper"}]}])");
    assets.Scene(
        "Two",
        R"([{"id": 1, "name": "Other", "components": [{"type": "Keeper", "fields": {"componentOnly": true}}, {"type": "Quiet"}]}])");
    EngineHarness g = Start("One");
    Keeper* first = Keeper::instance;
    g.engine().LoadScene("Two");
    // One frame performs the load, and the next lets the copy's requested removal finish.
    g.Frames(2);
    EXPECT_EQ(Keeper::instance, first);
    SceneObject* other = g.Find("Other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetComponent<Keeper>(), nullptr);
    EXPECT_NE(other->GetComponent<Quiet>(), nullptr);
}

TEST_F(EngineLoop, LoadingASceneResetsTheTimeScale) {
    assets.Scene("One", "[]");
    EngineHarness g = Start("One");
    // Zero stops game time, so this also shows that a scene load still goes through while time
    // stands still.
    Time::SetTimeScale(0);
    g.engine().LoadScene("One");
    g.Frame();
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(EngineLoop, CopiesOfATemplatePointAtTheirOwnParts) {
    // Template refers to its own child, id 2. In a copy that reference must lead to the copy's
    // child, since the original's would tie the two together.
    assets.Scene("S", R"([
      {"id": 1, "name": "Template", "position": [1, 2, 0], "components": [{"type": "Probe", "fields": {"other": 2, "label": "t"}}]},
      {"id": 2, "name": "Part", "parent": 1, "position": [0, 1, 0]},
      {"id": 3, "name": "Elsewhere", "components": [{"type": "Probe", "fields": {"other": 1}}]}
    ])");
    EngineHarness g = Start("S");
    SceneObject* templ = g.Find("Template");
    SceneObject* copy = g.engine().Instantiate(*templ);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, templ);
    auto* p = copy->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->label, "t");
    ASSERT_EQ(copy->transform().childCount(), 1);
    EXPECT_EQ(p->other.get(), &copy->transform().GetChild(0)->gameObject());
    // The template's own reference must be left as it was; remapping may touch only the copy.
    EXPECT_EQ(templ->GetComponent<Probe>()->other.get(), &templ->transform().GetChild(0)->gameObject());
    // The child keeps its local offset: the root at (1, 2, 0) plus (0, 1, 0) gives (1, 3, 0).
    EXPECT_EQ(copy->transform().GetChild(0)->position(), (Vec3{1, 3, 0}));
    // The copy had its creation hooks at once.
    EXPECT_EQ(std::count(ProbeLog().begin(), ProbeLog().end(), "Template.Create"), 2);
}

TEST_F(EngineLoop, FindByTagSeesOnlyActiveObjects) {
    assets.Scene("S", R"([{"id": 1, "name": "A", "tag": "customer", "active": false},
                          {"id": 2, "name": "B", "tag": "customer"}])");
    EngineHarness g = Start("S");
    // A comes first in the file and has the tag, but is inactive, so the answer is B.
    EXPECT_EQ(g.engine().FindWithTag("customer"), g.Find("B"));
    g.Find("B")->SetActive(false);
    EXPECT_EQ(g.engine().FindWithTag("customer"), nullptr);
}

// The first active, living object with the tag, walked for afresh: the scene's before the
// persistent set's, each in the order the trees give.
SceneObject* FirstTaggedByWalking(Engine& engine, const std::string& tag) {
    // This is the slow reference answer that the engine's own lookup is compared with, so it must
    // not use that lookup itself.
    SceneObject *inScene = nullptr, *persistent = nullptr;
    engine.ForEachObjectLooking([&](SceneObject& o) {
        if (o.tag.text() != tag || !o.activeInHierarchy() || o.destroyRequested()) return;
        // The reference picks which of the two slots to fill, and the test below it keeps the
        // first object met from being overwritten by later ones.
        SceneObject*& first = o.persistent() ? persistent : inScene;
        if (!first) first = &o;
    });
    return inScene ? inScene : persistent;
}

TEST_F(EngineLoop, FindByTagFollowsEveryChangeThatMovesTheAnswer) {
    assets.Scene("S", R"([{"id": 1, "name": "A", "tag": "customer", "active": false},
                          {"id": 2, "name": "B", "tag": "customer"},
                          {"id": 3, "name": "C"},
                          {"id": 4, "name": "D", "tag": "customer", "parent": 3}])");
    EngineHarness g = Start("S");
    Engine& e = g.engine();
    // The pointers are taken up front, as the steps hide objects and change what a lookup would
    // find.
    SceneObject *a = g.Find("A"), *b = g.Find("B"), *c = g.Find("C"), *d = g.Find("D");
    SceneObject* made = nullptr;
    // The steps build on each other, so their order matters. For example, hiding B yields D
    // because A had already lost the tag; hiding C then leaves no answer, as D is its child. When
    // D later moves under the hidden B, the result is empty again until A gets its tag back.
    const struct {
        const char* change;
        std::function<void()> apply;
        const char* expected;  // the name of the object found, "" for none
    } kSteps[] = {
        {"as loaded", [] {}, "B"},
        {"an earlier object shown", [&] { a->SetActive(true); }, "A"},
        {"its tag changed", [&] { a->tag = "merchant"; }, "B"},
        {"the answer hidden", [&] { b->SetActive(false); }, "D"},
        {"the answer's parent hidden", [&] { c->SetActive(false); }, ""},
        {"the parent shown again", [&] { c->SetActive(true); }, "D"},
        {"a later object tagged", [&] { made = &e.CreateObject("E"); made->tag = "customer"; }, "D"},
        {"the later object moved first", [&] { made->transform().SetAsFirstSibling(); }, "E"},
        {"the first one destroyed", [&] { e.Destroy(*made); }, "D"},
        {"the answer moved under a hidden object", [&] { d->transform().SetParent(&b->transform()); }, ""},
        {"a tag given back", [&] { a->tag = "customer"; }, "A"},
        {"the answer set inactive as loaders do", [&] { a->InitActive(false); }, ""},
    };
    for (const auto& step : kSteps) {
        step.apply();
        for (int ask = 0; ask < 2; ++ask) {  // the kept answer, then asked again
            SceneObject* found = e.FindWithTag("customer");
            // Two checks are made: the walk catches a stale answer, and the written name catches a
            // mistake that both ways of searching would share.
            EXPECT_EQ(found, FirstTaggedByWalking(e, "customer")) << step.change;
            EXPECT_EQ(found ? found->name : std::string(), step.expected) << step.change;
        }
    }
    g.Frame();  // the destroyed object goes for good; its answer is not kept
    EXPECT_EQ(e.FindWithTag("customer"), FirstTaggedByWalking(e, "customer"));
}

TEST_F(EngineLoop, BoundFieldsAndOperationsComeFromTheSceneFile) {
    // Both references use id 2, but the field's type decides what they become: "other" holds the
    // object B, and "otherProbe" the Probe component on it.
    assets.Scene("S", R"([
      {"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"label": "anvil", "count": 3, "speed": 2.5,
        "flag": true, "numbers": [1, 2, 3], "other": 2, "otherProbe": 2}}]},
      {"id": 2, "name": "B", "components": [{"type": "Probe"}]}
    ])");
    EngineHarness g = Start("S");
    auto* a = g.Find("A")->GetComponent<Probe>();
    EXPECT_EQ(a->label, "anvil");
    EXPECT_EQ(a->count, 3);
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    EXPECT_TRUE(a->flag);
    EXPECT_EQ(a->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a->other.get(), g.Find("B"));
    EXPECT_EQ(a->otherProbe.get(), g.Find("B")->GetComponent<Probe>());
    // Class, method and argument are given as data, the way a scene file would name them. The
    // count starts at 3, Add brings it to 7 and Bump to 8. Bump takes no argument, hence the null.
    InvokeOperation(*g.Find("A"), "Probe", "Add", 4);
    InvokeOperation(*g.Find("A"), "Probe", "Bump", nullptr);
    InvokeOperation(*g.Find("A"), "Probe", "Rename", "hammer");
    EXPECT_EQ(a->count, 8);
    EXPECT_EQ(a->label, "hammer");
}

TEST_F(EngineLoop, PrefabsBringTheirObjectsUnderTheirParent) {
    // Ids inside a prefab are its own: id 1 here is ThingRoot, while id 1 in the scene below is
    // Holder, and the two must not be confused.
    assets.Write("scenes/prefabs/Thing.json", R"({"format": 1, "objects": [
      {"id": 1, "name": "ThingRoot", "components": [{"type": "Probe", "fields": {"other": 2}}]},
      {"id": 2, "name": "ThingPart", "parent": 1}]})");
    assets.Scene("S", R"([{"id": 1, "name": "Holder"}, {"id": 5, "prefab": "prefabs/Thing", "parent": 1},
                          {"id": 6, "name": "User", "components": [{"type": "Probe", "fields": {"other": 5}}]}])");
    EngineHarness g = Start("S");
    SceneObject* root = g.Find("ThingRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform().parent(), &g.Find("Holder")->transform());
    EXPECT_EQ(root->GetComponent<Probe>()->other.get(), g.Find("ThingPart"));
    // Seen from the scene, id 5 stands for the whole prefab, and a reference to it leads to the
    // prefab's root object.
    EXPECT_EQ(g.Find("User")->GetComponent<Probe>()->other.get(), root);
}
}  // namespace
