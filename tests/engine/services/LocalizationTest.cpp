// Localization: fallback to the first language and then to the key, and a start-up that
// completes in a later frame.
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Routine.h"
#include "engine/services/LocalLocalization.h"
#include "engine/services/Services.h"

namespace {

// German comes first in the list and is therefore the fallback. Each table has a key the other
// lacks, and "count" holds a number to test a value that is not a text.
std::filesystem::path Tables() {
    auto dir = ScratchFolder("loc");
    WriteText(dir / "languages.json",
              R"({"languages": [{"code": "de", "name": "Deutsch"}, {"code": "en", "name": "English"}]})");
    WriteText(dir / "de.json", R"({"hello": "Hallo", "only.de": "Nur deutsch", "count": 3})");
    WriteText(dir / "en.json", R"({"hello": "Hello", "only.en": "Only English"})");
    return dir;
}

TEST(Localization, LooksUpWithFallbackToTheFirstLanguageThenTheKey) {
    EngineHarness game = NewGame();
    Services::ReplaceLocalization(std::make_unique<LocalLocalization>(Tables()));
    auto& loc = Services::Localization();
    loc.Initialize();
    game.Frame();
    ASSERT_TRUE(loc.initialized());
    ASSERT_EQ(loc.languages().size(), 2u);
    EXPECT_EQ(loc.languages()[0].name, "Deutsch");
    struct Case {
        const char* language;
        const char* key;
        const char* text;
        bool warns;
    };
    // Fallback goes one way only. With English selected, "only.de" gives the German text and a
    // warning. With German selected, "only.en" gives the key, because the English table is not
    // tried.
    const Case cases[] = {
        {"de", "hello", "Hallo", false},        {"en", "hello", "Hello", false},
        {"en", "only.de", "Nur deutsch", true}, {"en", "only.en", "Only English", false},
        {"de", "only.en", "only.en", true},     {"de", "nowhere", "nowhere", true},
        {"en", "nowhere", "nowhere", true},     {"de", "count", "count", true},  // not a text
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loc.Select(c.language));
        // Cleared after the selection and before the lookups, so the count below belongs to this
        // row alone.
        Log::Clear();
        EXPECT_EQ(loc.Get(c.key), c.text) << c.language << " " << c.key;
        // The second lookup must give the same text without a second warning. The "nowhere" rows
        // show that the key warns again after a change of language.
        EXPECT_EQ(loc.Get(c.key), c.text) << c.language << " " << c.key;
        EXPECT_EQ(Logged(std::string("'") + c.key + "'", LogLevel::Warning), c.warns ? 1 : 0)
            << c.language << " " << c.key;
    }
}

TEST(Localization, SelectingChangesTheRevisionAndRefusesUnknownLanguages) {
    EngineHarness game = NewGame();
    Services::ReplaceLocalization(std::make_unique<LocalLocalization>(Tables()));
    auto& loc = Services::Localization();
    loc.Initialize();
    game.Frame();
    // Compared with the value before the change, so the test does not depend on where the count
    // starts.
    const int r = loc.revision();
    EXPECT_TRUE(loc.Select("en"));
    EXPECT_EQ(loc.revision(), r + 1);
    EXPECT_EQ(loc.selectedIndex(), 1);
    Log::Clear();
    EXPECT_FALSE(loc.Select("fr"));
    // The list has two entries, so position 7 is refused like the unknown code before it. The
    // selection stays as it was, and each refusal logs one warning.
    loc.Select(7);
    EXPECT_EQ(loc.selectedIndex(), 1);
    EXPECT_EQ(Logged("Localization", LogLevel::Warning), 2);
}

// A routine that waits for the start-up, as a menu does.
class WaitsForTexts : public Component {
public:
    std::string text;
    // Stays at -1 until the wait is over, which no real frame number can be mistaken for.
    long long readyFrame = -1;
    // Asks for the start-up first and then begins to wait, so the routine is not left waiting for
    // something nobody requested.
    void OnFirstFrame() override {
        Services::Localization().Initialize();
        StartRoutine(Wait());
    }
    Routine Wait() {
        // The condition fetches the service anew at each check and holds no reference to it across
        // frames.
        co_await Until{[] { return Services::Localization().initialized(); }};
        readyFrame = Time::frameCount();
        text = Services::Localization().Get("hello");
    }
};

TEST(Localization, StartUpCompletesInALaterFrame) {
    EngineHarness game = NewGame();
    Services::ReplaceLocalization(std::make_unique<LocalLocalization>(Tables()));
    auto& loc = Services::Localization();
    SceneObject& o = game.engine().CreateObject("Menu");
    auto& w = o.AddComponent<WaitsForTexts>();
    game.Frame();  // asks in frame 1
    EXPECT_FALSE(loc.initialized());
    EXPECT_EQ(loc.Get("hello"), "hello");  // too early: the key, with a warning
    game.Frame();
    EXPECT_TRUE(loc.initialized());
    // The routine goes on in the same frame in which the start-up completes, so the text is
    // already set when frame 2 ends.
    EXPECT_EQ(w.readyFrame, 2);
    EXPECT_EQ(w.text, "Hallo");
}

TEST(Localization, DamagedFilesWarnAndFallBack) {
    struct Case {
        const char* languages;
        const char* en;
        const char* expectHello;  // in English
        int languageCount;
    };
    // A broken English table keeps both languages and falls back to the German "Hallo". The other
    // rows end with no language at all: a code that is a path is refused, a list is empty, and a
    // list is not JSON. There the key itself comes back.
    const Case cases[] = {
        {R"({"languages": [{"code": "de"}, {"code": "en"}]})", "{broken", "Hallo", 2},
        {R"({"languages": [{"code": "../../etc/passwd"}]})", "{}", "hello", 0},
        {R"({"languages": []})", "{}", "hello", 0},
        {"not json", "{}", "hello", 0},
    };
    for (const Case& c : cases) {
        EngineHarness game = NewGame();
        auto dir = ScratchFolder("bad-loc");
        WriteText(dir / "languages.json", c.languages);
        WriteText(dir / "de.json", R"({"hello": "Hallo"})");
        WriteText(dir / "en.json", c.en);
        Services::ReplaceLocalization(std::make_unique<LocalLocalization>(dir));
        auto& loc = Services::Localization();
        Log::Clear();
        loc.Initialize();
        game.Frame();
        // Start-up has to finish even with damaged files, or a routine waiting for it would never
        // go on.
        EXPECT_TRUE(loc.initialized()) << c.languages;
        EXPECT_EQ(static_cast<int>(loc.languages().size()), c.languageCount) << c.languages;
        EXPECT_GE(Logged(dir.string(), LogLevel::Warning), 1) << c.languages;
        // The result is ignored because three of the rows have no language to select. The lookup
        // after it must still work.
        loc.Select("en");
        EXPECT_EQ(loc.Get("hello"), c.expectHello) << c.languages;
    }
}

TEST(Localization, ShippedTablesCoverTheFirstLanguage) {
    EngineHarness game = NewGame();
    // No replacement here: the default service reads the shipped tables.
    auto& loc = Services::Localization();
    loc.Initialize();
    game.Frame();
    ASSERT_GE(loc.languages().size(), 2u);
    Log::Clear();
    // Every key of every table is in the first language too, so nothing falls through to a key.
    for (const auto& lang : loc.languages()) {
        json table;
        ASSERT_EQ(ReadJsonFile(std::filesystem::path(ContentLibrary::Instance().root()) / "localization" / (lang.code + ".json"), table), "");
        for (auto it = table.begin(); it != table.end(); ++it) {
            loc.Select(0);
            // A text equal to its own key would fail here too, as it cannot be told from a missing
            // one.
            EXPECT_NE(loc.Get(it.key()), it.key()) << lang.code << " " << it.key();
        }
    }
    EXPECT_EQ(Logged("Localization", LogLevel::Warning), 0);
}

}  // namespace

namespace {
// A new player starts at the list's "start" position; a position off the list warns and
// starts at the first language.
TEST(Localization, ANewPlayerStartsAtTheListsStartPosition) {
    // Each pair holds the text put in after the language list and the position expected. A missing
    // start gives 0 and a valid 1 is taken, while 7 is off the list and "en" is not a number, so
    // both give 0.
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {R"(, "start": 1)", 1}, {R"(, "start": 7)", 0}, {R"(, "start": "en")", 0}};
    for (const auto& [start, want] : cases) {
        EngineHarness game = NewGame();
        auto dir = Tables();
        // Overwrites the list written by Tables() but keeps its two language files.
        WriteText(
            dir / "languages.json",
            std::string(R"({"languages": [{"code": "de", "name": "Deutsch"}, {"code": "en", "name": "English"}])") +
                start + "}");
        Services::ReplaceLocalization(std::make_unique<LocalLocalization>(dir));
        Services::Localization().Initialize();
        game.Frame();
        EXPECT_EQ(Services::Localization().selectedIndex(), want) << start;
    }
}

TEST(Localization, TheShippedListStartsANewPlayerInEnglish) {
    EngineHarness game = NewGame();
    Services::Localization().Initialize();
    game.Frame();
    ASSERT_TRUE(Services::Localization().initialized());
    // German stays first as the fallback while English is selected, so reordering the list to
    // change the starting language would change the fallback as well.
    EXPECT_EQ(Services::Localization().languages()[0].code, "de");
    EXPECT_EQ(Services::Localization().languages()[Services::Localization().selectedIndex()].code, "en");
}
}  // namespace
