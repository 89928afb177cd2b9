/*
 * Gives ParseInputScript whole scripts as text and checks the events or the error it hands back.
 * One good script covers the event types, a table of bad ones pins down how each message begins,
 * and a loop of pseudo-random text checks that a refusal still starts with the file name. The
 * second argument is that name.
 */
#include <gtest/gtest.h>

#include "app/InputScript.h"

namespace {
using T = ScriptEvent::Type;

TEST(InputScript, EveryEventParses) {
    auto r = ParseInputScript(R"(# a comment
0 key-down Space
0.1 key-up space
0.2 press Escape
0.3 mouse-down 10 20
0.3 mouse-up 10.5 20
0.4 touch-down 2 100 200
0.5 touch-move 2 110 210
0.6 touch-up 2 110 210
0.7 tap 960 540
0.8 tap-object "Counter Item"
0.9 tap-text Craft a Sword?
1.0 drag Item Customer   # trailing comment
1.1 tap-text "Quoted Text"
)",
                              "s.txt");
    ASSERT_EQ(r.error, "");
    const std::vector<T> types = {T::KeyDown,   T::KeyUp,     T::Press,   T::MouseDown, T::MouseUp,
                                  T::TouchDown, T::TouchMove, T::TouchUp, T::Tap,       T::TapObject,
                                  T::TapText,   T::Drag,      T::TapText};
    ASSERT_EQ(r.events.size(), types.size());
    for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(r.events[i].type, types[i]) << i;
    // Key names are read without regard to case: the script wrote "space" here.
    EXPECT_EQ(r.events[1].key, Key::Space);
    EXPECT_EQ(r.events[5].id, 2);
    EXPECT_EQ(r.events[5].position, (Vec2{100, 200}));
    EXPECT_EQ(r.events[9].name, "Counter Item");
    // Without quotes, tap-text takes the rest of the line with its spaces, while drag splits its
    // names at a space.
    EXPECT_EQ(r.events[10].name, "Craft a Sword?");
    EXPECT_EQ(r.events[11].name, "Item");
    EXPECT_EQ(r.events[11].to, "Customer");
    EXPECT_EQ(r.events[12].name, "Quoted Text");
    EXPECT_EQ(r.events[12].line, 14);
}

TEST(InputScript, BadLinesNameTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"0 jump", "s.txt:1: unknown event 'jump'"},
        {"0 press Spacebar", "s.txt:1: unknown key 'Spacebar'"},
        {"0 press", "s.txt:1: press needs one key name"},
        {"0 tap 10", "s.txt:1: tap needs X Y"},
        {"0 tap x y", "s.txt:1: tap: X and Y must be numbers"},
        {"1 press A\n0.5 press B", "s.txt:2: the time 0.5 comes before the line above"},
        {"soon press A", "s.txt:1: the time 'soon'"},
        {"-1 press A", "s.txt:1: the time '-1'"},
        {"0 touch-down -1 1 1", "s.txt:1: touch-down: the touch id"},
        {"0 tap-object \"Open", "s.txt:1: a quoted name is not closed"},
        {"0 tap-text", "s.txt:1: tap-text needs the text"},
        {"0 drag A", "s.txt:1: drag needs FROM_NAME TO_NAME"},
        {"\n\n0 nan press", "s.txt:3:"},
    };
    for (const auto& [text, want] : cases) {
        auto r = ParseInputScript(text, "s.txt");
        // With 0 as its start, rfind can match at the very beginning or not at all, so a wanted
        // text may stop before the message does.
        EXPECT_EQ(r.error.rfind(want, 0), 0u) << text << " -> " << r.error;
        // An error leaves no events, not even those of good lines before it, such as "1 press A"
        // in the case with times out of order.
        EXPECT_TRUE(r.events.empty());
    }
}

TEST(InputScript, RandomBytesNeverCrashTheReader) {
    uint32_t x = 99;
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        const int n = static_cast<int>(x % 200);
        for (int k = 0; k < n; ++k) {
            x = x * 1664525u + 1013904223u;
            const char pool[] = "0123456789. -\n\t\"#abcdefghijklmnopqrstuvwxyzSpacetap-objectdragpress\xff";
            // The low bits of such a generator repeat quickly, so the index comes from the high
            // ones. The 1 taken off keeps the closing null of the array out of the script.
            s += pool[(x >> 16) % (sizeof pool - 1)];
        }
        // Steps the generator once more even when the length was 0; without it x would stay the
        // same and each later script would be empty too.
        x = x * 1664525u + 1013904223u;
        auto r = ParseInputScript(s, "r.txt");
        if (!r.error.empty()) {
            EXPECT_EQ(r.error.rfind("r.txt:", 0), 0u) << r.error;
        }
    }
}
}  // namespace
