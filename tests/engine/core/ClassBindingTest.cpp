/*
 * Binds a small class with two bases to a ClassInfo and then works on a live object through that
 * record alone, by field and method name. A Bind function fills the record through a ClassBinder,
 * and the tests look up entries to set, read back or call them with JSON values. The second base
 * does not start the object, so each entry must shift the object's address to the right part
 * before touching it. The tests also hold who is told of a change: the class that bound the field,
 * and only when the value was accepted.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ClassRegistry.h"
#include "engine/core/FieldContext.h"

namespace {
// A base bound on its own, lying after another base in the class that takes it over, so its
// fields and operations must be found past the first base's bytes.
struct Padding {
    // Known values at the start of a Dial: a write that missed the shift to Gauge could land here,
    // and the tests check that they are unchanged.
    double before[3] = {1, 2, 3};
    virtual ~Padding() = default;
};
struct Gauge {
    int level = 1;
    std::string unit = "cm";
    int changes = 0;
    int bumps = 0;
    virtual ~Gauge() = default;
    void Bump() { ++bumps; }
    void Raise(int by) { level += by; }
    void Changed() { ++changes; }
    virtual void Reset() { level = 0; }
    static void Bind(ClassBinder<Gauge> b) {
        b.Field("level", &Gauge::level);
        b.Field("unit", &Gauge::unit);
        // Bound as State and not as Field, so setting it by name stores the value without calling
        // Changed.
        b.State("changes", &Gauge::changes);
        b.Method("Bump", &Gauge::Bump);
        b.Method("Raise", &Gauge::Raise);
        b.Method("Reset", &Gauge::Reset);
        b.OnChange(&Gauge::Changed);
    }
};
struct Dial : Padding, Gauge {
    float angle = 0.5f;
    int turned = 0;
    static int made;
    void Turned() { ++turned; }
    void Reset() override { level = -1; }
    void Turn(float by) { angle += by; }
    static void Bind(ClassBinder<Dial> b) {
        // Brings in what Gauge bound, with Gauge's own notice still attached to it. Fields bound
        // below belong to Dial and call Turned instead, even where the member lies in Gauge.
        b.Inherit<Gauge>();
        // In C++ the type of &Dial::Bump is a pointer to a member of Gauge, because Bump is
        // declared there, so the binder has to accept a base's member under Dial.
        b.Method("BumpAgain", &Dial::Bump);  // a base's operation named through the class
        b.Method("RaiseAgain", &Dial::Raise);
        b.Method("Turn", &Dial::Turn);
        b.Field("angle", &Dial::angle);
        b.Field("levelAgain", &Dial::level);  // a base's member named through the class
        b.ClassWide("made", &Dial::made);
        b.OnChange(&Dial::Turned);
    }
};
int Dial::made = 4;

ClassInfo BoundDial() {
    ClassInfo info;
    ClassBinder<Dial> b(info);
    Dial::Bind(b);
    b.Finish();
    return info;
}

TEST(ClassBinding, FieldsOfABaseAfterAnotherBaseAreReadAndWrittenInPlace) {
    const ClassInfo info = BoundDial();
    Dial d;
    // If both parts shared one address, a binding that forgot the shift would pass every check
    // below.
    ASSERT_NE(static_cast<void*>(static_cast<Gauge*>(&d)), static_cast<void*>(&d));  // the case under test
    const struct {
        const char* field;
        json value;
    } cases[] = {{"level", 7}, {"unit", "mm"}, {"angle", 0.25}, {"levelAgain", 9}};
    // Order matters: level and levelAgain name the same int, so 7 is stored first and 9 replaces
    // it, which is the value checked after the loop.
    for (const auto& c : cases) {
        const FieldInfo* f = info.FindField(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        // The names are seen from the JSON side: read takes a value into the object and returns an
        // error text, empty on success, while write gives the object's value back as JSON.
        EXPECT_EQ(f->read(&d, c.value, FieldContext{}), "") << c.field;
        EXPECT_EQ(f->write(&d), c.value) << c.field;
    }
    EXPECT_EQ(d.level, 9);
    EXPECT_EQ(d.unit, "mm");
    EXPECT_FLOAT_EQ(d.angle, 0.25f);
    EXPECT_EQ(d.before[0], 1);  // the first base is untouched
    EXPECT_EQ(d.before[2], 3);
    const json dump = info.Dump(&d);
    EXPECT_EQ(dump["made"], 4);
    EXPECT_EQ(dump["changes"], d.changes);
    EXPECT_EQ(info.FindField("made")->read(&d, 5, FieldContext{}), "a class-wide value is not set by scenes");
    EXPECT_EQ(Dial::made, 4);
    EXPECT_NE(info.FindField("level")->read(&d, "high", FieldContext{}), "");
}

TEST(ClassBinding, EachSettingTellsItsOwnClassOnceItIsSet) {
    const ClassInfo info = BoundDial();
    Dial d;
    ASSERT_EQ(info.FindField("level")->read(&d, 3, FieldContext{}), "");
    EXPECT_EQ(d.changes, 1);  // the base's own notice, on the base
    EXPECT_EQ(d.turned, 0);
    ASSERT_EQ(info.FindField("angle")->read(&d, 1.0, FieldContext{}), "");
    ASSERT_EQ(info.FindField("levelAgain")->read(&d, 4, FieldContext{}), "");
    // One notice came from angle and one from levelAgain. The latter changes Gauge's level but was
    // bound by Dial, so changes stays at 1.
    EXPECT_EQ(d.turned, 2);
    EXPECT_EQ(d.changes, 1);
    EXPECT_NE(info.FindField("angle")->read(&d, "wide", FieldContext{}), "");
    EXPECT_EQ(d.turned, 2);  // a refused value tells no one
    ASSERT_EQ(info.FindField("changes")->read(&d, 8, FieldContext{}), "");  // state: set by code, no notice
    EXPECT_EQ(d.changes, 8);
    EXPECT_EQ(d.turned, 2);
}

TEST(ClassBinding, OperationsOfABaseRunOnTheBase) {
    const ClassInfo info = BoundDial();
    Dial d;
    const MethodInfo* bump = info.FindMethod("Bump");
    const MethodInfo* raise = info.FindMethod("Raise");
    ASSERT_NE(bump, nullptr);
    ASSERT_NE(raise, nullptr);
    EXPECT_EQ(bump->check(json(), FieldContext{}), "");
    EXPECT_EQ(bump->check(3, FieldContext{}), "this operation takes no argument");
    EXPECT_EQ(raise->check(3, FieldContext{}), "");
    EXPECT_NE(raise->check("up", FieldContext{}), "");
    bump->invoke(&d, json());
    raise->invoke(&d, 5);
    raise->invoke(&d, "up");  // refused at load time; a call that slips through does nothing
    EXPECT_EQ(d.bumps, 1);
    // Level starts at 1 and the accepted Raise adds 5; the call with text adds nothing.
    EXPECT_EQ(d.level, 6);
    EXPECT_EQ(d.before[1], 2);
}
TEST(ClassBinding, OperationsNamedThroughTheClassRunOnTheirPartAndVirtualOnesReachTheOverride) {
    const ClassInfo info = BoundDial();
    Dial d;
    const struct {
        const char* method;
        json arg;
    } calls[] = {{"BumpAgain", json()}, {"RaiseAgain", 4}, {"Turn", 0.25}, {"Bump", json()}};
    for (const auto& c : calls) {
        const MethodInfo* m = info.FindMethod(c.method);
        ASSERT_NE(m, nullptr) << c.method;
        EXPECT_EQ(m->check(c.arg, FieldContext{}), "") << c.method;
        m->invoke(&d, c.arg);
    }
    // BumpAgain and Bump both reach the same counter. Likewise level goes from 1 to 5 by
    // RaiseAgain with 4, and angle from 0.5 to 0.75.
    EXPECT_EQ(d.bumps, 2);
    EXPECT_EQ(d.level, 5);
    EXPECT_FLOAT_EQ(d.angle, 0.75f);
    EXPECT_EQ(d.before[0], 1);  // the first base is untouched
    const MethodInfo* reset = info.FindMethod("Reset");
    ASSERT_NE(reset, nullptr);
    // The entry was bound as Gauge's Reset, but calling a virtual function through a member
    // pointer picks the override, so a Dial ends at -1 and the plain Gauge below at 0.
    reset->invoke(&d, json());
    EXPECT_EQ(d.level, -1);  // the class's own override
    Gauge g;
    ClassInfo gaugeInfo;
    ClassBinder<Gauge> gb(gaugeInfo);
    Gauge::Bind(gb);
    g.level = 3;
    gaugeInfo.FindMethod("Reset")->invoke(&g, json());
    EXPECT_EQ(g.level, 0);
}
}  // namespace
