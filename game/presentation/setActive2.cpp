#include "game/presentation/setActive2.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

void setActive2::OnFrame() {
    time += Time::deltaTime();
    // No duration means nothing to wait for: a full bar, not a division by zero.
    const float progress = totalTime > 0 ? time / totalTime : 1.0f;
    if (_progressBar) _progressBar->SetFillAmount(progress);
    if (totalTime <= 0 || time >= totalTime) timerEnded();
}

void setActive2::timerEnded() {
    if (One) One->SetActive(false);
    if (Two) Two->SetActive(true);
}

void setActive2::Bind(ClassBinder<setActive2> b) {
    b.Field("One", &setActive2::One);
    b.Field("Two", &setActive2::Two);
    b.Field("time", &setActive2::time);
    b.Field("totalTime", &setActive2::totalTime);
    b.Field("_progressBar", &setActive2::_progressBar);
}
