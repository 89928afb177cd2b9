/*
 * Keeps the hints' progress in two preference keys, read afresh on each call, with no copy in
 * memory.
 */
#include "game/HintProgress.h"

#include <algorithm>

#include "engine/services/Services.h"

bool HintProgress::Over() { return Services::Preferences().GetInt(kDoneKey, 0) == 1; }

int HintProgress::Step() { return std::clamp(Services::Preferences().GetInt(kStepKey, 0), 0, kFirstDayStepCount); }

void HintProgress::Reach(int step) {
    PreferencesService& prefs = Services::Preferences();
    step = std::clamp(step, 0, kFirstDayStepCount);
    // Progress only moves forward: with 3 stored, Reach(2) changes nothing. The HasKey test lets
    // Reach(0) write the key, since a missing key also reads as 0.
    if (prefs.GetInt(kStepKey, 0) >= step && prefs.HasKey(kStepKey)) return;
    prefs.SetInt(kStepKey, step);
    prefs.Save();
}

void HintProgress::End() {
    PreferencesService& prefs = Services::Preferences();
    if (Over()) return;
    prefs.SetInt(kDoneKey, 1);
    prefs.DeleteKey(kStepKey);
    prefs.Save();
}

void HintProgress::Restart() {
    PreferencesService& prefs = Services::Preferences();
    if (Over() || !prefs.HasKey(kStepKey)) return;
    prefs.DeleteKey(kStepKey);
    prefs.Save();
}
