#pragma once
// The drop target of the item view: a gem dropped here is picked for socketing and the player
// is asked "Socket <name> Gem?" in the confirmation window. The window's confirm control calls
// Dismiss and then the inventory screen's SocketItem; its dismiss control calls Dismiss.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class SceneObject;

class GemDrop : public Component {
public:
    std::string acceptedObj;              // kept for the scenes; the code does not read it
    Ref<SceneObject> confirmationWindow;  // its first text label carries the question

    // Hides the confirmation window.
    void Dismiss();

    void OnDrop(PointerEvent& e) override;

    static void Bind(ClassBinder<GemDrop> b);
};
