/*
 * Plays input scripts in a headless game and compares what a component sees, frame by frame, with
 * a written list. The fixture loads a scene holding one Recorder, the test hands over a script,
 * and each frame run after that adds one string to a static list. The list outlives a single game,
 * so SetUp empties it.
 */
#include <gtest/gtest.h>

#include "app/Game.h"
#include "tests/engine/core/CoreFixtures.h"
#include "engine/core/Time.h"

namespace {
// Writes down, each frame, what the input snapshot says.
class Recorder : public Component {
public:
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }
    void OnFrame() override {
        std::string s = std::to_string(Time::frameCount()) + ":";
        if (Input::GetKeyDown(Key::Space)) s += " space-down";
        if (Input::GetKeyUp(Key::Space)) s += " space-up";
        if (Input::anyKeyDown()) s += " any";
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            // Indexed by the phase's number, so the names must keep the order of the enum.
            const char* phase[] = {"began", "moved", "still", "ended", "canceled"};
            s += " touch" + std::to_string(t.fingerId) + "-" + phase[static_cast<int>(t.phase)] + "@" +
                 std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y));
        }
        Seen().push_back(s);
    }
};

class ScriptPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene names the class by text, so it has to be registered before Load.
        ClassRegistry::Instance().Register<Recorder>("Recorder");
        Recorder::Seen().clear();
        assets.Scene("S", R"([{"id": 1, "name": "R", "components": [{"type": "Recorder"}]}])");
        // At ten frames a second, script time 0.2 falls in frame 2, which the expected lists rely
        // on.
        game = std::make_unique<Game>(Game::Headless({.assets = assets.str(), .fps = 10}));
        ASSERT_EQ(game->Load("S"), "");
    }
    // Members are destroyed in reverse order, so the game goes before the assets it was started
    // with.
    TempAssets assets;
    std::unique_ptr<Game> game;
};

TEST_F(ScriptPlayback, APressIsDownInItsFrameAndUpInTheNext) {
    ASSERT_EQ(game->PlayScript("0.2 press Space\n"), "");
    game->Frames(4);
    EXPECT_EQ(Recorder::Seen(), (std::vector<std::string>{"1:", "2: space-down any", "3: space-up", "4:"}));
}

TEST_F(ScriptPlayback, ATapIsTouchZeroDownThenUpAtTheSamePlace) {
    ASSERT_EQ(game->PlayScript("0.1 tap 100 200\n"), "");
    game->Frames(3);
    EXPECT_EQ(Recorder::Seen(),
              (std::vector<std::string>{"1: any touch0-began@100,200", "2: touch0-ended@100,200", "3:"}));
}

TEST_F(ScriptPlayback, FingersMoveAndLiftAsWritten) {
    ASSERT_EQ(game->PlayScript("0.1 touch-down 1 10 10\n0.2 touch-move 1 30 10\n0.4 touch-up 1 30 20\n"), "");
    game->Frames(5);
    // The script says nothing for 0.3 s, so in frame 3 the finger is still down and reported as
    // still.
    EXPECT_EQ(Recorder::Seen(), (std::vector<std::string>{"1: any touch1-began@10,10", "2: touch1-moved@30,10",
                                                          "3: touch1-still@30,10", "4: touch1-ended@30,20", "5:"}));
}
}  // namespace
