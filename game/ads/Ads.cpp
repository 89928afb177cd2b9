/*
 * Runs one advert placement through a cycle of loading, showing, paying and loading again. LoadAd
 * and ShowAd hand callbacks to the advertising service, and its reports move the state held in
 * loading_, loaded_ and showing_; a report for a placement other than _adUnitId changes nothing.
 * The button follows that state. Failed loads and shows go to RetryLater, which waits and then
 * loads again, and OnFrame starts the same routine when a stuck player has no advert under way.
 */
#include "game/ads/Ads.h"

#include <algorithm>
#include <limits>

#include "engine/core/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "game/content/ItemData.h"
#include "game/inventory/InventorySystem.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopUI.h"

void Ads::Bind(ClassBinder<Ads> b) {
    b.Field("_showAdButton", &Ads::_showAdButton);
    b.Field("_androidAdUnitId", &Ads::_androidAdUnitId);
    b.Field("_iOSAdUnitId", &Ads::_iOSAdUnitId);
    b.State("_adUnitId", &Ads::_adUnitId);
    b.Field("reward", &Ads::reward);
    b.Field("retryDelay", &Ads::retryDelay);
    b.State("loaded", &Ads::loaded_);
    b.State("loading", &Ads::loading_);
    b.Method("LoadAd", &Ads::LoadAd);
    b.Method("ShowAd", &Ads::ShowAd);
}

void Ads::OnCreate() {
    _adUnitId = _androidAdUnitId;
    // No advert is loaded yet, so the button starts out unpressable; OnAdLoaded is what turns it
    // on.
    SetPressable(false);
    if (_showAdButton)
        _showAdButton->AddListener([self = Ref<Ads>(this)] {
            if (self) self->ShowAd();
        });
}

void Ads::OnEnable() {
    // When the service is not running yet, nothing is loaded here; the first load then comes from
    // the start-up callback in Initialize or in RetryLater.
    if (Services::Advertising().initialized()) LoadAd();
}

void Ads::OnDestroy() {
    if (_showAdButton) _showAdButton->RemoveAllListeners();
}

void Ads::SetPressable(bool on) {
    if (_showAdButton) _showAdButton->SetInteractable(on);
}

void Ads::LoadAd() {
    if (showing_) return;  // the next one is loaded when this viewing ends
    _adUnitId = _androidAdUnitId;
    Log::Info("Loading Ad: " + _adUnitId);
    loading_ = true;
    // Both reports test this Ref before calling back, so one that arrives when it no longer holds
    // is dropped.
    Ref<Ads> self(this);
    Services::Advertising().Load(_adUnitId, {
                                                .loaded =
                                                    [self](const std::string& p) {
                                                        if (self) self->OnAdLoaded(p);
                                                    },
                                                .failed =
                                                    [self](const std::string& p, const AdError& e) {
                                                        if (self) self->OnAdFailedToLoad(p, e);
                                                    },
                                            });
}

void Ads::OnAdLoaded(const std::string& placement) {
    Log::Info("Ad Loaded: " + placement);
    if (placement != _adUnitId) return;
    loading_ = false;
    loaded_ = true;
    // A good load ends the row of failures, so the next wait starts from retryDelay again.
    failures_ = 0;
    SetPressable(true);
}

void Ads::ShowAd() {
    if (!loaded_ || showing_) return;
    // One load serves one viewing: with the button off and loaded_ cleared before Show, a second
    // press ends at the guard above.
    SetPressable(false);
    loaded_ = false;
    showing_ = true;
    Ref<Ads> self(this);
    Services::Advertising().Show(_adUnitId, {
                                                .started = {},
                                                .clicked = {},
                                                .completed =
                                                    [self](const std::string& p, AdShowCompletion c) {
                                                        if (self) self->OnShowComplete(p, c);
                                                    },
                                                .failed =
                                                    [self](const std::string& p, const AdError& e) {
                                                        if (self) self->OnShowFailed(p, e);
                                                    },
                                            });
}

void Ads::OnShowComplete(const std::string& placement, AdShowCompletion completion) {
    if (placement != _adUnitId) return;
    // Must be cleared before the LoadAd at the end, which returns at once while showing_ is set.
    showing_ = false;
    if (completion == AdShowCompletion::Completed) {
        Log::Info(kCompletedLine);
        // Paid through the ledger in every case; the shop screen shows the new sum when it is here.
        if (ShopManager::instance) ShopManager::instance->UpdateMoney(reward);
        else Log::Error("Ads: no shop ledger to pay the reward into");
        // Looked up at each payment and null when no object carries the tag; the money is already
        // in the ledger by then, so only the display depends on it.
        shop = Engine::Current().FindWithTag("ShopCanvas");
        shopScript = shop ? shop->GetComponent<ShopUI>() : nullptr;
        if (shopScript) shopScript->RefreshMoney();
    }
    // Skipped or watched, the next advert is made ready.
    LoadAd();
}

void Ads::OnAdFailedToLoad(const std::string& placement, const AdError& error) {
    Log::Info("Error loading Ad Unit " + placement + ": " + error.kindName() + " - " + error.message);
    if (placement != _adUnitId) return;
    loading_ = false;
    // At most one wait is started from here: a failure reported while a retry is still running
    // adds no second one.
    if (!IsRoutineRunning(retry_)) retry_ = StartRoutine(RetryLater());
}

void Ads::OnShowFailed(const std::string& placement, const AdError& error) {
    Log::Info("Error showing Ad Unit " + placement + ": " + error.kindName() + " - " + error.message);
    if (placement != _adUnitId) return;
    showing_ = false;
    if (!IsRoutineRunning(retry_)) retry_ = StartRoutine(RetryLater());
}

// With retryDelay 3 the waits are 3, 6, 12, 24 and 48 seconds for failures_ 0 to 4; from 5 on, 3 *
// 32 = 96 is cut to 60. Capping the exponent at 5 also keeps the shift in range however long
// failures go on. A stuck player waits the plain 3 seconds each time.
Routine Ads::RetryLater() {
    // Each failure in a row waits twice as long (to a minute), except for a player who is stuck.
    const float wait =
        PlayerIsStuck() ? retryDelay : std::min(60.0f, retryDelay * static_cast<float>(1 << std::min(failures_, 5)));
    // Counted after the wait is worked out, so the first failure waits the plain delay. Load, show
    // and start-up failures share this count.
    ++failures_;
    co_await RealSeconds{wait};
    AdvertisingService& service = Services::Advertising();
    if (!service.initialized()) {
        // A start-up that failed is tried again too, or no advert could ever load.
        Ref<Ads> self(this);
        // If start-up fails again, a new round of this routine begins; failures_ has already gone
        // up, so its wait is longer until the cap, unless the player is stuck.
        service.Initialize([self](bool ok, const AdError&) {
            if (!self) return;
            if (ok) self->LoadAd();
            else self->retry_ = self->StartRoutine(self->RetryLater());
        });
        co_return;
    }
    LoadAd();
}

void Ads::OnFrame() {
    // The way out for a player who could otherwise do nothing: an advert is always on its way.
    if (loaded_ || loading_ || showing_ || IsRoutineRunning(retry_) || !PlayerIsStuck()) return;
    retry_ = StartRoutine(RetryLater());
}

// Finds the smallest sum that would buy the missing materials of some item kind and compares it
// with the money. For a kind needing 3 of a material at 10 and 2 of another at 5, with 1 and 2 in
// stock, the sum is 2 * 10 + 0 = 20: a player with 19 is stuck, one with 20 is not.
bool Ads::PlayerIsStuck() {
    const ShopManager* ledger = ShopManager::instance.get();
    const InventorySystem* store = InventorySystem::instance.get();
    if (!ledger || !store || !store->inventory.empty()) return false;
    // Starts at the maximum so that the first kind replaces it; if no kind can be bought it stays
    // there, and any smaller sum of money counts as stuck.
    int64_t cheapest = std::numeric_limits<int64_t>::max();
    for (const auto& kind : ContentLibrary::Instance().All<ItemData>()) {
        if (ledger->StockCovers(*kind)) return false;
        int64_t missing = 0;
        for (size_t i = 0; i < kind->materials.size(); ++i) {
            // A material without a matching entry in materialAmount counts as 0 needed, which
            // keeps a shorter list from being read past its end.
            const int32_t amount = i < kind->materialAmount.size() ? kind->materialAmount[i] : 0;
            const auto price = ledger->PriceOf(kind->materials[i]);
            if (!price) {
                // A material without a price cannot be bought, which rules the whole kind out. The
                // loop must stop here, since adding to the maximum would overflow.
                missing = std::numeric_limits<int64_t>::max();
                break;
            }
            // The clamp to 0 keeps a surplus of one material from paying for a lack of another,
            // and the cast makes the product 64-bit.
            missing += static_cast<int64_t>(std::max(0, amount - ledger->StockOf(kind->materials[i]))) * *price;
        }
        cheapest = std::min(cheapest, missing);
    }
    return ledger->money < cheapest;
}
