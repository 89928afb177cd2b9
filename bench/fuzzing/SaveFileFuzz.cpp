// The save file: read whole or refused with the file named; what is read keeps money and counts
// at 0 or more, writes out and reads back the same, and a game continued from it in the shop
// plays on and saves again.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/Game.h"
#include "bench/fuzzing/FuzzSupport.h"
#include "engine/core/JsonFile.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"

namespace {
std::unique_ptr<Game>& TheGame() {
    static std::unique_ptr<Game> game;
    return game;
}

void CheckRead(const SaveData& d, const uint8_t* data, size_t size) {
    if (d.currency < 0) fuzz::Fail("money below 0", data, size);
    if (d.queueIndex < 0) fuzz::Fail("a queue place below 0", data, size);
    if (d.dayCount && *d.dayCount < 0) fuzz::Fail("a day below 0", data, size);
    for (const auto* counts : {&d.gemInventory, &d.materialsInventory})
        for (const auto& [name, n] : *counts)
            if (n < 0) fuzz::Fail("a count below 0 for " + name, data, size);
    for (const auto* items : {&d.inventorySaveData, &d.givenItems})
        for (const auto& item : *items)
            if (item.itemGrade < 0) fuzz::Fail("a grade below 0", data, size);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheGame() = std::make_unique<Game>(Game::Headless({.seed = 1, .dataDir = (fuzz::Scratch() / "data").string()}));
    if (!TheGame()->Load("ShopScene").empty() || !GameManager::Instance) {
        std::fprintf(stderr, "fuzz: the shop scene did not load\n");
        std::abort();
    }
    TheGame()->Frames(3);
    // Ended before the statics the game made while loading (handlers run in reverse order).
    std::atexit([] { TheGame().reset(); });
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SaveData read;
    const std::string error = SaveSystem::FromJson(text, "manager.json", read);
    fuzz::ExpectNamed(error, "manager.json", data, size);
    if (!error.empty()) return 0;
    CheckRead(read, data, size);
    // A whole number keeps its sign, however far out of range it is.
    if (const auto doc = nlohmann::json::parse(text, nullptr, false);
        doc.is_object() && doc.contains("itemScore") && doc["itemScore"].is_number() && read.itemScore &&
        (doc["itemScore"].get<double>() < 0) != (*read.itemScore < 0))
        fuzz::Fail("the score changed its sign: " + std::to_string(*read.itemScore), data, size);
    const std::string written = SaveSystem::ToJson(read);
    SaveData again;
    if (const auto why = SaveSystem::FromJson(written, "manager.json", again); !why.empty())
        fuzz::Fail("a written save does not read back: " + why, data, size);
    if (SaveSystem::ToJson(again) != written) fuzz::Fail("a written save reads back different: " + written, data, size);

    // The game goes on from it.
    fuzz::WriteInput(SaveSystem::SavePath(), data, size);
    GameManager* manager = GameManager::Instance.get();
    if (!manager || !manager->ContinueGame()) fuzz::Fail("a save that reads was not continued", data, size);
    TheGame()->Frames(2);
    manager = GameManager::Instance.get();
    if (!manager) fuzz::Fail("the game manager is gone after continuing", data, size);
    manager->SaveGame();
    if (!manager->lastSaveWorked()) fuzz::Fail("the continued game did not save", data, size);
    if (!SaveSystem::LoadGame()) fuzz::Fail("the continued game's save does not read back", data, size);
    fuzz::QuietLog();
    return 0;
}
