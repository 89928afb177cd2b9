/*
 * Checks the transform tree through small scenes loaded into a real engine: world positions worked
 * out through a parent, reparenting, and the order of siblings. Each test changes the same objects
 * step by step, so the later numbers depend on the earlier lines.
 */
#include <gtest/gtest.h>

#include "CoreFixtures.h"

namespace {
TEST(Transforms, WorldPositionFollowsParentPositionScaleAndRotation) {
    TempAssets a;
    a.Scene("S", R"([{"id": 1, "name": "P", "position": [10, 0, 0], "scale": [2, 2, 1]},
                     {"id": 2, "name": "C", "parent": 1, "position": [1, 1, 0]}])");
    EngineHarness g = EngineHarness::Headless({.assets = a.str()});
    ASSERT_EQ(g.Load("S"), "");
    Transform& p = g.Find("P")->transform();
    Transform& c = g.Find("C")->transform();
    // Parent position plus scaled local position: 10 + 2 * 1 = 12 and 0 + 2 * 1 = 2.
    EXPECT_EQ(c.position(), (Vec3{12, 2, 0}));
    p.localRotation = 90;
    // The scaled offset (2, 2) turned by 90 degrees is (-2, 2), so x is 10 - 2 = 8. Compared with
    // a tolerance because sine and cosine round.
    EXPECT_NEAR(c.position().x, 8, 1e-4);
    EXPECT_NEAR(c.position().y, 2, 1e-4);
    p.localRotation = 0;
    c.SetPosition({0, 0, 0});
    // Solved backwards through the parent: (0 - 10) / 2 = -5.
    EXPECT_EQ(c.localPosition, (Vec3{-5, 0, 0}));
    // Reparenting keeps the world position unless told otherwise; a loop is refused.
    EXPECT_TRUE(c.SetParent(nullptr));
    EXPECT_EQ(c.position(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(p.SetParent(&c));
    EXPECT_FALSE(c.SetParent(&p));
    EXPECT_EQ(p.position(), (Vec3{10, 0, 0}));
    EXPECT_EQ(c.Find("P"), &p);
    EXPECT_EQ(g.engine().scene().roots().size(), 1u);
}

TEST(Transforms, SiblingOrderCanBeChanged) {
    TempAssets a;
    a.Scene("S", R"([{"id": 1, "name": "P"}, {"id": 2, "name": "A", "parent": 1}, {"id": 3, "name": "B", "parent": 1},
                     {"id": 4, "name": "C", "parent": 1}])");
    EngineHarness g = EngineHarness::Headless({.assets = a.str()});
    ASSERT_EQ(g.Load("S"), "");
    Transform& p = g.Find("P")->transform();
    g.Find("A")->transform().SetAsLastSibling();
    EXPECT_EQ(p.GetChild(0)->gameObject().name, "B");
    EXPECT_EQ(p.GetChild(2)->gameObject().name, "A");
    // The order goes from B, C, A to B, A, C.
    g.Find("A")->transform().SetSiblingIndex(1);
    EXPECT_EQ(p.GetChild(1)->gameObject().name, "A");
    EXPECT_EQ(g.Find("A")->transform().GetSiblingIndex(), 1);
}
}  // namespace
