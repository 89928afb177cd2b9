#pragma once
// How far the first day's hints have come, kept in the preferences: a restart goes on where it
// stopped, and once the first day is over (or the player skipped them) they never come back.
// A value of the wrong kind in a damaged file reads as if it were not there: the hints' default.
// At the root of game/ so the main menu's "New game" can start them afresh.
#include "game/FirstDaySteps.h"

class HintProgress {
public:
    static constexpr const char* kDoneKey = "HintsDone";  // 1: over for good
    static constexpr const char* kStepKey = "HintStep";   // the first step not yet done

    static bool Over();
    static int Step();  // 0 to kFirstDayStepCount
    // Written out at once: a player who quits after a step is not taught it again.
    static void Reach(int step);
    static void End();
    // A new game on the first day teaches its day again from the first step (not once over).
    static void Restart();
};
