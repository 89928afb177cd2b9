#pragma once
// A coloured stretch of the zone forge's bar: a 2D trigger that tells ForgingV2 while the
// pointer (the object tagged "pointer") is inside it. Its colour is the first flag set.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class ColoredZone : public Component {
public:
    bool green = false;   // 300 a strike
    bool yellow = false;  // 200
    bool orange = false;  // 100

    void OnTriggerEnter(Component& otherCollider) override;
    void OnTriggerExit(Component& otherCollider) override;

    static void Bind(ClassBinder<ColoredZone> b);

private:
    void Mark(Component& otherCollider, bool inside);
};
