#pragma once
// On the grindstone's trigger area: a blade touching it throws sparks, sounds and grinds;
// leaving it is a release that the game grades.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class ParticleSystem;
class SharpeningV2;

class GrindstoneHandler : public Component {
public:
    Ref<SharpeningV2> sharpeningManager;  // on the object tagged "Sharpening Manager"
    Ref<ParticleSystem> sparksParticles;  // on the object tagged "sparks"

    void OnFirstFrame() override;
    void OnTriggerEnter(Component& other) override;
    void OnTriggerExit(Component& other) override;

    static void Bind(ClassBinder<GrindstoneHandler>& b);
};
