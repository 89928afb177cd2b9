// The browser's asset pack: taken whole or refused whole with a reason; every file taken reads back
// as bytes of the pack, and the files' bytes add up to what follows the index.
#include "bench/fuzzing/FuzzSupport.h"
#include "engine/core/MemoryFiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemoryFiles files;
    const std::string error = files.AddPack(bytes, "/assets");
    const auto taken = files.FilesUnder("/");
    if (!error.empty()) {
        if (!taken.empty()) fuzz::Fail("a refused pack left files: " + error, data, size);
        if (files.Exists("/assets")) fuzz::Fail("a refused pack left its folder: " + error, data, size);
        return 0;
    }
    size_t total = 0;
    for (const auto& rel : taken) {
        const auto read = files.Read("/" + rel);
        if (!read) fuzz::Fail("a listed file does not read: " + rel, data, size);
        if (read->size() && bytes.find(*read) == std::string::npos) fuzz::Fail("bytes not of the pack: " + rel, data, size);
        total += read->size();
    }
    const size_t index = bytes.size() - total;
    if (total > bytes.size() || bytes.compare(0, 14, "smithy-pack 1 ") != 0 || bytes[index - 1] != '\n')
        fuzz::Fail("the files' bytes do not follow the index", data, size);
    return 0;
}
