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
        // A whole number is read as itself or left out, never as another number.
        const auto doc = nlohmann::json::parse(text, nullptr, false);
        for (const auto& [key, value] : values)
            if (const int* n = std::get_if<int>(&value);
                n && doc.is_object() && doc.contains(key) && doc[key].is_number_integer() &&
                (doc[key].is_number_unsigned() ? static_cast<double>(doc[key].get<unsigned long long>())
                                               : static_cast<double>(doc[key].get<long long>())) != *n)
                fuzz::Fail("'" + key + "' was read as " + std::to_string(*n), data, size);
        const std::string written = LocalPreferences::Serialize(values);
        std::map<std::string, LocalPreferences::Value> again;
        const std::string reread = LocalPreferences::Parse(written, "preferences.json", again);
        if (!reread.empty()) fuzz::Fail("written preferences do not read back: " + reread, data, size);
        if (again != values) fuzz::Fail("written preferences read back different: " + written, data, size);
    }
    fuzz::QuietLog();
    return 0;
}
