// Scene files: whatever the bytes, the loader builds a scene or names the file in its refusal.
// The game's classes and the shipped content, prefabs and pictures are all there, so fields
// that refer to records and prefabs are followed as in the game.
#include <memory>
#include <vector>

#include "bench/fuzzing/FuzzSupport.h"
#include "engine/boot/Boot.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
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
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto scenes = fuzz::MirroredAssets() / "scenes";
    static const auto file = scenes / "FuzzInput.json";
    fuzz::WriteInput(file, data, size);
    {
        Scene scene("FuzzInput");
        std::vector<SceneObject*> made;
        fuzz::ExpectNamed(SceneLoader::Load(file, scenes, scene, made), "FuzzInput.json", data, size);
    }
    fuzz::QuietLog();
    return 0;
}
