#pragma once
// Sets the bool "Isopen" of one animator: the open/closed switch of a sign or a drawer.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class Animator;

class AnimManager : public Component {
public:
    Ref<Animator> animator;

    void setTrue();
    void setFalse();

    static void Bind(ClassBinder<AnimManager> b);
};
