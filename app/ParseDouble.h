#pragma once
// A whole string as a double, as std::from_chars reads it. The web compiler's library has no
// floating-point from_chars, so there strtod stands in, held to the same accepted forms.
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

inline bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
#if defined(__cpp_lib_to_chars)
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
#else
    const size_t sign = s[0] == '-' ? 1 : 0;
    if (sign >= s.size()) return false;
    const char c = s[sign];
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N')) return false;
    if (c == '0' && sign + 1 < s.size() && (s[sign + 1] == 'x' || s[sign + 1] == 'X')) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
    out = v;
    return true;
#endif
}
