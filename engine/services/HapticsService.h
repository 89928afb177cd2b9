#pragma once
// Vibration. Where the device has none (desktop, headless) it is logged at info.
class HapticsService {
public:
    virtual ~HapticsService() = default;
    virtual void Vibrate(int milliseconds) = 0;
};
