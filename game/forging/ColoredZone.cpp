/*
 * Turns the pointer's trigger enter and exit into ForgingV2's class-wide zone flags, which its
 * Strike reads to grade a tap.
 */
#include "game/forging/ColoredZone.h"

#include "engine/core/SceneObject.h"
#include "game/forging/ForgingV2.h"

void ColoredZone::OnTriggerEnter(Component& otherCollider) { Mark(otherCollider, true); }

void ColoredZone::OnTriggerExit(Component& otherCollider) { Mark(otherCollider, false); }

void ColoredZone::Mark(Component& otherCollider, bool inside) {
    if (!otherCollider.gameObject().CompareTag("pointer")) return;
    // First match wins: with green and yellow both set only inGreen changes; with no colour set,
    // nothing does.
    if (green) ForgingV2::inGreen = inside;
    else if (yellow) ForgingV2::inYellow = inside;
    else if (orange) ForgingV2::inOrange = inside;
}

void ColoredZone::Bind(ClassBinder<ColoredZone> b) {
    b.Field("green", &ColoredZone::green);
    b.Field("yellow", &ColoredZone::yellow);
    b.Field("orange", &ColoredZone::orange);
}
