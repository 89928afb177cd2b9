/*
 * Converts alignments to and from their scene names through one table, whose order must match the
 * enum because the index is the enum's value.
 */
#include "engine/ui/TextAlignment.h"

namespace {
constexpr const char* kNames[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
}

const char* TextAlignmentName(TextAlignment a) {
    const int i = static_cast<int>(a);
    // A number outside the enum is written as the centre name, which Read accepts.
    return (i >= 0 && i < 9) ? kNames[i] : "MiddleCenter";
}

// Returns an empty string on success, else the error text with v left untouched.
std::string FieldCodec<TextAlignment>::Read(const json& j, TextAlignment& v, const FieldContext&) {
    if (!j.is_string()) return "expected an alignment name such as \"MiddleCenter\", found " + JsonTypeName(j);
    const auto& s = j.get_ref<const std::string&>();
    for (int i = 0; i < 9; ++i)
        if (s == kNames[i]) {
            v = static_cast<TextAlignment>(i);
            return {};
        }
    return "unknown alignment '" + s +
           "' (UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, "
           "LowerRight)";
}
