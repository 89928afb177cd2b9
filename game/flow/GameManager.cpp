/*
 * Each save first has the stores fill the manager's fields through Gather, then Write puts either
 * those live fields or an earlier snapshot on file. OnFrame takes the snapshot when a resume scene
 * begins. Loading goes the other way in two steps: LoadGame fills the fields and Restore hands
 * them to the stores. The store hooks may be unset, so each is tested before its call, and changed
 * tells listeners how a save or load went.
 */
#include "game/flow/GameManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "game/flow/MainMenuManager.h"
#include "game/flow/SaveSystem.h"

Ref<GameManager> GameManager::Instance;

namespace {
// 1: collection allowed, 0: declined; no key: never asked.
constexpr const char* kConsentKey = "AnalyticsConsent";
}  // namespace

void GameManager::Bind(ClassBinder<GameManager> b) {
    b.ClassWide("Instance", &GameManager::Instance);
    b.Field("currency", &GameManager::currency);
    b.Field("resumeScenes", &GameManager::resumeScenes);
    b.State("character", &GameManager::character);
    b.State("customerQueue", &GameManager::customerQueue);
    b.State("givenItems", &GameManager::givenItems);
    b.State("queueIndex", &GameManager::queueIndex);
    b.State("dayCount", &GameManager::dayCount);
    b.State("inventorySaveData", &GameManager::inventorySaveData);
    b.State("gemInventory", &GameManager::gemInventory);
    b.State("tracking", &GameManager::tracking);
    b.State("consent", &GameManager::consent);
    b.State("pullFromSave", &GameManager::pullFromSave);
    b.State("reputation", &GameManager::reputation);
    b.State("materialsInventory", &GameManager::materialsInventory);
    b.State("itemType", &GameManager::itemType);
    b.State("itemScore", &GameManager::itemScore);
    b.State("pickedKind", &GameManager::pickedKind);
    b.State("scene", &GameManager::scene);
    b.State("season", &GameManager::season);
    b.State("bestSaleItem", &GameManager::bestSaleItem);
    b.State("notebook", &GameManager::notebook);
    b.State("introducedToday", &GameManager::introducedToday);
    b.Method("SaveGame", &GameManager::SaveGame);
    b.Method("LoadGame", &GameManager::LoadGameCall);
    b.Method("FromSave", &GameManager::FromSave);
    b.Method("AutoSave", &GameManager::AutoSave);
}

void GameManager::OnCreate() {
    if (Instance && Instance.get() != this) {
        // Only the component goes: the object may carry other things of its scene.
        Engine::Current().Destroy(*this);
        return;
    }
    Instance = this;
    Engine::Current().DontDestroyOnLoad(gameObject());
    LoadConsent();
    // The listener holds a Ref and tests it, so a background event that arrives after the manager
    // is gone does nothing.
    backgroundListener_ = Application::AddBackgroundListener([self = Ref<GameManager>(this)] {
        if (self) self->AutoSave();
    });
}

void GameManager::OnDestroy() {
    // A duplicate leaves OnCreate before registering, so its id is still 0 and it removes nothing.
    if (backgroundListener_) Application::RemoveBackgroundListener(backgroundListener_);
    backgroundListener_ = 0;
}

void GameManager::LoadConsent() {
    auto& prefs = Services::Preferences();
    // Without the key both flags keep their false defaults, which stands for "never asked".
    if (!prefs.HasKey(kConsentKey)) return;
    consent = true;
    tracking = prefs.GetInt(kConsentKey) == 1;
}

void GameManager::SetConsent(bool allowCollection) {
    consent = true;
    tracking = allowCollection;
    auto& prefs = Services::Preferences();
    prefs.SetInt(kConsentKey, allowCollection ? 1 : 0);
    prefs.Save();
    changed.Emit(GameChange::Consent);
}

void GameManager::ForgetConsent() {
    consent = false;
    tracking = false;
    auto& prefs = Services::Preferences();
    prefs.DeleteKey(kConsentKey);
    prefs.Save();
    changed.Emit(GameChange::Consent);
}

// --- Saving -----------------------------------------------------------------------------------

bool GameManager::ResumesIn(const std::string& sceneName) const {
    return std::find(resumeScenes.begin(), resumeScenes.end(), sceneName) != resumeScenes.end();
}

void GameManager::OnFrame() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    const std::string& now = engine->sceneName();
    // Past this point only when the scene name has changed, so a snapshot shows the scene's start
    // and not a later frame.
    if (now == snapshotScene_) return;
    snapshotScene_ = now;
    // Dropped before the checks below, so that a scene which does not resume has no snapshot and
    // its saves write the live fields.
    snapshot_.reset();
    if (!ResumesIn(now) || !stores.underWay || !stores.underWay()) return;
    Gather();
    snapshot_ = SaveData(*this);
}

void GameManager::SaveGame() {
    lastSaveWorked_ = Write(true);
    changed.Emit(lastSaveWorked_ ? GameChange::Saved : GameChange::SaveFailed);
}

void GameManager::SaveAtDayEnd() {
    if (!stores.underWay || !stores.underWay()) return;
    lastSaveWorked_ = Write(false);
    changed.Emit(lastSaveWorked_ ? GameChange::Saved : GameChange::SaveFailed);
}

bool GameManager::Write(bool fromSnapshot) {
    Gather();
    // The snapshot counts only in its own scene. Between a scene change and the next OnFrame,
    // snapshotScene_ still names the old scene and the live fields are written. Example: with
    // currency 450 at the start of a resume scene and 480 after Gather, SaveGame puts 450 on file
    // and SaveAtDayEnd puts 480.
    if (!fromSnapshot || !snapshot_ || snapshotScene_ != SceneManager::activeSceneName()) {
        if (!fromSnapshot) scene.clear();  // goes on in the shop
        return SaveSystem::SaveGame(*this);
    }
    SaveData d = *snapshot_;
    // The consent answer is the player's latest, not the scene's.
    d.consent = consent ? std::optional<bool>(true) : std::nullopt;
    // A false is stored as an absent value; LoadGame turns it back into false.
    d.tracking = tracking ? std::optional<bool>(true) : std::nullopt;
    return SaveSystem::Write(d);
}

void GameManager::AutoSave() {
    // On the main menu no game is under way (or the one on file is about to be continued).
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->FindObjectOfType<MainMenuManager>()) return;
    if (!stores.underWay || !stores.underWay()) return;
    SaveGame();
}

void GameManager::Gather() {
    if (!stores.underWay || !stores.underWay() || !stores.gather) return;
    stores.gather(*this);
    // A game under way counts from day 1, as 0 means that none has begun.
    if (dayCount == 0) dayCount = 1;
    scene = SceneManager::activeSceneName();
}

// --- Loading ----------------------------------------------------------------------------------

bool GameManager::HasSave() { return SaveSystem::SaveExists(); }

bool GameManager::LoadGame() {
    auto data = SaveSystem::LoadGame();
    // Leaves before the first assignment, so a failed load keeps the fields as they were.
    if (!data) return false;
    currency = data->currency;
    inventorySaveData = data->inventorySaveData;
    customerQueue = data->customerQueue;
    givenItems = data->givenItems;
    queueIndex = data->queueIndex;
    // Values that the file may lack get a default here: day 1, reputation 0, empty names. The
    // others are copied as they stand.
    dayCount = data->dayCount.value_or(1);
    reputation = data->reputation.value_or(0);
    gemInventory = data->gemInventory;
    materialsInventory = data->materialsInventory;
    itemType = data->itemType.value_or("");
    itemScore = data->itemScore.value_or(0);
    pickedKind = data->pickedKind.value_or("");
    scene = data->scene.value_or("");
    season = data->season;
    bestSaleItem = data->bestSaleItem.value_or("");
    // An older file has no notebook: the smith starts an empty one.
    notebook = data->notebook.value_or(Notebook{});
    introducedToday = data->introducedToday;
    // An answer given on this device stays; one only in the file is taken over.
    if (data->consent && *data->consent && !consent) SetConsent(data->tracking.value_or(false));
    changed.Emit(GameChange::Loaded);
    return true;
}

void GameManager::LoadGameCall() { LoadGame(); }

void GameManager::FromSave() { pullFromSave = true; }

bool GameManager::ContinueGame() {
    if (!LoadGame()) return false;
    Restore();
    return true;
}

void GameManager::Restore() {
    if (stores.restore) stores.restore(*this);
}

void GameManager::StartNewGame() {
    // The stores must be reset before SaveGame: its Gather copies from them, and the old game's
    // progress would otherwise go into the new file.
    if (stores.startNew) stores.startNew();
    dayCount = 1;
    pullFromSave = false;
    SaveGame();
}
