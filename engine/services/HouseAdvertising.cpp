/*
 * Requests are noted with the frame they were made in and answered by Tick in a later one, so
 * callbacks never run inside the call that asked. One Tick settles the start-up first, then the
 * loads, then the waiting show; a Load followed by a Show in the same frame therefore works. A
 * show uses up its loaded placement, puts the prefab into the scene and leaves the rest to the
 * overlay, whose onClosed leads back to OverlayClosed. At most one show is pending or on screen at
 * a time.
 */
#include "engine/services/HouseAdvertising.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/HouseAdvertOverlay.h"
#include "engine/services/Services.h"

HouseAdvertising::HouseAdvertising() : settings_(ServiceSettings::Load().advertising) {}

// The overlay's onClosed captures this service, so it is cleared here in case the overlay outlives
// it in the scene.
HouseAdvertising::~HouseAdvertising() {
    if (overlay_) overlay_->onClosed = nullptr;
}

const char* AdError::KindName(Kind k) {
    switch (k) {
        case Kind::NotInitialized: return "NotInitialized";
        case Kind::InvalidArgument: return "InvalidArgument";
        case Kind::NotReady: return "NotReady";
        case Kind::AlreadyShowing: return "AlreadyShowing";
        case Kind::LoadFailed: return "LoadFailed";
        case Kind::ShowFailed: return "ShowFailed";
        case Kind::Internal: break;
    }
    return "Internal";
}

void HouseAdvertising::Initialize(const std::string& gameId, bool testMode, InitDone done) {
    // The identifier and test mode are taken only before a first start or after a failed one.
    // Later calls keep the old pair but still get their report.
    if (!initialized_ && !initializing_) {
        settings_.gameId = gameId;
        settings_.testMode = testMode;
    }
    Initialize(std::move(done));
}

void HouseAdvertising::Initialize(InitDone done) {
    // Already running: checked again and reported in a later frame, like a first start.
    if (done) initDone_ = std::move(done);
    // A second call during start-up can replace the callback but keeps the first request frame, so
    // the answer is not put off.
    if (initializing_) return;
    initializing_ = true;
    requestFrame_ = Time::frameCount();
    Services::EnsureTicking();
}

// A show counts from the moment it is requested, so a second Show in the same frame is refused
// even though no overlay exists yet.
bool HouseAdvertising::showing() const { return overlay_ || showPending_; }

void HouseAdvertising::Load(const std::string& placement, AdLoadCallbacks callbacks) {
    loads_.push_back({placement, std::move(callbacks), Time::frameCount()});
    Services::EnsureTicking();
}

void HouseAdvertising::Show(const std::string& placement, AdShowCallbacks callbacks) {
    if (showing()) {
        // Reported in a later frame like every other outcome.
        loads_.push_back({placement, {}, Time::frameCount()});
        // The refusal travels through the load queue. The current show's placement and callbacks
        // stay untouched.
        loads_.back().showRefusal = std::move(callbacks.failed);
        Services::EnsureTicking();
        return;
    }
    showingPlacement_ = placement;
    showCallbacks_ = std::move(callbacks);
    showPending_ = true;
    showFrame_ = Time::frameCount();
    Services::EnsureTicking();
}

void HouseAdvertising::Tick(long long frame) {
    // Most frames have nothing waiting (checked here so they skip the gathering below).
    if (!initializing_ && loads_.empty() && !showPending_) return;
    // A start requested in frame 10 is passed over by Tick(10) and settled by Tick(11) at the
    // earliest.
    if (initializing_ && frame > requestFrame_) {
        initializing_ = false;
        initialized_ = !settings_.gameId.empty();
        initError_ =
            initialized_ ? AdError{} : AdError{AdError::Kind::InvalidArgument, "no game identifier in the settings"};
        if (initialized_)
            Log::Info("Advertising: house adverts ready (game '" + settings_.gameId + "'" +
                      (settings_.testMode ? ", test mode)" : ")"));
        else Log::Warning("Advertising: " + initError_.message);
        if (auto cb = std::move(initDone_)) cb(initialized_, initError_);
        initDone_ = nullptr;
    }
    // Loads: a house advert is on the device, so it is ready as soon as the service is.
    std::vector<PendingLoad> due;
    // Due entries are moved out before their callbacks run, because a callback may call Load and
    // grow loads_. While start-up is unfinished, loads wait here instead of failing as
    // NotInitialized.
    std::erase_if(loads_, [&](PendingLoad& l) {
        if (l.frame >= frame || initializing_) return false;
        due.push_back(std::move(l));
        return true;
    });
    for (auto& l : due) {
        if (l.showRefusal) {
            l.showRefusal(l.placement, {AdError::Kind::AlreadyShowing, "an advert is already showing"});
            continue;
        }
        AdError error;
        bool ok = false;
        if (!initialized_) error = {AdError::Kind::NotInitialized, "advertising is not initialised"};
        else if (l.placement.empty()) error = {AdError::Kind::InvalidArgument, "no placement named"};
        else if (settings_.failLoading)
            error = {AdError::Kind::LoadFailed, "loading fails (the failLoading setting is on)"};
        else ok = true;
        if (ok) {
            // A set holds the placements, so loading one twice still allows a single show.
            loaded_.insert(l.placement);
            if (l.callbacks.loaded) l.callbacks.loaded(l.placement);
        } else if (l.callbacks.failed) {
            l.callbacks.failed(l.placement, error);
        }
    }
    if (!showPending_ || frame <= showFrame_) return;
    // The pending flag, callbacks and placement are taken over before any outcome is reported. A
    // failed callback can then request another Show without being refused or overwriting the
    // values in use here.
    showPending_ = false;
    AdShowCallbacks cbs = std::move(showCallbacks_);
    showCallbacks_ = {};
    const std::string placement = showingPlacement_;
    auto fail = [&](AdError::Kind kind, const std::string& why) {
        Log::Warning("Advertising: '" + placement + "' not shown: " + why);
        if (cbs.failed) cbs.failed(placement, {kind, why});
    };
    if (!initialized_) return fail(AdError::Kind::NotInitialized, "advertising is not initialised");
    // Erasing doubles as the check: it returns 0 for a placement that was not loaded. From here on
    // the load is spent, even if a later step fails.
    if (!loaded_.erase(placement)) return fail(AdError::Kind::NotReady, "the placement is not loaded");
    Engine* engine = Engine::TryCurrent();
    if (!engine) return fail(AdError::Kind::Internal, "no scene is running");
    std::string error;
    SceneObject* root = engine->InstantiatePrefab(settings_.prefab, nullptr, &error);
    if (!root) return fail(AdError::Kind::ShowFailed, error);
    HouseAdvertOverlay* overlay = root->GetComponentInChildren<HouseAdvertOverlay>(true);
    if (!overlay) {
        // The instance is removed again, since without its overlay component nothing would count
        // down or close it.
        engine->Destroy(*root);
        return fail(AdError::Kind::ShowFailed, settings_.prefab + " has no HouseAdvertOverlay");
    }
    overlay->Begin(settings_.seconds);
    overlay_ = overlay;
    // The callbacks go back into the member because OverlayClosed fetches them there when the
    // overlay ends.
    showCallbacks_ = std::move(cbs);
    overlay->onClosed = [this](AdShowCompletion how) { OverlayClosed(how); };
    if (showCallbacks_.started) showCallbacks_.started(placement);
}

// Also reached when a scene change destroys the overlay, which counts as skipped. Clearing
// overlay_ first makes showing() false by the time completed is called.
void HouseAdvertising::OverlayClosed(AdShowCompletion how) {
    overlay_ = nullptr;
    AdShowCallbacks cbs = std::move(showCallbacks_);
    showCallbacks_ = {};
    Log::Info(std::string("Advertising: '") + showingPlacement_ + "' " +
              (how == AdShowCompletion::Completed ? "completed" : "skipped"));
    if (cbs.completed) cbs.completed(showingPlacement_, how);
}
