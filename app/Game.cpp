/*
 * Runs a game one frame at a time on a clock that counts frames, so nothing moves until the caller
 * asks for a frame. The input methods do not touch the engine: they build a ScriptEvent, and Queue
 * gives it a time within the next frame. Frame then collects the events that are due from the
 * script player and hands them to the engine with a fixed step.
 */
#include "app/Game.h"

#include <cmath>

#include "app/Runner.h"
#include "app/StateDump.h"
#include "engine/boot/Boot.h"
#include "engine/core/Time.h"
#include "game/GameClasses.h"

Game Game::Headless(GameOptions options) {
    Game g;
    // At least 1, because the frame step and now() divide by it.
    g.fps_ = std::max(1, options.fps);
    g.dataDir_ = options.dataDir.empty() ? MakeTemporaryFolder() : options.dataDir;
    // Only a folder made here is owned and later removed; one named by the caller stays.
    if (options.dataDir.empty()) g.ownedDataDir_ = TempFolder(g.dataDir_);
    // Tests check what plays, silently.
    g.engine_ = Boot({.assetRoot = options.assets.empty() ? DefaultAssetRoot() : options.assets,
                      .dataFolder = g.dataDir_,
                      .seed = options.seed,
                      .developer = options.developer,
                      .sound = AudioBackend::Kind::Null,
                      .registerClasses = RegisterGameClasses})
                    .engine;
    if (g.ownedDataDir_.owns()) DataFolder::SetScratch(true);
    g.script_ = std::make_unique<ScriptPlayer>();
    return g;
}

Game::Game(Game&&) noexcept = default;
Game& Game::operator=(Game&&) noexcept = default;
// Members are destroyed in reverse order of declaration, so without the explicit reset
// ownedDataDir_, declared after engine_, would go first.
Game::~Game() {
    // The engine (and the services it flushes) goes before its temporary data folder.
    engine_.reset();
}

std::string Game::Load(const std::string& scene) { return engine_->LoadSceneNow(scene); }

void Game::Frame() {
    std::vector<InputEvent> events;
    // Counted before now() is read, so events are asked for up to the end of this frame: 1/60 s
    // for the first one at 60 fps.
    ++frames_;
    script_->EventsForFrame(now(), *engine_, events);
    engine_->Frame(1.0 / fps_, events);
}

void Game::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

// At 60 fps, 0.5 s is 30 frames, 0.01 s rounds up to one, and 0.005 s rounds down to none.
void Game::Advance(double seconds) { Frames(static_cast<int>(std::llround(seconds * fps_))); }

void Game::Queue(ScriptEvent e) {
    // After 3 frames at 60 fps now() is 0.05, the event gets about 0.058, and the next frame asks
    // at about 0.067. The half step keeps it clear of both frame edges, where rounding could shift
    // it.
    e.time = now() + 1.0 / fps_ * 0.5;  // lands in the next frame
    script_->Add(e);
}

namespace {
ScriptEvent Make(ScriptEvent::Type type, Key key = Key::None, int id = 0, Vec2 p = {}, std::string name = {},
                 std::string to = {}) {
    ScriptEvent e;
    e.type = type;
    e.key = key;
    e.id = id;
    e.position = p;
    e.name = std::move(name);
    e.to = std::move(to);
    return e;
}
using T = ScriptEvent::Type;
}  // namespace

void Game::KeyDown(Key k) { Queue(Make(T::KeyDown, k)); }
void Game::KeyUp(Key k) { Queue(Make(T::KeyUp, k)); }
void Game::PressKey(Key k) { Queue(Make(T::Press, k)); }
void Game::Tap(Vec2 p) { Queue(Make(T::Tap, Key::None, 0, p)); }
void Game::TouchDown(int id, Vec2 p) { Queue(Make(T::TouchDown, Key::None, id, p)); }
void Game::TouchMove(int id, Vec2 p) { Queue(Make(T::TouchMove, Key::None, id, p)); }
void Game::TouchUp(int id, Vec2 p) { Queue(Make(T::TouchUp, Key::None, id, p)); }
void Game::MouseDown(Vec2 p) { Queue(Make(T::MouseDown, Key::None, 0, p)); }
void Game::MouseUp(Vec2 p) { Queue(Make(T::MouseUp, Key::None, 0, p)); }
void Game::TapObject(const std::string& name) { Queue(Make(T::TapObject, Key::None, 0, {}, name)); }
void Game::TapText(const std::string& text) { Queue(Make(T::TapText, Key::None, 0, {}, text)); }
void Game::Drag(const std::string& from, const std::string& to) { Queue(Make(T::Drag, Key::None, 0, {}, from, to)); }

std::string Game::PlayScript(const std::string& text) {
    auto parsed = ParseInputScript(text, "<script>");
    // Returns before anything is added, so a script with an error queues none of its events.
    if (!parsed.error.empty()) return parsed.error;
    for (auto e : parsed.events) {
        // Script times count from zero: a line at 0.5 played when now() is 2 falls due at 2.5.
        e.time += now();
        script_->Add(e);
    }
    return {};
}

nlohmann::json Game::DumpStateOf() { return DumpState(*engine_); }
nlohmann::json Game::Ui() { return DumpUi(*engine_); }
