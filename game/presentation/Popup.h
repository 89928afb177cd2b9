#pragma once
// A popup that greets a new player once: shown on the first start of its scene, hidden on
// every start after "PopupShown" is in the preferences.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class SceneObject;

class Popup : public Component {
public:
    Ref<SceneObject> popupObj;

    void OnFirstFrame() override;

    static void Bind(ClassBinder<Popup> b);
};
