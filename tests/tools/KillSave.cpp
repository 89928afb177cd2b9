// Kills a game that is saving, again and again, and checks after every kill that the save file
// loads whole through the game's own reader: the old save or the new one, never a mix, a stub
// or no file at all.
//
//   kill_save DIR [COUNT] [SEED]
//
// A headless game plays tests/scripts/save-and-continue.txt (a new game, a sword made and sold,
// the game in the shop), with DIR as its data folder. For each kill a copy of it (fork) earns a
// gold piece and saves through the pause menu's own call, in a loop, until it is killed
// (SIGKILL): every other time at a random moment, otherwise as soon as the temporary file of a
// write is there. Prints "kills N during the temporary file M whole W" (M: kills after which
// the temporary file was still there, i.e. that landed inside a write), then how many kills were
// aimed at the temporary file and landed while it was there; exits 0 only when every file was
// whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"
#include "game/shop/ShopManager.h"

namespace {
namespace fs = std::filesystem;

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

[[noreturn]] void SaveUntilKilled() {
    ShopManager* ledger = ShopManager::instance.get();
    GameManager* manager = GameManager::Instance.get();
    if (!ledger || !manager) ::_exit(3);
    for (;;) {
        ledger->UpdateMoney(1);
        manager->SaveGame();
        Log::Clear();
    }
}

// Waits (at most two seconds) until the temporary file of a write is there.
bool WaitForTemporaryFile(const std::string& tmp) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until)
        if (Exists(tmp)) return true;
    return false;
}

// The game's reader: whole means it reads with nothing to warn about, is this game in every
// member but the money, and the money never went back.
bool Whole(const SaveData& reference, int32_t& lastMoney, std::string& why) {
    Log::Clear();
    const std::optional<SaveData> read = SaveSystem::LoadGame();
    for (const auto& e : Log::Entries())
        if (e.level != LogLevel::Info) why += e.text + "\n";
    if (!read) return why += "no save could be read", false;
    if (!why.empty()) return false;
    SaveData same = *read;
    same.currency = reference.currency;
    if (SaveSystem::ToJson(same) != SaveSystem::ToJson(reference))
        return why = "another game: " + SaveSystem::ToJson(*read), false;
    if (read->currency < lastMoney)
        return why = "older than the last save found: " + std::to_string(read->currency), false;
    lastMoney = read->currency;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kill_save DIR [COUNT] [SEED]\n");
        return 64;
    }
    const fs::path dir = fs::absolute(argv[1]);
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
    std::error_code ec;
    fs::create_directories(dir, ec);

    Game game = Game::Headless({.seed = 5, .dataDir = dir.string()});
    Log::SetSink([](const LogEntry&) {});
    if (std::string e = game.Load("MainMenu"); !e.empty()) {
        std::fprintf(stderr, "kill_save: %s\n", e.c_str());
        return 1;
    }
    std::stringstream script;
    script << std::ifstream(std::string(SMITHY_SOURCE_DIR) + "/tests/scripts/save-and-continue.txt").rdbuf();
    if (std::string e = game.PlayScript(script.str()); !e.empty()) {
        std::fprintf(stderr, "kill_save: %s\n", e.c_str());
        return 1;
    }
    game.Advance(95);
    if (!ShopManager::instance || !GameManager::Instance || SceneManager::activeSceneName() != "ShopScene") {
        std::fprintf(stderr, "kill_save: the script did not end in the shop with a game under way\n");
        return 1;
    }
    GameManager::Instance->SaveGame();
    const std::optional<SaveData> reference = SaveSystem::LoadGame();
    // The day's sale is on the record: a game in progress, not a fresh one.
    if (!GameManager::Instance->lastSaveWorked() || !reference || reference->givenItems.empty()) {
        std::fprintf(stderr, "kill_save: the game in progress did not save (%s)\n", SaveSystem::SavePath().c_str());
        for (const auto& e : Log::Entries()) std::fprintf(stderr, "  %s\n", e.text.c_str());
        return 1;
    }
    const std::string tmp = SaveSystem::SavePath() + ".tmp";
    int32_t lastMoney = reference->currency;

    int whole = 0, duringTemporary = 0, aimed = 0, aimedLanded = 0;
    for (int i = 0; i < count; ++i) {
        fs::remove(tmp, ec);  // a kill's leftover would look like the next write's
        // The next copy goes on from the save found, so its saves are all newer than that one.
        ShopManager::instance->UpdateMoney(lastMoney - ShopManager::instance->money);
        const pid_t child = ::fork();
        if (child < 0) return 1;
        if (child == 0) SaveUntilKilled();
        const bool aim = i % 2 == 0;
        if (aim) {
            ++aimed;
            if (!WaitForTemporaryFile(tmp)) std::fprintf(stderr, "kill %d: no temporary file in 2 s\n", i + 1);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(random)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFSIGNALED(status)) {
            std::fprintf(stderr, "kill %d: the saving copy ended by itself (status %d)\n", i + 1, status);
            return 1;
        }
        if (Exists(tmp)) {
            ++duringTemporary;
            if (aim) ++aimedLanded;
        }
        std::string why;
        if (Whole(*reference, lastMoney, why)) ++whole;
        else std::fprintf(stderr, "kill %d left a broken save: %s\n", i + 1, why.c_str());
    }
    std::printf("kills %d during the temporary file %d whole %d (last money %d)\n", count, duringTemporary, whole,
                lastMoney);
    std::printf("aimed at the temporary file %d, of which %d landed while it was there\n", aimed, aimedLanded);
    return whole == count ? 0 : 1;
}
