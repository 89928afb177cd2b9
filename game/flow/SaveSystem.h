#pragma once
// Writes the manager's progress to "manager.json" in the data folder and reads it back. The file
// is outside input: a member of the wrong kind is skipped with a warning naming the file and the
// member, counts and money below 0 read as 0, and a file that does not parse is reported and
// kept aside as "manager.json.bad" so the next start begins afresh instead of failing again.
#include <optional>
#include <string>

#include "game/flow/SaveData.h"

class GameManager;

class SaveSystem {
public:
    // The data folder's "manager.json". Worked out on each use: the data folder is set by the
    // platform (and by each test) before the first scene, and may differ between runs in one process.
    static std::string SavePath();
    static bool SaveExists();

    // Logs "Game saved successfully to PATH" or "Failed to save game: WHY"; true when saved.
    static bool SaveGame(const GameManager& manager);
    static bool Write(const SaveData& data);
    // Logs "Save file not found in PATH" or "Failed to load game: WHY" and returns nothing.
    static std::optional<SaveData> LoadGame();

    // Compact JSON, the members in file order.
    static std::string ToJson(const SaveData& data);
    // "" when `text` is one JSON object (members of the wrong kind are skipped with a warning
    // naming `file`); else why it is not.
    static std::string FromJson(const std::string& text, const std::string& file, SaveData& out);
};
