#pragma once
// Where text sits in its rectangle, written by name in scenes: "UpperLeft", "MiddleCenter"...
#include <string>

#include "engine/core/FieldCodec.h"

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left, 1 centre, 2 right; 0 upper, 1 middle, 2 lower.
inline int HorizontalOf(TextAlignment a) { return static_cast<int>(a) % 3; }
inline int VerticalOf(TextAlignment a) { return static_cast<int>(a) / 3; }
const char* TextAlignmentName(TextAlignment a);

template <>
struct FieldCodec<TextAlignment> {
    static std::string Read(const json& j, TextAlignment& v, const FieldContext& ctx);
    static json Write(const TextAlignment& v) { return TextAlignmentName(v); }
    static void Remap(TextAlignment&, const RemapTable&) {}
};
