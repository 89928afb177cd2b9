#pragma once
// Haptics for machines without a vibration motor: logs "Haptics: vibrate N ms" at info.
#include "engine/services/HapticsService.h"

class LocalHaptics : public HapticsService {
public:
    void Vibrate(int milliseconds) override;
    int count() const { return count_; }

private:
    int count_ = 0;
};
