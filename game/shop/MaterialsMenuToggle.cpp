#include "game/shop/MaterialsMenuToggle.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

void MaterialsMenuToggle::Bind(ClassBinder<MaterialsMenuToggle> b) {
    b.Field("anim", &MaterialsMenuToggle::anim);
    b.Method("Open", &MaterialsMenuToggle::Open);
    b.Method("close", &MaterialsMenuToggle::close);
}

void MaterialsMenuToggle::Open() {
    if (anim) anim->SetBool("open", true);
    else Log::Warning("MaterialsMenuToggle: no animator to open the menu with");
}

void MaterialsMenuToggle::close() {
    if (anim) anim->SetBool("open", false);
    else Log::Warning("MaterialsMenuToggle: no animator to close the menu with");
}
