// A build made without a window (SMITHY_WINDOW off): every run is headless.
#include "engine/core/Platform.h"

std::unique_ptr<Platform> MakeWindowPlatform() { return nullptr; }
