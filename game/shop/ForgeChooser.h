#pragma once
// After a craft is confirmed on the shop screen, the player picks the forge game: the hammer
// and the timing bar, or the colour zones. The panel has no way back: the materials are taken.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class SceneObject;

class ForgeChooser : public Component {
public:
    Ref<SceneObject> panel;
    std::string barScene = "ForgingScene";
    std::string zoneScene = "ZoneForgingScene";

    void OnFirstFrame() override;
    void Open();
    void ChooseBar();
    void ChooseZones();
    bool open() const;

    static void Bind(ClassBinder<ForgeChooser> b);

private:
    void Go(const std::string& scene);
    bool chosen_ = false;
};
