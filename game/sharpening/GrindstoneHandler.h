#pragma once
// On the grindstone's trigger area: a blade touching it throws sparks, sounds and grinds;
// leaving it is a release that the game grades. The area covers the whole stone (a blade laid on
// its middle grinds too); the sparks fly from the rim on the blade's side, where it bites.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class ParticleSystem;
class SceneObject;
class SharpeningV2;

class GrindstoneHandler : public Component {
public:
    Ref<SharpeningV2> sharpeningManager;  // on the object tagged "Sharpening Manager"
    Ref<ParticleSystem> sparksParticles;  // on the object tagged "sparks"
    float rimRadius = 2.3f;               // world units from the stone's centre to its rim

    void OnFirstFrame() override;
    void OnTriggerEnter(Component& other) override;
    void OnTriggerExit(Component& other) override;
    void OnFrame() override;

    static void Bind(ClassBinder<GrindstoneHandler> b);

private:
    Ref<SceneObject> touching_;  // the blade on the stone, while it is
};
