/*
 * Checks that KeyFromName and KeyName turn the names of keys into keys and back. One test takes a
 * table of names, with aliases and mixed case, and compares the key found and the one name shown
 * for it. The other walks the range of Key values and requires names that are unique and lead back
 * to their key.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Input.h"

// Key names are what input scripts write (`key down Enter`) and what the page's log says.
TEST(KeyNamesTest, EachKeyHasItsNameAndScriptsTheirAliases) {
    struct Case {
        const char* name;
        Key key;
        const char* shown;  // KeyName of the key
    } cases[] = {
        {"A", Key::A, "A"},           {"z", Key::Z, "Z"},
        {"0", Key::Alpha0, "0"},      {"9", Key::Alpha9, "9"},
        {"space", Key::Space, "Space"}, {"Escape", Key::Escape, "Escape"},
        {"Return", Key::Return, "Return"}, {"ENTER", Key::Return, "Return"},
        {"Backspace", Key::Backspace, "Backspace"}, {"Delete", Key::Delete, "Delete"},
        {"left", Key::LeftArrow, "LeftArrow"}, {"RightArrow", Key::RightArrow, "RightArrow"},
        {"Up", Key::UpArrow, "UpArrow"}, {"down", Key::DownArrow, "DownArrow"},
        {"LeftShift", Key::LeftShift, "LeftShift"}, {"rightalt", Key::RightAlt, "RightAlt"},
        {"F1", Key::F1, "F1"},        {"f12", Key::F12, "F12"},
        {"Minus", Key::Minus, "Minus"}, {"Comma", Key::Comma, "Comma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(KeyFromName(c.name).has_value());
        EXPECT_EQ(*KeyFromName(c.name), c.key);
        EXPECT_EQ(KeyName(c.key), c.shown);
    }
    // Lookup takes whole names only: near misses and joined names are refused. "None" is refused
    // as well, although KeyName gives it for Key::None.
    for (const char* unknown : {"", "None", "Enterr", "F13", "Left Arrow", "Return|Enter"})
        EXPECT_FALSE(KeyFromName(unknown).has_value()) << unknown;
    EXPECT_EQ(KeyName(Key::None), "None");
}

TEST(KeyNamesTest, EveryKeyHasANameOfItsOwnThatLeadsBackToIt) {
    std::set<std::string> seen;
    // The walk relies on the keys being numbered without gaps from A to Comma. The check after the
    // loop fails if a named key is added right after Comma, so the bound must move with it.
    for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::Comma); ++k) {
        const Key key = static_cast<Key>(k);
        const std::string name(KeyName(key));
        EXPECT_NE(name, "None") << k;
        EXPECT_TRUE(seen.insert(name).second) << name << " twice";
        ASSERT_TRUE(KeyFromName(name).has_value()) << name;
        EXPECT_EQ(*KeyFromName(name), key) << name;
    }
    EXPECT_EQ(KeyName(static_cast<Key>(static_cast<int>(Key::Comma) + 1)), "None");
}
