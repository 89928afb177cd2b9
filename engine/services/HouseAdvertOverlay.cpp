#include "engine/services/HouseAdvertOverlay.h"

#include <cmath>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

void HouseAdvertOverlay::OnEnable() {
    if (!started_) {
        started_ = true;
        remaining_ = seconds;
    }
    ShowCount();
}

void HouseAdvertOverlay::OnFrame() {
    if (closed_) return;
    remaining_ -= Time::unscaledDeltaTime();  // adverts show over a paused game
    if (remaining_ <= 0) {
        remaining_ = 0;
        ShowCount();
        return Finish(AdShowCompletion::Completed);
    }
    ShowCount();
}

void HouseAdvertOverlay::Begin(float secs) {
    seconds = secs;
    remaining_ = secs;
    started_ = true;
    shown_ = -1;
    ShowCount();
}

void HouseAdvertOverlay::Close() {
    if (closed_) return;
    Finish(remaining_ > 0 ? AdShowCompletion::Skipped : AdShowCompletion::Completed);
}

void HouseAdvertOverlay::OnDestroy() {
    // Taken down from outside (a scene change): the player did not see it to the end.
    if (!closed_) {
        closed_ = true;
        if (auto cb = std::move(onClosed)) cb(AdShowCompletion::Skipped);
    }
}

void HouseAdvertOverlay::Finish(AdShowCompletion how) {
    closed_ = true;
    auto cb = std::move(onClosed);
    onClosed = nullptr;
    Engine::Current().Destroy(gameObject());
    if (cb) cb(how);
}

// The label belongs to the UI layer, which this one does not include: its text is set through
// the binding table, by class and field name.
void HouseAdvertOverlay::ShowCount() {
    const int n = static_cast<int>(std::ceil(std::max(0.0f, remaining_)));
    if (n == shown_ || !countdownText) return;
    shown_ = n;
    Component* label = countdownText->GetComponent(std::string_view(labelClass));
    const FieldInfo* f = label && label->classInfo() ? label->classInfo()->FindField(labelField) : nullptr;
    if (!f) {
        Log::Warning("HouseAdvertOverlay: '" + countdownText->name + "' has no " + labelClass + "." + labelField);
        countdownText = nullptr;  // once is enough
        return;
    }
    std::string text = countdownFormat;
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(n));
    FieldContext ctx;
    if (auto err = f->read(label, json(text), ctx); !err.empty()) Log::Warning("HouseAdvertOverlay: " + err);
}

void HouseAdvertOverlay::Bind(ClassBinder<HouseAdvertOverlay> b) {
    b.Field("seconds", &HouseAdvertOverlay::seconds);
    b.Field("countdownText", &HouseAdvertOverlay::countdownText);
    b.Field("countdownFormat", &HouseAdvertOverlay::countdownFormat);
    b.Field("labelClass", &HouseAdvertOverlay::labelClass);
    b.Field("labelField", &HouseAdvertOverlay::labelField);
    b.State("remaining", &HouseAdvertOverlay::remaining_);
    b.Method("Close", &HouseAdvertOverlay::Close);
}
