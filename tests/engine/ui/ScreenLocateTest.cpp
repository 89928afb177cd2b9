// Where a script's tap by name lands: the first object of the name with a picture of its own,
// else the first one shown through its children's pictures.
#include "UiFixture.h"

#include "engine/core/ScreenLocate.h"
#include "engine/ui/UiSystem.h"

namespace {
class ScreenLocateTest : public UiFixture {
protected:
    Vec2 CenterOf(const SceneObject& o) {
        auto r = engine().FindSystem<UiSystem>()->ScreenRectOf(o);
        EXPECT_TRUE(r) << o.name;
        return r ? r->Center() : Vec2{};
    }
};

TEST_F(ScreenLocateTest, AnObjectWithItsOwnPictureWinsOverOneShownByItsChildren) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& holder = engine().CreateObject("Target", &canvas.transform());  // no picture of its own
    SceneObject& part = MakeElement("Part", holder, {-300, 0}, {100, 100});
    ASSERT_TRUE(LocateObject(engine(), "Target"));
    EXPECT_EQ(*LocateObject(engine(), "Target"), CenterOf(part));  // through its children alone

    SceneObject& own = MakeElement("Target", canvas, {400, 0}, {50, 50});
    SceneObject& later = MakeElement("Target", canvas, {0, 300}, {50, 50});
    ASSERT_TRUE(LocateObject(engine(), "Target"));
    EXPECT_EQ(*LocateObject(engine(), "Target"), CenterOf(own));  // the first with its own, not a later one

    own.SetActive(false);
    EXPECT_EQ(*LocateObject(engine(), "Target"), CenterOf(later));
    later.SetActive(false);
    EXPECT_EQ(*LocateObject(engine(), "Target"), CenterOf(part));
    holder.SetActive(false);
    EXPECT_FALSE(LocateObject(engine(), "Target"));
}
}  // namespace
