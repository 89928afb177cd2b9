#pragma once
// A fixed text of a scene in the player's language: sets its object's label to the text of
// `key`, and again whenever the language changes or the texts finish loading (the localization
// service tells it; nothing polls), or a scene or animation sets its fields.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class TextLabel;

class LocalizedLabel : public Component {
public:
    LocalizedLabel() = default;
    LocalizedLabel(const LocalizedLabel& o) : Component(o), key(o.key), label(o.label) {}  // a copy listens on its own

    std::string key;
    Ref<TextLabel> label;  // empty: the label on this object

    void OnEnable() override;
    void OnDisable() override;

    static void Bind(ClassBinder<LocalizedLabel> b);

private:
    void Refresh();
    void FieldsChanged();
    int listener_ = 0;  // on the localization service while enabled
};
