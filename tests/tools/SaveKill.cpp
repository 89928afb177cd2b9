// Kills a process that is saving the game, at random moments, again and again, and checks each
// time that the save file is whole: the old save or the new one, never a mix or a stub.
//
//   save_kill DIR COUNT [SEED]
//
// Prints "kills N whole N mid-write M" (M: kills that left a half-written temporary file behind,
// i.e. landed inside a write) and exits 0 only when every file was whole.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/flow/SaveSystem.h"

namespace {
// The n-th save: every member tells n, so a file made of two saves shows.
SaveData Generation(int32_t n) {
    SaveData d;
    d.currency = n;
    d.queueIndex = n % 3;
    for (int32_t i = 0; i < n % 6 + 1; ++i) d.inventorySaveData.push_back({"Sword", i % 2 ? "Ruby" : "", n});
    d.customerQueue = {"Sir Bramble", "Mags Thornwell", "Whisper"};
    for (int32_t i = 0; i <= n % 3; ++i) d.givenItems.push_back({"Axe", "", n});
    d.dayCount = n % 8 + 1;
    d.reputation = 10 + n % 90;
    d.gemInventory = {{"Ruby", n % 5}, {"Sapphire", n % 7}};
    // A longer file takes longer to write, so more kills land inside a write.
    d.materialsInventory = {{"Iron", n}, {"Steel", n}, {"Wood", n}, {"Leather", n}};
    return d;
}

bool Whole(const SaveData& d) {
    const int32_t n = d.currency;
    if (n < 0 || d.queueIndex != n % 3 || d.inventorySaveData.size() != static_cast<size_t>(n % 6 + 1)) return false;
    for (const auto& s : d.inventorySaveData)
        if (s.itemGrade != n || s.itemName != "Sword") return false;
    if (d.givenItems.size() != static_cast<size_t>(n % 3 + 1) || d.customerQueue.size() != 3) return false;
    return d.dayCount == n % 8 + 1 && d.reputation && *d.reputation == 10 + n % 90 &&
           d.materialsInventory.size() == 4 && d.materialsInventory.at("Leather") == n;
}

[[noreturn]] void SaveForever(int32_t from) {
    for (int32_t n = from;; ++n) {
        SaveSystem::Write(Generation(n));
        Log::Clear();
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: save_kill DIR COUNT [SEED]\n");
        return 64;
    }
    const std::filesystem::path dir = argv[1];
    const int count = std::atoi(argv[2]);
    std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    DataFolder::SetPath(dir.string());
    Log::SetSink([](const LogEntry&) {});
    if (!SaveSystem::Write(Generation(0))) return 1;

    int whole = 0, midWrite = 0;
    int32_t next = 1;
    for (int i = 0; i < count; ++i) {
        const pid_t child = fork();
        if (child < 0) return 1;
        if (child == 0) SaveForever(next);
        // Anywhere from before the first write to a few dozen writes in.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 6000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (std::filesystem::exists(SaveSystem::SavePath() + ".tmp", ec)) ++midWrite;

        std::string text;
        SaveData d;
        Log::Clear();
        const bool ok = ReadTextFile(SaveSystem::SavePath(), text).empty() &&
                        SaveSystem::FromJson(text, SaveSystem::SavePath(), d).empty() && Log::Entries().empty() &&
                        Whole(d);
        if (ok) {
            ++whole;
            next = d.currency + 1000;  // the next child's saves differ from every earlier one
        } else {
            std::fprintf(stderr, "kill %d left a broken save: %s\n", i + 1, text.c_str());
        }
    }
    std::printf("kills %d whole %d mid-write %d\n", count, whole, midWrite);
    return whole == count ? 0 : 1;
}
