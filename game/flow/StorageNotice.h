#pragma once
// Tells the player, once a run, that the storage refused to keep the game (a browser's storage
// full or not allowed, a full disk): the save from before is kept, but progress since may not
// last. One persistent object; the notice shows for `seconds` of real time over whatever scene
// is up, and later refusals in the same run say nothing more (a save every day would otherwise
// repeat it every day).
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class StorageNotice : public Component {
public:
    static Ref<StorageNotice> instance;

    Ref<SceneObject> panel;  // hidden until a refusal
    float seconds = 8;

    void OnCreate() override;
    void OnDestroy() override;
    // A refusal of the storage (the data folder's listeners call it).
    void Refused(const std::string& why);
    bool told() const { return told_; }

    static void Bind(ClassBinder<StorageNotice> b);

private:
    Routine HideLater();
    int listener_ = 0;
    bool told_ = false;
};
