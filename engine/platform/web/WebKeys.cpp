/*
 * Turns a browser key code into an engine key, by arithmetic for letters, digits and function keys
 * and by exact, case-sensitive table search for the rest. Codes that match neither give Key::None.
 */
#include "engine/platform/web/WebKeys.h"

namespace {
struct CodeEntry {
    std::string_view code;
    Key key;
};
constexpr CodeEntry kCodes[] = {
    {"Space", Key::Space},           {"Escape", Key::Escape},           {"Enter", Key::Return},
    {"NumpadEnter", Key::Return},    {"Backspace", Key::Backspace},     {"Tab", Key::Tab},
    {"Delete", Key::Delete},         {"ArrowLeft", Key::LeftArrow},     {"ArrowRight", Key::RightArrow},
    {"ArrowUp", Key::UpArrow},       {"ArrowDown", Key::DownArrow},     {"ShiftLeft", Key::LeftShift},
    {"ShiftRight", Key::RightShift}, {"ControlLeft", Key::LeftControl}, {"ControlRight", Key::RightControl},
    {"AltLeft", Key::LeftAlt},       {"AltRight", Key::RightAlt},       {"Minus", Key::Minus},
    {"NumpadSubtract", Key::Minus},  {"Period", Key::Period},           {"NumpadDecimal", Key::Period},
    {"Comma", Key::Comma},
};
}  // namespace

Key KeyFromBrowserCode(std::string_view code) {
    // Relies on Key listing A to Z, Alpha0 to Alpha9 and F1 to F12 without gaps: "KeyC" becomes
    // Key::A + 2.
    auto offset = [](Key first, int n) { return static_cast<Key>(static_cast<int>(first) + n); };
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return offset(Key::A, code[3] - 'A');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return offset(Key::Alpha0, code[5] - '0');
    // Keypad digits share the top row's keys, so "Numpad7" and "Digit7" both give Alpha0 + 7.
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9')
        return offset(Key::Alpha0, code[6] - '0');
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        // "F12" reads as 1, then 1 * 10 + 2 = 12, giving F1 + 11; "F0" and "F13" fall outside the
        // range.
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') return Key::None;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) return offset(Key::F1, n - 1);
        return Key::None;
    }
    for (const auto& e : kCodes)
        if (e.code == code) return e.key;
    return Key::None;
}
