#pragma once
// Whether two texts are equal, compared in place: for the short names asked about every frame
// (mixer groups), where a call into the C library's memcmp costs more than the bytes themselves.
#include <cstddef>
#include <string>
#include <vector>

[[gnu::always_inline]] inline bool SameText(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    for (size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

inline bool SameTexts(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameText(a[i], b[i])) return false;
    return true;
}
