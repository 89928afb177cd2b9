// The baked fonts' metrics files: loaded or refused with the file named.
#include "bench/fuzzing/FuzzSupport.h"
#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto file = fuzz::Scratch() / "FuzzFont.json";
    fuzz::WriteInput(file, data, size);
    std::string error;
    const auto font = Font::Load(file.string(), error);
    if (!font && error.empty()) fuzz::Fail("a font was refused without a reason", data, size);
    fuzz::ExpectNamed(error, "FuzzFont.json", data, size);
    fuzz::QuietLog();
    return 0;
}
