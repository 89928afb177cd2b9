// The point query: the topmost collider under a world point, and the same from the screen.
#include <gtest/gtest.h>

#include "tests/engine/harness/EngineHarness.h"
#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"

namespace {

// Places colliders in a headless engine and asks Physics2D what lies under a world point, under a
// screen point or along a ray. Point queries pick one winner among overlapping colliders by
// drawing order and depth, while rays pick the nearest along their path. Screen queries first pass
// through the main camera, so they find nothing until one exists. No test here runs a frame: the
// queries must see objects as soon as they are created or loaded.
EngineHarness NewGame() {
    HarnessOptions o;
    o.seed = 1;
    return EngineHarness::Headless(o);
}

TEST(PointQuery, FindsTheTopmostColliderUnderAPoint) {
    EngineHarness game = NewGame();
    Engine& e = game.engine();
    // For a circle only size.x is used, as its radius, so the Coin's 0.5 makes it one unit wide.
    // For a box, size is the full width and height.
    auto make = [&](const char* name, Vec3 at, bool circle, Vec2 size, float rotation = 0) -> SceneObject& {
        SceneObject& o = e.CreateObject(name);
        o.transform().localPosition = at;
        o.transform().localRotation = rotation;
        if (circle) o.AddComponent<CircleCollider2D>().radius = size.x;
        else o.AddComponent<BoxCollider2D>().size = size;
        return o;
    };
    make("Table", {0, 0, 0}, false, {10, 4});
    make("Coin", {2, 0, 0}, true, {0.5f, 0});        // later in the hierarchy, same depth: on top
    make("Card", {-2, 0, -1}, false, {1, 2});        // nearer the camera
    make("Shelf", {-6, 0, 1}, false, {3, 3});        // partly behind the table
    make("Blade", {0, 5, 0}, false, {4, 0.2f}, 90);  // turned upright
    SceneObject& hidden = make("Hidden", {4, 1, -5}, false, {1, 1});
    hidden.SetActive(false);
    struct Case {
        Vec2 point;
        const char* hit;  // "" for nothing
    };
    // The points sit close to edges. The Coin at x = 2 reaches 2.5, so 2.6 falls through to the
    // Table. The Table ends at x = -5 and the Shelf covers -7.5 to -4.5, so -4.8 lies on both and
    // the nearer Table wins. The upright Blade covers y from 3 to 7 but only 0.1 either side of x
    // = 0, hence a hit at 6.9 and none at x = 1.5. At (4, 1) the inactive Hidden is passed over
    // despite its depth.
    const Case cases[] = {
        {{0, 0}, "Table"},  {{2.2f, 0.2f}, "Coin"}, {{2.6f, 0}, "Table"}, {{-2, 0.9f}, "Card"},
        {{-6, 1}, "Shelf"}, {{-4.8f, 0}, "Table"},  {{-3.4f, 2.1f}, ""},  {{0, 6.9f}, "Blade"},
        {{1.5f, 5}, ""},    {{4, 1}, "Table"},      {{20, 0}, ""},
    };
    for (const Case& c : cases) {
        Collider2D* hit = Physics2D::OverlapPoint(c.point);
        EXPECT_EQ(hit ? hit->gameObject().name : std::string(), c.hit) << c.point.x << ", " << c.point.y;
    }
    EXPECT_EQ(Physics2D::OverlapPointAll({-4.8f, 0}).size(), 2u);  // table, shelf
    EXPECT_EQ(Physics2D::OverlapPointAll({-2, 0}).size(), 2u);     // card, table
}

// Stands in for the renderer's picture component, which this layer does not include.
class SortedPicture : public Component {
public:
    int sortingOrder = 0;
    // Bound under the field name the scene file uses, so that loading can set it.
    static void Bind(ClassBinder<SortedPicture> b) { b.Field("sortingOrder", &SortedPicture::sortingOrder); }
};

TEST(PointQuery, APictureDrawnOnTopWinsOverDepth) {
    EngineHarness game = NewGame();
    const bool realRenderer = ClassRegistry::Instance().Find("SpriteRenderer") != nullptr;
    if (!realRenderer) ClassRegistry::Instance().Register<SortedPicture>("SpriteRenderer");
    const auto file = std::filesystem::path(game.dataDir()) / "Sorted.json";
    // Both boxes cover the origin. Front is nearer by depth at z = -1, so Raised at z = 1 can win
    // only through its sorting order of 5.
    ASSERT_EQ(WriteFileAtomically(file, R"({"format": 1, "objects": [
        {"id": 1, "name": "Front", "position": [0, 0, -1], "components": [{"type": "BoxCollider2D"}]},
        {"id": 2, "name": "Raised", "position": [0, 0, 1], "components": [
            {"type": "BoxCollider2D"}, {"type": "SpriteRenderer", "fields": {"sortingOrder": 5}}]}]})"),
              "");
    ASSERT_EQ(game.Load(file.string()), "");
    Collider2D* hit = Physics2D::OverlapPoint({0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "Raised");
}

TEST(PointQuery, ScreenPointsGoThroughTheMainCamera) {
    EngineHarness game = NewGame();
    Engine& e = game.engine();
    EXPECT_EQ(Physics2D::OverlapScreenPoint({960, 540}), nullptr);  // no camera yet
    SceneObject& cam = e.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    // An off-centre camera makes the test fail if the conversion forgets the camera's position:
    // the target is at (2, 3) relative to it, inside the 5 units of half height.
    cam.transform().localPosition = {10, 0, -10};
    cam.AddComponent<Camera>().orthographicSize = 5;
    SceneObject& target = e.CreateObject("Target");
    target.transform().localPosition = {12, 3, 0};
    target.AddComponent<CircleCollider2D>().radius = 0.3f;
    const Vec2 screen = Camera::main()->WorldToScreenPoint({12, 3, 0});
    Collider2D* hit = Physics2D::OverlapScreenPoint(screen);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "Target");
    // With a 1080-pixel-high screen showing 10 units, 200 pixels are about 1.85 units, well
    // outside the 0.3 radius.
    EXPECT_EQ(Physics2D::OverlapScreenPoint({screen.x + 200, screen.y}), nullptr);
    const Vec3 back = Camera::main()->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, 12, 1e-3);
    EXPECT_NEAR(back.y, 3, 1e-3);
}

}  // namespace

namespace {

TEST(Raycast, FindsTheNearestColliderAlongARay) {
    EngineHarness game = NewGame();
    Engine& e = game.engine();
    auto box = [&](const char* name, Vec3 at, Vec2 size, float rot = 0) {
        SceneObject& o = e.CreateObject(name);
        o.transform().localPosition = at;
        o.transform().localRotation = rot;
        o.AddComponent<BoxCollider2D>().size = size;
    };
    box("Near", {3, 0, 0}, {1, 1});
    box("Far", {6, 0, 0}, {1, 1});
    box("Diamond", {0, 4, 0}, {1, 1}, 45);
    SceneObject& ball = e.CreateObject("Ball");
    ball.transform().localPosition = {-4, 0, 0};
    ball.AddComponent<CircleCollider2D>().radius = 1;
    struct Case {
        Vec2 origin, dir;
        float maxDistance;
        const char* hit;
        float distance;
    };
    // Distances run from the origin to the first edge. Near covers x from 2.5 to 3.5, so a reach
    // of 2 misses it and a start at 4 goes on to Far's edge at 5.5, distance 1.5. Ball's edge is
    // at -3. Diamond, turned 45 degrees, has its lower corner half a diagonal, 0.7071, below y =
    // 4.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 100, "Near", 2.5f},
        {{0, 0}, {5, 0}, 100, "Near", 2.5f},  // the direction's length does not matter
        {{0, 0}, {1, 0}, 2, "", 0},           // too short
        {{4, 0}, {1, 0}, 100, "Far", 1.5f},
        {{3, 0}, {1, 0}, 100, "Near", 0},  // starting inside
        {{0, 0}, {-1, 0}, 100, "Ball", 3},
        {{0, 0}, {0, 1}, 100, "Diamond", 4 - 0.70710678f},
        {{0, 0}, {0, -1}, 100, "", 0},
        {{6, 0.2f}, {0, 0}, 0, "Far", 0},  // a point query
        {{5, 3}, {0, 0}, 0, "", 0},
    };
    for (const Case& c : cases) {
        const RaycastHit2D hit = Physics2D::Raycast(c.origin, c.dir, c.maxDistance);
        EXPECT_EQ(hit ? hit.collider->gameObject().name : std::string(), c.hit) << c.origin.x << "," << c.origin.y;
        // The distance in the rows that expect no hit is only a filler and is not compared.
        if (hit) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4) << c.hit;
        }
    }
}

}  // namespace
