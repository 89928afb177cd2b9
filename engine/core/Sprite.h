#pragma once
// A picture, written "sprite:NAME" in scenes and content: art/NAME.png (rasterized by the build
// from art/NAME.svg) under the asset root. The renderer decodes and uploads it on first draw.
#include <string>

struct Sprite {
    static constexpr const char* kContentKind = "sprite";
    std::string name;
    std::string file;
};

// Registers the content kinds the engine itself knows (pictures).
void RegisterEngineContent();
