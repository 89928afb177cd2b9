#include "game/presentation/PlayerSettings.h"

#include <climits>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/ui/TextSize.h"

namespace {
// The keys already reported for a data folder: a scene change does not repeat the warning.
std::set<std::string>& Reported() {
    static std::set<std::string> reported;
    return reported;
}
}  // namespace

void PlayerSettings::Bind(ClassBinder<PlayerSettings>) {}

void PlayerSettings::OnCreate() { Apply(); }

bool PlayerSettings::Read(const char* key, bool fallback) {
    PreferencesService& prefs = Services::Preferences();
    if (!prefs.HasKey(key)) return fallback;
    const int v = prefs.GetInt(key, INT_MIN);  // INT_MIN: stored, but not a whole number
    if (v == 0 || v == 1) return v == 1;
    const std::string id = DataFolder::path() + "\n" + key;
    if (Reported().insert(id).second)
        Log::Warning(std::string("Preferences: '") + key + "' is not 1 or 0; it stays " + (fallback ? "on" : "off"));
    return fallback;
}

void PlayerSettings::Store(const char* key, bool on) {
    Services::Preferences().SetInt(key, on ? 1 : 0);
    Services::Preferences().Save();
}

bool PlayerSettings::largerText() { return Read(kLargerTextKey, false); }
bool PlayerSettings::reducedMotion() { return Read(kReducedMotionKey, false); }
bool PlayerSettings::vibration() { return Read(kVibrationKey, true); }

void PlayerSettings::SetLargerText(bool on) {
    Store(kLargerTextKey, on);
    TextSize::SetLarger(on);
}

void PlayerSettings::SetReducedMotion(bool on) { Store(kReducedMotionKey, on); }
void PlayerSettings::SetVibration(bool on) { Store(kVibrationKey, on); }

void PlayerSettings::Vibrate(int milliseconds) {
    if (vibration()) Services::Haptics().Vibrate(milliseconds);
}

void PlayerSettings::Apply() {
    TextSize::SetLarger(largerText());
    reducedMotion();  // read now, so a damaged key is reported when the game starts
    vibration();
}
