#pragma once
// Vibration through navigator.vibrate where the browser has it (phones' Chrome and Firefox);
// elsewhere it does nothing, as the browser's own call does.
#include "engine/services/HapticsService.h"

class WebHaptics : public HapticsService {
public:
    void Vibrate(int milliseconds) override;
};
