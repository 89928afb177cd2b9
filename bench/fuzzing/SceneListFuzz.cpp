// The scene list: a list is read whole or refused with the file named.
#include "bench/fuzzing/FuzzSupport.h"
#include "engine/core/SceneList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto file = fuzz::Scratch() / "scenes.json";
    fuzz::WriteInput(file, data, size);
    SceneList list;
    const std::string error = list.Load(file);
    fuzz::ExpectNamed(error, "scenes.json", data, size);
    if (error.empty()) {
        if (list.entries().empty()) fuzz::Fail("a list with no scenes was accepted", data, size);
        for (const auto& e : list.entries())
            for (const auto& n : e.names)
                if (list.Find(n) == nullptr) fuzz::Fail("a listed name is not found: " + n, data, size);
    }
    return 0;
}
