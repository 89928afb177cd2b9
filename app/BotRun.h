#pragma once
// `smithy --headless --bot SEED --days N`: the bot plays whole days through the real scenes
// while every frame is checked. One line a day, a summary at the end; the first broken rule
// stops the run with a message saying what broke, where and what the bot was doing.
#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BotPlayer.h"
#include "app/GameFacts.h"
#include "app/InvariantChecker.h"
#include "engine/core/Log.h"

class Engine;
class TextOut;

class BotRun {
public:
    BotRun(uint64_t seed, long long days, BotStyle style, TextOut& out, TextOut& err);
    // Writes a line per sale to `file` (day,kind,score,gem,price,materials): what bench/economy reads.
    // False when the file cannot be written.
    bool RecordSalesTo(const std::string& file);

    // Where the game's log goes during a bot run: kept for a failure's report, not printed.
    Log::Sink LogSink();
    void BeforeFrame(Engine& engine, double now, std::vector<InputEvent>& events);
    // False once the run is over: the days are played, or a rule broke (then status() is 1).
    bool AfterFrame(Engine& engine, double now);
    // The summary; the exit status.
    int Finish(long long frames);
    int status() const { return failed_ ? 1 : 0; }

private:
    struct DayStart {
        int32_t day = 0, itemsMade = 0, itemsSold = 0, raidsWon = 0, raidsLost = 0;
        bool seasonOver = false;
    };
    static DayStart StartOf(const GameFacts& f);
    void Fail(const std::string& why, Engine& engine, const GameFacts& facts);
    void EndOfDay(const GameFacts& facts);
    void NoteSale(const GameFacts& before, const GameFacts& now);

    BotPlayer player_;
    InvariantChecker checker_;
    long long daysWanted_;
    TextOut& out_;
    TextOut& err_;
    std::deque<std::string> recentLog_;
    std::unique_ptr<std::ofstream> sales_;
    std::optional<GameFacts> lastFacts_;
    int32_t earnedBefore_ = 0;
    bool saveWritten_ = false;
    std::optional<DayStart> dayStart_;
    double dayBegan_ = 0;
    long long days_ = 0, seasons_ = 0, saveChecks_ = 0, errorsLogged_ = 0;
    bool failed_ = false, done_ = false;
};
