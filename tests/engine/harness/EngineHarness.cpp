/*
 * Starts an engine through Boot and drives it frame by frame with made-up input. The public input
 * calls only store an action; Frame runs the stored actions, which look up positions and queue
 * events with a delay in frames, then hands the due events to the engine with a fixed time step.
 * Input given between two frames therefore takes effect in the next Frame, and without one nothing
 * happens. The harness can be moved, and whichever object holds the engine also removes the
 * temporary data folder.
 */
#include "tests/engine/harness/EngineHarness.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/boot/Boot.h"
#include "engine/core/JsonFile.h"
#include "engine/core/ScreenLocate.h"
#include "engine/platform/headless/PosixFolders.h"

namespace {
using T = InputEvent::Type;

InputEvent Event(T type, Vec2 screen = {}, int id = 0, Key key = Key::None) {
    InputEvent e;
    e.type = type;
    e.position = screen;
    e.id = id;
    e.key = key;
    return e;
}
}  // namespace

EngineHarness EngineHarness::Headless(HarnessOptions options) {
    EngineHarness h;
    // At least 1, because Frame divides by it.
    h.fps_ = std::max(1, options.fps);
    h.dataDir_ = options.dataDir.empty() ? PosixFolders::MakeTemporaryFolder() : options.dataDir;
    // Only a folder made here is removed later; one passed in by the caller stays, so a test can
    // start a second engine on the same data.
    h.ownsDataDir_ = options.dataDir.empty();
    h.engine_ = Boot({.assetRoot = options.assets.empty() ? std::string(SMITHY_ASSET_DIR) : options.assets,
                      .dataFolder = h.dataDir_,
                      .seed = options.seed,
                      .developer = options.developer})
                    .engine;
    return h;
}

EngineHarness::EngineHarness(EngineHarness&& o) noexcept
    : engine_(std::move(o.engine_)),
      actions_(std::move(o.actions_)),
      queued_(std::move(o.queued_)),
      frames_(o.frames_),
      fps_(o.fps_),
      dataDir_(std::move(o.dataDir_)),
      ownsDataDir_(std::exchange(o.ownsDataDir_, false)) {}

EngineHarness& EngineHarness::operator=(EngineHarness&& o) noexcept {
    if (this == &o) return *this;
    // The old engine and its folder have to go while dataDir_ still names that folder. The
    // self-check above keeps this from destroying the harness being assigned.
    Release();
    engine_ = std::move(o.engine_);
    actions_ = std::move(o.actions_);
    queued_ = std::move(o.queued_);
    frames_ = o.frames_;
    fps_ = o.fps_;
    dataDir_ = std::move(o.dataDir_);
    ownsDataDir_ = std::exchange(o.ownsDataDir_, false);
    return *this;
}

EngineHarness::~EngineHarness() { Release(); }

void EngineHarness::Release() {
    // The engine (and the services it flushes) goes before its temporary data folder.
    engine_.reset();
    if (ownsDataDir_) {
        // The form with an error code does not throw for a failed removal, which matters because
        // the destructor runs this.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
        ownsDataDir_ = false;
    }
}

std::string EngineHarness::Load(const std::string& scene) { return engine_->LoadSceneNow(scene); }

std::string EngineHarness::LoadWithoutPrefab(const std::string& scene, const std::string& prefab) {
    const SceneEntry* entry = engine_->sceneList().Find(scene);
    if (!entry) return "no scene named '" + scene + "' in the scene list";
    const auto from = std::filesystem::path(engine_->assetRoot()) / "scenes" / entry->file;
    nlohmann::json doc;
    if (auto why = ReadJsonFile(from, doc); !why.empty()) return why;
    auto& objects = doc["objects"];
    // erase returns the element after the removed one, so the iterator moves on only when nothing
    // was erased. Entries without a "prefab" key count as "" and stay, unless `prefab` itself is
    // empty.
    for (auto it = objects.begin(); it != objects.end();)
        it = it->value("prefab", "") == prefab ? objects.erase(it) : it + 1;
    // The reduced copy goes to the data folder, so the scene in the asset root is not changed.
    const auto to = std::filesystem::path(dataDir_) / (entry->names.front() + ".json");
    if (auto why = WriteFileAtomically(to, doc.dump()); !why.empty()) return why;
    return engine_->LoadSceneNow(to.string());
}

void EngineHarness::Frame() {
    ++frames_;
    std::vector<InputEvent> events;
    // What earlier calls left for later frames comes first, in the order it was queued.
    std::vector<Queued> later;
    for (auto& q : queued_) {
        if (q.framesLeft <= 0) events.push_back(q.event);
        else later.push_back({q.framesLeft - 1, q.event});
    }
    queued_ = std::move(later);
    std::vector<std::function<void(EngineHarness&)>> now;
    // Swapped out before running, because an action may call Later and grow the vector during the
    // loop; such an action waits for the next frame.
    now.swap(actions_);
    for (auto& fire : now) fire(*this);
    std::vector<Queued> rest;
    // A second pass, for events the actions just queued with delay 0 and those counted down to 0
    // above. A tap in frame N queues its release with delay 1: this pass keeps it in N, and in N +
    // 1 it is counted down and sent.
    for (auto& q : queued_) {
        if (q.framesLeft <= 0) events.push_back(q.event);
        else rest.push_back(q);
    }
    queued_ = std::move(rest);
    engine_->Frame(1.0 / fps_, events);
}

void EngineHarness::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

// At 60 frames a second, 0.5 s is 30 frames, 0.01 s is 1, and 0.005 s rounds down to none.
void EngineHarness::Advance(double seconds) { Frames(static_cast<int>(std::llround(seconds * fps_))); }

// Queues at once, so it is called from inside actions, where the position is already in screen
// coordinates.
void EngineHarness::TapAt(Vec2 screen) {
    Queue(0, Event(T::TouchDown, screen));
    Queue(1, Event(T::TouchUp, screen));
}

void EngineHarness::KeyDown(Key k) {
    // The action receives the harness as an argument instead of capturing `this`, so it stays
    // valid if the harness is moved before the next frame.
    Later([=](EngineHarness& h) { h.Queue(0, Event(T::KeyDown, {}, 0, k)); });
}
void EngineHarness::KeyUp(Key k) {
    Later([=](EngineHarness& h) { h.Queue(0, Event(T::KeyUp, {}, 0, k)); });
}
void EngineHarness::PressKey(Key k) {
    Later([=](EngineHarness& h) {
        h.Queue(0, Event(T::KeyDown, {}, 0, k));
        h.Queue(1, Event(T::KeyUp, {}, 0, k));
    });
}
void EngineHarness::Tap(Vec2 p) {
    Later([=](EngineHarness& h) { h.TapAt(Screen::ReferenceToScreen(p)); });
}
void EngineHarness::TouchDown(int id, Vec2 p) {
    Later([=](EngineHarness& h) { h.Queue(0, Event(T::TouchDown, Screen::ReferenceToScreen(p), id)); });
}
void EngineHarness::TouchMove(int id, Vec2 p) {
    Later([=](EngineHarness& h) { h.Queue(0, Event(T::TouchMove, Screen::ReferenceToScreen(p), id)); });
}
void EngineHarness::TouchUp(int id, Vec2 p) {
    Later([=](EngineHarness& h) { h.Queue(0, Event(T::TouchUp, Screen::ReferenceToScreen(p), id)); });
}
void EngineHarness::MouseDown(Vec2 p) {
    Later([=](EngineHarness& h) { h.Queue(0, Event(T::MouseDown, Screen::ReferenceToScreen(p))); });
}
void EngineHarness::MouseUp(Vec2 p) {
    Later([=](EngineHarness& h) { h.Queue(0, Event(T::MouseUp, Screen::ReferenceToScreen(p))); });
}

void EngineHarness::TapObject(const std::string& name) {
    Later([=](EngineHarness& h) {
        if (auto at = LocateObject(*h.engine_, name)) h.TapAt(*at);
        else Log::Warning("tap-object found no object '" + name + "' on screen");
    });
}

void EngineHarness::TapText(const std::string& text) {
    Later([=](EngineHarness& h) {
        if (auto at = LocateText(*h.engine_, text)) h.TapAt(*at);
        else Log::Warning("tap-text found nothing on screen showing '" + text + "'");
    });
}

void EngineHarness::Drag(const std::string& fromName, const std::string& toName) {
    Later([=](EngineHarness& h) {
        // Both ends are looked up once, before the touch begins; an object that moves during the
        // drag is not followed.
        const auto from = LocateObject(*h.engine_, fromName), to = LocateObject(*h.engine_, toName);
        if (!from || !to) {
            Log::Warning("drag found no object '" + (from ? toName : fromName) + "' on screen");
            return;
        }
        constexpr int kSteps = 10;
        h.Queue(0, Event(T::TouchDown, *from));
        // From x = 100 to 200 the moves go to 110, 120 and so on up to 200, so the finger is
        // already at the target one frame before it lifts.
        for (int i = 1; i <= kSteps; ++i)
            h.Queue(i, Event(T::TouchMove, *from + (*to - *from) * (static_cast<float>(i) / kSteps)));
        h.Queue(kSteps + 1, Event(T::TouchUp, *to));
    });
}

nlohmann::json EngineHarness::Ui() {
    nlohmann::json out = nlohmann::json::array();
    for (EngineSystem* s : engine_->systems()) s->DumpUi(out);
    return out;
}
