#pragma once
// The main menu. It starts the analytics service in the background and plays the menu music;
// a first start asks the consent question once (the answer is remembered), later starts go
// straight to the start menu: "New game", "Continue" (only with a save on file), "Settings" and,
// where the platform can quit, "Quit". If the service cannot start, the player can still answer
// and go on: nothing is collected and the menu says analytics are unavailable.
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"

class Canvas;
class AudioSource;
class SceneObject;
class TextLabel;

class MainMenuManager : public Component {
public:
    Ref<Canvas> startMenu;
    Ref<Canvas> consentMenu;
    Ref<AudioSource> musicSource;  // not read: the audio player plays the menu track

    Ref<Canvas> settingsMenu;
    Ref<Canvas> newGamePopup;         // "Start a new game? Your saved game will be replaced."
    Ref<SceneObject> continueButton;  // shown only with a save on file
    Ref<SceneObject> quitButton;      // hidden where the platform cannot quit
    Ref<TextLabel> consentNotice;     // under the consent question: "analytics are unavailable"
    Ref<TextLabel> settingsNotice;    // what the last settings control did
    Ref<TextLabel> musicLabel;        // "Music: On" / "Music: Off"
    Ref<TextLabel> effectsLabel;      // "Sound effects: On" / "Off"
    Ref<TextLabel> analyticsLabel;    // "Analytics: On" / "Off"
    Ref<TextLabel> languageLabel;     // "Language: English"
    Ref<TextLabel> largerTextLabel;     // "Larger text: On" / "Off"
    Ref<TextLabel> reducedMotionLabel;  // "Reduced motion: On" / "Off"
    Ref<TextLabel> vibrationLabel;      // "Vibration: On" / "Off"
    std::string gameScene = "ShopScene";
    std::string seasonSummaryScene = "SeasonSummary";  // where a finished season goes on

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

    void ConsentGiven();
    void ConsentNotGiven();
    void DeleteData();
    void ToggleNewGamePopup();
    void ExitNewGamePopup();

    void NewGame();
    void ConfirmNewGame();
    void CancelNewGame();
    void ContinueGame();
    void OpenSettings();
    void CloseSettings();
    void ToggleMusic();
    void ToggleEffects();
    void ToggleAnalytics();
    void NextLanguage();
    void ToggleLargerText();
    void ToggleReducedMotion();
    void ToggleVibration();
    void QuitGame();

    bool initialized() const { return isInitialized; }
    bool startupFailed() const { return startupFailed_; }
    bool deletionWaiting() const { return deletePending_; }

    static void Bind(ClassBinder<MainMenuManager> b);

private:
    Routine StartServices();
    // Takes an answer unless the services are still starting; true when taken.
    bool Answer(bool allowCollection);
    void DoDeleteData();
    void ShowOnly(Canvas* menu);
    void RefreshSettings();
    void Notice(const Ref<TextLabel>& label, const std::string& key);
    void FadeToGame(const std::string& scene);
    bool saveLoaded_ = false;
    Subscription consentChanges_;
    int shownRevision_ = -1;
    bool shownLoaded_ = false;

    bool isInitialized = false;
    bool startupFailed_ = false;
    bool deletePending_ = false;
};
