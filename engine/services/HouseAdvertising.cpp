#include "engine/services/HouseAdvertising.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/HouseAdvertOverlay.h"
#include "engine/services/Services.h"

HouseAdvertising::HouseAdvertising() : settings_(ServiceSettings::Load().advertising) {}

HouseAdvertising::~HouseAdvertising() {
    if (overlay_) overlay_->onClosed = nullptr;
}

void HouseAdvertising::Initialize(std::function<void(bool, const std::string&)> done) {
    if (initialized_) {
        if (done) done(true, {});
        return;
    }
    if (done) initDone_ = std::move(done);
    if (initializing_) return;
    initializing_ = true;
    requestFrame_ = Time::frameCount();
    Services::EnsureTicking();
}

bool HouseAdvertising::showing() const { return overlay_ || showPending_; }

void HouseAdvertising::Load(const std::string& placement, AdLoadCallbacks callbacks) {
    loads_.push_back({placement, std::move(callbacks), Time::frameCount()});
    Services::EnsureTicking();
}

void HouseAdvertising::Show(const std::string& placement, AdShowCallbacks callbacks) {
    if (showing()) {
        if (callbacks.failed) callbacks.failed(placement, "an advert is already showing");
        return;
    }
    showingPlacement_ = placement;
    showCallbacks_ = std::move(callbacks);
    showPending_ = true;
    showFrame_ = Time::frameCount();
    Services::EnsureTicking();
}

void HouseAdvertising::Tick(long long frame) {
    if (initializing_ && frame > requestFrame_) {
        initializing_ = false;
        initialized_ = !settings_.gameId.empty();
        initError_ = initialized_ ? std::string() : "Advertising: no game identifier in the settings";
        if (initialized_) Log::Info("Advertising: house adverts ready (game '" + settings_.gameId + "'" + (settings_.testMode ? ", test mode)" : ")"));
        else Log::Warning(initError_);
        if (auto cb = std::move(initDone_)) cb(initialized_, initError_);
        initDone_ = nullptr;
    }
    // Loads: a house advert is on the device, so it is ready as soon as the service is.
    std::vector<PendingLoad> due;
    std::erase_if(loads_, [&](PendingLoad& l) {
        if (l.frame >= frame || initializing_) return false;
        due.push_back(std::move(l));
        return true;
    });
    for (auto& l : due) {
        std::string error;
        if (!initialized_) error = "advertising is not initialised";
        else if (settings_.failLoading) error = "loading fails (the failLoading setting is on)";
        if (error.empty()) {
            loaded_.insert(l.placement);
            if (l.callbacks.loaded) l.callbacks.loaded(l.placement);
        } else if (l.callbacks.failed) {
            l.callbacks.failed(l.placement, error);
        }
    }
    if (!showPending_ || frame <= showFrame_) return;
    showPending_ = false;
    AdShowCallbacks cbs = std::move(showCallbacks_);
    showCallbacks_ = {};
    const std::string placement = showingPlacement_;
    auto fail = [&](const std::string& why) {
        Log::Warning("Advertising: '" + placement + "' not shown: " + why);
        if (cbs.failed) cbs.failed(placement, why);
    };
    if (!initialized_) return fail("advertising is not initialised");
    if (!loaded_.erase(placement)) return fail("the placement is not loaded");
    Engine* engine = Engine::TryCurrent();
    if (!engine) return fail("no scene is running");
    std::string error;
    SceneObject* root = engine->InstantiatePrefab(settings_.prefab, nullptr, &error);
    if (!root) return fail(error);
    HouseAdvertOverlay* overlay = root->GetComponentInChildren<HouseAdvertOverlay>(true);
    if (!overlay) {
        engine->Destroy(*root);
        return fail(settings_.prefab + " has no HouseAdvertOverlay");
    }
    overlay->Begin(settings_.seconds);
    overlay_ = overlay;
    showCallbacks_ = std::move(cbs);
    overlay->onClosed = [this](AdShowCompletion how) { OverlayClosed(how); };
    if (showCallbacks_.started) showCallbacks_.started(placement);
}

void HouseAdvertising::OverlayClosed(AdShowCompletion how) {
    overlay_ = nullptr;
    AdShowCallbacks cbs = std::move(showCallbacks_);
    showCallbacks_ = {};
    Log::Info(std::string("Advertising: '") + showingPlacement_ + "' " + (how == AdShowCompletion::Completed ? "completed" : "skipped"));
    if (cbs.completed) cbs.completed(showingPlacement_, how);
}
