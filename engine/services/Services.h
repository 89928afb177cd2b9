#pragma once
// The platform services, reachable from anywhere in game code:
//
//   Services::Preferences().SetInt("level", 3);  Services::Preferences().Save();
//   Services::Localization().Get("menu.start");
//   Services::Analytics().CustomEvent("sale", {{"price", 40}});
//   Services::Advertising().Show("Rewarded", callbacks);
//   Services::Haptics().Vibrate(40);
//   Services::ScreenCapture().Request("Shop.png");
//
// They belong to the current engine and go with it. Each is an interface with a local
// implementation made on first use; tests (or another
// platform) may put their own in with Services::Replace*. Asynchronous work (initialisations,
// advert loads) completes in a later frame: the ServicesSystem of the current engine moves it
// on at the start of each frame, or Services::Tick() does when there is no engine.
#include <memory>

#include "engine/services/AdvertisingService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/HapticsService.h"
#include "engine/services/LocalizationService.h"
#include "engine/services/PreferencesService.h"
#include "engine/services/ScreenCaptureService.h"

class Services {
public:
    static PreferencesService& Preferences();
    static LocalizationService& Localization();
    static AnalyticsService& Analytics();
    static AdvertisingService& Advertising();
    static HapticsService& Haptics();
    static ScreenCaptureService& ScreenCapture();

    static void ReplacePreferences(std::unique_ptr<PreferencesService> s);
    static void ReplaceLocalization(std::unique_ptr<LocalizationService> s);
    static void ReplaceAnalytics(std::unique_ptr<AnalyticsService> s);
    static void ReplaceAdvertising(std::unique_ptr<AdvertisingService> s);
    static void ReplaceHaptics(std::unique_ptr<HapticsService> s);
    static void ReplaceScreenCapture(std::unique_ptr<ScreenCaptureService> s);

    // Moves asynchronous work on; `frame` is the current frame count.
    static void Tick(long long frame);
    // Makes sure the current engine (if any) ticks the services each frame.
    static void EnsureTicking();
    // Drops every service (tests start afresh); the next use makes new local ones.
    static void Reset();
};
