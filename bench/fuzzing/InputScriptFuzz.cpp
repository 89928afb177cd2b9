// Input scripts: parsed into events in rising time order, or refused naming the file and line.
#include "app/InputScript.h"
#include "bench/fuzzing/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ScriptParse parsed = ParseInputScript(text, "fuzz.txt");
    fuzz::ExpectNamed(parsed.error, "fuzz.txt", data, size);
    if (parsed.error.empty())
        for (size_t i = 1; i < parsed.events.size(); ++i)
            // The reader lets a time fall short of the line above by a rounding error (1e-12 s).
            if (parsed.events[i].time + 1e-12 < parsed.events[i - 1].time)
                fuzz::Fail("events out of time order", data, size);
    return 0;
}
