/*
 * Each call reads the animator's "forge" bool and writes back its opposite; without an animator
 * nothing happens.
 */
#include "game/forging/ForgeToggle.h"

#include "engine/core/SceneObject.h"
#include "engine/anim/Animator.h"

void ForgeToggle::ShowForge() {
    if (forge) forge->SetBool("forge", !forge->GetBool("forge"));
}

void ForgeToggle::Bind(ClassBinder<ForgeToggle> b) {
    b.Field("forge", &ForgeToggle::forge);
    b.Method("ShowForge", &ForgeToggle::ShowForge);
}
