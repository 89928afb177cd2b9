// Content records of every kind the game reads (items, gems, characters, customers, profiles):
// one input is offered as a record of each kind, beside the shipped records it may refer to.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/fuzzing/FuzzSupport.h"
#include "engine/boot/Boot.h"
#include "engine/core/Time.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
#include "game/GameClasses.h"

namespace {
struct KindFolder {
    const char* kind;
    const char* folder;
};
constexpr KindFolder kKinds[] = {{"item", "content/items"},
                                 {"gem", "content/gems"},
                                 {"character", "content/characters"},
                                 {"customer", "content/customers"},
                                 {"profile", "content/profiles"}};

std::unique_ptr<Engine>& TheEngine() {
    static std::unique_ptr<Engine> engine;
    return engine;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    namespace fs = std::filesystem;
    const fs::path root = fuzz::MirroredAssets();
    // The input is written once, to the first kind's folder; the others link to it.
    const fs::path input = root / kKinds[0].folder / "FuzzInput.json";
    for (const auto& k : kKinds) {
        fs::create_directories(root / k.folder);
        if (k.folder != kKinds[0].folder) fs::create_symlink(input, root / k.folder / "FuzzInput.json");
    }
    Booted booted = Boot({.assetRoot = root.string(),
                          .dataFolder = (fuzz::Scratch() / "data").string(),
                          .registerClasses = RegisterGameClasses});
    TheEngine() = std::move(booted.engine);
    // Ended before the statics the engine uses (handlers run in reverse order); the game's
    // manager, made by a later input, leaves its background listener in one of them.
    Application::RemoveBackgroundListener(Application::AddBackgroundListener([] {}));
    std::atexit([] { TheEngine().reset(); });
    for (const auto& k : kKinds)
        if (!ContentLibrary::Instance().HasKind(k.kind)) {
            Log::Error(std::string("fuzz: the game has no content kind ") + k.kind);
            std::abort();
        }
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto file = fuzz::MirroredAssets() / kKinds[0].folder / "FuzzInput.json";
    fuzz::WriteInput(file, data, size);
    auto& lib = ContentLibrary::Instance();
    for (const auto& k : kKinds) {
        // Only the input is read again (as every kind: it may refer to itself as another kind);
        // the shipped records it refers to stay loaded, as they would in a game.
        for (const auto& any : kKinds) lib.Forget(any.kind, "FuzzInput");
        std::string error;
        const auto record = lib.Find(k.kind, "FuzzInput", error);
        if (!record) {
            if (error.empty()) fuzz::Fail(std::string("a ") + k.kind + " was refused without a reason", data, size);
            fuzz::ExpectNamed(error, "FuzzInput", data, size);
        }
    }
    fuzz::QuietLog();
    return 0;
}
