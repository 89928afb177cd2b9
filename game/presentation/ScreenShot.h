#pragma once
// The developer's screenshot key: S writes <data folder>/screenshots/<scene>.png. One lives for
// the whole run; a copy in a later scene removes its object. Players' builds ignore the key.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class ScreenShot : public Component {
public:
    static inline Ref<ScreenShot> instance;  // the live one, or empty

    void OnCreate() override;
    void OnFrame() override;

    // The file the last press asked for ("" when none or refused).
    std::string lastFile;

    static void Bind(ClassBinder<ScreenShot> b);
};
