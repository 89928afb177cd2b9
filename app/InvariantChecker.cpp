/*
 * Judges a played game frame by frame. Check first tests the new facts on their own, then compares
 * them with those of the frame before, and keeps them for the next call. Items are followed by
 * identity, so a move shows up as an identity that is gone from the inventory or new in it. The
 * running count craftsOwed_ links frames: a confirmed craft raises it and a new item uses it up.
 * CheckSaveReadsBack is separate and keeps no state.
 */
#include "app/InvariantChecker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "game/flow/SaveSystem.h"

namespace {
bool IsGameScene(const std::string& scene) { return !scene.empty() && scene != "MainMenu"; }
bool IsCraftScene(const std::string& scene) {
    return scene == "ForgingScene" || scene == "ZoneForgingScene" || scene == "SharpeningV2";
}
// Cuts the six decimals of to_string down for messages: 0.500000 becomes 0.5 and 1.000000 becomes
// 1.
std::string Number(double v) {
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

// Moves are compared only when the state itself holds. The new facts replace the old ones even
// after a broken rule, so a single bad move is not reported again on the next frame.
std::string InvariantChecker::Check(const GameFacts& now) {
    ++checks_;
    std::string why = CheckState(now);
    if (why.empty() && previous_) why = CheckMoves(*previous_, now);
    // On the main menu a game is read from its file or begun anew: its items are new objects.
    if (!IsGameScene(now.scene) || (previous_ && !IsGameScene(previous_->scene))) {
        craftsOwed_ = IsCraftScene(now.scene) ? 1 : 0;
        // Nothing is kept while on the menu, so the first frame of a game has no earlier state to
        // be compared with and its items are accepted as they are.
        previous_.reset();
        if (IsGameScene(now.scene)) previous_ = now;
        return why;
    }
    previous_ = now;
    return why;
}

// Needs no history. It returns at the first broken rule, so the order of the tests decides which
// one is reported.
std::string InvariantChecker::CheckState(const GameFacts& now) const {
    const bool pausedOrRaid = now.paused || now.leaving || now.scene == "RobberyScene";
    if (now.timeScale != 1 && !pausedOrRaid)
        return "the time scale is " + Number(now.timeScale) + " in " + now.scene +
               " with no pause menu showing (it should be 1)";
    // Money, reputation, sales count and materials mean something only with a ledger; the gem and
    // item rules below run either way.
    if (now.hasLedger) {
        if (now.money < 0 || now.money > std::numeric_limits<int32_t>::max())
            return "the money is " + std::to_string(now.money) + ", outside 0 to 2147483647";
        // The finite test is needed because NaN compares false with both ends of the band and
        // would pass.
        if (!std::isfinite(now.reputation) || now.reputation < now.minReputation ||
            now.reputation > now.maxReputation)
            return "the reputation is " + Number(now.reputation) + ", outside its band " + Number(now.minReputation) +
                   " to " + Number(now.maxReputation);
        // After the day's last customer the position stays on it while the paper is fetched.
        const int32_t sales = static_cast<int32_t>(now.sales.size());
        // With a queue of 5, the fifth sale makes 5 entries while customersServed stays at 4. That
        // gap of one is allowed only when leaving or outside the shop scenes; in the shop it is an
        // error.
        const bool dayDone = now.queueLength > 0 && sales == now.queueLength &&
                             now.customersServed == now.queueLength - 1 &&
                             (now.leaving || (now.scene != "ShopScene" && now.scene != "TestScene" && now.scene != "Testscene"));
        if (sales != now.customersServed && !dayDone)
            return "the sales record holds " + std::to_string(now.sales.size()) + " entries but " +
                   std::to_string(now.customersServed) + " customers were served";
        // A queue length of 0 sets no upper limit here.
        if (now.customersServed < 0 || (now.queueLength > 0 && now.customersServed > now.queueLength))
            return "the customer at the counter is number " + std::to_string(now.customersServed) + " of a queue of " +
                   std::to_string(now.queueLength);
        for (const auto& [name, count] : now.materials)
            if (count < 0) return "the stock of " + name + " is " + std::to_string(count);
    }
    for (const auto& [name, count] : now.gems)
        if (count < 0) return "the count of " + name + " gems is " + std::to_string(count);
    // Holds the identities in the inventory. Two items of the same kind and score are fine as long
    // as they are separate objects. The sales and counter tests below rely on this set being
    // complete.
    std::set<const void*> seen;
    for (const ItemFact& item : now.inventory)
        if (!seen.insert(item.identity).second)
            return "the inventory holds one " + item.Describe() + " twice (the same item in two slots)";
    for (const auto& sale : now.sales)
        if (sale && seen.count(sale->identity))
            return "the sold " + sale->Describe() + " is still in the inventory (the same item, not a copy)";
    if (now.counter && !seen.count(now.counter->identity))
        return "the counter shows a " + now.counter->Describe() + " that is not in the inventory";
    return {};
}

// Accounts for each item that left or arrived between two frames: one that left needs a new sale,
// and one that arrived needs a craft still owed.
std::string InvariantChecker::CheckMoves(const GameFacts& before, const GameFacts& now) {
    // Added before the newcomers are checked, so an item may arrive on the very frame its craft is
    // counted. A drop in itemsMade is ignored.
    if (now.itemsMade > before.itemsMade) craftsOwed_ += now.itemsMade - before.itemsMade;

    // The sales record only grows during a day; it starts again empty when a day or a season does.
    std::vector<ItemFact> sold;
    // On a restart `sold` stays empty, so an item that vanishes on that same frame counts as lost.
    const bool recordRestarted = now.sales.size() < before.sales.size();
    if (recordRestarted) {
        if (!now.sales.empty())
            return "the sales record went from " + std::to_string(before.sales.size()) + " to " +
                   std::to_string(now.sales.size()) + " entries without a new day";
    } else {
        // The record is at least as long as before in this branch, so both indexes are valid.
        // Customers are numbered from 1 in the message.
        for (size_t i = 0; i < before.sales.size(); ++i)
            if (before.sales[i].has_value() != now.sales[i].has_value() ||
                (before.sales[i] && !(*before.sales[i] == *now.sales[i])))
                return "the sale to customer " + std::to_string(i + 1) + " changed after it was made";
        for (size_t i = before.sales.size(); i < now.sales.size(); ++i)
            if (now.sales[i]) sold.push_back(*now.sales[i]);
    }

    std::vector<ItemFact> gone;
    for (const ItemFact& was : before.inventory) {
        auto same = std::find_if(now.inventory.begin(), now.inventory.end(),
                                 [&](const ItemFact& is) { return is.identity == was.identity; });
        // An item that stays must keep its kind and score; one that is missing is matched with the
        // sales below.
        if (same == now.inventory.end()) gone.push_back(was);
        else if (same->kind != was.kind || same->score != was.score)
            return "the " + was.Describe() + " became a " + same->Describe();
    }
    for (const ItemFact& left : gone) {
        auto match = std::find(sold.begin(), sold.end(), left);
        if (match == sold.end())
            return "the " + left.Describe() + " left the inventory without being sold (an item was lost)";
        // Each sale explains one missing item. If two equal items vanish and one sale was added,
        // the second finds no match and is reported as lost.
        sold.erase(match);
    }
    // What is left over was sold without leaving the inventory on this frame.
    if (!sold.empty()) return "a " + sold.front().Describe() + " was sold that was not in the inventory";

    for (const ItemFact& is : now.inventory) {
        const bool wasThere = std::any_of(before.inventory.begin(), before.inventory.end(),
                                          [&](const ItemFact& was) { return was.identity == is.identity; });
        if (wasThere) continue;
        // With one craft owed and two new items, the first brings the count to 0 and the second is
        // reported. An unused craft carries over to later frames.
        if (craftsOwed_ <= 0) return "a " + is.Describe() + " appeared in the inventory that no craft made";
        --craftsOwed_;
    }
    return {};
}

// The last test compares exact text, so line breaks at the end of the file are taken off first. A
// read error is reported before skipped members, and those before a difference in the text.
std::string CheckSaveReadsBack(const std::string& fileText) {
    std::string text = fileText;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    SaveData read;
    // A member the reader skips is said in the log; the record only grows during the call.
    const size_t logged = Log::Entries().size();
    const std::string why = SaveSystem::FromJson(text, SaveSystem::SavePath(), read);
    int warnings = 0;
    const auto& entries = Log::Entries();
    // Only entries added during the read count, and any level other than Info is taken as a
    // skipped member. The min keeps the start within the list.
    for (size_t i = std::min(logged, entries.size()); i < entries.size(); ++i)
        if (entries[i].level != LogLevel::Info) ++warnings;
    if (!why.empty()) return "the save file does not read back: " + why;
    if (warnings) return "the save file reads back with " + std::to_string(warnings) + " members skipped";
    const std::string again = SaveSystem::ToJson(read);
    // Catches a value that was read without complaint but is written out differently.
    if (again != text) return "the save file reads back to a different record:\n  file: " + text + "\n  read: " + again;
    return {};
}
