// [SECTION] set-up and the frame    BotPlayer, EventsForFrame, fingers and keys, choices
// [SECTION] menus                   the pause menu, the main menu, the paper, the summary
// [SECTION] the shop                the plan for each customer, selling, crafting, offers
// [SECTION] the games               both forges, the grindstone, the raid
#include "app/BotPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "game/content/CharacterData.h"
#include "game/content/CustomerData.h"
#include "game/content/ItemData.h"
#include "game/inventory/InventorySystem.h"
#include "game/shop/CounterItem.h"
#include "game/shop/PriceThresholds.h"
#include "game/shop/ShopManager.h"

namespace {
// Turns frame counts into seconds, so a wait can cover events queued over several frames. It takes
// sixty frames a second for granted.
constexpr double kFrame = 1.0 / 60;

// The first match in the engine's own walking order wins. Inactive objects and those already asked
// to be destroyed are passed over, and null comes back when nothing is left.
SceneObject* ObjectNamed(Engine& engine, const std::string& name) {
    SceneObject* found = nullptr;
    engine.ForEachObject([&](SceneObject& o) {
        if (!found && o.name == name && o.activeInHierarchy() && !o.destroyRequested()) found = &o;
    });
    return found;
}

// This is a position in the world, not on the screen, so compare it with other world positions and
// not with element rectangles. It is empty when no live object has the name.
std::optional<float> WorldX(Engine& engine, const std::string& name) {
    if (SceneObject* o = ObjectNamed(engine, name)) return o->transform().position().x;
    return std::nullopt;
}

float Left(const BotScreen::Element& e) { return e.rect.x; }
float CentreX(const BotScreen::Element& e) { return e.rect.x + e.rect.w / 2; }

// What one craft of `kind` still costs in materials the stock lacks.
int32_t MissingCost(const ShopManager& ledger, const ItemData& kind) {
    // With 3 needed, 1 in stock and a price of 5, the material adds 2 * 5 = 10. Stock beyond the
    // need adds nothing, because the difference is held at zero.
    int32_t cost = 0;
    for (size_t i = 0; i < kind.materials.size(); ++i) {
        // The two lists are matched by index, and a material with no amount beside it counts as
        // needing none.
        const int32_t need = i < kind.materialAmount.size() ? kind.materialAmount[i] : 0;
        const int32_t missing = std::max(0, need - ledger.StockOf(kind.materials[i]));
        // A material without a price is charged at a million apiece, which puts the kind out of
        // reach instead of making it look free.
        cost += missing * ledger.PriceOf(kind.materials[i]).value_or(1000000);
    }
    return cost;
}
}  // namespace

// Names must match exactly, in lower case. An unknown name gives an empty result and no default
// style, so the caller has to deal with it.
std::optional<BotStyle> BotStyleNamed(const std::string& name) {
    if (name == "careless") return BotStyle::Careless;
    if (name == "fair") return BotStyle::Fair;
    if (name == "good") return BotStyle::Good;
    if (name == "mixed") return BotStyle::Mixed;
    return std::nullopt;
}

// [SECTION] set-up and the frame

BotPlayer::BotPlayer(uint64_t seed, BotStyle style) : rng_(seed), style_(style) {}

// Call this once per frame, since each call counts every queued event down by one. Events that are
// due go out first, then a change of scene is noticed, and only then may a new decision be made.
// An event queued with n frames goes out n calls after the one that queued it.
void BotPlayer::EventsForFrame(Engine& engine, double now, std::vector<InputEvent>& out) {
    std::vector<Timed> later;
    for (auto& q : queued_) {
        if (q.frames <= 0) out.push_back(q.event);
        else later.push_back({q.frames - 1, q.event});
    }
    queued_ = std::move(later);
    // What was learned in the last scene, such as the aim, the cooling time and the marker's last
    // place, means nothing in the new one and is cleared. Events still queued are kept, so a
    // finger that went down before the change still comes up.
    if (engine.sceneName() != scene_) {
        scene_ = engine.sceneName();
        sceneFrames_ = 0;
        holding_ = false;
        started_ = false;
        coolUntil_ = 0;
        aimed_ = false;
        lastMarkerX_ = -1;
        pagesTurned_ = false;
        // A new scene settles for a moment before anyone reaches for it.
        next_ = std::max(next_, now + Uniform(0.4, 0.8));
    }
    ++sceneFrames_;
    // No new look is taken while a gesture or typed text is still playing out, so two gestures
    // can't mix. The tiny margin keeps rounding in the summed times from costing an extra frame.
    if (!queued_.empty() || now + 1e-9 < next_) return;
    const BotScreen screen = BotScreen::Of(engine);
    Decide(engine, screen, now);
    // What was decided for this frame goes out now.
    std::vector<Timed> rest;
    // The same sorting as at the top, run again so that an event queued with 0 frames leaves in
    // the frame that decided it and one queued with 1 leaves in the next.
    for (auto& q : queued_) {
        if (q.frames <= 0) out.push_back(q.event);
        else rest.push_back({q.frames - 1, q.event});
    }
    queued_ = std::move(rest);
}

// Every touch uses finger 0, so gestures must follow one another: a second press may start only
// once the first has been lifted.
void BotPlayer::Touch(InputEvent::Type type, Vec2 at, int frames) {
    InputEvent e;
    e.type = type;
    e.id = 0;
    e.position = at;
    Queue(frames, e);
}

// Down and up fall on neighbouring frames, so a tap takes up frames `after` and `after + 1`. Taps
// in a row need starting frames at least two apart.
void BotPlayer::Tap(Vec2 at, int after) {
    Touch(InputEvent::Type::TouchDown, at, after);
    Touch(InputEvent::Type::TouchUp, at, after + 1);
}

// Takes two frames as a tap does, with the release one frame behind the press.
void BotPlayer::PressKey(Key key, int after) {
    InputEvent d;
    d.type = InputEvent::Type::KeyDown;
    d.key = key;
    Queue(after, d);
    InputEvent u = d;
    u.type = InputEvent::Type::KeyUp;
    Queue(after + 1, u);
}

// The press goes out at frame 0, the moves on frames 1 to `steps`, and the lift one frame later.
// With 3 steps the finger is at one third, two thirds and the full way, so it has arrived at `to`
// before it lets go.
void BotPlayer::Drag(Vec2 from, Vec2 to, int steps) {
    Touch(InputEvent::Type::TouchDown, from, 0);
    for (int i = 1; i <= steps; ++i)
        Touch(InputEvent::Type::TouchMove, from + (to - from) * (static_cast<float>(i) / steps), i);
    Touch(InputEvent::Type::TouchUp, to, steps + 1);
}

// The whole string travels as a single event at frame 0, so this can't place text after keys
// queued for later frames.
void BotPlayer::TypeText(const std::string& text) {
    InputEvent t;
    t.type = InputEvent::Type::Text;
    t.text = text;
    Queue(0, t);
}

// A missing control returns false and changes nothing, neither the status, the tallies nor the
// wait. Callers can therefore try one possible button after another and stop at the first that was
// there. A null `tally` means the press isn't counted.
bool BotPlayer::Press(const BotScreen::Element* control, const char* doing, const char* tally, double lo, double hi) {
    if (!control) return false;
    doing_ = doing;
    if (tally) Count(tally);
    Tap(*control);
    Wait(lo, hi);
    return true;
}

// Waits add up: a second call in the same look lengthens the first. Decide sets the starting point
// to the present time before any of them run.
void BotPlayer::Wait(double lo, double hi) { next_ = std::max(next_, 0.0) + Uniform(lo, hi); }

// A mixed player draws afresh at each call, so the style can change from one strike or offer to
// the next. The result is never Mixed, which the callers' switches and conditions rely on.
BotStyle BotPlayer::Pick() {
    if (style_ != BotStyle::Mixed) return style_;
    const int r = Between(0, 2);
    return r == 0 ? BotStyle::Careless : r == 1 ? BotStyle::Fair : BotStyle::Good;
}

// The draw is at least 0 and below 1, so a chance of 0 never comes true. Each call uses up a
// number from the shared generator, so adding or removing one changes the later choices for the
// same seed.
bool BotPlayer::Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
double BotPlayer::Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
// Both ends are included, and `lo` must not be above `hi`. Callers picking from a list pass its
// size less one, after making sure it isn't empty.
int BotPlayer::Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

// One look leads to at most one action: the pause menu comes first, then the hints, then the
// scene's own handler. A handler that returns without waiting is asked again on the next free
// frame, which the forges and the grindstone use to follow moving markers.
void BotPlayer::Decide(Engine& engine, const BotScreen& screen, double now) {
    // The look itself comes at `now`; pauses after it count from there.
    next_ = now;
    if (HandlePause(screen)) return;
    // First-day hints point at controls and never block them; some players skip them.
    if (const auto* skip = screen.Control("Skip the hints"); skip && !hintsChoiceMade_) {
        // The choice is marked as made before the draw, so a player who keeps the hints isn't
        // asked again at every look. In that case control goes on to the scene below.
        hintsChoiceMade_ = true;
        if (Chance(0.5)) {
            doing_ = "skipping the hints";
            Count("hints skipped");
            Tap(*skip);
            Wait(0.2, 0.4);
            return;
        }
    }
    if (scene_ == "MainMenu") MainMenu(screen);
    else if (scene_ == "ShopScene" || scene_ == "TestScene" || scene_ == "Testscene") Shop(engine, screen);
    else if (scene_ == "ForgingScene") BarForge(screen, now);
    else if (scene_ == "ZoneForgingScene") ZoneForge(screen, now);
    else if (scene_ == "SharpeningV2") Grindstone(engine, screen, now);
    else if (scene_ == "RobberyScene") Raid(engine, screen, now);
    else if (scene_ == "NewspaperScene") Paper(screen);
    else if (scene_ == "SeasonSummary") Summary(screen);
    else {
        doing_ = "waiting in " + scene_;
        Wait(0.3, 0.5);
    }
}

// [SECTION] menus

bool BotPlayer::HandlePause(const BotScreen& screen) {
    // The Resume button is the sign that the menu is open. The aim chosen in MaybePause is carried
    // out over several looks, for example Save in one and Main menu in the next.
    const auto* resume = screen.Control("Resume");
    if (!resume) {
        // With no menu in sight an aim to resume is finished with and dropped. The two quitting
        // aims are kept until the menu shows.
        if (pauseAim_ != PauseAim::None && pauseAim_ != PauseAim::SaveQuit && pauseAim_ != PauseAim::Quit)
            pauseAim_ = PauseAim::None;
        return false;
    }
    // The menu can be open without this player having chosen an aim. Resuming is the way out then.
    if (pauseAim_ == PauseAim::None) pauseAim_ = PauseAim::Resume;
    const bool save = pauseAim_ == PauseAim::SaveResume || pauseAim_ == PauseAim::SaveQuit;
    const bool quit = pauseAim_ == PauseAim::SaveQuit || pauseAim_ == PauseAim::Quit;
    // Saving is done once per pause, and `pauseSaved_` moves the next look on to quitting or
    // resuming. If there is no Save button, that step is passed over.
    if (save && !pauseSaved_) {
        if (const auto* b = screen.Control("Save")) {
            doing_ = "saving from the pause menu";
            Count("saves from the pause menu");
            pauseSaved_ = true;
            Tap(*b);
            Wait(0.3, 0.6);
            return true;
        }
    }
    if (quit) {
        if (const auto* b = screen.Control("Main menu")) {
            doing_ = "leaving for the main menu";
            Count("quits to the main menu");
            // Carried across the change of scene, so that MainMenu picks Continue instead of
            // starting afresh.
            continueNext_ = true;
            pauseAim_ = PauseAim::None;
            Tap(*b);
            Wait(0.6, 1.0);
            return true;
        }
    }
    // Also reached by a quitting aim when the menu has no Main menu button, so the player isn't
    // stuck in the pause.
    doing_ = "resuming";
    pauseAim_ = PauseAim::None;
    Tap(*resume);
    Wait(0.3, 0.5);
    return true;
}

// This pauses whenever the button is there; the callers roll the odds. Without `mayQuit` the draw
// stops at 1, leaving resume or save and resume, so the player comes back to the game in hand.
void BotPlayer::MaybePause(const BotScreen& screen, bool mayQuit) {
    const auto* button = screen.ControlNamed("Pause Button");
    if (!button) return;
    const int r = Between(0, mayQuit ? 3 : 1);
    pauseAim_ = r == 0 ? PauseAim::Resume : r == 1 ? PauseAim::SaveResume : r == 2 ? PauseAim::SaveQuit : PauseAim::Quit;
    // Must be cleared for each new pause, or an earlier save would make HandlePause skip this one.
    pauseSaved_ = false;
    doing_ = "pausing";
    Count("pauses");
    // Phones have the button; a keyboard has Escape.
    if (Chance(0.5)) Tap(*button);
    else PressKey(Key::Escape);
    Wait(0.3, 0.6);
}

void BotPlayer::MainMenu(const BotScreen& screen) {
    if (const auto* allow = screen.Control("Allow")) {
        const auto* decline = screen.Control("Don't allow");
        doing_ = "answering the consent question";
        Count("consent answers");
        Tap(decline && Chance(0.5) ? *decline : *allow);
        Wait(0.5, 1.0);
        return;
    }
    // Looked for before the New game button, so that once the question is up it gets answered
    // instead of New game being tapped again.
    if (Press(screen.ControlNamed("Confirm New Game Button"), "confirming a new game", nullptr, 0.6, 1.0)) return;
    // If there is no Continue button, the wish falls through to New game, which clears it.
    if (continueNext_) {
        if (const auto* b = screen.Control("Continue")) {
            doing_ = "continuing the saved game";
            Count("continues");
            continueNext_ = false;
            Tap(*b);
            Wait(0.8, 1.2);
            return;
        }
    }
    if (const auto* b = screen.Control("New game")) {
        doing_ = "starting a new game";
        Count("new games");
        continueNext_ = false;
        Tap(*b);
        Wait(0.6, 1.0);
        return;
    }
    doing_ = "waiting for the main menu";
    Wait(0.3, 0.5);
}

void BotPlayer::Paper(const BotScreen& screen) {
    // The drag happens at most once per visit, but the odds are rolled at each look until it does,
    // so it may also come after some scrolling.
    if (!pagesTurned_ && Chance(0.5)) {
        // A finger drags the page up a little, as a reader does.
        pagesTurned_ = true;
        doing_ = "reading the paper";
        Count("papers read");
        Drag(BotScreen::Aim(Vec2{960, 300}), BotScreen::Aim(Vec2{960, 500}), 8);
        Wait(0.3, 0.8);
        return;
    }
    // Whichever of the two buttons is showing ends the visit. Finding neither leads to the
    // scrolling below, repeated look after look until one appears.
    for (const char* text : {"End the day", "See the season"})
        if (Press(screen.Control(text), text, nullptr, 1.0, 1.5)) return;
    // The button sits at the end of the page: scroll down to it.
    doing_ = "scrolling the paper to its end";
    Drag(BotScreen::Aim(Vec2{960, 200}), BotScreen::Aim(Vec2{960, 800}), 10);
    Wait(0.3, 0.5);
}

void BotPlayer::Summary(const BotScreen& screen) {
    const auto* fresh = screen.Control("New season");
    const auto* menu = screen.Control("Main menu");
    // One look in five with the menu button showing leaves this way. The saved game is marked to
    // be continued, so the main menu leads back to it.
    if (menu && Chance(0.2)) {
        doing_ = "leaving the season's summary for the main menu";
        Count("summaries left for the menu");
        continueNext_ = true;
        Tap(*menu);
        Wait(1.0, 1.5);
        return;
    }
    if (Press(fresh, "starting a new season", "new seasons", 1.0, 1.5)) return;
    doing_ = "reading the season's summary";
    Wait(0.3, 0.5);
}

// [SECTION] the shop

void BotPlayer::Shop(Engine& engine, const BotScreen& screen) {
    // The order of the checks matters: notes, adverts, questions and the price field lie in front
    // of the counter and are dealt with first. The customer's plan is taken up only when none of
    // them is showing.
    ShopManager* ledger = ShopManager::instance.get();
    InventorySystem* store = InventorySystem::instance.get();
    if (!ledger || !store) {
        doing_ = "waiting for the shop";
        Wait(0.3, 0.5);
        return;
    }
    if (Press(screen.ControlNamed("Welcome Button"), "closing the welcome note", nullptr, 0.3, 0.6)) return;
    // Close alone isn't enough to mean an advert, so the artwork must be showing too.
    if (const auto* b = screen.ControlNamed("Close"); b && screen.Shows("Artwork")) {
        doing_ = "closing the advert";
        Count("adverts watched");
        Tap(*b);
        Wait(0.3, 0.6);
        return;
    }
    const auto* bar = screen.Control("Hammer and bar");
    const auto* zones = screen.Control("Colour zones");
    if (bar || zones) {
        doing_ = "choosing a forge";
        Count("forge choices");
        Tap(bar && zones ? (Chance(0.5) ? *bar : *zones) : bar ? *bar : *zones);
        // A craft is counted here, when the forge is chosen, and not when it is confirmed.
        // Dropping the plan and the kind makes the player think again on coming back to the same
        // customer.
        ++craftsForCustomer_;
        craftKind_.clear();
        plan_ = Plan::None;
        Wait(0.5, 0.8);
        return;
    }
    if (const auto* yes = screen.ControlNamed("Socket Yes")) {
        const auto* no = screen.ControlNamed("Socket No");
        doing_ = "answering the gem question";
        Count("gem questions");
        Tap(no && Chance(0.15) ? *no : *yes);
        // The question settles the gem for this sale, so Sell must not go looking for one
        // afterwards.
        sellGem_.clear();
        Wait(0.3, 0.5);
        return;
    }
    if (screen.ControlNamed("Key OK") || screen.ControlNamed("Price Input")) {
        Offer(engine, screen);
        return;
    }
    // If the customer can't be found on the screen, the look goes on to the plan below.
    if (screen.Shows("Speech Box")) {
        if (Press(screen.Named("Customer"), "listening to the customer", nullptr, 0.25, 0.6)) return;
    }

    const int here = ledger->npcQueueIndex;
    // The day is compared as well as the queue position, so the same position on another day still
    // counts as a new customer. The plan and its counters are then started over.
    if (here != planFor_ || ledger->day != planDay_) {
        planFor_ = here;
        planDay_ = ledger->day;
        plan_ = Plan::None;
        craftsForCustomer_ = 0;
        offersMade_ = 0;
        sellStep_ = 0;
        craftKind_.clear();
    }
    // This button is taken as the sign that a customer is ready to be served. No plan is made
    // without it.
    const auto* sendAway = screen.Control("Nothing for you today");
    if (plan_ == Plan::None) {
        if (!sendAway) {
            // The customer is on the way, or the counter is still being cleared up.
            if (const auto* b = screen.ControlNamed("Close Inventory")) Tap(*b);
            else if (const auto* c = screen.ControlNamed("Close Button")) Tap(*c);
            doing_ = "waiting for the customer";
            Wait(0.3, 0.6);
            return;
        }
        if (Chance(0.04)) {
            MaybePause(screen, true);
            return;
        }
        // At most two crafts are planned for one customer, which keeps the player from crafting
        // for ever while someone waits.
        const bool canCraft = craftsForCustomer_ < 2 && !store->FullInventory();
        const bool hasItem = store->GetItemCount() > 0;
        // When both selling and crafting are possible, a tenth are sent away, 0.9 * 0.6 = 54% are
        // sold to and the remaining 36% get a craft. With only one of the two possible it takes
        // the whole 90%, and with neither the customer is sent away.
        if (Chance(0.1)) plan_ = Plan::SendAway;
        else if (hasItem && (!canCraft || Chance(0.6))) plan_ = Plan::Sell;
        else if (canCraft) plan_ = Plan::Craft;
        else plan_ = Plan::SendAway;
        if (plan_ == Plan::Sell) {
            // The range is sound because a plan to sell is made only with at least one item in
            // store.
            sellSlot_ = Between(0, store->GetItemCount() - 1);
            // Half the time the item is one of the kinds the customer loves, when there is one.
            if (const auto npc = ledger->GetCurrentCharacter(); npc && npc->customerData && Chance(0.5)) {
                for (int i = 0; i < store->GetItemCount(); ++i) {
                    const auto& kinds = npc->customerData->preferredItems;
                    const auto item = store->GetItemAt(i);
                    if (item && item->data && std::any_of(kinds.begin(), kinds.end(), [&](const auto& k) {
                            return k && k->ID == item->data->ID;
                        })) {
                        // The first matching slot replaces the random one. With no match the
                        // random slot stands.
                        sellSlot_ = i;
                        break;
                    }
                }
            }
            sellGem_.clear();
            const auto item = store->GetItemAt(sellSlot_);
            // Only an item with no `gData` is considered for a gem, and then three times in ten.
            // The gem is drawn from those with a count above zero.
            if (item && !item->gData && Chance(0.3)) {
                std::vector<std::string> have;
                for (const auto& [gem, count] : store->gemInventory)
                    if (count > 0) have.push_back(gem);
                if (!have.empty()) sellGem_ = have[static_cast<size_t>(Between(0, static_cast<int>(have.size()) - 1))];
            }
            sellStep_ = 0;
            // No wait has been added in this look yet, so `next_` is still the present time. Sell
            // measures its time limit from here.
            sellSince_ = next_;
            offersMade_ = 0;
            offerStyle_ = Pick();
        }
    }
    switch (plan_) {
        case Plan::Sell:
            // True means an action was taken or a wait begun. False gives up the sale, and the
            // customer is sent away in this same look.
            if (Sell(engine, screen)) return;
            plan_ = Plan::SendAway;
            break;
        case Plan::Craft:
            if (Craft(engine, screen)) return;
            // A craft that can't go on turns into a sale of the last slot if anything is in store.
            // A sale that fails leads to sending away and not back to crafting, so the plans can't
            // go round in a circle.
            plan_ = store->GetItemCount() > 0 && craftsForCustomer_ < 3 ? Plan::Sell : Plan::SendAway;
            if (plan_ == Plan::Sell) {
                sellSlot_ = store->GetItemCount() - 1;
                sellGem_.clear();
                sellStep_ = 0;
                sellSince_ = next_;
                offerStyle_ = Pick();
            }
            Wait(0.1, 0.2);
            return;
        default: break;
    }
    // Sending the customer away: panels closed first.
    if (Press(screen.ControlNamed("Close Inventory"), "closing a panel", nullptr, 0.2, 0.4)) return;
    if (Press(screen.ControlNamed("Close Button"), "closing a panel", nullptr, 0.2, 0.4)) return;
    // The plan stays on sending away until the queue position or the day changes, so the button is
    // pressed again if the customer is still there.
    if (Press(sendAway, "sending the customer away", "customers sent away", 0.4, 0.8)) return;
    doing_ = "waiting at the counter";
    Wait(0.3, 0.5);
}

// Each look does one step and judges by the screen what comes next. `sellStep_` remembers what the
// screen can't tell: 0 nothing picked, 1 a slot picked, 2 a gem dragged, 3 placed on the counter,
// 4 handed over.
bool BotPlayer::Sell(Engine& engine, const BotScreen& screen) {
    InventorySystem* store = InventorySystem::instance.get();
    if (!store || store->GetItemCount() == 0) return false;
    // The store may have shrunk since the slot was chosen, so the slot is pulled back to the last
    // item.
    if (sellSlot_ >= store->GetItemCount()) sellSlot_ = store->GetItemCount() - 1;
    if (next_ - sellSince_ > 20) return false;  // something in the way: give up on this sale
    const auto* closeInventory = screen.ControlNamed("Close Inventory");
    const CounterItem* counter = engine.FindObjectOfType<CounterItem>();
    const bool onCounter = counter && counter->GetItem();
    // With the panel closed and an item on the counter, what remains is the handing over. All the
    // later branches deal with getting an item there.
    if (!closeInventory && onCounter) {
        const auto* item = screen.Named("Counter Item");
        const auto* customer = screen.Named("Customer");
        if (!item || !customer || !screen.Control("Nothing for you today")) {
            doing_ = "waiting for the customer to take the item";
            Wait(0.3, 0.5);
            return true;
        }
        doing_ = "handing the item over";
        Count("items handed over");
        Drag(BotScreen::Aim(*item), BotScreen::Aim(*customer), Between(6, 14));
        sellStep_ = 4;
        Wait(0.5, 0.8);
        return true;
    }
    // Opening the panel sets the step back to 0, so a slot is picked again before anything is
    // placed.
    if (!closeInventory) {
        const auto* open = screen.Control("Inventory");
        if (!open) return false;
        doing_ = "opening the inventory";
        Tap(*open);
        sellStep_ = 0;
        Wait(0.3, 0.5);
        return true;
    }
    // Both conditions are needed: if the item was placed but hasn't reached the counter, the panel
    // stays open and placing is tried again below.
    if (sellStep_ >= 3 && onCounter) {
        doing_ = "closing the inventory";
        Tap(*closeInventory);
        Wait(0.2, 0.4);
        return true;
    }
    // The gem comes before placing. If the gem and its drop area are both showing it is dragged,
    // otherwise Set Gem is tried, and if that is missing too the gem is forgotten and the sale
    // goes on without it.
    if (sellStep_ >= 1 && !sellGem_.empty()) {
        if (const auto* gem = screen.Named(sellGem_ + " Gem"); gem && screen.Named("Gem Drop")) {
            doing_ = "setting a " + sellGem_;
            Count("gems dragged");
            Drag(BotScreen::Aim(*gem), BotScreen::Aim(*screen.Named("Gem Drop")), Between(6, 12));
            sellGem_.clear();
            sellStep_ = 2;
            Wait(0.4, 0.7);
            return true;
        }
        if (const auto* set = screen.Control("Set Gem")) {
            doing_ = "opening the gems";
            Tap(*set);
            Wait(0.3, 0.5);
            return true;
        }
        sellGem_.clear();
    }
    if (sellStep_ >= 1) {
        if (const auto* place = screen.Control("Place on Counter")) {
            doing_ = "placing the item on the counter";
            Tap(*place);
            sellStep_ = 3;
            Wait(0.3, 0.5);
            return true;
        }
    }
    // Slots are named from 1 while `sellSlot_` counts from 0, so slot 0 is looked up as "Item Slot
    // 1". This is also where a look ends up when the place button is missing.
    const auto* slot = screen.Named("Item Slot " + std::to_string(sellSlot_ + 1));
    if (!slot) return false;
    doing_ = "picking item " + std::to_string(sellSlot_ + 1);
    Tap(*slot);
    sellStep_ = 1;
    Wait(0.3, 0.5);
    return true;
}

// Works through picking a kind, buying what it lacks and confirming, one action per look. False
// means the craft can't go on, and Shop then chooses another plan.
bool BotPlayer::Craft(Engine& engine, const BotScreen& screen) {
    static_cast<void>(engine);
    ShopManager* ledger = ShopManager::instance.get();
    InventorySystem* store = InventorySystem::instance.get();
    if (!ledger || !store || store->FullInventory()) return false;
    // The chosen kind is kept from look to look, so the steps below all serve the same item. Shop
    // clears it for a new customer or once a forge is chosen.
    if (craftKind_.empty()) {
        std::vector<std::string> affordable;
        // The money is compared with the missing materials alone, so a kind whose materials are
        // all in stock costs 0 here.
        for (const auto& kind : ContentLibrary::Instance().All<ItemData>())
            if (kind && MissingCost(*ledger, *kind) <= ledger->money) affordable.push_back(kind->ID);
        if (affordable.empty()) {
            // Short of money with nothing to sell: the advert's gold is the way back.
            if (store->GetItemCount() == 0)
                if (const auto* advert = screen.Control("Watch an advert (+25 gold)"); advert && Chance(0.5)) {
                    doing_ = "watching an advert";
                    Tap(*advert);
                    Wait(0.5, 1.0);
                    return true;
                }
            return false;
        }
        craftKind_ = affordable[static_cast<size_t>(Between(0, static_cast<int>(affordable.size()) - 1))];
        craftPicked_ = false;
    }
    const auto kind = ContentLibrary::Instance().Get<ItemData>(craftKind_);
    if (!kind) return false;
    const auto* materialsClose = screen.ControlNamed("Close Button");
    // The open materials panel is known by its close button. While it is open, this branch buys,
    // closes or gives up, and the recipe list isn't touched.
    if (materialsClose) {
        for (size_t i = 0; i < kind->materials.size(); ++i) {
            const int32_t need = i < kind->materialAmount.size() ? kind->materialAmount[i] : 0;
            // The first material still short is bought and the look ends. The next look reads
            // stock and money afresh, so the buying goes on until nothing is short.
            if (ledger->StockOf(kind->materials[i]) >= need) continue;
            const auto* buy = screen.Control("Buy " + kind->materials[i]);
            const int32_t price = ledger->PriceOf(kind->materials[i]).value_or(1000000);
            // The money may no longer be enough by now, and a material without a price fails here
            // as well. Giving up hands the open panel to the next plan to close.
            if (!buy || price > ledger->money) return false;
            doing_ = "buying " + kind->materials[i];
            Count("materials bought");
            Tap(*buy);
            Wait(0.2, 0.4);
            return true;
        }
        doing_ = "closing the materials";
        Tap(*materialsClose);
        Wait(0.3, 0.5);
        return true;
    }
    const auto* question = screen.Named("Confirmation Text");
    // The question must name the chosen kind. One left over from another item doesn't count, and
    // the right kind is picked again first.
    const bool asked = question && question->text.find(craftKind_) != std::string::npos;
    if (asked) {
        if (const auto* yes = screen.ControlNamed("Yes Button")) {
            doing_ = "confirming the " + craftKind_;
            Count("crafts confirmed");
            Tap(*yes);
            Wait(0.4, 0.7);
            return true;
        }
        // The question without a Yes button sends the player to the materials, but only after this
        // kind was picked by the player's own tap.
        if (craftPicked_) {
            if (const auto* materials = screen.Control("Materials")) {
                doing_ = "opening the materials";
                Tap(*materials);
                Wait(0.4, 0.7);
                return true;
            }
        }
    }
    const auto* pick = screen.Control(craftKind_);
    if (!pick) return false;
    doing_ = "picking " + craftKind_;
    Tap(*pick);
    craftPicked_ = true;
    Wait(0.3, 0.5);
    return true;
}

// Chooses a price, then queues the whole entry at once, clearing, digits and confirmation, each on
// its own later frame. If the keypad isn't up, this look only opens the field.
void BotPlayer::Offer(Engine& engine, const BotScreen& screen) {
    const auto* ok = screen.ControlNamed("Key OK");
    if (!ok) {
        const auto* field = screen.ControlNamed("Price Input");
        doing_ = "opening the price field";
        if (field) Tap(*field);
        Wait(0.3, 0.5);
        return;
    }
    const CounterItem* counter = engine.FindObjectOfType<CounterItem>();
    const ShopManager* ledger = ShopManager::instance.get();
    int32_t offer = 0;
    if (counter && counter->GetItem() && ledger) {
        const CraftedItem& item = *counter->GetItem();
        const PriceThresholds t = PriceThresholds::Of(item.Cost, item.scoreVal, ledger->reputationValue);
        // `offersMade_` is still the number of earlier offers here. The first two follow the
        // player's style, the third drops to the good price and later ones ask for nothing, so the
        // haggling comes down step by step.
        if (offersMade_ >= 3) offer = 0;
        else if (offersMade_ >= 2) offer = t.goodPrice;
        else if (offersMade_ == 0 && Chance(0.15)) offer = t.maxPrice + Between(1, 10);  // too high
        else {
            switch (offerStyle_) {
                // In whole numbers, an ideal of 50 gives a guess from 30 to 65. The floor of 1 on
                // the upper end keeps the range in order when the ideal is 0.
                case BotStyle::Careless:
                    // A guess somewhere about the item's worth, not worked out.
                    offer = Between(t.idealPrice * 6 / 10, std::max(1, t.idealPrice * 13 / 10));
                    break;
                case BotStyle::Good: offer = t.idealPrice; break;
                // With a good price of 40, an ideal of 50 and a limit of 60, the offer is 41 to 50
                // or 51 to 60, half the time each. If there is no room above the ideal the lower
                // range is used, and if there is none below it either, the ideal itself.
                default:
                    // About the ideal: a little under it (a fair price the customer likes) or a
                    // little over (dearer, and the shop's name suffers a little).
                    if (Chance(0.5) || t.maxPrice <= t.idealPrice)
                        offer = t.idealPrice > t.goodPrice ? Between(t.goodPrice + 1, t.idealPrice) : t.idealPrice;
                    else offer = Between(t.idealPrice + 1, t.maxPrice);
                    break;
            }
        }
    }
    ++offersMade_;
    const std::string digits = std::to_string(std::max(0, offer));
    doing_ = "offering " + digits;
    Count("offers");
    // The running frame at which the next key starts. Each key moves it on far enough for its
    // release to come before the next press.
    int at = 0;
    if (offersMade_ == 1 && counter && counter->GetItem() && ledger &&
        offer > PriceThresholds::Of(counter->GetItem()->Cost, counter->GetItem()->scoreVal, ledger->reputationValue).maxPrice)
        Count("offers too high");
    if (Chance(0.5)) {
        Count("offers on the keypad");
        // The on-screen keypad: clear what an earlier offer left, then the digits and OK.
        const auto* del = screen.ControlNamed("Key Del");
        // Six deletions, three frames apart, take 18 frames. A price of two digits then puts OK at
        // frame 24.
        for (int i = 0; del && i < 6; ++i, at += 3) Tap(*del, at);
        for (char c : digits) {
            const auto* key = screen.ControlNamed(std::string("Key ") + c);
            if (key) Tap(*key, at);
            at += 3;
        }
        Tap(*ok, at);
    } else {
        Count("offers typed");
        // A keyboard: the same, typed.
        for (int i = 0; i < 6; ++i, at += 2) PressKey(Key::Backspace, at);
        // The six Backspaces fill frames 0 to 11, so the text comes at frame 12 and Return at 14,
        // after the old price is gone and the new one is in.
        InputEvent t;
        t.type = InputEvent::Type::Text;
        t.text = digits;
        Queue(at, t);
        PressKey(Key::Return, at + 2);
    }
    // The time the entry takes is added to the pause: with `at` at 24 that is 0.4 seconds, making
    // 1.0 to 1.4 in all. Otherwise the pause would run out while the keys were still being
    // pressed.
    Wait(0.6 + at * kFrame, 1.0 + at * kFrame);
}

// [SECTION] the games

void BotPlayer::BarForge(const BotScreen& screen, double now) {
    if (Press(screen.ControlNamed("Next Button"), "leaving the forge", "bar forges", 0.8, 1.2)) return;
    const auto* hits = screen.Named("Hits Text");
    const auto* cursor = screen.Named("Cursor");
    // A text beginning with "5/" means the fifth hit is in and there is nothing left to strike.
    if (!hits || !cursor || hits->text.rfind("5/", 0) == 0 || screen.Shows("Finish Banner")) {
        doing_ = "waiting at the forge";
        return;
    }
    // The first style is drawn once per visit, along with a single small chance of a pause.
    // `started_` is set before the pause, so coming back doesn't roll for another.
    if (sceneFrames_ == 1 || !started_) {
        started_ = true;
        gameStyle_ = Pick();
        if (Chance(0.05)) {
            MaybePause(screen, false);
            return;
        }
    }
    if (now < coolUntil_) return;
    // The style decides which band is aimed at, and so how good the hit is meant to be.
    const char* band = gameStyle_ == BotStyle::Careless ? "Bad Zone" : gameStyle_ == BotStyle::Fair ? "Good Zone" : "Great Zone";
    const bool strike = MarkerCrosses(screen, *cursor, band);
    if (!strike) return;
    doing_ = "striking the anvil";
    Count(gameStyle_ == BotStyle::Careless ? "careless strikes" : gameStyle_ == BotStyle::Fair ? "fair strikes" : "good strikes");
    const auto* anvil = screen.Named("Anvil");
    if (anvil && Chance(0.5)) Tap(*anvil);
    else PressKey(Key::Space);
    // A time to cool is used instead of a wait, so the looks go on and the Next button is noticed
    // at once.
    coolUntil_ = now + 0.55;
    // The next strike may have another style and so another band, which is why the old aim has to
    // go.
    aimed_ = false;
    gameStyle_ = Pick();
}

// Picks one spot in the band and reports when the marker passes it between two looks. Call it look
// after look while waiting to strike, since it also records where the marker was.
bool BotPlayer::MarkerCrosses(const BotScreen& screen, const BotScreen::Element& marker, const char* band) {
    const float x = CentreX(marker);
    const float before = lastMarkerX_;
    lastMarkerX_ = x;
    const auto* zone = screen.Named(band);
    if (!zone) return false;
    if (!aimed_) {
        // The spot lies from 2% to 98% of the way across. A band starting at 400 and 100 wide
        // gives 402 to 498, just inside its edges.
        aimAt_ = Left(*zone) + zone->rect.w * static_cast<float>(Uniform(0.02, 0.98));
        aimed_ = true;
        // The look that takes aim doesn't strike. The next one then compares with a place recorded
        // one look ago and not with one from before the cooling time.
        return false;
    }
    if (before < 0) return false;
    // The marker jumps from frame to frame and may run either way, so the test is whether the spot
    // lies between the two places. With a spot at 450, a move from 440 to 455 counts, and so does
    // one from 455 to 440.
    return (before <= aimAt_ && aimAt_ <= x) || (x <= aimAt_ && aimAt_ <= before);
}

void BotPlayer::ZoneForge(const BotScreen& screen, double now) {
    if (Press(screen.ControlNamed("Next Button"), "leaving the zone forge", nullptr, 0.8, 1.2)) return;
    // While Start is showing the game hasn't begun, so the style for the first strike is drawn
    // here.
    if (const auto* start = screen.Control("Start")) {
        doing_ = "starting the zone forge";
        Count("zone forges");
        Tap(*start);
        gameStyle_ = Pick();
        Wait(0.3, 0.5);
        return;
    }
    const auto* pointer = screen.Named("Pointer");
    const auto* anvil = screen.Named("Anvil");
    const auto* strikes = screen.Named("Strikes Text");
    if (!pointer || !anvil || !strikes || strikes->text.find("5/5") != std::string::npos) {
        doing_ = "waiting at the zone forge";
        return;
    }
    if (now < coolUntil_) return;
    // The odds are per look, and looks come nearly every frame, so 0.002 means about once in 500
    // looks, or some eight seconds of play.
    if (const auto* bellows = screen.Control("Bellows"); bellows && Chance(0.002)) {
        doing_ = "working the bellows";
        Tap(*bellows);
        coolUntil_ = now + 0.2;
        return;
    }
    const char* band = gameStyle_ == BotStyle::Careless ? "Orange Zone" : gameStyle_ == BotStyle::Fair ? "Yellow Zone" : "Green Zone";
    const bool strike = MarkerCrosses(screen, *pointer, band);
    if (!strike) return;
    doing_ = "striking in the zone forge";
    Count(gameStyle_ == BotStyle::Careless ? "careless zone strikes" : gameStyle_ == BotStyle::Fair ? "fair zone strikes" : "good zone strikes");
    Tap(*anvil);
    coolUntil_ = now + 0.3;
    aimed_ = false;
    // Drawn after the tally above, which still speaks of the strike just made.
    gameStyle_ = Pick();
}

void BotPlayer::Grindstone(Engine& engine, const BotScreen& screen, double now) {
    if (const auto* back = screen.Control("Back to the shop")) {
        // The finger has to come up before it can press the button, as both are the same finger.
        // The lift goes out now and the tap starts one frame later.
        if (holding_) {
            Touch(InputEvent::Type::TouchUp, holdAt_, 0);
            holding_ = false;
        }
        doing_ = "leaving the grindstone";
        Count("grindstones");
        Tap(*back, 1);
        Wait(0.8, 1.2);
        return;
    }
    if (const auto* start = screen.Control("Start")) {
        doing_ = "starting the grindstone";
        Tap(*start);
        gameStyle_ = Pick();
        Wait(0.3, 0.5);
        return;
    }
    const auto* stone = screen.Named("Grindstone");
    const BotScreen::Element* blade = nullptr;
    // Takes world elements whose name ends in "Blade" with something before it, so the bare word
    // doesn't match. If several do, the last one is used.
    for (const auto& e : screen.elements())
        if (e.world && e.name.size() > 5 && e.name.compare(e.name.size() - 5, 5, "Blade") == 0) blade = &e;
    if (!stone || !blade) {
        doing_ = "waiting at the grindstone";
        return;
    }
    const auto pointer = WorldX(engine, "Pointer");
    const auto good = WorldX(engine, "Good Mark"), great = WorldX(engine, "Great Mark"),
               fail = WorldX(engine, "Fail Mark");
    if (!holding_) {
        // The blade goes to the top of the stone, where it meets the wheel.
        const Vec2 from = BotScreen::Aim(*blade);
        holdAt_ = BotScreen::Aim(Vec2{stone->rect.x + stone->rect.w * static_cast<float>(Uniform(0.4, 0.6)),
                                      stone->rect.y + stone->rect.h * static_cast<float>(Uniform(0.82, 0.9))});
        doing_ = "holding the blade on the stone";
        Touch(InputEvent::Type::TouchDown, from, 0);
        const int steps = Between(6, 12);
        // Drag isn't used because it would lift the finger at the end. Here the press and the
        // moves are sent and the finger stays down until a later look decides to lift.
        for (int i = 1; i <= steps; ++i)
            Touch(InputEvent::Type::TouchMove, from + (holdAt_ - from) * (static_cast<float>(i) / steps), i);
        holding_ = true;
        // The hold is counted from the end of the drag, so the 1 to 4 seconds are spent on the
        // stone and not on the way there.
        holdUntil_ = now + steps * kFrame + Uniform(1.0, 4.0);
        return;
    }
    bool lift = false;
    // The careless hand goes by time alone, and so does any hand when the pointer or one of the
    // marks can't be found, so the blade does come up in the end.
    if (gameStyle_ == BotStyle::Careless || !pointer || !good || !great || !fail) lift = now >= holdUntil_;
    else if (gameStyle_ == BotStyle::Fair) lift = *pointer >= *good + 0.1f * (*great - *good);
    else lift = *pointer >= *great + 0.2f * (*fail - *great);
    if (!lift) {
        // Keep the finger alive where it is, as a hand that holds still.
        return;
    }
    doing_ = "lifting the blade";
    Count(gameStyle_ == BotStyle::Careless ? "careless grinds" : gameStyle_ == BotStyle::Fair ? "fair grinds" : "good grinds");
    Touch(InputEvent::Type::TouchUp, holdAt_, 0);
    holding_ = false;
    // A careful hand comes back quickly, a fair one takes its time.
    if (gameStyle_ == BotStyle::Good) Wait(0.2, 0.4);
    else Wait(0.6, 1.2);
    // The new style comes last, because the tally and the pause above belong to the grind just
    // ended. The next look puts the blade back on the stone.
    gameStyle_ = Pick();
}

void BotPlayer::Raid(Engine& engine, const BotScreen& screen, double now) {
    const Vec2 centre = BotScreen::Aim(Vec2{960, 540});
    if (screen.Shows("Win Screen Panel") || screen.Shows("Lose Screen Panel")) {
        doing_ = "leaving the raid";
        Tap(centre);
        Wait(1.0, 1.5);
        return;
    }
    if (screen.Shows("Tutorial Screen") || screen.Shows("Tutorial Start")) {
        doing_ = "closing the raid's tutorial";
        Count("raids");
        const BotStyle s = Pick();
        // The outcome is settled once, as the tutorial closes. Fair and good players fight, while
        // a careless one does so three times in ten and otherwise makes no moves.
        raidWin_ = s != BotStyle::Careless || Chance(0.3);
        Count(raidWin_ ? "raids fought" : "raids let go");
        raidMistakeChance_ = s == BotStyle::Good ? 0 : s == BotStyle::Fair ? 0.08 : 0.3;
        Tap(centre);
        Wait(0.5, 0.8);
        return;
    }
    if (!raidWin_) {
        // Frozen by the goblins: the clock runs out on each.
        doing_ = "watching the goblins";
        Wait(0.5, 1.0);
        return;
    }
    // The first move not yet made is the first icon still showing.
    int move = -1;
    // The search stops at the first icon that is active, has a sprite and is at least half opaque.
    // Fainter ones are taken as moves already made.
    for (int i = 1; i <= 5 && move < 0; ++i) {
        SceneObject* icon = ObjectNamed(engine, "Move " + std::to_string(i));
        const Image* image = icon ? icon->GetComponent<Image>() : nullptr;
        if (!image || image->color.a < 0.5f || !image->sprite) continue;
        const std::string& name = image->sprite->name;
        // The direction is read from the sprite's name. A name with no direction in it gives 0,
        // which is a tap, while -1 stays for no icon found.
        move = name.find("up") != std::string::npos      ? 1
               : name.find("down") != std::string::npos  ? 2
               : name.find("left") != std::string::npos  ? 3
               : name.find("right") != std::string::npos ? 4
                                                         : 0;
    }
    if (move < 0) {
        doing_ = "waiting for the next goblin";
        Wait(0.1, 0.2);
        return;
    }
    // Adding 1 to 4 and wrapping at 5 gives another move without fail. Move 3, left, plus 4 is 7,
    // which wraps to 2, down.
    if (Chance(raidMistakeChance_)) move = (move + Between(1, 4)) % 5;
    doing_ = "repeating the goblin's moves";
    if (move == 0) {
        Tap(centre);
    } else {
        // Up is positive y here, so the swipe runs 200 units from the centre in the direction of
        // the move.
        const Vec2 d = move == 1 ? Vec2{0, 1} : move == 2 ? Vec2{0, -1} : move == 3 ? Vec2{-1, 0} : Vec2{1, 0};
        const Vec2 from = BotScreen::Aim(Vec2{960, 540});
        const Vec2 to = BotScreen::Aim(Vec2{960 + d.x * 200, 540 + d.y * 200});
        Drag(from, to, 3);
    }
    static_cast<void>(now);
    // Of the three mistake chances only the careless 0.3 is above 0.2, so that player is also the
    // slower one between moves.
    if (raidMistakeChance_ > 0.2) Wait(0.5, 1.3);
    else Wait(0.15, 0.35);
}
