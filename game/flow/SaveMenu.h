#pragma once
// The pause menu. Escape (or the on-screen pause button, since phones have no Escape key) shows
// or hides the panel; the game is paused exactly while the panel shows.
#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class SceneObject;

class SaveMenu : public Component {
public:
    Ref<SceneObject> menuPanel;   // may be empty: then Escape does nothing
    Ref<SceneObject> quitButton;  // hidden where the platform cannot quit (a browser tab)

    void OnFirstFrame() override;
    void OnFrame() override;

    // Shows the panel if hidden, hides it if shown; the time scale follows.
    void TogglePanel();
    // Hides the panel and lets time run again.
    void Resume();
    void QuitGame();
    // Back to the main menu through the scene's fade (the game is not saved: "Save" does that).
    void ToMainMenu();
    void PauseGame();
    void UnpauseGame();

    static void Bind(ClassBinder<SaveMenu> b);
};
