// Animator: transitions on bools and triggers, keyed values and events, in virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/harness/EngineHarness.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/BoundCall.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

// What the clip events called, in order. The list is shared by the whole file, so a test must
// start from an empty one: Rig's constructor clears it, and the fade test that builds its own
// objects does so itself.
std::vector<std::string> g_calls;

// Counts the entries of exactly this level that contain the text. Entries from before the call
// count too, so tests that use it clear the log first.
int Logged(std::string_view part, LogLevel level) {
    int n = 0;
    for (const auto& e : Log::Entries())
        if (e.level == level && e.text.find(part) != std::string::npos) ++n;
    return n;
}

// The fixed seed makes each run start from the same random state.
EngineHarness NewGame() {
    HarnessOptions o;
    o.seed = 1;
    return EngineHarness::Headless(o);
}

// Something for clips to key and events to call.
class AnimProbe : public Component {
public:
    float value = 0;
    Color color{1, 1, 1, 1};
    std::string label = "start";
    // Adding 0.5 before the cast rounds to the nearest millisecond. Summed frame times may end a
    // hair below 0.25 s, and a plain cast would then give 249 instead of 250.
    void Ping() { g_calls.push_back("Ping@" + std::to_string(static_cast<int>(Time::time() * 1000 + 0.5))); }
    void Say(std::string s) { g_calls.push_back(s); }
    // Clips and events find members by these strings, as in "AnimProbe.Ping" or the field "value".
    // They must match the JSON in the tests below, whatever the C++ members are called.
    static void Bind(ClassBinder<AnimProbe> b) {
        b.Field("value", &AnimProbe::value);
        b.Field("color", &AnimProbe::color);
        b.Field("label", &AnimProbe::label);
        b.Method("Ping", &AnimProbe::Ping);
        b.Method("Say", &AnimProbe::Say);
    }
};

// Builds a controller from JSON text. A bad text fails the test through the two expectations but
// the function still returns an object, so callers never get a null pointer.
std::shared_ptr<AnimatorController> Controller(const std::string& text) {
    json j;
    EXPECT_EQ(ParseJson(text, "test", j), "");
    auto c = std::make_shared<AnimatorController>();
    EXPECT_EQ(AnimatorController::Read(j, "test.json", *c), "");
    return c;
}

// One animated object with a child, each carrying a probe. The pointers are not owned: they refer
// to objects inside the game's engine and are valid only as long as the rig lives.
struct Rig {
    EngineHarness game = NewGame();
    SceneObject* object = nullptr;
    Animator* animator = nullptr;
    AnimProbe* probe = nullptr;
    SceneObject* child = nullptr;

    explicit Rig(std::shared_ptr<AnimatorController> controller) {
        // Curves and events name the probe by its class name, so the name must be known before the
        // animator is switched on.
        ClassRegistry::Instance().Register<AnimProbe>("AnimProbe");
        g_calls.clear();
        Engine& e = game.engine();
        object = &e.CreateObject("Thing");
        // The object stays off while it is put together. The animator therefore comes on with its
        // controller, its probe and the child already in place, and not with targets still to be
        // added.
        object->SetActive(false);
        child = &e.CreateObject("Child", &object->transform());
        child->AddComponent<AnimProbe>();
        probe = &object->AddComponent<AnimProbe>();
        animator = &object->AddComponent<Animator>();
        animator->controller = std::move(controller);
        object->SetActive(true);
    }
};

// The controller most tests share. Idle has no clip and moves nothing, Open loops for a second and
// moves x from 0 to 1, and Hit lasts 0.2 s, which is 12 frames at 60 a second. Hit can be entered
// from any state by its trigger and is left by exitTime, without a condition on a parameter.
const char* kStates = R"({
  "parameters": [{"name": "open", "type": "bool"}, {"name": "hit", "type": "trigger"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle"},
    {"name": "Open", "clip": {"loop": true, "length": 1, "curves": [{"property": "position.x", "keys": [[0, 0], [1, 1]]}]}},
    {"name": "Hit", "clip": {"length": 0.2}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Open", "conditions": [{"parameter": "open", "value": true}]},
    {"from": "Open", "to": "Idle", "conditions": [{"parameter": "open", "value": false}]},
    {"from": "any", "to": "Hit", "conditions": [{"parameter": "hit"}]},
    {"from": "Hit", "to": "Idle", "exitTime": true}
  ]
})";

// The word before the colon picks the call and the rest is its argument. "reset:name" is
// understood as well and takes back a trigger.
struct Step {
    std::string action;  // "bool:name=1", "trigger:name", "play:State", "frames:N"
    std::string state;   // expected after the step
};

struct TransitionCase {
    const char* name;
    std::vector<Step> steps;
};

class AnimatorTransitions : public ::testing::TestWithParam<TransitionCase> {};

// The state is checked after every step, also after those that run no frame. That shows the
// difference between the calls: SetBool and SetTrigger leave the state alone until the next frame,
// while Play changes it at once.
TEST_P(AnimatorTransitions, FollowsTheControllerRules) {
    Rig rig(Controller(kStates));
    for (const Step& s : GetParam().steps) {
        const auto colon = s.action.find(':');
        const std::string kind = s.action.substr(0, colon), arg = s.action.substr(colon + 1);
        // For "bool:open=1" the argument is "open=1": the name ends before the equals sign and the
        // last character is the value, where anything but '1' means false.
        if (kind == "bool") rig.animator->SetBool(arg.substr(0, arg.find('=')), arg.back() == '1');
        else if (kind == "trigger") rig.animator->SetTrigger(arg);
        else if (kind == "reset") rig.animator->ResetTrigger(arg);
        else if (kind == "play") rig.animator->Play(arg);
        else if (kind == "frames") rig.game.Frames(std::stoi(arg));
        EXPECT_EQ(rig.animator->currentState(), s.state) << GetParam().name << " after " << s.action;
    }
}

// Frame counts follow from the clip lengths. In the trigger case Hit is entered in frame 1, still
// current after 12 frames and left by frame 14. After "play:Open" the bool is still false, so the
// rule from Open to Idle soon takes the animator back.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorTransitions,
    ::testing::Values(
        TransitionCase{"starts in the default state", {{"frames:1", "Idle"}}},
        TransitionCase{"a bool opens and closes",
                       {{"bool:open=1", "Idle"}, {"frames:1", "Open"}, {"bool:open=0", "Open"}, {"frames:1", "Idle"}}},
        TransitionCase{"a trigger fires once and returns after the clip",
                       {{"trigger:hit", "Idle"},
                        {"frames:1", "Hit"},
                        {"frames:11", "Hit"},
                        {"frames:2", "Idle"},
                        {"frames:30", "Idle"}}},
        TransitionCase{"the trigger is consumed by its transition",
                       {{"trigger:hit", "Idle"}, {"frames:1", "Hit"}, {"frames:60", "Idle"}}},
        TransitionCase{"any-state transition leaves a looping state",
                       {{"bool:open=1", "Idle"}, {"frames:5", "Open"}, {"trigger:hit", "Open"}, {"frames:1", "Hit"}}},
        TransitionCase{"Play jumps straight to a state", {{"play:Open", "Open"}, {"frames:3", "Idle"}}},
        // Long waits in one state, where no transition could be taken, then a change.
        TransitionCase{"a bool set after a long wait", {{"frames:90", "Idle"}, {"bool:open=1", "Idle"}, {"frames:1", "Open"}}},
        TransitionCase{"a trigger after a long wait in a loop",
                       {{"bool:open=1", "Idle"}, {"frames:200", "Open"}, {"trigger:hit", "Open"}, {"frames:1", "Hit"}}},
        TransitionCase{"set and cleared between frames changes nothing",
                       {{"frames:10", "Idle"}, {"bool:open=1", "Idle"}, {"bool:open=0", "Idle"}, {"frames:5", "Idle"}}},
        TransitionCase{"a trigger set and reset between frames",
                       {{"frames:10", "Idle"}, {"trigger:hit", "Idle"}, {"reset:hit", "Idle"}, {"frames:5", "Idle"}}},
        TransitionCase{"back in a state it waited in before",
                       {{"frames:20", "Idle"},
                        {"trigger:hit", "Idle"},
                        {"frames:1", "Hit"},
                        {"frames:13", "Idle"},
                        {"frames:20", "Idle"},
                        {"bool:open=1", "Idle"},
                        {"frames:1", "Open"}}},
        TransitionCase{
            "unknown names change nothing",
            {{"bool:nope=1", "Idle"}, {"trigger:nothing", "Idle"}, {"play:Nowhere", "Idle"}, {"frames:2", "Idle"}}}),
    [](const auto& info) {
        // GoogleTest wants names made of letters, digits and underscores, so "a bool opens and
        // closes" becomes "a_bool_opens_and_closes". Two cases must not turn into the same name.
        // The cast is needed because isalnum is undefined for a negative char.
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(Animator, UnknownParametersWarnAndChangeNothing) {
    Rig rig(Controller(kStates));
    Log::Clear();
    rig.animator->SetBool("nope", true);
    rig.animator->SetTrigger("open");  // a bool, not a trigger
    EXPECT_FALSE(rig.animator->GetBool("nope"));
    EXPECT_FALSE(rig.animator->GetBool("open"));
    // Two warnings, one from SetBool and one from GetBool; reading "open" adds none because it
    // exists.
    EXPECT_EQ(Logged("no parameter named 'nope'", LogLevel::Warning), 2);
    EXPECT_EQ(Logged("'open' is a bool, not a trigger", LogLevel::Warning), 1);
    // Frames are run because a transition would show only then: the refused trigger must not have
    // set the bool that leads to Open.
    rig.game.Frames(2);
    EXPECT_EQ(rig.animator->currentState(), "Idle");
}

TEST(Animator, BoundOperationsWorkFromData) {
    Rig rig(Controller(kStates));
    // A lone value serves as the single argument; an operation with two parameters, like SetBool
    // below, gets them as an array in order.
    InvokeOperation(*rig.object, "Animator", "SetTrigger", "hit");
    rig.game.Frame();
    EXPECT_EQ(rig.animator->currentState(), "Hit");
    InvokeOperation(*rig.object, "Animator", "SetBool", json::array({"open", true}));
    EXPECT_TRUE(rig.animator->GetBool("open"));
    // No frame is needed after Play, unlike after the trigger above.
    InvokeOperation(*rig.object, "Animator", "Play", "Open");
    EXPECT_EQ(rig.animator->currentState(), "Open");
}

// An animator that waited long at the end of a clip and is then sent into a looping state plays
// it every frame, and waits again once it is back where nothing moves.
TEST(Animator, AWaitingAnimatorWokenIntoALoopPlaysItEveryFrame) {
    Rig rig(Controller(kStates));
    rig.animator->SetTrigger("hit");
    rig.game.Frames(40);  // Hit played out, back to Idle, waiting there
    ASSERT_EQ(rig.animator->currentState(), "Idle");
    rig.animator->SetBool("open", true);
    rig.game.Frame();
    ASSERT_EQ(rig.animator->currentState(), "Open");
    // Five checked frames and 60 unchecked ones make 65, one lap of the one-second clip and five
    // frames more. Both rounds therefore stay clear of the moment when x drops from 1 back to 0,
    // and x must differ from frame to frame.
    for (int round = 0; round < 2; ++round) {  // a second lap from the clip's start
        double time = rig.animator->stateTime();
        float x = rig.object->transform().localPosition.x;
        for (int i = 0; i < 5; ++i) {
            rig.game.Frame();
            EXPECT_GT(rig.animator->stateTime(), time) << round << " frame " << i;
            EXPECT_NE(rig.object->transform().localPosition.x, x) << round << " frame " << i;
            time = rig.animator->stateTime();
            x = rig.object->transform().localPosition.x;
        }
        rig.game.Frames(60);
    }
    rig.animator->SetBool("open", false);
    rig.game.Frame();
    EXPECT_EQ(rig.animator->currentState(), "Idle");
    // Idle has no clip to write the position, so x stays where the loop left it, not at 0.
    const float x = rig.object->transform().localPosition.x;
    rig.game.Frames(30);
    EXPECT_EQ(rig.animator->currentState(), "Idle");
    EXPECT_EQ(rig.object->transform().localPosition.x, x);
    // Waiting a second time must not make the animator deaf to a trigger.
    rig.animator->SetTrigger("hit");
    rig.game.Frame();
    EXPECT_EQ(rig.animator->currentState(), "Hit");
}

TEST(Animator, ANewControllerIsFollowedAtOnce) {
    Rig rig(Controller(kStates));
    // Half a second in Idle lets the animator settle where no transition applies. The controller
    // is then replaced by plain assignment to the field, with no call to announce it, and the next
    // frame must already follow the new rules.
    rig.game.Frames(30);
    ASSERT_EQ(rig.animator->currentState(), "Idle");
    // The same states and parameter, but here Idle leaves for Open while "open" is off.
    rig.animator->controller = Controller(R"({"parameters": [{"name": "open", "type": "bool"}],
        "defaultState": "Idle", "states": [{"name": "Idle"}, {"name": "Open"}],
        "transitions": [{"from": "Idle", "to": "Open", "conditions": [{"parameter": "open", "value": false}]}]})");
    rig.game.Frame();
    EXPECT_EQ(rig.animator->currentState(), "Open");
}

// An event that switches other animators off and on, in the middle of the animation step.
class Switcher : public Component {
public:
    // Runs from First's clip event, while the animation step is under way. Third goes off, Second
    // goes off and on again, and Fourth comes on for the first time, so FindByName has to find an
    // object that is still off.
    void Swap() {
        Engine& e = Engine::Current();
        e.FindByName("Third")->SetActive(false);
        SceneObject* second = e.FindByName("Second");
        second->SetActive(false);
        second->SetActive(true);
        e.FindByName("Fourth")->SetActive(true);
    }
    static void Bind(ClassBinder<Switcher> b) { b.Method("Swap", &Switcher::Swap); }
};

// Each animator is advanced when it was on as the step began and still is when its turn comes;
// one switched on during the step waits for the next.
TEST(Animator, EventsSwitchingAnimatorsOnAndOffWithinAStep) {
    EngineHarness game = NewGame();
    ClassRegistry::Instance().Register<Switcher>("Switcher");
    Engine& e = game.engine();
    // 60 units a second, so a frame moves one unit.
    const char* moving = R"({"states": [{"name": "S", "clip": {"loop": true, "length": 10, "curves": [
        {"property": "position.x", "keys": [[0, 0], [10, 600]]}]}}]})";
    // Returns the object still switched off, so the test decides who takes part from the start.
    // Fourth is left off on purpose until the swap. The Switcher is put on all of them, though
    // only First has an event that calls it.
    auto make = [&](const std::string& name, const char* controller) {
        SceneObject& o = e.CreateObject(name);
        o.SetActive(false);
        o.AddComponent<Switcher>();
        o.AddComponent<Animator>().controller = Controller(controller);
        return &o;
    };
    // First's event comes in its second frame (0.02 s), before the others' turn in that step.
    SceneObject* first = make("First", R"({"states": [{"name": "S", "clip": {"length": 1, "events": [
        {"time": 0.02, "call": "Switcher.Swap"}]}}]})");
    SceneObject* second = make("Second", moving);
    SceneObject* third = make("Third", moving);
    SceneObject* fourth = make("Fourth", moving);
    // First is both created and switched on ahead of the others, so its event can change them
    // before they are advanced in the same step.
    for (SceneObject* o : {first, second, third}) o->SetActive(true);
    game.Frame();
    for (SceneObject* o : {second, third}) EXPECT_NEAR(o->transform().localPosition.x, 1, 1e-3) << o->name;
    game.Frame();  // the swap
    // Second went off and on again (back to the state's start) and still had its turn.
    EXPECT_NEAR(second->transform().localPosition.x, 1, 1e-3);
    EXPECT_NEAR(third->transform().localPosition.x, 1, 1e-3);   // off before its turn
    EXPECT_NEAR(fourth->transform().localPosition.x, 0, 1e-3);  // on during the step: from the next
    game.Frame();
    // Second and Fourth each move one more unit. Third keeps the 1 it had reached, since switching
    // it off stops it without putting it back.
    EXPECT_NEAR(second->transform().localPosition.x, 2, 1e-3);
    EXPECT_NEAR(third->transform().localPosition.x, 1, 1e-3);
    EXPECT_NEAR(fourth->transform().localPosition.x, 1, 1e-3);
    EXPECT_EQ(e.System<AnimationSystem>().count(), 3u);  // First, Second again, Fourth
}

// Animators destroyed between steps (moving ones and waiting ones) are passed over and leave the
// list; the others keep their turns in order.
TEST(Animator, DestroyedAnimatorsLeaveTheStepAndTheOthersGoOn) {
    EngineHarness game = NewGame();
    Engine& e = game.engine();
    const char* moving = R"({"states": [{"name": "S", "clip": {"loop": true, "length": 10, "curves": [
        {"property": "position.x", "keys": [[0, 0], [10, 600]]}]}}]})";
    const char* waiting = R"({"states": [{"name": "S", "clip": {"length": 0.01}}]})";
    std::vector<SceneObject*> objects;
    // Even numbers move one unit a frame. Odd ones have a clip of 0.01 s, shorter than one frame,
    // so they have nothing left to play by the time objects are destroyed.
    for (int i = 0; i < 6; ++i) {
        SceneObject& o = e.CreateObject("A" + std::to_string(i));
        o.SetActive(false);
        o.AddComponent<Animator>().controller = Controller(i % 2 ? waiting : moving);
        objects.push_back(&o);
    }
    for (SceneObject* o : objects) o->SetActive(true);
    game.Frames(3);
    ASSERT_EQ(e.System<AnimationSystem>().count(), 6u);
    // The two are neighbours in the list and one of each kind, removed before the same step.
    e.Destroy(*objects[1]);  // a waiting one
    e.Destroy(*objects[2]);  // a moving one
    game.Frames(2);
    EXPECT_EQ(e.System<AnimationSystem>().count(), 4u);
    // Three frames before the removal and two after it make 5 units. An animator passed over once
    // would stand at 4, one advanced twice in a step at 6.
    for (int i : {0, 4}) EXPECT_NEAR(objects[static_cast<size_t>(i)]->transform().localPosition.x, 5, 1e-3) << i;
    // Now the first and the last of the list go, which leaves A3 waiting and A4 moving.
    e.Destroy(*objects[0]);
    e.Destroy(*objects[5]);
    game.Frame();
    EXPECT_EQ(e.System<AnimationSystem>().count(), 2u);
    EXPECT_NEAR(objects[4]->transform().localPosition.x, 6, 1e-3);
}

// The calls are the complete list after that many frames from the start, so an event that comes
// early, twice or out of order fails as well as one that is missing.
struct EventCase {
    const char* name;
    bool loop;
    int frames;
    std::vector<std::string> calls;
};

class AnimatorEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(AnimatorEvents, FireAtTheirTimeOnce) {
    const auto& p = GetParam();
    // LOOP is a placeholder that is replaced before the text is parsed. The child's event is
    // written last although its time is 0.1, so the expected order also shows that events fire by
    // time and not by their place in the file.
    std::string text = R"({"states": [{"name": "S", "clip": {"loop": LOOP, "length": 0.5, "events": [
        {"time": 0, "call": "AnimProbe.Say", "arg": "start"},
        {"time": 0.25, "call": "AnimProbe.Ping"},
        {"time": 0.5, "call": "AnimProbe.Say", "arg": "end"},
        {"time": 0.1, "path": "Child", "call": "AnimProbe.Say", "arg": "child"}]}}]})";
    text.replace(text.find("LOOP"), 4, p.loop ? "true" : "false");
    Rig rig(Controller(text));
    rig.game.Frames(p.frames);
    EXPECT_EQ(g_calls, p.calls);
}

// 60 frames a second: an event fires in the frame whose clip time reaches it (0.1 s is frame 6,
// 0.25 s frame 15, 0.5 s frame 30); a looping clip's next lap begins in the frame the last ends.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorEvents,
    ::testing::Values(EventCase{"first frame", false, 1, {"start"}}, EventCase{"before the child", false, 5, {"start"}},
                      EventCase{"child", false, 6, {"start", "child"}},
                      EventCase{"before ping", false, 14, {"start", "child"}},
                      EventCase{"ping", false, 15, {"start", "child", "Ping@250"}},
                      EventCase{"before the end", false, 29, {"start", "child", "Ping@250"}},
                      EventCase{"once ends", false, 30, {"start", "child", "Ping@250", "end"}},
                      EventCase{"once never repeats", false, 120, {"start", "child", "Ping@250", "end"}},
                      EventCase{"loop repeats", true, 40, {"start", "child", "Ping@250", "end", "start", "child"}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(Animator, KeysTransformFieldsChannelsAndSwitchedValues) {
    // Numbers are blended between keys, while text and booleans switch when their key is reached.
    // One number for scale sets x and y alike, and a channel keys a single part of a colour.
    Rig rig(Controller(R"({"states": [{"name": "S", "clip": {"length": 1, "curves": [
        {"property": "position.x", "keys": [[0, 0], [1, 10]]},
        {"property": "scale", "keys": [[0, 1], [1, 3]]},
        {"property": "rotation", "keys": [[0, 0], [1, 90]]},
        {"component": "AnimProbe", "field": "value", "keys": [[0, 2], [0.5, 4]]},
        {"component": "AnimProbe", "field": "color", "channel": "a", "keys": [[0, 0], [1, 1]]},
        {"component": "AnimProbe", "field": "label", "keys": [[0, "a"], [0.5, "b"]]},
        {"path": "Child", "property": "active", "keys": [[0, true], [0.75, false]]}]}}]})"));
    struct Sample {
        int frames;
        float x, scale, rotation, value, alpha;
        const char* label;
        bool childActive;
    };
    // The frames add up from row to row: 15, 30, 45 and 105. At 0.25 s the value is halfway from 2
    // to 4, so 3, and the scale is 1 + 2 * 0.25 = 1.5. The last row lies at 1.75 s, past the end
    // of the clip, where the final keys hold.
    const Sample samples[] = {
        {15, 2.5f, 1.5f, 22.5f, 3, 0.25f, "a", true},
        {15, 5, 2, 45, 4, 0.5f, "b", true},
        {15, 7.5f, 2.5f, 67.5f, 4, 0.75f, "b", false},
        {60, 10, 3, 90, 4, 1, "b", false},
    };
    for (const Sample& s : samples) {
        rig.game.Frames(s.frames);
        const double t = Time::time();
        EXPECT_NEAR(rig.object->transform().localPosition.x, s.x, 1e-3) << t;
        EXPECT_NEAR(rig.object->transform().localScale.x, s.scale, 1e-3) << t;
        EXPECT_NEAR(rig.object->transform().localScale.y, s.scale, 1e-3) << t;
        EXPECT_NEAR(rig.object->transform().localRotation, s.rotation, 1e-3) << t;
        EXPECT_NEAR(rig.probe->value, s.value, 1e-3) << t;
        EXPECT_NEAR(rig.probe->color.a, s.alpha, 1e-3) << t;
        // Only the alpha channel is keyed; red must keep its starting value.
        EXPECT_EQ(rig.probe->color.r, 1) << t;
        EXPECT_EQ(rig.probe->label, s.label) << t;
        EXPECT_EQ(rig.child->activeSelf(), s.childActive) << t;
    }
}

TEST(Animator, AdvancesInScaledTimeUnlessAskedForRealTime) {
    const char* text =
        R"({"states": [{"name": "S", "clip": {"length": 1, "curves": [{"property": "position.x", "keys": [[0, 0], [1, 1]]}]}}]})";
    // Thirty frames at normal speed bring x to 0.5. During the next 15 the scale is 0: scaled time
    // stands still, and real time adds 0.25 to reach 0.75.
    for (bool unscaled : {false, true}) {
        Rig rig(Controller(text));
        rig.animator->unscaledTime = unscaled;
        rig.game.Frames(30);
        Time::SetTimeScale(0);
        rig.game.Frames(15);
        EXPECT_NEAR(rig.object->transform().localPosition.x, unscaled ? 0.75f : 0.5f, 1e-3) << unscaled;
        // The scale is set on Time and not on the rig, so it is put back before the next round
        // builds a new one.
        Time::SetTimeScale(1);
    }
}

TEST(Animator, FadeControllerFadesAndReportsItsEnd) {
    EngineHarness game = NewGame();
    // Loading the controller needs none of the classes its events name.
    auto fade = ContentLibrary::Instance().Get<AnimatorController>("Fade");
    // These checks stop the test on failure because the lines below use the pointers they test.
    ASSERT_TRUE(fade);
    ASSERT_TRUE(fade->FindState("FadeIn"));
    ASSERT_TRUE(fade->FindState("FadeOut"));
    ASSERT_TRUE(fade->FindParameter("FadeOut"));
    EXPECT_EQ(fade->defaultState, "FadeIn");
    const auto& ev = fade->FindState("FadeOut")->clip.events;
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].className + "." + ev[0].method, "LevelChanger.OnFadeComplete");
    // The event sits at the very end of the clip, so the scene changer is told once the picture
    // has covered the screen.
    EXPECT_NEAR(ev[0].time, fade->FindState("FadeOut")->clip.length, 1e-9);

    // Run it with stand-ins for the picture and the scene changer the game provides.
    auto copy = std::make_shared<AnimatorController>(*fade);
    // Only the copy is changed. Another test takes Fade from the library and expects to find
    // LevelChanger in it.
    for (auto& s : copy->states) {
        for (auto& c : s.clip.curves)
            if (c.component == "Image") c.component = "AnimProbe";
        for (auto& e : s.clip.events)
            if (e.className == "LevelChanger") {
                e.className = "AnimProbe";
                e.method = "Ping";
            }
    }
    // This replaces the first game, so the engine reference and all objects are taken after it;
    // earlier ones would belong to the game that is gone.
    game = NewGame();
    ClassRegistry::Instance().Register<AnimProbe>("AnimProbe");
    g_calls.clear();
    Engine& e = game.engine();
    SceneObject& changer = e.CreateObject("LevelChanger");
    // Kept off until the overlay, both probes and the controller are there. The probe on the
    // overlay stands for the picture, the one on the changer receives the event's Ping.
    changer.SetActive(false);
    SceneObject& overlay = e.CreateObject("Overlay", &changer.transform());
    auto& picture = overlay.AddComponent<AnimProbe>();
    changer.AddComponent<AnimProbe>();
    auto& anim = changer.AddComponent<Animator>();
    anim.controller = copy;
    changer.SetActive(true);
    EXPECT_EQ(anim.currentState(), "FadeIn");
    EXPECT_NEAR(picture.color.a, 1, 1e-4);  // opaque from the very first drawn frame
    game.Advance(0.6);
    EXPECT_NEAR(picture.color.a, 0, 1e-4);
    EXPECT_FALSE(overlay.activeSelf());  // a clear overlay takes no pointer hits
    anim.SetTrigger("FadeOut");
    // A quarter of a second brings alpha about halfway. The wide tolerance leaves room for a frame
    // more or less around the transition.
    game.Advance(0.25);
    EXPECT_TRUE(overlay.activeSelf());
    EXPECT_NEAR(picture.color.a, 0.5f, 0.05f);
    // The end must not be reported while the picture is still half clear.
    EXPECT_TRUE(g_calls.empty());
    game.Advance(0.3);
    EXPECT_NEAR(picture.color.a, 1, 1e-4);
    ASSERT_EQ(g_calls.size(), 1u);
    // One more second in the finished state must not fire the event again.
    game.Advance(1);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST(Animator, EventsNamingMissingOperationsAreReportedWhenPlacedInAScene) {
    EngineHarness game = NewGame();
    auto fade = ContentLibrary::Instance().Get<AnimatorController>("Fade");
    ASSERT_TRUE(fade);
    // Cleared after the controller is fetched, so the count covers what is logged from placing it
    // on an object.
    Log::Clear();
    SceneObject& o = game.engine().CreateObject("Changer");
    o.SetActive(false);
    o.AddComponent<Animator>().controller = fade;
    // The warnings are expected from switching the object on: they are counted before a frame has
    // run, long before the event would fire.
    o.SetActive(true);
    // Either the class is unknown (no game classes yet) or this object lacks it.
    EXPECT_GE(Logged("LevelChanger", LogLevel::Warning), 1);
    EXPECT_GE(Logged("Fade.json", LogLevel::Warning), 1);
    game.Advance(0.6);
    o.GetComponent<Animator>()->SetTrigger("FadeOut");
    game.Advance(1);  // the call finds nothing to call: a warning, no crash
}

TEST(Animator, LoadsFromASceneFile) {
    EngineHarness game = NewGame();
    const auto file = std::filesystem::path(game.dataDir()) / "AnimScene.json";
    ASSERT_EQ(WriteFileAtomically(file, R"({"format": 1, "objects": [
        {"id": 1, "name": "Fader", "components": [{"type": "Animator", "fields": {"controller": "animator:Fade"}}]},
        {"id": 2, "name": "Overlay", "parent": 1}]})"),
              "");
    // Overlay has no Image here, though the shipped fade has a curve for one. The scene must load
    // all the same, and the curve that switches Overlay off still has to work.
    ASSERT_EQ(game.Load(file.string()), "");
    auto* anim = game.Find("Fader")->GetComponent<Animator>();
    ASSERT_TRUE(anim && anim->controller);
    EXPECT_EQ(anim->currentState(), "FadeIn");
    game.Advance(0.6);
    EXPECT_FALSE(game.Find("Overlay")->activeSelf());
    const ClassInfo* info = anim->classInfo();
    ASSERT_TRUE(info);
    // The class info describes the class and holds no instance, so Dump is given the animator
    // whose state it should show.
    EXPECT_EQ(info->Dump(anim)["state"], "FadeIn");
}

}  // namespace

namespace {

// With the UI layer present, the shipped fade drives a real Image's alpha through the binding
// table; without it, a scene naming Image is refused at load time with the file and class.
TEST(Animator, FadeDrivesTheRealPictureWhenTheUiLayerIsThere) {
    EngineHarness game = NewGame();
    const auto file = std::filesystem::path(game.dataDir()) / "FadeScene.json";
    ASSERT_EQ(WriteFileAtomically(file, R"({"format": 1, "objects": [
        {"id": 1, "name": "Fader", "components": [{"type": "Animator", "fields": {"controller": "animator:Fade"}}]},
        {"id": 2, "name": "Overlay", "parent": 1, "components": [{"type": "Image", "fields": {"color": "#000000"}}]}]})"),
              "");
    const std::string err = game.Load(file.string());
    // Which branch runs depends on whether an Image class is registered in this program, so the
    // test has a defined result either way.
    if (!ClassRegistry::Instance().Find("Image")) {
        EXPECT_NE(err.find("unknown component class"), std::string::npos) << err;
        EXPECT_NE(err.find("FadeScene.json"), std::string::npos) << err;
        return;
    }
    ASSERT_EQ(err, "");
    Component* image = game.Find("Overlay")->GetComponent(std::string_view("Image"));
    ASSERT_TRUE(image);
    // Reads alpha through the dump and the colour codec instead of the Image type, so the test
    // compiles without the UI headers. The image is known here only as a Component.
    auto alpha = [&] {
        Color c;
        FieldCodec<Color>::Read(image->classInfo()->Dump(image)["color"], c, FieldContext{});
        return c.a;
    };
    EXPECT_NEAR(alpha(), 1, 0.01);
    game.Advance(0.25);
    EXPECT_NEAR(alpha(), 0.5, 0.05);
    // Together 0.55 s, enough for the fade-in to finish and switch the overlay off.
    game.Advance(0.3);
    EXPECT_FALSE(game.Find("Overlay")->activeSelf());
    game.Find("Fader")->GetComponent<Animator>()->SetTrigger("FadeOut");
    game.Advance(0.6);
    // The fade-out has to switch the overlay on again, or the picture would turn opaque without
    // being drawn.
    EXPECT_TRUE(game.Find("Overlay")->activeSelf());
    EXPECT_NEAR(alpha(), 1, 0.01);
}

}  // namespace
