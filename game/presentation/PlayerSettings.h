#pragma once
// The player's comfort settings, kept in the preferences: larger text ("LargerText"), reduced
// motion ("ReducedMotion": no shake, no flash, shorter fades) and vibration ("VibrationOn").
// Each is 1 (on) or 0 (off); no key keeps the default (larger text and reduced motion off,
// vibration on), and a key holding anything else keeps the default with one warning naming it.
//
// The component re-applies the text size when its scene starts (it is placed in every scene
// through prefabs/Persistent); the static calls are what the game asks at the moment it needs
// to know, so a change in the settings panel holds from the next event on.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class PlayerSettings : public Component {
public:
    static constexpr const char* kLargerTextKey = "LargerText";
    static constexpr const char* kReducedMotionKey = "ReducedMotion";
    static constexpr const char* kVibrationKey = "VibrationOn";
    // How much faster fades play with reduced motion: the half-second scene fade takes 0.15 s.
    static constexpr float kFadeSpeedUp = 10.0f / 3.0f;

    void OnCreate() override;

    static bool largerText();
    static bool reducedMotion();
    static bool vibration();
    // Each stores the choice at once (the preferences are written) and applies it.
    static void SetLargerText(bool on);
    static void SetReducedMotion(bool on);
    static void SetVibration(bool on);

    // A short buzz for something that happened to the player; nothing with vibration off.
    static void Vibrate(int milliseconds);
    // Puts the stored text size into effect and reports damaged keys (once for each data folder).
    static void Apply();

    static void Bind(ClassBinder<PlayerSettings> b);

private:
    static bool Read(const char* key, bool fallback);
    static void Store(const char* key, bool on);
};
