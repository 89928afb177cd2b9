// String tables and the language list: read or refused with the file named.
#include <vector>

#include "bench/fuzzing/FuzzSupport.h"
#include "engine/services/LocalLocalization.h"
#include "engine/services/StringTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

// The same bytes go to both readers, each with a fresh result, so an input that one refuses still
// reaches the other. ExpectNamed lets an empty error pass, so accepted input needs no branch here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    StringTable table;
    fuzz::ExpectNamed(table.Parse(text, "de.json"), "de.json", data, size);
    std::vector<Language> languages;
    fuzz::ExpectNamed(LocalLocalization::ParseLanguages(text, "languages.json", languages), "languages.json", data,
                      size);
    fuzz::QuietLog();
    return 0;
}
