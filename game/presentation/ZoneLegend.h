#pragma once
// The names written over a bar's zones ("Great", "Good"...), shown the first time a player
// meets that bar and hidden on every later visit, once `key` is in the preferences. The zones
// also differ by pattern, so the names are a first lesson, not the only way to tell them apart.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class SceneObject;

class ZoneLegend : public Component {
public:
    Ref<SceneObject> legend;  // the labels; empty: this object
    std::string key;          // the preference that says the legend was shown

    void OnFirstFrame() override;

    static void Bind(ClassBinder<ZoneLegend> b);
};
