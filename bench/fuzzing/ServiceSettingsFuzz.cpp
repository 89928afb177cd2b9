// The services' settings: read over the defaults or refused with the file named.
#include "bench/fuzzing/FuzzSupport.h"
#include "engine/core/JsonFile.h"
#include "engine/services/ServiceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    std::string error = ParseJson(text, "services.json", doc);
    fuzz::ExpectNamed(error, "services.json", data, size);
    if (!error.empty()) return 0;
    ServiceSettings settings;
    fuzz::ExpectNamed(ServiceSettings::Read(doc, "services.json", settings), "services.json", data, size);
    return 0;
}
