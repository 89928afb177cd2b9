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

    void Initialize(InitDone done = {}) override;
    void Initialize(const std::string& gameId, bool testMode, InitDone done = {}) override;
    bool initialized() const override { return initialized_; }
    bool supported() const override { return true; }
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
    InitDone initDone_;
    struct PendingLoad {
        std::string placement;
        AdLoadCallbacks callbacks;
        long long frame;
        // Set instead when a show was refused because another advert is up.
        std::function<void(const std::string&, const AdError&)> showRefusal = {};
    };
    std::vector<PendingLoad> loads_;
    std::set<std::string> loaded_;
    AdError initError_;
    std::string showingPlacement_;
    AdShowCallbacks showCallbacks_;
    Ref<HouseAdvertOverlay> overlay_;
    bool showPending_ = false;
    long long showFrame_ = 0;
};
