#pragma once
// Starts the advertising service with the game's identifier; once it runs, `ads` loads its first
// advert. Placed in every scene that offers an advert, so each load of such a scene tries again
// while the service is not running yet.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Ads;

class Initialize : public Component {
public:
    std::string _androidGameId;
    std::string _iOSGameId;  // not read: one identifier serves every platform
    bool _testMode = true;
    std::string _gameId;
    Ref<Ads> ads;

    void OnCreate() override;
    void InitializeAds();

    static void Bind(ClassBinder<Initialize> b);
};
