/*
 * Makes Animator known to the class registry, then teaches the content library how to load
 * controller files.
 */
#include "engine/anim/AnimClasses.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/ContentLibrary.h"

void RegisterAnimClasses() {
    ClassRegistry::Instance().Register<Animator>("Animator");
    auto& lib = ContentLibrary::Instance();
    if (lib.HasKind(AnimatorController::kContentKind)) return;
    lib.RegisterKind(AnimatorController::kContentKind, "animations", {".json"},
                     [](const std::string& file, const std::string& name, std::string& error) {
                         auto c = std::make_shared<AnimatorController>();
                         c->name = name;
                         error = AnimatorController::ReadFile(file, *c);
                         // A controller that failed to read is dropped and null returned, while
                         // the reason travels back in `error`.
                         return error.empty() ? std::shared_ptr<const void>(c) : nullptr;
                     });
}
