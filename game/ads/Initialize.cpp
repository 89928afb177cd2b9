/*
 * Brings up the advertising service when the component is created, then has `ads` load an advert,
 * from the start-up callback or at once when no start-up is made.
 */
#include "game/ads/Initialize.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "game/ads/Ads.h"

void Initialize::Bind(ClassBinder<Initialize> b) {
    b.Field("_androidGameId", &Initialize::_androidGameId);
    b.Field("_iOSGameId", &Initialize::_iOSGameId);
    b.Field("_testMode", &Initialize::_testMode);
    b.State("_gameId", &Initialize::_gameId);
    b.Field("ads", &Initialize::ads);
    b.Method("InitializeAds", &Initialize::InitializeAds);
}

void Initialize::OnCreate() { InitializeAds(); }

void Initialize::InitializeAds() {
    _gameId = _androidGameId;
    AdvertisingService& service = Services::Advertising();
    if (!service.initialized() && service.supported()) {
        service.Initialize(_gameId, _testMode, [self = Ref<Initialize>(this)](bool ok, const AdError& error) {
            if (!ok) {
                Log::Error(std::string("Advertising initialization failed: ") + error.kindName() + " - " +
                           error.message);
                return;
            }
            Log::Info("Advertising initialization complete.");
            // Start-up can finish after this component is gone, so both it and `ads` are tested
            // before the load.
            if (self && self->ads) self->ads->LoadAd();
        });
        return;
    }
    // Reached both when the service already runs and when it is not supported; LoadAd is called in
    // either case.
    Log::Warning("Advertisement is already initialized or not supported.");
    if (ads) ads->LoadAd();
}
