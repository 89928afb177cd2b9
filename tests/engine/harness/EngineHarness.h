#pragma once
// The engine's own test harness: an engine started by Boot with no game in it, driven in virtual
// time with touches, keys and taps the way fingers would give them.
//
//   EngineHarness h = EngineHarness::Headless({.assets = assets.str()});
//   ASSERT_EQ(h.Load("S"), "");
//   h.Tap({960, 540});
//   h.Advance(0.5);
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

struct HarnessOptions {
    uint64_t seed = 0;
    std::string assets;   // empty: the build's assets
    std::string dataDir;  // empty: a fresh temporary folder, removed afterwards
    int fps = 60;
    bool developer = true;
};

class EngineHarness {
public:
    static EngineHarness Headless(HarnessOptions options = {});
    EngineHarness(EngineHarness&&) noexcept;
    EngineHarness& operator=(EngineHarness&&) noexcept;
    ~EngineHarness();

    // Loads a scene by name (or a .json path); "" when fine, else the error.
    std::string Load(const std::string& scene);
    // Loads a scene of the asset root without the objects that bring in `prefab` (the game's
    // scenes carry the game's persistent set, whose classes an engine alone does not have).
    std::string LoadWithoutPrefab(const std::string& scene, const std::string& prefab);

    void Frame();
    void Frames(int n);
    void Advance(double seconds);  // whole frames, rounded to the nearest

    // Given to the next frame (positions in the 1920 x 1080 reference layout); a press or a tap
    // lets go one frame later, a drag moves over ten frames.
    void KeyDown(Key k);
    void KeyUp(Key k);
    void PressKey(Key k);
    void Tap(Vec2 reference);
    void TouchDown(int id, Vec2 reference);
    void TouchMove(int id, Vec2 reference);
    void TouchUp(int id, Vec2 reference);
    void MouseDown(Vec2 reference);
    void MouseUp(Vec2 reference);
    // Found on screen when the next frame starts; a warning in the log when not there.
    void TapObject(const std::string& name);
    void TapText(const std::string& text);
    void Drag(const std::string& from, const std::string& to);

    Engine& engine() { return *engine_; }
    SceneObject* Find(const std::string& name) { return engine_->FindByName(name); }
    template <class T>
    T* FindComponent() {
        return engine_->FindObjectOfType<T>();
    }
    // What the systems say is on screen, topmost last.
    nlohmann::json Ui();
    const std::vector<LogEntry>& log() const { return Log::Entries(); }
    double now() const { return static_cast<double>(frames_) / fps_; }
    const std::string& dataDir() const { return dataDir_; }

private:
    EngineHarness() = default;
    void Release();
    struct Queued {
        int framesLeft;
        InputEvent event;
    };
    void Later(std::function<void(EngineHarness&)> fire) { actions_.push_back(std::move(fire)); }
    void Queue(int frames, InputEvent e) { queued_.push_back({frames, std::move(e)}); }
    void TapAt(Vec2 screen);
    std::unique_ptr<Engine> engine_;
    std::vector<std::function<void(EngineHarness&)>> actions_;  // resolved when the next frame starts
    std::vector<Queued> queued_;
    long long frames_ = 0;
    int fps_ = 60;
    std::string dataDir_;
    bool ownsDataDir_ = false;
};
