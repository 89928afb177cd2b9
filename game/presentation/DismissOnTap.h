#pragma once
// Hides its object when a tap anywhere ends, without taking the tap: a greeting that steps
// aside as soon as the player gets on with the game (the tap still reaches what lies beneath).
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class DismissOnTap : public Component {
public:
    void OnFrame() override;

    static void Bind(ClassBinder<DismissOnTap>) {}
};
