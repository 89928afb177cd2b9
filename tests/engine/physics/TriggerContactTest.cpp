// Trigger contacts: exits before enters, on both objects, and exits for colliders that go away.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "tests/engine/harness/EngineHarness.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonFile.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsSystem.h"

namespace {

// Records each trigger callback as a short string in one global log and compares that log with the
// expected text, order included. Helpers build objects that carry both a collider and a recorder,
// so each side of a contact can report. A test moves or removes something, runs a frame and reads
// what that frame added. Because the log is shared by all tests, it is emptied at the start of
// each and again before each step that is checked.
std::vector<std::string> g_log;

class ContactRecorder : public Component {
public:
    // The listener comes first: "Left+Mover" means Left was told that Mover entered, and a minus
    // sign marks an exit.
    void OnTriggerEnter(Component& other) override {
        g_log.push_back(gameObject().name + "+" + other.gameObject().name);
    }
    void OnTriggerExit(Component& other) override {
        g_log.push_back(gameObject().name + "-" + other.gameObject().name);
    }
};

EngineHarness NewGame() {
    HarnessOptions o;
    o.seed = 1;
    EngineHarness g = EngineHarness::Headless(o);
    // Needed before any scene is loaded, since a scene file refers to the recorder by this name.
    ClassRegistry::Instance().Register<ContactRecorder>("ContactRecorder");
    g_log.clear();
    return g;
}

// The order of creation matters to callers: in the expected logs, the object made earlier reports
// first in each pair.
SceneObject& Box(Engine& e, const char* name, Vec2 at, Vec2 size, bool trigger) {
    SceneObject& o = e.CreateObject(name);
    o.transform().localPosition = {at.x, at.y, 0};
    auto& c = o.AddComponent<BoxCollider2D>();
    c.size = size;
    c.isTrigger = trigger;
    o.AddComponent<ContactRecorder>();
    return o;
}

SceneObject& Circle(Engine& e, const char* name, Vec2 at, float r, bool trigger) {
    SceneObject& o = e.CreateObject(name);
    o.transform().localPosition = {at.x, at.y, 0};
    auto& c = o.AddComponent<CircleCollider2D>();
    c.radius = r;
    c.isTrigger = trigger;
    o.AddComponent<ContactRecorder>();
    return o;
}

// Moves in a case build on one another: contacts left open by one move are still open at the next,
// so an empty log means "no change", not "no contact".
struct Move {
    float x, y;                    // where "Mover" goes before the frame
    std::vector<std::string> log;  // what that frame reports
};

struct ContactCase {
    const char* name;
    bool moverIsCircle;
    bool moverTrigger;
    std::vector<Move> moves;
};

class TriggerContacts : public ::testing::TestWithParam<ContactCase> {};

// "Left" (box trigger at x=-2) and "Right" (circle at x=2, not a trigger) wait; "Mover" travels.
TEST_P(TriggerContacts, ReportExitsThenEntersOnBothSides) {
    EngineHarness game = NewGame();
    Engine& e = game.engine();
    Box(e, "Left", {-2, 0}, {1, 1}, true);
    Circle(e, "Right", {2, 0}, 0.5f, false);
    SceneObject& mover = GetParam().moverIsCircle ? Circle(e, "Mover", {0, 5}, 0.5f, GetParam().moverTrigger)
                                                  : Box(e, "Mover", {0, 5}, {1, 1}, GetParam().moverTrigger);
    // The Mover starts at y = 5, away from both others, so the first frame must stay silent.
    game.Frame();
    ASSERT_TRUE(g_log.empty());
    for (const Move& m : GetParam().moves) {
        mover.transform().localPosition = {m.x, m.y, 0};
        g_log.clear();
        game.Frame();
        EXPECT_EQ(g_log, m.log) << GetParam().name << " at " << m.x << ", " << m.y;
    }
}

// Left covers x from -2.5 to -1.5 and Right reaches 2.5. A box Mover at 2.9 still overlaps Right,
// its left edge being 2.4; at 3.1 that edge is 2.6 and the contact ends. A plain box on Right
// reports nothing, since neither is a trigger. For the circle, 0.36 each way from Left's corner is
// 0.509 away, beyond the 0.5 radius, while 0.34 is 0.481, inside it.
INSTANTIATE_TEST_SUITE_P(
    Table, TriggerContacts,
    ::testing::Values(ContactCase{"box trigger meets both",
                                  false,
                                  true,
                                  {{-2.5f, 0, {"Left+Mover", "Mover+Left"}},
                                   {-2.2f, 0.3f, {}},
                                   {2, 0, {"Left-Mover", "Mover-Left", "Right+Mover", "Mover+Right"}},
                                   {2.9f, 0, {}},
                                   {3.1f, 0, {"Right-Mover", "Mover-Right"}}}},
                      ContactCase{
                          "a plain box meets only the trigger",
                          false,
                          false,
                          {{-2, 0, {"Left+Mover", "Mover+Left"}}, {2, 0, {"Left-Mover", "Mover-Left"}}, {0, 0, {}}}},
                      ContactCase{"circle edges",
                                  true,
                                  true,
                                  {{-0.99f, 0, {}},
                                   {-1.01f, 0, {"Left+Mover", "Mover+Left"}},
                                   {-1.5f + 0.36f, 0.5f + 0.36f, {"Left-Mover", "Mover-Left"}},  // beyond the corner
                                   {-1.5f + 0.34f, 0.5f + 0.34f, {"Left+Mover", "Mover+Left"}},  // just inside it
                                   {1.01f, 0, {"Left-Mover", "Mover-Left", "Right+Mover", "Mover+Right"}}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "circle
        // edges" becomes "circle_edges".
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(TriggerContacts, FollowRotationAndScaleOfParents) {
    EngineHarness game = NewGame();
    Engine& e = game.engine();
    SceneObject& parent = e.CreateObject("Parent");
    parent.transform().localScale = {2, 2, 1};
    parent.transform().localRotation = 45;
    SceneObject& bar = Box(e, "Bar", {0, 0}, {4, 0.2f}, true);
    // Passing false keeps the bar's local values, so it takes on the parent's turn and scale and
    // becomes 8 by 0.4 units along the diagonal.
    bar.transform().SetParent(&parent.transform(), false);
    // The dot is about 3.54 from the centre. The scaled bar reaches 4 that way, an unscaled one
    // only 2, so this contact needs both rotation and scale.
    SceneObject& dot = Circle(e, "Dot", {2.5f, 2.5f}, 0.1f, false);  // on the bar's diagonal
    game.Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Bar+Dot", "Dot+Bar"}));
    g_log.clear();
    // Here the dot is about 1.77 from the bar's line, far more than the 0.2 half thickness plus
    // the 0.1 radius.
    dot.transform().localPosition = {2.5f, 0, 0};  // where an unturned bar would be
    game.Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Bar-Dot", "Dot-Bar"}));
}

TEST(TriggerContacts, ColliderThatGoesAwayGivesItsExit) {
    struct Ending {
        const char* name;
        std::function<void(Engine&, SceneObject&)> end;
        std::vector<std::string> log;  // a switched-off object hears nothing itself
    };
    // What decides the log is whether A's object is still active. Losing only its collider leaves
    // A's recorder listening, so both sides report; switching off or destroying the object leaves
    // B alone to hear the exit.
    const Ending endings[] = {
        {"collider disabled",
         [](Engine&, SceneObject& o) { o.GetComponent<BoxCollider2D>()->SetEnabled(false); },
         {"A-B", "B-A"}},
        {"object deactivated", [](Engine&, SceneObject& o) { o.SetActive(false); }, {"B-A"}},
        {"object destroyed", [](Engine& e, SceneObject& o) { e.Destroy(o); }, {"B-A"}},
        {"collider destroyed",
         [](Engine& e, SceneObject& o) { e.Destroy(*o.GetComponent<BoxCollider2D>()); },
         {"A-B", "B-A"}},
    };
    for (const Ending& end : endings) {
        EngineHarness game = NewGame();
        Engine& e = game.engine();
        SceneObject& a = Box(e, "A", {0, 0}, {1, 1}, true);
        Box(e, "B", {0.5f, 0}, {1, 1}, false);
        game.Frame();
        ASSERT_EQ(g_log.size(), 2u) << end.name;
        g_log.clear();
        // The object may be gone after the next frame, so a is not used again past this point.
        end.end(e, a);
        game.Frame();
        EXPECT_EQ(g_log, end.log) << end.name;
        g_log.clear();
        // The exit must come exactly once, and the pair must then be forgotten rather than kept
        // for a collider that no longer takes part.
        game.Frames(3);
        EXPECT_TRUE(g_log.empty()) << end.name;
        EXPECT_EQ(e.System<PhysicsSystem>().contactCount(), 0u) << end.name;
    }
}

TEST(TriggerContacts, WorkFromASceneFile) {
    EngineHarness game = NewGame();
    const auto file = std::filesystem::path(game.dataDir()) / "Triggers.json";
    // The offset of -1 moves the Zone's box from x = 1 back to the origin, covering -1 to 1 both
    // ways; the Ball's centre at (0.5, 0.9) lies inside.
    ASSERT_EQ(WriteFileAtomically(file, R"({"format": 1, "objects": [
        {"id": 1, "name": "Zone", "position": [1, 0, 0], "components": [
            {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [2, 2], "offset": [-1, 0]}},
            {"type": "ContactRecorder"}]},
        {"id": 2, "name": "Ball", "position": [0.5, 0.9, 0], "components": [
            {"type": "CircleCollider2D", "fields": {"radius": 0.2}}, {"type": "ContactRecorder"}]}]})"),
              "");
    ASSERT_EQ(game.Load(file.string()), "");
    game.Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Zone+Ball", "Ball+Zone"}));
}

}  // namespace
