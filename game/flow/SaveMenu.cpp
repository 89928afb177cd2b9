/*
 * Shows and hides the pause panel and sets the time scale along with it. Escape and the bound
 * TogglePanel share one path, which decides by the panel's own active state, so no separate paused
 * flag has to be kept in step. Leaving for the main menu autosaves first and then requests the
 * scene change.
 */
#include "game/flow/SaveMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelChanger.h"
#include "game/presentation/AudioManager.h"

void SaveMenu::OnFirstFrame() {
    if (quitButton && !Application::canQuit()) quitButton->SetActive(false);
}

void SaveMenu::OnFrame() {
    if (Input::GetKeyDown(Key::Escape)) TogglePanel();
}

void SaveMenu::TogglePanel() {
    // Returning before the time scale is touched keeps Escape from pausing a game that has no
    // panel to resume from.
    if (!menuPanel) return;
    const bool show = !menuPanel->activeSelf();
    menuPanel->SetActive(show);
    if (show) PauseGame();
    else UnpauseGame();
}

void SaveMenu::Resume() {
    AudioManager::Click();
    if (menuPanel) menuPanel->SetActive(false);
    UnpauseGame();
}

void SaveMenu::QuitGame() { Application::Quit(); }

void SaveMenu::ToMainMenu() {
    AudioManager::Click();
    if (menuPanel) menuPanel->SetActive(false);
    // Leaving for the menu keeps the game: "Continue" goes on from here, not from the last save.
    if (GameManager* manager = GameManager::Instance.get()) manager->AutoSave();
    // The fade runs in real time, so it also ends while the game is paused.
    LevelChanger::FadeOrLoad("MainMenu");
}

void SaveMenu::PauseGame() { Time::SetTimeScale(0); }
// Sets normal speed whatever the scale was before the pause; no earlier value is remembered.
void SaveMenu::UnpauseGame() { Time::SetTimeScale(1); }

void SaveMenu::Bind(ClassBinder<SaveMenu> b) {
    b.Field("menuPanel", &SaveMenu::menuPanel);
    b.Field("quitButton", &SaveMenu::quitButton);
    b.Method("TogglePanel", &SaveMenu::TogglePanel);
    b.Method("Resume", &SaveMenu::Resume);
    b.Method("QuitGame", &SaveMenu::QuitGame);
    b.Method("ToMainMenu", &SaveMenu::ToMainMenu);
    b.Method("PauseGame", &SaveMenu::PauseGame);
    b.Method("UnpauseGame", &SaveMenu::UnpauseGame);
}
