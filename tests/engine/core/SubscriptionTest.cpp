// A view's subscription to a signal of an object that may outlive it or go first.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/core/Subscription.h"

namespace {

struct Store : EngineObject {
    Signal<int> changed;
};

TEST(Subscription, HearsUntilStoppedOrGone) {
    Store store;
    int heard = 0;
    {
        Subscription s;
        s.Listen(store, store.changed, [&](int v) { heard += v; });
        store.changed.Emit(2);
        EXPECT_EQ(heard, 2);
        s.Stop();
        store.changed.Emit(5);
        EXPECT_EQ(heard, 2);
        s.Listen(store, store.changed, [&](int v) { heard += v; });
        s.Listen(store, store.changed, [&](int v) { heard += 10 * v; });  // replaces the first
        EXPECT_EQ(store.changed.size(), 1u);
        store.changed.Emit(1);
        EXPECT_EQ(heard, 12);
    }
    EXPECT_EQ(store.changed.size(), 0u) << "the end of the subscription disconnects it";
}

TEST(Subscription, AStoreThatWentFirstIsLeftAlone) {
    auto store = std::make_unique<Store>();
    Subscription s;
    s.Listen(*store, store->changed, [](int) {});
    store.reset();
    // Listening elsewhere first lets go of the old signal, which must not be touched now (the
    // sanitizer build would say so).
    Store other;
    int heard = 0;
    s.Listen(other, other.changed, [&](int v) { heard = v; });
    other.changed.Emit(3);
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(other.changed.size(), 1u);
}

TEST(Subscription, ACopyStartsUnconnected) {
    Store store;
    int heard = 0;
    Subscription s;
    s.Listen(store, store.changed, [&](int) { ++heard; });
    {
        Subscription copy = s;
        copy.Stop();
    }
    store.changed.Emit(0);
    EXPECT_EQ(heard, 1);
}

}  // namespace
