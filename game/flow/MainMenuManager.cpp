/*
 * Runs the main menu: the consent question, the start and settings panels, and the ways into a new
 * or saved game. The first frame starts the analytics routine, applies the stored sound switches,
 * loads any save into the GameManager and picks the panel to show. Analytics finish starting on
 * their own time, so answers and deletion requests depend on isInitialized and startupFailed_.
 * Labels are rebuilt from current values by RefreshSettings after a toggle, a consent change or a
 * language change. Both ways into the game end in FadeToGame.
 */
#include "game/flow/MainMenuManager.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "game/HintProgress.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelChanger.h"
#include "game/flow/SaveSystem.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/PlayerSettings.h"

namespace {
// Panels are optional: a reference that is not set is passed over.
void Show(const Ref<Canvas>& c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

std::string Text(const std::string& key) { return Services::Localization().Get(key); }

// Whether the mixer's group plays (the audio player's toggles switch it between 0 and -40 dB).
bool GroupOn(const char* parameter) {
    AudioManager* player = AudioManager::instance.get();
    if (!player || !player->mixer) return true;
    float db = 0;
    // A level that cannot be read counts as on, like a missing player or mixer. At 0 dB the group
    // is on; at -40 dB or below it is off.
    return !player->mixer->GetFloat(parameter, db) || db > -40.0f;
}

// The music and effects switches outlive the run: 1 on, 0 off; no key: on.
constexpr const char* kMusicKey = "MusicOn";
constexpr const char* kEffectsKey = "EffectsOn";

constexpr int kVibrationSampleMs = 40;

void RememberSwitch(const char* key, bool on) {
    // Saved at once, so the choice does not depend on a later save of the preferences.
    Services::Preferences().SetInt(key, on ? 1 : 0);
    Services::Preferences().Save();
}

// Puts the audio player's switch where the player left it in an earlier run.
void ApplySwitch(const char* key, const char* parameter, void (AudioManager::*toggle)()) {
    AudioManager* player = AudioManager::instance.get();
    if (!player || !Services::Preferences().HasKey(key)) return;
    // The player offers only a toggle, so it is called just when the stored and the actual state
    // differ. A stored 0 with the group at 0 dB compares false with true and toggles; with the
    // group already at -40 dB nothing happens. This makes it harmless to run each time the menu
    // opens.
    if ((Services::Preferences().GetInt(key, 1) != 0) != GroupOn(parameter)) (player->*toggle)();
}
}  // namespace

void MainMenuManager::Bind(ClassBinder<MainMenuManager> b) {
    b.Field("startMenu", &MainMenuManager::startMenu);
    b.Field("consentMenu", &MainMenuManager::consentMenu);
    b.Field("musicSource", &MainMenuManager::musicSource);
    b.Field("settingsMenu", &MainMenuManager::settingsMenu);
    b.Field("newGamePopup", &MainMenuManager::newGamePopup);
    b.Field("continueButton", &MainMenuManager::continueButton);
    b.Field("quitButton", &MainMenuManager::quitButton);
    b.Field("consentNotice", &MainMenuManager::consentNotice);
    b.Field("settingsNotice", &MainMenuManager::settingsNotice);
    b.Field("musicLabel", &MainMenuManager::musicLabel);
    b.Field("effectsLabel", &MainMenuManager::effectsLabel);
    b.Field("analyticsLabel", &MainMenuManager::analyticsLabel);
    b.Field("languageLabel", &MainMenuManager::languageLabel);
    b.Field("largerTextLabel", &MainMenuManager::largerTextLabel);
    b.Field("reducedMotionLabel", &MainMenuManager::reducedMotionLabel);
    b.Field("vibrationLabel", &MainMenuManager::vibrationLabel);
    b.Field("gameScene", &MainMenuManager::gameScene);
    b.Field("seasonSummaryScene", &MainMenuManager::seasonSummaryScene);
    b.State("isInitialized", &MainMenuManager::isInitialized);
    b.State("startupFailed", &MainMenuManager::startupFailed_);
    b.State("deletePending", &MainMenuManager::deletePending_);
    b.Method("ConsentGiven", &MainMenuManager::ConsentGiven);
    b.Method("ConsentNotGiven", &MainMenuManager::ConsentNotGiven);
    b.Method("DeleteData", &MainMenuManager::DeleteData);
    b.Method("ToggleNewGamePopup", &MainMenuManager::ToggleNewGamePopup);
    b.Method("ExitNewGamePopup", &MainMenuManager::ExitNewGamePopup);
    b.Method("NewGame", &MainMenuManager::NewGame);
    b.Method("ConfirmNewGame", &MainMenuManager::ConfirmNewGame);
    b.Method("CancelNewGame", &MainMenuManager::CancelNewGame);
    b.Method("ContinueGame", &MainMenuManager::ContinueGame);
    b.Method("OpenSettings", &MainMenuManager::OpenSettings);
    b.Method("CloseSettings", &MainMenuManager::CloseSettings);
    b.Method("ToggleMusic", &MainMenuManager::ToggleMusic);
    b.Method("ToggleEffects", &MainMenuManager::ToggleEffects);
    b.Method("ToggleAnalytics", &MainMenuManager::ToggleAnalytics);
    b.Method("QuitGame", &MainMenuManager::QuitGame);
    b.Method("NextLanguage", &MainMenuManager::NextLanguage);
    b.Method("ToggleLargerText", &MainMenuManager::ToggleLargerText);
    b.Method("ToggleReducedMotion", &MainMenuManager::ToggleReducedMotion);
    b.Method("ToggleVibration", &MainMenuManager::ToggleVibration);
}

// The manager outlives this scene, so the menu has to stop listening when it goes.
void MainMenuManager::OnDestroy() { consentChanges_.Stop(); }

void MainMenuManager::OnFirstFrame() {
    if (GameManager* manager = GameManager::Instance.get()) {
        // The callback keeps a Ref rather than a bare pointer and tests it before use.
        Ref<MainMenuManager> self(this);
        consentChanges_.Listen(*manager, manager->changed, [self](GameChange change) {
            if (self && change == GameChange::Consent) self->RefreshSettings();
        });
    }
    Services::Localization().Initialize();
    // The rest of this method does not wait for analytics; the menu is usable while they start,
    // apart from what Answer and DeleteData hold back.
    StartRoutine(StartServices());
    ApplySwitch(kMusicKey, "BGM", &AudioManager::SetBGVolume);
    ApplySwitch(kEffectsKey, "SFX", &AudioManager::SetSFXVolume);
    if (AudioManager::instance) AudioManager::instance->ChangeMusic("menu", false);

    // A damaged save is reported and set aside here, so "Continue" is offered only for a good one.
    saveLoaded_ = SaveSystem::SaveExists() && GameManager::Instance && GameManager::Instance->LoadGame();
    if (continueButton) continueButton->SetActive(saveLoaded_);
    if (quitButton && !Application::canQuit()) quitButton->SetActive(false);
    Show(settingsMenu, false);
    Show(newGamePopup, false);
    // Read after LoadGame, which can take over an answer found only in the save file; asked
    // earlier, the consent question could appear although it had been answered.
    const bool answered = GameManager::Instance && GameManager::Instance->consent;
    ShowOnly(answered ? startMenu.get() : consentMenu.get());
    RefreshSettings();
}

void MainMenuManager::OnFrame() {
    // Escape backs out of the open panel, as "Cancel" and "Back" do.
    if (Input::GetKeyDown(Key::Escape)) {
        // One press closes one panel, the new-game popup before the settings.
        if (newGamePopup && newGamePopup->gameObject().activeSelf()) CancelNewGame();
        else if (settingsMenu && settingsMenu->gameObject().activeSelf()) CloseSettings();
    }
    // The texts made here follow the language, and arrive once the string tables have loaded.
    LocalizationService& texts = Services::Localization();
    // Both values are compared because loaded tables and a changed language each call for new
    // texts; in other frames the labels are left alone.
    if (texts.revision() == shownRevision_ && texts.initialized() == shownLoaded_) return;
    shownRevision_ = texts.revision();
    shownLoaded_ = texts.initialized();
    RefreshSettings();
    // Notices are plain text once set, so the start-up failure is written again in the current
    // language.
    if (startupFailed_) {
        Notice(consentNotice, "analytics.unavailable");
        Notice(settingsNotice, "analytics.unavailable");
    }
}

Routine MainMenuManager::StartServices() {
    AnalyticsService& analytics = Services::Analytics();
    analytics.Initialize("testing");
    // The routine is suspended until the service leaves Initializing, whether it ends ready or
    // failed. Until then both flags are false and Answer refuses.
    co_await Until{[&analytics] { return analytics.state() != AnalyticsService::State::Initializing; }};
    if (analytics.state() != AnalyticsService::State::Ready) {
        // Set so that the player is not held up: from here on answers are accepted and stored
        // without the service being told.
        startupFailed_ = true;
        Log::Error("Analytics start-up failed: " +
                   (analytics.error().empty() ? std::string("no reason given") : analytics.error()));
        Notice(consentNotice, "analytics.unavailable");
        Notice(settingsNotice, "analytics.unavailable");
        // Nothing was collected here, but a request to delete covers what an earlier run kept.
        if (deletePending_) DoDeleteData();
        co_return;
    }
    Log::Info(std::string("Services initialization state: ") + AnalyticsService::StateName(analytics.state()));
    analytics.Flush();
    isInitialized = true;
    // Acts on a yes from an earlier run, since Answer takes none in this menu until isInitialized
    // is set.
    if (GameManager::Instance && GameManager::Instance->tracking) analytics.StartDataCollection();
    // Comes last, so a deletion asked for during the wait also ends any collection just started.
    if (deletePending_) DoDeleteData();
}

// Returns false while the start-up is undecided: nothing is stored, and the callers leave the
// consent panel open for another try. Once start-up has ended either way the answer is kept, but
// the service is switched only if it is ready.
bool MainMenuManager::Answer(bool allowCollection) {
    AudioManager::Click();
    if (!isInitialized && !startupFailed_) {
        Log::Warning("Initialization is not complete. Please wait.");
        return false;
    }
    if (isInitialized) {
        if (allowCollection) Services::Analytics().StartDataCollection();
        else if (Services::Analytics().collecting()) Services::Analytics().StopDataCollection();
    }
    // Raises Consent, to which the listener from OnFirstFrame responds with RefreshSettings.
    if (GameManager::Instance) GameManager::Instance->SetConsent(allowCollection);  // the labels follow
    return true;
}

void MainMenuManager::ConsentGiven() {
    if (!Answer(true)) return;
    Show(consentMenu, false);
    ToggleNewGamePopup();
}

void MainMenuManager::ConsentNotGiven() {
    if (!Answer(false)) return;
    Show(consentMenu, false);
    ToggleNewGamePopup();
}

void MainMenuManager::DeleteData() {
    AudioManager::Click();
    // After a failed start the request goes straight through, as waiting longer would bring
    // nothing.
    if (!isInitialized && !startupFailed_) {
        // Kept until the service has started, then carried out.
        deletePending_ = true;
        Log::Info("Data deletion will be done once analytics have started");
        Notice(settingsNotice, "settings.deletewaiting");
        return;
    }
    DoDeleteData();
}

void MainMenuManager::DoDeleteData() {
    // Cleared first, so one request is carried out once, whether it comes from the button or from
    // StartServices.
    deletePending_ = false;
    AnalyticsService& analytics = Services::Analytics();
    analytics.StopDataCollection();
    analytics.RequestDataDeletion();
    // Turns an earlier answer into a no. A player who has not answered stays unasked, so the
    // question is still put the next time the menu opens.
    if (GameManager::Instance && GameManager::Instance->consent) GameManager::Instance->SetConsent(false);
    Notice(settingsNotice, "settings.deleted");
}

// This and ExitNewGamePopup act on the start menu, not on newGamePopup. Neither flips a state: one
// shows, the other hides.
void MainMenuManager::ToggleNewGamePopup() { Show(startMenu, true); }
void MainMenuManager::ExitNewGamePopup() { Show(startMenu, false); }

// A null menu hides both panels; without the null test, a panel that is not set would compare
// equal to it.
void MainMenuManager::ShowOnly(Canvas* menu) {
    Show(consentMenu, menu && menu == consentMenu.get());
    Show(startMenu, menu && menu == startMenu.get());
}

void MainMenuManager::NewGame() {
    AudioManager::Click();
    // Confirmation is asked only when a loaded save would be overwritten. With no usable save, or
    // no popup in the scene, the game starts directly.
    if (saveLoaded_ && newGamePopup) {
        Show(newGamePopup, true);
        return;
    }
    ConfirmNewGame();
}

void MainMenuManager::ConfirmNewGame() {
    AudioManager::Click();
    Show(newGamePopup, false);
    // Writes the new game over the old file before the fade begins, so from here the earlier save
    // cannot be continued.
    if (GameManager::Instance) GameManager::Instance->StartNewGame();
    HintProgress::Restart();
    FadeToGame(gameScene);
}

void MainMenuManager::CancelNewGame() {
    AudioManager::Click();
    Show(newGamePopup, false);
}

void MainMenuManager::ContinueGame() {
    AudioManager::Click();
    GameManager* manager = GameManager::Instance.get();
    if (!manager) return;
    // The file was read when the menu opened; read again only if that did not happen.
    if (!saveLoaded_ && !manager->LoadGame()) return;
    // Until now the loaded values sat only in the manager's fields; the stores must have them
    // before the next scene starts.
    manager->Restore();
    // The saved scene must be a resume scene and also be in the scene list, so a name that is no
    // longer listed falls back to gameScene.
    const bool there = manager->ResumesIn(manager->scene) && Engine::Current().sceneList().Find(manager->scene);
    // A season whose last paper was read goes on at its summary, where the next season starts.
    const auto over = manager->season.find("over");
    const bool seasonOver =
        over != manager->season.end() && over->second != 0 && Engine::Current().sceneList().Find(seasonSummaryScene);
    // The finished season wins over the saved scene. With "over" at 1 the summary opens even if
    // the save names "NewspaperScene"; with "over" at 0 or absent, that same save resumes in the
    // newspaper. A save from a scene outside resumeScenes opens gameScene.
    FadeToGame(seasonOver ? seasonSummaryScene : there ? manager->scene : gameScene);
}

void MainMenuManager::FadeToGame(const std::string& scene) { LevelChanger::FadeOrLoad(scene); }

void MainMenuManager::OpenSettings() {
    AudioManager::Click();
    RefreshSettings();
    // Clears what an earlier visit left, such as the deletion notice, but keeps the start-up
    // failure, which still holds.
    if (settingsNotice && !startupFailed_) settingsNotice->SetText("");
    Show(settingsMenu, true);
}

void MainMenuManager::CloseSettings() {
    AudioManager::Click();
    Show(settingsMenu, false);
}

void MainMenuManager::ToggleMusic() {
    AudioManager::Click();
    if (AudioManager::instance) AudioManager::instance->SetBGVolume();
    // Read back from the mixer after the toggle, so what is stored is the state reached and not
    // the one intended.
    RememberSwitch(kMusicKey, GroupOn("BGM"));
    RefreshSettings();
}

void MainMenuManager::ToggleEffects() {
    if (AudioManager::instance) AudioManager::instance->SetSFXVolume();
    RememberSwitch(kEffectsKey, GroupOn("SFX"));
    AudioManager::Click();  // after: the click is heard when effects come back on
    RefreshSettings();
}

void MainMenuManager::ToggleAnalytics() {
    const bool allowed = GameManager::Instance && GameManager::Instance->tracking;
    // Needs no RefreshSettings of its own: an accepted answer refreshes the labels through the
    // Consent signal, and a refused one changes nothing.
    Answer(!allowed);
}

void MainMenuManager::QuitGame() {
    AudioManager::Click();
    Application::Quit();
}

void MainMenuManager::NextLanguage() {
    AudioManager::Click();
    LocalizationService& texts = Services::Localization();
    const int count = static_cast<int>(texts.languages().size());
    // Wraps round: with 2 languages, index 1 gives (1 + 1) % 2 = 0. The count test also keeps an
    // empty list from causing a division by zero.
    if (count > 1) texts.Select((texts.selectedIndex() + 1) % count);
    RefreshSettings();
}

void MainMenuManager::ToggleLargerText() {
    AudioManager::Click();
    PlayerSettings::SetLargerText(!PlayerSettings::largerText());
    RefreshSettings();
}

void MainMenuManager::ToggleReducedMotion() {
    AudioManager::Click();
    PlayerSettings::SetReducedMotion(!PlayerSettings::reducedMotion());
    RefreshSettings();
}

void MainMenuManager::ToggleVibration() {
    AudioManager::Click();
    const bool on = !PlayerSettings::vibration();
    // Stored before the sample, so Vibrate runs under the new setting.
    PlayerSettings::SetVibration(on);
    PlayerSettings::Vibrate(kVibrationSampleMs);  // the player feels what was switched on
    RefreshSettings();
}

// Takes no arguments and reads each value where it is kept, so it can be called at any time and as
// often as needed. Labels missing from the scene are skipped.
void MainMenuManager::RefreshSettings() {
    auto onOff = [](bool on) { return Text(on ? "settings.on" : "settings.off"); };
    if (musicLabel) musicLabel->SetText(Text("settings.music") + ": " + onOff(GroupOn("BGM")));
    if (effectsLabel) effectsLabel->SetText(Text("settings.effects") + ": " + onOff(GroupOn("SFX")));
    if (largerTextLabel) largerTextLabel->SetText(Text("settings.largertext") + ": " + onOff(PlayerSettings::largerText()));
    if (reducedMotionLabel)
        reducedMotionLabel->SetText(Text("settings.reducedmotion") + ": " + onOff(PlayerSettings::reducedMotion()));
    if (vibrationLabel) vibrationLabel->SetText(Text("settings.vibration") + ": " + onOff(PlayerSettings::vibration()));
    if (analyticsLabel) {
        const bool on = GameManager::Instance && GameManager::Instance->tracking;
        // Shown as off after a failed start even if the player allowed collection, since nothing
        // is being collected.
        analyticsLabel->SetText(Text("settings.analytics") + ": " + onOff(on && !startupFailed_));
    }
    if (languageLabel) {
        LocalizationService& texts = Services::Localization();
        const int i = texts.selectedIndex();
        // The index is checked before the list is read; with no valid selection the label shows
        // "-".
        const bool known = i >= 0 && i < static_cast<int>(texts.languages().size());
        languageLabel->SetText(Text("settings.language") + ": " +
                               (known ? texts.languages()[static_cast<size_t>(i)].name : std::string("-")));
    }
}

// The key is looked up once, at the call. A later language change reaches the label only if the
// notice is set again.
void MainMenuManager::Notice(const Ref<TextLabel>& label, const std::string& key) {
    if (label) label->SetText(Text(key));
}
