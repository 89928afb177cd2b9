#pragma once
// The services' settings: assets/settings/services.json. Every value is optional; a missing or
// damaged file logs one warning naming it and the defaults stay in force.
//
//   {"analytics": {"environment": "production", "collectorUrl": "", "failInitialization": false},
//    "advertising": {"gameId": "house-local", "testMode": true, "rewardedPlacement": "Rewarded",
//                    "prefab": "prefabs/HouseAdvert", "seconds": 5, "failLoading": false}}
#include <nlohmann/json.hpp>
#include <string>

struct ServiceSettings {
    struct Analytics {
        std::string environment = "production";
        std::string collectorUrl;  // unused for now: nothing leaves the device
        bool failInitialization = false;
    } analytics;
    struct Advertising {
        std::string gameId;
        bool testMode = true;
        std::string rewardedPlacement = "Rewarded";
        std::string prefab = "prefabs/HouseAdvert";
        float seconds = 5;
        bool failLoading = false;
    } advertising;

    // Reads `j` over the defaults; "" when fine, else the first problem naming `file` and key.
    static std::string Read(const nlohmann::json& j, const std::string& file, ServiceSettings& out);
    // The settings file under the current asset root (logs a warning when it is damaged).
    static ServiceSettings Load();
    static ServiceSettings LoadFile(const std::string& file);
};
