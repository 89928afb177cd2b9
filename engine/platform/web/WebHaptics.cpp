/*
 * Limits a requested vibration to 5000 ms before the browser gets it.
 */
#include "engine/platform/web/WebHaptics.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>

// clang-format off
EM_JS(void, smithy_vibrate, (int ms), {
    if (navigator.vibrate) navigator.vibrate(ms);
});
// clang-format on

void WebHaptics::Vibrate(int milliseconds) {
    const int ms = std::clamp(milliseconds, 0, 5000);
    // Zero stops here, since navigator.vibrate(0) would cancel a running vibration.
    if (ms > 0) smithy_vibrate(ms);
}
