// Animator controllers: read whole or refused with the file named; what is read is consistent.
#include "bench/fuzzing/FuzzSupport.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/JsonFile.h"

// Input passes two gates, the JSON parse and the controller reader. A refusal at either is a
// normal end once its message has been checked; only an accepted controller goes on to have its
// references looked up.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    std::string error = ParseJson(text, "FuzzInput.json", doc);
    fuzz::ExpectNamed(error, "FuzzInput.json", data, size);
    if (!error.empty()) return 0;
    AnimatorController controller;
    error = AnimatorController::Read(doc, "FuzzInput.json", controller);
    fuzz::ExpectNamed(error, "FuzzInput.json", data, size);
    if (!error.empty()) return 0;
    for (const auto& t : controller.transitions) {
        // "any" is exempt as a source because it stands for no particular state; a target has to
        // be a real one.
        if (t.from != "any" && controller.StateIndex(t.from) < 0)
            fuzz::Fail("a transition leaves an unknown state " + t.from, data, size);
        if (controller.StateIndex(t.to) < 0) fuzz::Fail("a transition enters an unknown state " + t.to, data, size);
        // Conditions refer to parameters by name, so each name must be found in the same
        // controller.
        for (const auto& c : t.conditions)
            if (!controller.FindParameter(c.parameter))
                fuzz::Fail("a condition names an unknown parameter " + c.parameter, data, size);
    }
    return 0;
}
