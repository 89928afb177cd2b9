/*
 * Keeps a single live instance and, when it sees the S key go down in developer mode, asks the
 * capture service for an image named after the active scene.
 */
#include "game/presentation/ScreenShot.h"

#include "engine/core/Engine.h"
#include "engine/core/FirstCopyWins.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"

void ScreenShot::OnCreate() { ClaimFirstCopy(instance, *this, LaterCopyGoes::WholeObject); }

void ScreenShot::OnFrame() {
    // The instance check keeps a duplicate from requesting a second capture.
    if (instance.get() != this || !Application::developerMode() || !Input::GetKeyDown(Key::S)) return;
    // The capture service keeps the name inside its folder: no separators, no "..".
    lastFile = Services::ScreenCapture().Request(SceneManager::activeSceneName() + ".png");
}

void ScreenShot::Bind(ClassBinder<ScreenShot> b) {
    b.State("lastFile", &ScreenShot::lastFile);
    b.ClassWide("instance", &ScreenShot::instance);
}
