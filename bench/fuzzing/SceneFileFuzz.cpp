// Scene files: whatever the bytes, the engine loads the scene (and starts what it holds) or
// names the file in its refusal.
// The game's classes and the shipped content, prefabs and pictures are all there, so fields
// that refer to records and prefabs are followed as in the game.
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/fuzzing/FuzzSupport.h"
#include "engine/boot/Boot.h"
#include "engine/core/Time.h"
#include "game/GameClasses.h"

namespace {
std::unique_ptr<Engine>& TheEngine() {
    static std::unique_ptr<Engine> engine;
    return engine;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Booted booted = Boot({.assetRoot = fuzz::MirroredAssets().string(),
                          .dataFolder = (fuzz::Scratch() / "data").string(),
                          .registerClasses = RegisterGameClasses});
    TheEngine() = std::move(booted.engine);
    // Ended before the statics the engine uses (handlers run in reverse order); the game's
    // manager, made by a later input, leaves its background listener in one of them.
    Application::RemoveBackgroundListener(Application::AddBackgroundListener([] {}));
    std::atexit([] { TheEngine().reset(); });
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto file = fuzz::MirroredAssets() / "scenes" / "FuzzInput.json";
    fuzz::WriteInput(file, data, size);
    // The engine's own way in: objects built with hooks held back, then started together.
    fuzz::ExpectNamed(TheEngine()->LoadSceneNow(file.string()), "FuzzInput.json", data, size);
    fuzz::QuietLog();
    return 0;
}
