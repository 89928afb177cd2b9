/*
 * Limits each request to 0 to 5000 ms, counts it and logs it.
 */
#include "engine/services/LocalHaptics.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

void LocalHaptics::Vibrate(int milliseconds) {
    const int ms = std::clamp(milliseconds, 0, 5000);
    ++count_;
    Log::Info("Haptics: vibrate " + std::to_string(ms) + " ms");
}
