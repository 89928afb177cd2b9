#pragma once
// The game manager: one persistent holder of the game-wide values, and the way progress gets
// into the save file and back. Saving copies the stores' progress (the ledger's money, queue and
// sales, the inventory, the gems) into the manager's fields and writes them; continuing reads the
// file into the fields and hands them back to the stores. A later copy loses only its component.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "game/flow/SaveData.h"
#include "game/notebook/Notebook.h"

// What a change of the manager was.
enum class GameChange { Saved, SaveFailed, Loaded, Consent };

class GameManager : public Component {
public:
    static Ref<GameManager> Instance;  // the one live manager

    // Raised after each save (worked or failed), each load and each change of the consent answer.
    Signal<GameChange> changed;

    // How the manager reaches the stores (the ledger, the inventory) without this folder
    // including theirs; set where the game registers its classes (game/StoreProgress.cpp).
    struct Stores {
        std::function<bool()> underWay;             // a game is there to save
        std::function<void(GameManager&)> gather;   // the stores' progress into the fields
        std::function<void(GameManager&)> restore;  // the fields into the stores
        std::function<void()> startNew;             // the stores as a first start has them
    };
    static inline Stores stores;

    int32_t currency = 450;
    int32_t character = 0;
    std::vector<std::string> customerQueue;
    std::vector<itemSaveData> givenItems;
    int32_t queueIndex = 0;
    int32_t dayCount = 0;  // 0 until a game is under way
    std::vector<itemSaveData> inventorySaveData;
    std::map<std::string, int32_t> gemInventory;
    bool tracking = false;  // the player allowed collection
    bool consent = false;   // the player answered the consent question
    bool pullFromSave = false;

    // The rest of a full restore.
    double reputation = 0;  // 0: none recorded
    std::map<std::string, int32_t> materialsInventory;
    std::string itemType;  // the kind being crafted (ID)
    int32_t itemScore = 0;
    std::string pickedKind;  // the kind picked on the shop screen (ID)
    std::string scene;       // the scene the game was saved in
    // The season so far: "over" (1 once the last day's paper was read), "itemsMade",
    // "itemsSold", "moneyEarned", "bestSale", "raidsWon", "raidsLost"; and the best sale's kind.
    std::map<std::string, int32_t> season;
    std::string bestSaleItem;
    // The smith's notebook, and who was already introduced on the day saved.
    Notebook notebook;
    std::vector<std::string> introducedToday;

    // A game saved in one of these scenes goes on there, as it was when the scene began (a
    // confirmed craft at the forge or the grindstone, the evening paper): a save in the middle
    // of one keeps neither half a game nor a score counted twice. From anywhere else it goes on
    // in the shop.
    std::vector<std::string> resumeScenes = {"ForgingScene", "SharpeningV2", "NewspaperScene"};
    bool ResumesIn(const std::string& sceneName) const;

    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

    void SaveGame();
    bool lastSaveWorked() const { return lastSaveWorked_; }
    // Reads the save file into the manager's fields; false (the log says why) when there is
    // no usable file.
    bool LoadGame();
    void FromSave();

    // Whether a save file is there to continue from (nothing is read or logged).
    static bool HasSave();
    // Copies the stores' progress into the fields / the fields into the stores.
    void Gather();
    void Restore();
    // A fresh game as a first start has it, written at once over any earlier save.
    void StartNewGame();
    // Reads the save and puts it back into the stores; false when there was nothing to load.
    bool ContinueGame();
    // Saves unless no game is under way (the main menu, a first start); the app going to the
    // background calls it.
    void AutoSave();
    // The day's end (the evening paper, once the next day is set): saved as the day to come, to
    // go on in the shop.
    void SaveAtDayEnd();

    // The consent answer, remembered across runs.
    void SetConsent(bool allowCollection);
    void ForgetConsent();

    static void Bind(ClassBinder<GameManager> b);

private:
    void LoadConsent();
    void LoadGameCall();  // LoadGame for scene controls
    int backgroundListener_ = 0;
    bool lastSaveWorked_ = false;
    std::string snapshotScene_;         // the scene the snapshot belongs to
    std::optional<SaveData> snapshot_;  // the game as it was when a resume scene began
    bool Write(bool fromSnapshot);
};
