#pragma once
// The test harness: a headless game in virtual time, driven by hand.
//
//   Game game = Game::Headless({.seed = 7});
//   ASSERT_EQ(game.Load("ForgingScene"), "");
//   game.PressKey(Key::Space);
//   game.Advance(0.5);
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/ScriptPlayer.h"
#include "app/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

struct GameOptions {
    uint64_t seed = 0;
    std::string assets;   // empty: the build's assets
    std::string dataDir;  // empty: a fresh temporary folder
    int fps = 60;
    bool developer = true;
};

class Game {
public:
    static Game Headless(GameOptions options = {});
    Game(Game&&) noexcept;
    Game& operator=(Game&&) noexcept;
    ~Game();

    // Loads a scene by name (or a .json path); "" when fine, else the error.
    std::string Load(const std::string& scene);

    void Frame();
    void Frames(int n);
    void Advance(double seconds);  // whole frames, rounded to the nearest

    // Queued for the next frame(s), as a script line at "now" would be.
    void KeyDown(Key k);
    void KeyUp(Key k);
    void PressKey(Key k);      // down next frame, up the one after
    void Tap(Vec2 reference);  // touch 0, reference layout
    void TouchDown(int id, Vec2 reference);
    void TouchMove(int id, Vec2 reference);
    void TouchUp(int id, Vec2 reference);
    void MouseDown(Vec2 reference);
    void MouseUp(Vec2 reference);
    void TapObject(const std::string& name);
    void TapText(const std::string& text);
    void Drag(const std::string& from, const std::string& to);
    // Plays a whole script, timed from now.
    std::string PlayScript(const std::string& text);

    Engine& engine() { return *engine_; }
    SceneObject* Find(const std::string& name) { return engine_->FindByName(name); }
    template <class T>
    T* FindComponent() {
        return engine_->FindObjectOfType<T>();
    }
    nlohmann::json State() { return DumpStateOf(); }
    nlohmann::json Ui();
    const std::vector<LogEntry>& log() const { return Log::Entries(); }
    double now() const { return static_cast<double>(frames_) / fps_; }
    const std::string& dataDir() const { return dataDir_; }

private:
    Game() = default;
    nlohmann::json DumpStateOf();
    void Queue(ScriptEvent e);
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ScriptPlayer> script_;
    long long frames_ = 0;
    int fps_ = 60;
    std::string dataDir_;
    TempFolder ownedDataDir_;  // made by Headless(); removed after the engine is gone
};
