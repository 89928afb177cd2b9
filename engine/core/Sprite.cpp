#include "engine/core/Sprite.h"

#include "engine/core/ContentLibrary.h"

void RegisterEngineContent() {
    auto& lib = ContentLibrary::Instance();
    if (lib.HasKind(Sprite::kContentKind)) return;
    // A PNG is what ships; an SVG alone (a source tree not yet built) still names the picture.
    lib.RegisterKind(Sprite::kContentKind, "art", {".png", ".svg"},
                     [](const std::string& file, const std::string& name, std::string&) {
                         auto s = std::make_shared<Sprite>();
                         s->name = name;
                         s->file = file;
                         return std::shared_ptr<const void>(s);
                     });
}
