/*
 * Counts a timer down each frame and, from zero on, hides one object and shows another on every
 * frame.
 */
#include "game/presentation/setActive.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

void setActive::OnFrame() {
    time -= Time::deltaTime();
    if (time <= 0) timerEnded();
}

void setActive::timerEnded() {
    if (One) One->SetActive(false);
    if (Two) Two->SetActive(true);
}

void setActive::Bind(ClassBinder<setActive> b) {
    b.Field("One", &setActive::One);
    b.Field("Two", &setActive::Two);
    b.Field("time", &setActive::time);
}
