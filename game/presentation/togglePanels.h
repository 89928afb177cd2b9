#pragma once
// A button's way to show and hide one panel.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class SceneObject;

class togglePanels : public Component {
public:
    Ref<SceneObject> UIpanel;

    void TogglePanel();

    static void Bind(ClassBinder<togglePanels> b);
};
