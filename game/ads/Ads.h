#pragma once
// The rewarded advert: loads a placement, offers it through a button that can be pressed only
// while an advert is loaded, and pays 25 gold through the ledger for a viewing watched to the
// end. After a skip or a failure the next advert is loaded (a failure waits a moment first), so
// the button never stays dead; a player with nothing left to sell, craft or buy gets one at once.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Button;
class SceneObject;
class ShopUI;
enum class AdShowCompletion;
struct AdError;

class Ads : public Component {
public:
    Ref<Button> _showAdButton;
    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";  // not read: one placement serves every platform
    std::string _adUnitId;
    Ref<SceneObject> shop;
    Ref<ShopUI> shopScript;

    int32_t reward = 25;
    float retryDelay = 3;  // seconds of real time before a failed load or show is tried again

    static constexpr const char* kCompletedLine = "Rewarded advert completed: the reward is paid";

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnDestroy() override;

    void LoadAd();
    void ShowAd();

    // The service's reports.
    void OnAdLoaded(const std::string& placement);
    void OnAdFailedToLoad(const std::string& placement, const AdError& error);
    void OnShowFailed(const std::string& placement, const AdError& error);
    void OnShowComplete(const std::string& placement, AdShowCompletion completion);

    bool loaded() const { return loaded_; }
    bool loading() const { return loading_; }
    // No item to sell, no craft the stock covers, and too little money to buy any kind's materials.
    static bool PlayerIsStuck();

    static void Bind(ClassBinder<Ads> b);

private:
    Routine RetryLater();
    void SetPressable(bool on);
    bool loaded_ = false, loading_ = false, showing_ = false;
    RoutineHandle retry_{};
    int failures_ = 0;
};
