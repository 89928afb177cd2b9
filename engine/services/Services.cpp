/*
 * Holds one slot per service and fills it when first asked for. The accessors pick the registry
 * through R and create the local implementation through Get, unless a Replace call has already
 * filled the slot. Localization, Analytics and Advertising also call EnsureTicking, because their
 * work is moved on by Tick.
 */
#include "engine/services/Services.h"

#include "engine/core/Engine.h"
#include "engine/services/HouseAdvertising.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalHaptics.h"
#include "engine/services/LocalLocalization.h"
#include "engine/services/LocalPreferences.h"
#include "engine/services/ScreenCaptureQueue.h"
#include "engine/services/ServicesSystem.h"

namespace {
struct Registry {
    std::unique_ptr<PreferencesService> preferences;
    std::unique_ptr<LocalizationService> localization;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<AdvertisingService> advertising;
    std::unique_ptr<HapticsService> haptics;
    std::unique_ptr<ScreenCaptureService> screenCapture;
};
// Each engine has its own services; without one (a test of a service alone) they are process-wide.
Registry& R() {
    if (Engine* e = Engine::TryCurrent()) return e->Own<Registry>();
    static Registry detached;
    return detached;
}
// `Local` must derive from `Interface`. A filled slot is kept, so a replacement stays in force;
// replacing with null makes the next use create the local one again.
template <class Local, class Interface>
Interface& Get(std::unique_ptr<Interface>& slot) {
    if (!slot) slot = std::make_unique<Local>();
    return *slot;
}
}  // namespace

PreferencesService& Services::Preferences() { return Get<LocalPreferences>(R().preferences); }
LocalizationService& Services::Localization() {
    EnsureTicking();
    return Get<LocalLocalization>(R().localization);
}
AnalyticsService& Services::Analytics() {
    EnsureTicking();
    return Get<LocalAnalytics>(R().analytics);
}
AdvertisingService& Services::Advertising() {
    EnsureTicking();
    return Get<HouseAdvertising>(R().advertising);
}
HapticsService& Services::Haptics() { return Get<LocalHaptics>(R().haptics); }
ScreenCaptureService& Services::ScreenCapture() { return Get<ScreenCaptureQueue>(R().screenCapture); }

// The previous service is destroyed here, so references obtained from Preferences() earlier must
// not be used afterwards. The same holds for the other Replace functions.
void Services::ReplacePreferences(std::unique_ptr<PreferencesService> s) { R().preferences = std::move(s); }
void Services::ReplaceLocalization(std::unique_ptr<LocalizationService> s) { R().localization = std::move(s); }
void Services::ReplaceAnalytics(std::unique_ptr<AnalyticsService> s) { R().analytics = std::move(s); }
void Services::ReplaceAdvertising(std::unique_ptr<AdvertisingService> s) { R().advertising = std::move(s); }
void Services::ReplaceHaptics(std::unique_ptr<HapticsService> s) { R().haptics = std::move(s); }
void Services::ReplaceScreenCapture(std::unique_ptr<ScreenCaptureService> s) { R().screenCapture = std::move(s); }

// Empty slots are passed over: ticking never creates a service.
void Services::Tick(long long frame) {
    Registry& r = R();
    if (r.localization) r.localization->Tick(frame);
    if (r.analytics) r.analytics->Tick(frame);
    if (r.advertising) r.advertising->Tick(frame);
}

void Services::EnsureTicking() {
    // Without an engine this does nothing, and the caller has to call Tick itself.
    if (Engine* e = Engine::TryCurrent()) e->System<ServicesSystem>();
}

// Clears only the registry R picks now, the current engine's or the detached one. References to
// its services dangle afterwards.
void Services::Reset() {
    Registry& r = R();
    r.advertising.reset();
    r.analytics.reset();
    r.localization.reset();
    r.preferences.reset();
    r.haptics.reset();
    r.screenCapture.reset();
}
