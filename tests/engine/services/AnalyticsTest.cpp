// Analytics: what reaches the events file with collection on, off and after a deletion request.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "ServicesTestSupport.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/Services.h"

namespace {

// Parses each line by itself, as every event is a JSON document of its own. A file that does not
// exist has to read as no lines, which the steps after a deletion rely on. A damaged line fails
// the test but still counts as a line.
std::vector<json> Lines(const std::filesystem::path& file) {
    std::vector<json> out;
    std::istringstream in(ReadText(file));
    for (std::string line; std::getline(in, line);) {
        json j;
        EXPECT_EQ(ParseJson(line, file.string(), j), "");
        out.push_back(j);
    }
    return out;
}

// Needs a "name" in each line, since indexing a const JSON object does not add a missing key.
std::vector<std::string> Names(const std::vector<json>& lines) {
    std::vector<std::string> n;
    for (const auto& l : lines) n.push_back(l["name"]);
    return n;
}

// Puts a new service in place so that no events or state carry over from an earlier one. The
// reference belongs to Services and ends with the next replacement or reset.
AnalyticsService& Fresh(bool fail = false) {
    ServiceSettings::Analytics s;
    s.failInitialization = fail;
    Services::ReplaceAnalytics(std::make_unique<LocalAnalytics>(s));
    return Services::Analytics();
}

TEST(Analytics, StartsInALaterFrameOrFailsWhenTheSettingSaysSo) {
    for (bool fail : {false, true}) {
        EngineHarness game = NewGame();
        auto& a = Fresh(fail);
        a.Initialize("testing");
        // Holds for the failing setting too: the failure shows only after a frame.
        EXPECT_EQ(a.state(), AnalyticsService::State::Initializing);
        game.Frame();
        EXPECT_EQ(a.state(), fail ? AnalyticsService::State::Failed : AnalyticsService::State::Ready);
        EXPECT_EQ(a.error().empty(), !fail);
        EXPECT_STREQ(AnalyticsService::StateName(a.state()), fail ? "Failed" : "Ready");
        // Asked for in both runs. After a failed start-up the event is still listed by events(),
        // but no file may appear.
        a.StartDataCollection();
        a.CustomEvent("x");
        a.Flush();
        EXPECT_EQ(std::filesystem::exists(LocalAnalytics::EventsFile()), !fail);
        EXPECT_EQ(a.events().size(), 1u);  // events always reach the service
    }
}

TEST(Analytics, WritesOnlyWhileCollecting) {
    EngineHarness game = NewGame();
    auto& a = Fresh();
    a.Initialize("testing");
    game.Frame();
    const auto file = LocalAnalytics::EventsFile();
    EXPECT_EQ(file, std::filesystem::path(game.dataDir()) / "analytics" / "events.jsonl");

    struct Step {
        const char* what;                 // "on", "off", "delete", or an event name
        std::vector<std::string> inFile;  // after the step (and a flush)
    };
    // Events sent while collection is off are lost for good: "before", "quiet" and "after" do not
    // turn up once it is on again. A deletion empties the file and also turns collection off, so
    // "again" needs a new "on" first.
    const Step steps[] = {
        {"before", {}},
        {"on", {}},
        {"sale", {"sale"}},
        {"raid", {"sale", "raid"}},
        {"off", {"sale", "raid"}},
        {"quiet", {"sale", "raid"}},
        {"on", {"sale", "raid"}},
        {"day", {"sale", "raid", "day"}},
        {"delete", {}},
        {"after", {}},
        {"on", {}},
        {"again", {"again"}},
    };
    for (const Step& s : steps) {
        const std::string w = s.what;
        if (w == "on") a.StartDataCollection();
        else if (w == "off") a.StopDataCollection();
        else if (w == "delete") a.RequestDataDeletion();
        else a.CustomEvent(w, {{"n", 1}});
        // Without this, an event could still be waiting in memory when the file is compared.
        a.Flush();
        EXPECT_EQ(Names(Lines(file)), s.inFile) << "after " << w;
        if (w == "delete") {
            EXPECT_FALSE(a.collecting());
            EXPECT_FALSE(std::filesystem::exists(file));
        }
    }
    // The seven steps that are event names, counting those sent while collection was off and those
    // from before the deletion.
    EXPECT_EQ(a.events().size(), 7u);
}

TEST(Analytics, EachLineHoldsTimeEnvironmentNameAndParametersInOrder) {
    EngineHarness game = NewGame();
    auto& a = Fresh();
    a.Initialize("staging");
    a.StartDataCollection();
    a.CustomEvent("early", {{"z", 1}});  // before the start-up finished: written once it has
    game.Frame();
    // Keys out of alphabetical order show that the given order is kept. The values include a
    // negative number and the largest 32-bit int.
    a.CustomEvent("sale", {{"price", 40}, {"quality", -3}, {"amount", 2147483647}});
    a.Flush();
    const auto lines = Lines(LocalAnalytics::EventsFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "early");
    // The order of the parameters is checked in the raw text, where it cannot be changed by
    // parsing.
    const std::string raw = ReadText(LocalAnalytics::EventsFile());
    EXPECT_NE(raw.find(R"("parameters":{"price":40,"quality":-3,"amount":2147483647})"), std::string::npos) << raw;
    EXPECT_EQ(lines[1]["environment"], "staging");
    EXPECT_TRUE(
        std::regex_match(lines[1]["time"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    EXPECT_EQ(a.events()[1].Text(), "sale(price=40, quality=-3, amount=2147483647)");
    EXPECT_EQ((AnalyticsEvent{"start", {}}.Text()), "start()");
}

TEST(Analytics, ALineIsWrittenWholeWithTextMendedAndAParameterGivenTwiceInItsFirstPlace) {
    EngineHarness game = NewGame();
    auto& a = Fresh();
    a.Initialize("stag\"ing");
    game.Frame();
    a.StartDataCollection();
    // The byte ff is not valid UTF-8 and is expected back as the replacement character, ef bf bd.
    // The parameter "b" comes twice: it keeps its first place but takes the last value, 3.
    a.CustomEvent("say \\ \"hi\"\xff", {{"b", 1}, {"\xc3\xa9t\xc3\xa9", 2}, {"b", 3}});
    a.Flush();
    const std::string raw = ReadText(LocalAnalytics::EventsFile());
    // The time differs from run to run, so the exact comparison starts at the quote that closes
    // it.
    const size_t after = raw.find("\",\"environment\"");
    ASSERT_NE(after, std::string::npos) << raw;
    EXPECT_EQ(raw.rfind("{\"time\":\"", 0), 0u) << raw;
    EXPECT_EQ(raw.substr(after),
              "\",\"environment\":\"stag\\\"ing\",\"name\":\"say \\\\ \\\"hi\\\"\xef\xbf\xbd\","
              "\"parameters\":{\"b\":3,\"\xc3\xa9t\xc3\xa9\":2}}\n");
}

TEST(Analytics, ManyEventsAreWrittenWithoutAnExplicitFlush) {
    EngineHarness game = NewGame();
    auto& a = Fresh();
    a.Initialize("testing");
    game.Frame();
    a.StartDataCollection();
    for (int i = 0; i < 100; ++i) a.CustomEvent("tick", {{"i", i}});
    // At most four of the 100 events may still be waiting to be written.
    EXPECT_GE(Lines(LocalAnalytics::EventsFile()).size(), 96u);
    // Destroys the service, so the reference a must not be used after this line.
    Services::Reset();  // the service flushes on its way out
    EXPECT_EQ(Lines(std::filesystem::path(game.dataDir()) / "analytics" / "events.jsonl").size(), 100u);
}

}  // namespace
