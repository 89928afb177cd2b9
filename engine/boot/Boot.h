#pragma once
// The one way an engine starts: the window, the browser, headless runs, benchmarks and tests
// all come through here, so that they start alike.
//
//   Booted b = Boot({.assetRoot = root, .dataFolder = dir, .seed = 7, .registerClasses = RegisterGameClasses});
//   if (!b.error.empty()) ...;
//   b.engine->LoadSceneNow("ShopScene");
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

struct BootOptions {
    std::string assetRoot;   // folder holding scenes/, content/, ...
    std::string dataFolder;  // per-user files; made when missing
    uint64_t seed = 0;       // the random generator's start
    bool developer = false;  // developer keys and test seams
    AudioBackend::Kind sound = AudioBackend::Kind::Null;
    // The game's own classes and content kinds, registered once the engine's are in.
    std::function<void()> registerClasses;
};

struct Booted {
    std::unique_ptr<Engine> engine;  // made even when there is an error, for the caller to inspect
    std::string error;               // what is wrong with the assets (the scene list); "" when fine
};

Booted Boot(const BootOptions& options);
