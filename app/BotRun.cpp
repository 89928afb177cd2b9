/*
 * Drives a bot game and judges it frame by frame. BeforeFrame asks the player for input; once the
 * engine has run the frame, AfterFrame reads the game's facts, checks them, notes sales, reads
 * back a fresh save and watches for the day to change. The log sink feeds this loop too: it raises
 * the flag that tells AfterFrame a save was written. A broken rule or the last wanted day ends the
 * run, and Finish then prints the totals and gives the exit status.
 */
#include "app/BotRun.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/BotScreen.h"
#include "app/TextOut.h"
#include "engine/core/Engine.h"
#include "engine/core/ContentLibrary.h"
#include "game/content/ItemData.h"
#include "game/flow/SaveSystem.h"
#include "game/shop/ShopManager.h"

namespace {
// A day the bot cannot finish in this much play has stopped making sense (a day takes two to
// four minutes of game time).
constexpr double kLongestDay = 900;
}  // namespace

BotRun::BotRun(uint64_t seed, long long days, BotStyle style, TextOut& out, TextOut& err)
    : player_(seed, style), daysWanted_(days), out_(out), err_(err) {}

// An older file of that name is emptied. After a failure sales_ still holds the unopened stream,
// and writes to it do nothing.
bool BotRun::RecordSalesTo(const std::string& file) {
    sales_ = std::make_unique<std::ofstream>(file, std::ios::trunc);
    if (!*sales_) return false;
    *sales_ << "day,kind,score,gem,price,materials\n";
    return true;
}

// The ledger gives no price per sale, so the price is the growth of moneyEarned since the last
// frame: 120 before and 165 now makes 45.
void BotRun::NoteSale(const GameFacts& before, const GameFacts& now) {
    const ShopManager* ledger = ShopManager::instance.get();
    if (!ledger) return;
    const int32_t earned = ledger->moneyEarned;
    const int32_t price = earned - earnedBefore_;
    // Moved on before the guards below, so a frame that writes no row still leaves the right base
    // for the next sale.
    earnedBefore_ = earned;
    // A row needs exactly one new sale within the same scene; a list that was reloaded, cleared or
    // grew by two cannot be matched to one price.
    if (!sales_ || now.scene != before.scene || now.sales.size() != before.sales.size() + 1 || !now.sales.back()) return;
    const ItemFact& sold = *now.sales.back();
    // What the materials of one such item cost at the shop's prices.
    int32_t materials = 0;
    // Amounts pair with materials by index, and a missing amount or price counts as 0. Amounts 2
    // and 1 at prices 10 and 25 give 45.
    if (const auto kind = ContentLibrary::Instance().Get<ItemData>(sold.kind))
        for (size_t i = 0; i < kind->materials.size(); ++i)
            materials += (i < kind->materialAmount.size() ? kind->materialAmount[i] : 0) *
                         ledger->PriceOf(kind->materials[i]).value_or(0);
    *sales_ << days_ + 1 << "," << sold.kind << "," << sold.score << "," << sold.gem << "," << price << ","
            << materials << "\n";
}

// The sink captures this object, so the run must stay alive and in place while the log uses it.
Log::Sink BotRun::LogSink() {
    return [this](const LogEntry& e) {
        // Matches the start of the message, so rewording it where saves are logged would silently
        // end the read-back checks.
        if (e.text.rfind("Game saved successfully to ", 0) == 0) saveWritten_ = true;
        if (e.level == LogLevel::Error) ++errorsLogged_;
        recentLog_.push_back(std::string(Log::LevelName(e.level)) + ": " + e.text);
        if (recentLog_.size() > 12) recentLog_.pop_front();
    };
}

void BotRun::BeforeFrame(Engine& engine, double now, std::vector<InputEvent>& events) {
    player_.EventsForFrame(engine, now, events);
}

BotRun::DayStart BotRun::StartOf(const GameFacts& f) {
    DayStart d;
    d.day = f.day;
    d.seasonOver = f.seasonOver;
    if (const ShopManager* ledger = ShopManager::instance.get()) {
        d.itemsMade = ledger->itemsMade;
        d.itemsSold = ledger->itemsSoldCount;
        d.raidsWon = ledger->raidsWon;
        d.raidsLost = ledger->raidsLost;
    }
    return d;
}

bool BotRun::AfterFrame(Engine& engine, double now) {
    if (failed_ || done_) return false;
    const GameFacts facts = GameFacts::Read(engine);
    if (std::string why = checker_.Check(facts); !why.empty()) {
        Fail(why, engine, facts);
        return false;
    }
    // In frames without a change in sales the base follows the ledger, which keeps other earnings
    // out of the next price.
    if (lastFacts_ && facts.sales.size() != lastFacts_->sales.size()) NoteSale(*lastFacts_, facts);
    else if (const ShopManager* ledger = ShopManager::instance.get()) earnedBefore_ = ledger->moneyEarned;
    lastFacts_ = facts;
    if (saveWritten_) {
        saveWritten_ = false;
        ++saveChecks_;
        std::ifstream file(SaveSystem::SavePath(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        if (std::string why = file ? CheckSaveReadsBack(text.str()) : "the save file just written cannot be opened";
            !why.empty()) {
            Fail(why, engine, facts);
            return false;
        }
    }
    if (facts.hasLedger && facts.scene != "MainMenu") {
        // The first frame with a ledger only sets the baseline. The main menu is left out, so
        // quitting there and continuing does not disturb the day's counts.
        if (!dayStart_) {
            dayStart_ = StartOf(facts);
            dayBegan_ = now;
        } else if (facts.seasonOver != dayStart_->seasonOver || facts.day != dayStart_->day) {
            // The evening paper ends a day; a new season starts one without ending any.
            const bool ended = (facts.seasonOver && !dayStart_->seasonOver) ||
                               (!facts.seasonOver && facts.day == dayStart_->day + 1);
            // Day 3 to day 4 ends a day, and so does the season turning over on its last day. When
            // that flag falls again with the day back at 1, only a season is counted.
            if (ended) EndOfDay(facts);
            else if (!facts.seasonOver && dayStart_->seasonOver) ++seasons_;
            dayStart_ = StartOf(facts);
            dayBegan_ = now;
            if (days_ >= daysWanted_) {
                done_ = true;
                return false;
            }
        }
    }
    // Until a first day is seen dayBegan_ is 0, so being stuck in the main menu also runs into
    // this limit.
    if (now - dayBegan_ > kLongestDay) {
        Fail("no day ended in " + std::to_string(static_cast<int>(kLongestDay)) + " s of play", engine, facts);
        return false;
    }
    return true;
}

// Needs dayStart_ still holding the old day's counters, so AfterFrame replaces it only afterwards.
void BotRun::EndOfDay(const GameFacts& facts) {
    ++days_;
    const DayStart now = StartOf(facts);
    const DayStart& was = *dayStart_;
    out_ << "day " << days_ << ": money " << facts.money << ", reputation " << std::lround(facts.reputation)
         << ", made " << now.itemsMade - was.itemsMade << ", sold " << now.itemsSold - was.itemsSold
         << ", raids won " << now.raidsWon - was.raidsWon << " lost " << now.raidsLost - was.raidsLost << "\n";
}

// days_ counts finished days, hence the + 1 for the one in progress.
void BotRun::Fail(const std::string& why, Engine& engine, const GameFacts& facts) {
    failed_ = true;
    err_ << "bot: a rule broke on day " << days_ + 1 << " (day " << facts.day << " of the season), frame "
         << engine.frames() << ", in " << facts.scene << ": " << why << "\n";
    err_ << "  the bot was " << player_.Doing() << "\n";
    err_ << "  on screen:";
    const BotScreen screen = BotScreen::Of(engine);
    for (const auto& e : screen.elements())
        if (e.interactable || !e.text.empty()) err_ << " [" << e.name << (e.text.empty() ? "" : ": " + e.text) << "]";
    err_ << "\n  the log's last lines:\n";
    for (const auto& line : recentLog_) err_ << "    " << line << "\n";
}

int BotRun::Finish(long long frames) {
    out_ << "bot: " << days_ << " days, " << checker_.checks() << " invariant checks, " << saveChecks_
         << " saves read back, " << frames << " frames, " << seasons_ << " seasons, "
         << (failed_ ? "stopped at a broken rule" : "no rule broken") << "\n";
    out_ << "bot did:";
    const char* sep = " ";
    for (const auto& [what, count] : player_.tally()) {
        out_ << sep << what << " " << count;
        sep = ", ";
    }
    out_ << "\n";
    out_.Flush();
    return status();
}
