#pragma once
// The first day's trade, step by step, as the scenes see the player do it: each scene raises
// the step it witnessed (the shop screen a pick, the forge a strike on green, the grindstone a
// blade on the stone...). The first-day hints listen; nothing else needs to. Class-wide like the
// typewriter's notices, so a shop, a forge and a grindstone need not know who listens.
#include "engine/core/Signal.h"

enum class FirstDayStep {
    PickKind,        // a kind to forge was picked on the shop screen
    BuyMaterials,    // the stock covers the picked kind (the ledger's stock signal tells it)
    ConfirmCraft,    // "Yes": the craft is confirmed
    StrikeOnGreen,   // a strike landed on the forge's green
    BladeOnStone,    // the blade touched the turning stone
    PlaceOnCounter,  // an item was put on the counter
    HandOver,        // the customer took the item from the counter
    NamePrice,       // a price was offered
};
inline constexpr int kFirstDayStepCount = 8;

class FirstDaySteps {
public:
    static Signal<FirstDayStep>& done();
    static void Tell(FirstDayStep step) { done().Emit(step); }
};
