#pragma once
// A fixed text of a scene in the player's language: sets its object's label to the text of
// `key`, and again whenever the language changes or the texts finish loading.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class TextLabel;

class LocalizedLabel : public Component {
public:
    std::string key;
    Ref<TextLabel> label;  // empty: the label on this object

    void OnEnable() override;
    void OnFrame() override;

    static void Bind(ClassBinder<LocalizedLabel>& b);

private:
    void Refresh();
    int shownRevision_ = -1;
    bool shownLoaded_ = false;
};
