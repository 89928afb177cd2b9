// Random damage to a valid input script: each damaged script parses or is refused with a message
// naming its file and line, and never crashes or hangs. The corpus is fixed (a seeded generator).
#include <gtest/gtest.h>

#include <random>

#include "app/InputScript.h"
#include "tests/engine/harness/Mutate.h"

namespace {
TEST(InputScriptFuzz, DamagedScriptsParseOrNameTheirFile) {
    std::mt19937 rng{20261223};
    const std::string valid =
        "# strikes\n0.5 press Space\n1 tap 960 540\n1.5 tap-text Craft a Sword?\n2 drag \"Counter Item\" Customer\n2.5 "
        "touch-move 1 10 10\n";
    for (int i = 0; i < 1500; ++i) {
        auto r = ParseInputScript(Mutate(valid, rng), "fuzz.txt");
        if (!r.error.empty()) {
            EXPECT_EQ(r.error.rfind("fuzz.txt:", 0), 0u) << r.error;
        }
    }
}
}  // namespace
