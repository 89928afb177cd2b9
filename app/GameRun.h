#pragma once
// One run of the game in steps: set-up (through Boot), one frame per Step(), the dumps at the
// end. RunGame hands the steps to the platform's main loop (Platform::Run), which calls them in
// a loop of its own on desktop and headless, and from the page's animation frame in a browser.
#include <memory>
#include <vector>

#include "app/CommandLine.h"
#include "app/ScriptPlayer.h"
#include "app/TempFolder.h"
#include "engine/core/Log.h"

class BotRun;
class DrawList;
class Engine;
class Platform;
class SceneDrawer;
class TextOut;
class TextureAtlas;

class GameRun {
public:
    // Log lines go to `out` as "info: TEXT" unless a sink is given; asset errors to `err`.
    GameRun(const RunOptions& options, Platform& platform, TextOut& out, TextOut& err);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Where the developer log goes instead of `out`; call before Start().
    void SetLogSink(Log::Sink sink) { sink_ = std::move(sink); }
    // Everything up to the first scene. False when the run is already over (help, version,
    // scene list, or an error): status() then says how it ended.
    bool Start();
    // One frame. False once the run has ended: window closed, frames done, quit, load error.
    bool Step();
    // The dumps and the screenshot asked for, then the platform closes. The exit status.
    int Finish();

    int status() const { return status_; }
    long long frame() const { return frame_; }
    Engine* engine() { return engine_.get(); }

private:
    bool Fail(const std::string& why, int status);

    RunOptions o_;
    Platform& platform_;
    TextOut& out_;
    TextOut& err_;
    Log::Sink sink_;
    TempFolder ownedDataDir_;  // a headless run's fresh data folder, removed after the engine
    std::unique_ptr<Engine> engine_;
    ScriptPlayer script_;
    std::unique_ptr<BotRun> bot_;
    std::vector<InputEvent> events_;
    std::vector<double> frameMs_;
    // A headless benchmark still builds each frame's draw list.
    std::unique_ptr<TextureAtlas> benchAtlas_;
    std::unique_ptr<SceneDrawer> benchDrawer_;
    std::unique_ptr<DrawList> benchList_;
    bool opened_ = false, started_ = false, finished_ = false;
    bool finishOpening_ = false;  // the platform's FinishOpening is still to be called, before the first drawing
    int status_ = 0;
    long long frame_ = 0, maxFrames_ = -1;
    double last_ = 0;
};
