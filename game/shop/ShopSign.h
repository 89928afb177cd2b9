#pragma once
// The shop's open/closed sign: open while customers of the day are still to come, closed
// after the last one. It turns through an AnimManager, as a button would.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class AnimManager;

class ShopSign : public Component {
public:
    Ref<AnimManager> sign;

    void OnFrame() override;

    static void Bind(ClassBinder<ShopSign> b);

private:
    int shown_ = -1;  // 1 open, 0 closed, -1 not yet set
};
