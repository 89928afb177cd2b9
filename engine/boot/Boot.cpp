#include "engine/boot/Boot.h"

#include "engine/boot/EngineClasses.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/TextSize.h"

Booted Boot(const BootOptions& options) {
    Log::Clear();  // a run's log starts with its engine
    Random::Seed(options.seed);
    TextSize::SetLarger(false);  // the game sets it from the player's settings
    if (!options.dataFolder.empty()) MakeFolders(options.dataFolder);

    Booted b;
    b.engine = std::make_unique<Engine>(EngineOptions{options.assetRoot, options.dataFolder, options.developer});
    // The engine is current from here on: what follows lands in it, not in the process.
    AudioBackend::SetPreferred(options.sound);
    RegisterEngineClasses();
    if (options.registerClasses) options.registerClasses();

    b.error = b.engine->loadError();
    return b;
}
