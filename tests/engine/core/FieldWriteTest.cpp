/*
 * Checks the exact JSON text that the field writers produce for vectors, bound calls and animator
 * arguments, so a change in number form, key order or left-out keys shows at once.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/BoundCall.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/SceneObject.h"

// What the field writers give, as the dumps and the template copies read it back.
TEST(FieldWriteTest, VectorsCallsAndBoolArgumentsAreWrittenAsBefore) {
    // Whole floats keep a decimal part: -2 is written as -2.0.
    EXPECT_EQ(FieldCodec<Vec2>::Write(Vec2{1.5f, -2}).dump(), "[1.5,-2.0]");
    EXPECT_EQ(FieldCodec<Vec3>::Write(Vec3{0, 0.25f, 3}).dump(), "[0.0,0.25,3.0]");
    BoundCall call;
    call.className = "Door";
    call.method = "Open";
    // An unset argument leaves its key out, whereas an unset target is written as null.
    EXPECT_EQ(FieldCodec<BoundCall>::Write(call).dump(), R"({"call":"Door.Open","target":null})");
    call.arg = 3;
    EXPECT_EQ(FieldCodec<BoundCall>::Write(call).dump(), R"({"arg":3,"call":"Door.Open","target":null})");
    EXPECT_EQ(FieldCodec<AnimatorBoolArg>::Write(AnimatorBoolArg{"open", true}).dump(), R"(["open",true])");
}
