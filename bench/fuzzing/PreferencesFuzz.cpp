// Preferences: read or refused with the file named; what is read writes out and reads back the same.
#include <map>

#include "bench/fuzzing/FuzzSupport.h"
#include "engine/services/LocalPreferences.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, LocalPreferences::Value> values;
    const std::string error = LocalPreferences::Parse(text, "preferences.json", values);
    fuzz::ExpectNamed(error, "preferences.json", data, size);
    if (error.empty()) {
        const std::string written = LocalPreferences::Serialize(values);
        std::map<std::string, LocalPreferences::Value> again;
        const std::string reread = LocalPreferences::Parse(written, "preferences.json", again);
        if (!reread.empty()) fuzz::Fail("written preferences do not read back: " + reread, data, size);
        if (again != values) fuzz::Fail("written preferences read back different: " + written, data, size);
    }
    fuzz::QuietLog();
    return 0;
}
