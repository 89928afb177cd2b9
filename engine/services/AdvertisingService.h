#pragma once
// Advertising: initialise, then load and show placements. Reports run in later frames (never
// inside the call that asked), on the main thread. Capture Refs, not raw pointers, in them.
//
//   Services::Advertising().Initialize([](bool ok, const AdError& e) { ... });
//   Services::Advertising().Load("Rewarded_Android", {.loaded = ..., .failed = ...});
#include <functional>
#include <string>

enum class AdShowCompletion { Completed, Skipped };

struct AdError {
    enum class Kind { NotInitialized, InvalidArgument, NotReady, AlreadyShowing, LoadFailed, ShowFailed, Internal };
    Kind kind = Kind::Internal;
    std::string message;
    // The kind's name for log lines: "NotInitialized", "NotReady", ...
    static const char* KindName(Kind k);
    const char* kindName() const { return KindName(kind); }
};

struct AdLoadCallbacks {
    std::function<void(const std::string& placement)> loaded = {};
    std::function<void(const std::string& placement, const AdError& error)> failed = {};
};

struct AdShowCallbacks {
    std::function<void(const std::string& placement)> started = {};
    std::function<void(const std::string& placement)> clicked = {};  // the house advert has no link
    std::function<void(const std::string& placement, AdShowCompletion)> completed = {};
    std::function<void(const std::string& placement, const AdError& error)> failed = {};
};

class AdvertisingService {
public:
    using InitDone = std::function<void(bool ok, const AdError& error)>;
    virtual ~AdvertisingService() = default;
    // With the game identifier and test mode of the settings file; asynchronous.
    virtual void Initialize(InitDone done = {}) = 0;
    // With an identifier and test mode given by the caller (a scene's fields); asynchronous.
    virtual void Initialize(const std::string& gameId, bool testMode, InitDone done = {}) = 0;
    virtual bool initialized() const = 0;
    virtual bool supported() const = 0;
    virtual const std::string& gameId() const = 0;
    virtual bool testMode() const = 0;
    virtual void Load(const std::string& placement, AdLoadCallbacks callbacks) = 0;
    virtual void Show(const std::string& placement, AdShowCallbacks callbacks) = 0;
    virtual bool showing() const = 0;
    // Moves asynchronous work on; Services::Tick calls it at the start of each frame.
    virtual void Tick(long long /*frame*/) {}
};
