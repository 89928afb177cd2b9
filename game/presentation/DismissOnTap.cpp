/*
 * Scans the frame's touches and, at the first one that has ended, switches off its own object and
 * stops.
 */
#include "game/presentation/DismissOnTap.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"

void DismissOnTap::OnFrame() {
    const InputState& in = Input::State();
    for (int i = 0; i < in.touchCount(); ++i)
        if (in.GetTouch(i).phase == TouchPhase::Ended) {
            gameObject().SetActive(false);
            return;
        }
}
