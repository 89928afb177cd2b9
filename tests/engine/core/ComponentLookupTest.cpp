// Lookups by type (GetComponent and its kin) answer as a cast would: by base class, past
// destroyed components, for classes the registry knows and ones it does not, with an answer
// kept per class that never leaks from one class to another.
#include <gtest/gtest.h>

#include <memory>

#include "tests/engine/harness/EngineHarness.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace {
class Shape : public Component {};
class Round : public Shape {};
class Square : public Shape {};
class Plain : public Component {};
class Unlisted : public Round {};  // never registered
// A class with another base before Component: its Component part does not start the object.
class Marked {
public:
    virtual ~Marked() = default;
    int mark = 7;
};
class MarkedShape : public Marked, public Square {};

void RegisterOnce() {
    auto& r = ClassRegistry::Instance();
    r.Register<Round>("LookupRound");
    r.Register<Square>("LookupSquare");
    r.Register<Plain>("LookupPlain");
    r.Register<MarkedShape>("LookupMarkedShape");
}

class ComponentLookup : public ::testing::Test {
protected:
    void SetUp() override { RegisterOnce(); }
};

TEST_F(ComponentLookup, FindsByExactClassAndByBaseInComponentOrder) {
    SceneObject o("o");
    Plain& plain = o.AddComponent<Plain>();
    Square& square = o.AddComponent<Square>();
    Round& round = o.AddComponent<Round>();
    EXPECT_EQ(o.GetComponent<Plain>(), &plain);
    EXPECT_EQ(o.GetComponent<Round>(), &round);
    EXPECT_EQ(o.GetComponent<Shape>(), &square);  // the first that is one
    EXPECT_EQ(o.GetComponent<Component>(), &plain);
    EXPECT_EQ(o.GetComponents<Shape>(), (std::vector<Shape*>{&square, &round}));
    EXPECT_EQ(o.GetComponent<Unlisted>(), nullptr);
    // Asked again, from a kept answer: the same.
    EXPECT_EQ(o.GetComponent<Shape>(), &square);
    EXPECT_EQ(o.GetComponent<Unlisted>(), nullptr);
    // An object of other classes gets its own answers, not the first object's.
    SceneObject other("other");
    EXPECT_EQ(other.GetComponent<Shape>(), nullptr);
    Plain& second = other.AddComponent<Plain>();
    EXPECT_EQ(other.GetComponent<Shape>(), nullptr);
    EXPECT_EQ(other.GetComponent<Plain>(), &second);
}

TEST_F(ComponentLookup, ClassesTheRegistryDoesNotKnowAreFoundByTheirBases) {
    SceneObject o("o");
    // Added with no class record, and with a base class's record: neither is taken as exact.
    auto made = std::make_unique<Unlisted>();
    Unlisted* unlisted = made.get();
    o.AddComponent(std::move(made), nullptr);
    auto mislabelled = std::make_unique<Unlisted>();
    Unlisted* second = mislabelled.get();
    o.AddComponent(std::move(mislabelled), ClassRegistry::Instance().FindByType<Round>());
    EXPECT_EQ(unlisted->exactClassInfo(), nullptr);
    EXPECT_EQ(second->exactClassInfo(), nullptr);
    EXPECT_EQ(o.GetComponent<Unlisted>(), unlisted);
    EXPECT_EQ(o.GetComponent<Round>(), unlisted);
    EXPECT_EQ(o.GetComponent<Shape>(), unlisted);
    EXPECT_EQ(o.GetComponent<Square>(), nullptr);
    EXPECT_EQ(o.GetComponents<Unlisted>().size(), 2u);
    // A registered Round is still not an Unlisted.
    SceneObject r("r");
    r.AddComponent<Round>();
    EXPECT_NE(r.GetComponent<Round>()->exactClassInfo(), nullptr);
    EXPECT_EQ(r.GetComponent<Unlisted>(), nullptr);
}

TEST_F(ComponentLookup, AClassWithAnotherBaseFirstIsReturnedAtItsOwnAddress) {
    SceneObject o("o");
    o.AddComponent<Plain>();
    MarkedShape& m = o.AddComponent<MarkedShape>();
    EXPECT_EQ(o.GetComponent<MarkedShape>(), &m);
    EXPECT_EQ(o.GetComponent<Square>(), static_cast<Square*>(&m));
    EXPECT_EQ(o.GetComponent<Shape>(), static_cast<Shape*>(&m));
    ASSERT_NE(o.GetComponent<Marked>(), nullptr);  // not a Component: found by a cast across
    EXPECT_EQ(o.GetComponent<Marked>(), static_cast<Marked*>(&m));
    EXPECT_EQ(o.GetComponent<Marked>()->mark, 7);
    EXPECT_EQ(ComponentCast::As<const Shape>(static_cast<const Component*>(&m)), static_cast<const Shape*>(&m));
}

TEST_F(ComponentLookup, DestroyedComponentsAreSkippedAndTheTreesCountAsChanged) {
    EngineHarness game = EngineHarness::Headless();
    SceneObject& o = game.engine().CreateObject("o");
    Square& first = o.AddComponent<Square>();
    Round& round = o.AddComponent<Round>();
    const auto version = SceneObject::shapeVersion();
    game.engine().Destroy(first);
    EXPECT_NE(SceneObject::shapeVersion(), version);
    EXPECT_EQ(o.GetComponent<Shape>(), &round);
    EXPECT_EQ(o.GetComponent<Square>(), nullptr);
    game.Frame();
    EXPECT_EQ(o.GetComponents<Shape>(), (std::vector<Shape*>{&round}));
}
}  // namespace
