#pragma once
// "Day N" on the shop screen, beside the money, from the ledger's day; the scene's level changer
// counts the same day.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class TextLabel;

class DayLabel : public Component {
public:
    Ref<TextLabel> label;

    void OnFirstFrame() override;
    void Refresh();

    static void Bind(ClassBinder<DayLabel> b);
};
