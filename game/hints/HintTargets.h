#pragma once
// Where each of the first day's hints points, scene by scene: the controls by the names the
// scenes give them, the text to show, and on which side of the control the note stands. A step
// lists every control it may mean; the first one on screen is the one pointed at (the inventory
// button, then the item in the racks once they are open, then "Place on Counter"). The note
// stands beyond the arrow, or, in the shop while the customer talks, on the counter below him.
#include <string>
#include <vector>

#include "game/FirstDaySteps.h"

enum class HintSide { Above, Below, Left, Right };

struct HintTarget {
    std::string object;  // "{missing}" stands for the first material the stock lacks
    std::string key;     // the text in the string tables
    HintSide side;       // where the arrow stands, pointing at the control
    bool noteAtHome = false;  // the note waits on the counter's free middle, clear of the customer's words
};

struct HintTargets {
    // Every control a step may point at, most specific first.
    static const std::vector<HintTarget>& Of(FirstDayStep step);
    // Panels that cover a scene: while one is up, the hint waits (a start or results panel, the
    // welcome note, the forge chooser).
    static const std::vector<std::string>& CoveringPanels();
};
