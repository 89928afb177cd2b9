#pragma once
// Opens and closes the materials menu through its animation's "open" parameter.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class Animator;

class MaterialsMenuToggle : public Component {
public:
    Ref<Animator> anim;

    void Open();
    void close();

    static void Bind(ClassBinder<MaterialsMenuToggle> b);
};
