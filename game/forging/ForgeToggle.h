#pragma once
// Flips the bool "forge" of one animator: the forge's fire flares up or dies down.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class Animator;

class ForgeToggle : public Component {
public:
    Ref<Animator> forge;

    void ShowForge();

    static void Bind(ClassBinder<ForgeToggle> b);
};
