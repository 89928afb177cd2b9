#pragma once
// Our own "house advert": showing a placement puts the prefab scenes/prefabs/HouseAdvert.json
// (a full-screen canvas overlay with our artwork, a line of text, a countdown and a close
// control) into the running scene. The overlay's HouseAdvertOverlay counts down in real time;
// running out is a completed view, closing before that a skip. No third-party library.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/services/AdvertisingService.h"
#include "engine/services/ServiceSettings.h"

class HouseAdvertOverlay;

class HouseAdvertising : public AdvertisingService {
public:
    HouseAdvertising();  // settings from the asset root's services.json
    explicit HouseAdvertising(ServiceSettings::Advertising settings) : settings_(std::move(settings)) {}
    ~HouseAdvertising() override;

    void Initialize(std::function<void(bool ok, const std::string& error)> done = {}) override;
    bool initialized() const override { return initialized_; }
    const std::string& gameId() const override { return settings_.gameId; }
    bool testMode() const override { return settings_.testMode; }
    void Load(const std::string& placement, AdLoadCallbacks callbacks) override;
    void Show(const std::string& placement, AdShowCallbacks callbacks) override;
    bool showing() const override;

    void Tick(long long frame) override;
    // The overlay reports its end.
    void OverlayClosed(AdShowCompletion how);

private:
    ServiceSettings::Advertising settings_;
    bool initializing_ = false;
    bool initialized_ = false;
    long long requestFrame_ = 0;
    std::function<void(bool, const std::string&)> initDone_;
    struct PendingLoad {
        std::string placement;
        AdLoadCallbacks callbacks;
        long long frame;
    };
    std::vector<PendingLoad> loads_;
    std::set<std::string> loaded_;
    std::string initError_;
    std::string showingPlacement_;
    AdShowCallbacks showCallbacks_;
    Ref<HouseAdvertOverlay> overlay_;
    bool showPending_ = false;
    long long showFrame_ = 0;
};
