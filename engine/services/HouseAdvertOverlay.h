#pragma once
// The house advert's behaviour, on the root of its prefab. Counts "seconds" down in real time
// (adverts show over a paused game), writes the remaining whole seconds into the "text" field
// ("labelField") of the label component ("labelClass", a TextLabel) on "countdownText", and ends the advert when the
// time is up (completed) or when Close is called before (skipped), e.g. by the close button's click list:
//   {"target": ROOT_ID, "call": "HouseAdvertOverlay.Close"}
// Scene fields: "seconds", "countdownText", "countdownFormat" ("{0}" is the number), "labelClass",
// "labelField".
#include <functional>
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/services/AdvertisingService.h"

class HouseAdvertOverlay : public Component {
public:
    float seconds = 5;
    Ref<SceneObject> countdownText;
    std::string countdownFormat = "{0}";
    std::string labelClass = "TextLabel";
    std::string labelField = "text";

    // Set by whoever shows it; called once, then the overlay destroys itself.
    std::function<void(AdShowCompletion)> onClosed;

    void Close();
    // Starts the countdown again from `secs` (the advertising settings decide the length).
    void Begin(float secs);
    float remaining() const { return remaining_; }
    bool closed() const { return closed_; }

    void OnEnable() override;
    void OnFrame() override;
    void OnDestroy() override;

    static void Bind(ClassBinder<HouseAdvertOverlay> b);

private:
    void Finish(AdShowCompletion how);
    void ShowCount();
    float remaining_ = 5;
    int shown_ = -1;
    bool started_ = false;
    bool closed_ = false;
};
