#pragma once
// Advertising: initialise, then load and show placements. Callbacks run in later frames (never
// inside the call that asked), on the main thread. Capture Refs, not raw pointers, in them.
#include <functional>
#include <string>

enum class AdShowCompletion { Completed, Skipped };

struct AdLoadCallbacks {
    std::function<void(const std::string& placement)> loaded;
    std::function<void(const std::string& placement, const std::string& error)> failed;
};

struct AdShowCallbacks {
    std::function<void(const std::string& placement)> started;
    std::function<void(const std::string& placement, AdShowCompletion)> completed;
    std::function<void(const std::string& placement, const std::string& error)> failed;
};

class AdvertisingService {
public:
    virtual ~AdvertisingService() = default;
    // Game identifier and test mode come from the settings; asynchronous.
    virtual void Initialize(std::function<void(bool ok, const std::string& error)> done = {}) = 0;
    virtual bool initialized() const = 0;
    virtual const std::string& gameId() const = 0;
    virtual bool testMode() const = 0;
    virtual void Load(const std::string& placement, AdLoadCallbacks callbacks) = 0;
    virtual void Show(const std::string& placement, AdShowCallbacks callbacks) = 0;
    virtual bool showing() const = 0;
    // Moves asynchronous work on; Services::Tick calls it at the start of each frame.
    virtual void Tick(long long /*frame*/) {}
};
