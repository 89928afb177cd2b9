/*
 * Holds the fixed lists the first day's hints work from: the controls each step may point at, and
 * the panels that make a hint wait. Both are built on first use and returned by reference, so
 * their strings keep the same address for the rest of the run.
 */
#include "game/hints/HintTargets.h"

const std::vector<HintTarget>& HintTargets::Of(FirstDayStep step) {
    // Rows are picked by the step's number, so their order must match FirstDayStep; the names in
    // the comments are not checked.
    static const std::vector<HintTarget> kTable[kFirstDayStepCount] = {
        /* PickKind */ {{"Sword Button", "hints.pick", HintSide::Right, true}},
        /* BuyMaterials */
        {{"{missing} Buy Button", "hints.buy", HintSide::Left, true},
         {"Materials Button", "hints.materials", HintSide::Below, true}},
        /* ConfirmCraft */ {{"Yes Button", "hints.yes", HintSide::Right, true}},
        /* StrikeOnGreen */
        {{"Great Zone", "hints.strike", HintSide::Above}, {"Green Zone", "hints.strike.zones", HintSide::Above}},
        /* BladeOnStone */ {{"Working Spot", "hints.grind", HintSide::Left}},
        /* PlaceOnCounter */
        {{"Place Button", "hints.place", HintSide::Above},
         {"Item Slot 1", "hints.slot", HintSide::Right},
         {"Inventory Button", "hints.inventory", HintSide::Above, true}},
        /* HandOver */ {{"Counter Item", "hints.hand", HintSide::Above, true}},
        /* NamePrice */ {{"Price Input", "hints.price", HintSide::Left}},
    };
    // There is no range check: -1, which FirstDayHints uses for no step, must not get here.
    return kTable[static_cast<int>(step)];
}

const std::vector<std::string>& HintTargets::CoveringPanels() {
    static const std::vector<std::string> kPanels = {"Welcome Panel", "Chooser Panel", "Start Panel",
                                                     "Results Panel", "Finish Banner", "Menu Panel"};
    return kPanels;
}
