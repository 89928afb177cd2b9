/*
 * Drives a shop visitor from greeting to departure as a small state machine. The state picks a
 * list of lines; ProgressText shows them one by one, and when they run out TurnOffSpeechBox
 * decides what follows: waiting for an item, opening the price field, a sale or leaving. OnDrop
 * moves the state on with an item and OfferPrice with a number, both refusing while lines are
 * being spoken. Leave ends each kind of visit, resets the shared state and asks ShopManager for
 * the next customer.
 */
#include "game/shop/Customer.h"

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextLabel.h"
#include "game/FirstDaySteps.h"
#include "game/inventory/InventorySystem.h"
#include "game/presentation/LocalText.h"
#include "game/presentation/PlayerSettings.h"
#include "game/shop/CounterItem.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopUI.h"

void Customer::Bind(ClassBinder<Customer> b) {
    b.State("NPC", &Customer::NPC);
    b.State("state", &Customer::state);
    b.State("speechIndex", &Customer::speechIndex);
    b.State("talking", &Customer::talking);
    b.Method("ProgressText", &Customer::ProgressText);
    b.Method("SetTalking", &Customer::SetTalking);
    b.Method("SetCharacter", &Customer::SetCharacter);
    b.Field("speechCanvas", &Customer::speechCanvas);
    b.Field("saleVibrationMs", &Customer::saleVibrationMs);
    b.Field("shopUI", &Customer::shopUI);
    b.Field("sendAwayButton", &Customer::sendAwayButton);
    b.Field("greetDelay", &Customer::greetDelay);
    b.State("presentedItem", &Customer::presentedItem);
    b.State("goodPrice", &Customer::goodPrice);
    b.State("idealPrice", &Customer::idealPrice);
    b.State("maxPrice", &Customer::maxPrice);
    b.State("offeredPrice", &Customer::offeredPrice);
    b.State("awaitingOffer", &Customer::awaitingOffer);
    b.Method("Greet", &Customer::Greet);
    b.Method("OfferPrice", &Customer::OfferPrice);
    b.Method("SendAway", &Customer::SendAway);
}

namespace {
// A price as the developer log shows it: the number alone, as short as it reads back exactly.
std::string FormatNumber(double v) {
    // With to_chars the text has no terminating zero, so its length comes from the returned
    // pointer. The other branch tries more digits until the value reads back: 12.5 fails with one
    // and two digits and stops at three. Seventeen digits are enough for any double.
    char buf[64];
#if defined(__cpp_lib_to_chars)
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#else
    // The web build's library has no floating-point to_chars: the fewest digits that read back.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
#endif
}

// A missing label is logged and returned as null; the code that writes to the labels tests for
// that.
Ref<TextLabel> LabelTagged(const char* tag) {
    SceneObject* o = Engine::Current().FindWithTag(tag);
    TextLabel* label = o ? o->GetComponent<TextLabel>() : nullptr;
    if (!label) Log::Error(std::string("Customer: the shop scene needs a text label tagged \"") + tag + "\"");
    return label;
}
}  // namespace

void Customer::OnCreate() {
    speechBox = LabelTagged("SpeechBox");
    nameBox = LabelTagged("NameBox");
    ConnectControls();
}

void Customer::ConnectControls() {
    // The shop screen, the price field and the send-away control may sit in other files of the
    // scene than the customer; they are found by tag and wired here when the scene did not.
    if (!shopUI)
        if (SceneObject* o = Engine::Current().FindWithTag("ShopCanvas")) shopUI = o->GetComponent<ShopUI>();
    if (!sendAwayButton) sendAwayButton = Engine::Current().FindWithTag("SendAway");
    Ref<Customer> self(this);
    // A listener is added only when the scene wired none, so one press does not act twice. The
    // lambda tests self because the control can outlive the customer.
    if (sendAwayButton)
        if (auto* b = sendAwayButton->GetComponent<Button>(); b && b->onClick.empty())
            b->AddListener([self] {
                if (self) self->SendAway();
            });
    SceneObject* field = shopUI ? shopUI->priceInputField.get() : nullptr;
    if (auto* input = field ? field->GetComponentInChildren<InputField>(true) : nullptr;
        input && input->onSubmit.empty())
        input->AddSubmitListener([self](const std::string& text) {
            if (self) self->OfferPrice(text);
        });
}

void Customer::OnFirstFrame() {
    state = SpeechState::Intro;
    speechIndex = 0;
    talking = false;
    // The lines must be in place before the greeting is scheduled, since Greet reads them through
    // the state.
    if (ShopManager::instance) SetCharacter(ShopManager::instance->GetCurrentCharacter());
    else Log::Error("Customer: no shop ledger to take the day's customer from");
    if (speechCanvas) speechCanvas->SetEnabled(false);
    ShowPriceField(false);
    // The newcomer greets the shop by itself; taps on the bubble bring the rest of the introduction.
    ScheduleGreeting();
}

void Customer::SetCharacter(std::shared_ptr<const CharacterData> data) {
    NPC = std::move(data);
    if (!NPC) {
        Log::Warning("Customer: no character to show at the counter");
        // Without a character the former one's lines must not be spoken, so the table is emptied.
        responseDict.clear();
        return;
    }
    if (nameBox) nameBox->SetText(NPC->name);
    if (Image* picture = gameObject().GetComponent<Image>()) picture->sprite = NPC->characterSprite;
    SetupResponses();
    // Met: the notebook has a page for it from now on, filled in as it reacts.
    if (ShopManager* ledger = ShopManager::instance.get())
        if (!ledger->notebook.Met(NPC->name)) ledger->Note([&](Notebook& book) { book.Meet(NPC->name); });
}

// Picks the opening by how well the customer knows the shop: already introduced today, then an
// earlier visit in the notebook, then the full introduction. An empty line at one step falls
// through to the next, so a character without a welcome-back line can still use its return line.
std::vector<std::string> Customer::GreetingLines() const {
    const ShopManager* ledger = ShopManager::instance.get();
    const std::string language = LanguageCode();
    if (!NPC || !ledger) return NPC ? NPC->introText.In(language) : std::vector<std::string>{};
    if (ledger->IntroducedToday(NPC->name))
        if (std::string back = NPC->WelcomeBack(language); !back.empty()) return {back};
    if (const Notebook::Visit* last = ledger->notebook.LastVisitBefore(NPC->name, ledger->day))
        if (std::string line = NPC->ReturnLine(static_cast<int>(last->outcome), ledger->day, language); !line.empty())
            return {line};
    return NPC->introText.In(language);
}

// The texts are read in the language current at this moment; a later change of language needs
// another call. A character without customerData gets only its Intro lines.
void Customer::SetupResponses() {
    std::map<SpeechState, std::vector<std::string>> table;
    table[SpeechState::Intro] = GreetingLines();
    if (const auto& c = NPC->customerData) {
        const std::string language = LanguageCode();
        table[SpeechState::Happy] = c->happyText.In(language);
        table[SpeechState::Accept] = c->acceptText.In(language);
        table[SpeechState::Disappoint] = c->disappointText.In(language);
        table[SpeechState::Reject] = c->rejectText.In(language);
        table[SpeechState::TooExpensive] = c->tooExpensive.In(language);
        table[SpeechState::HighPrice] = c->highPrice.In(language);
        table[SpeechState::MidPrice] = c->midPrice.In(language);
        table[SpeechState::LowPrice] = c->lowPrice.In(language);
    }
    responseDict = std::move(table);
}

const std::vector<std::string>& Customer::LinesOf(SpeechState s) const {
    // Static, so that the returned reference stays valid for a state with no entry.
    static const std::vector<std::string> none;
    auto it = responseDict.find(s);
    return it == responseDict.end() ? none : it->second;
}

// Shows the line at speechIndex and steps on. With two lines, the calls at index 0 and 1 return
// true; the third finds index 2 past the end and returns false, which makes ProgressText close the
// bubble.
bool Customer::ShowNextLine() {
    const auto& lines = LinesOf(state);
    if (speechIndex < 0 || static_cast<size_t>(speechIndex) >= lines.size()) return false;
    if (speechBox) speechBox->SetText(lines[static_cast<size_t>(speechIndex)]);
    ++speechIndex;
    return true;
}

// --- Conversation ----------------------------------------------------------------------------

void Customer::ProgressText() {
    if (!ShowNextLine()) TurnOffSpeechBox();
}

void Customer::TurnOnSpeechBox() {
    // The bubble opens before the first line is asked for, so that a state without lines closes
    // it again at once instead of leaving it open and empty.
    talking = true;
    if (speechCanvas) speechCanvas->SetEnabled(true);
    // While the bubble is open the portrait lets pointer events through; TurnOffSpeechBox turns
    // this back.
    if (Image* picture = gameObject().GetComponent<Image>()) picture->raycastTarget = false;
    ProgressText();
}

// The speech state is cleared before the switch because the branches depend on it: OfferPrice
// refuses while talking is set, and Greet needs speechIndex at 0 for the next customer.
void Customer::TurnOffSpeechBox() {
    if (speechBox) speechBox->SetText("...");
    speechIndex = 0;
    talking = false;
    if (Image* picture = gameObject().GetComponent<Image>()) picture->raycastTarget = true;
    if (speechCanvas) speechCanvas->SetEnabled(false);

    const bool buysNothing = !NPC || !NPC->customerData;
    switch (state) {
        case SpeechState::Intro:
            // A visitor who buys nothing leaves after the introduction; a buyer stays in Intro
            // with introduced_ set, which is what WaitingForItem looks for.
            if (buysNothing) {
                Leave(nullptr, VisitOutcome::Nothing);
            } else {
                introduced_ = true;
                if (ShopManager* ledger = ShopManager::instance.get()) ledger->MarkIntroduced(NPC->name);
            }
            return;
        case SpeechState::Reject: Leave(nullptr, VisitOutcome::Nothing); return;
        case SpeechState::Happy:
        case SpeechState::Accept:
        case SpeechState::Disappoint:
        // After a price that was too high the field opens again for the same item, so the player
        // can keep making offers.
        case SpeechState::TooExpensive: ShowPriceField(true); return;
        case SpeechState::HighPrice:
        case SpeechState::MidPrice:
        case SpeechState::LowPrice: MakeSale(); return;
    }
}

void Customer::MakeSale() {
    ShopManager* ledger = ShopManager::instance.get();
    if (!ledger) return;
    // The customer takes the very item it was handed, wherever it now stands in the inventory,
    // not whatever the inventory screen happens to show; the screen follows the store.
    InventorySystem* store = InventorySystem::instance.get();
    if (!store) Log::Error("Customer: no inventory store to take the sold item from");
    // The item has to leave the inventory before any money is paid. If it is gone, the visit ends
    // with no payment and no sale counted.
    if (!store || !store->TakeOut(presentedItem)) {
        Log::Warning("Customer: the item handed over is no longer in the inventory; no sale");
        Leave(nullptr, VisitOutcome::Nothing);
        return;
    }
    ledger->UpdateMoney(offeredPrice);
    ledger->CountSale(offeredPrice, *presentedItem);
    const bool loved = presentedItem->data && Loves(*presentedItem->data);
    if (NPC && presentedItem->data)
        ledger->Note([&](Notebook& book) { book.Paid(NPC->name, presentedItem->data->ID, offeredPrice); });
    PlayerSettings::Vibrate(saleVibrationMs);
    if (SceneObject* counterObject = Engine::Current().FindWithTag("item")) {
        if (auto* counter = counterObject->GetComponent<CounterItem>()) {
            // Another item may have been laid on the counter since the hand-over; it stays there,
            // and only the sold one or an empty stand is cleared.
            if (counter->GetItem() == presentedItem || !counter->GetItem()) counter->ClearItem();
        } else if (auto* picture = counterObject->GetComponent<Image>()) {
            picture->SetEnabled(false);
        }
    }
    // The pointer is passed by value, so the item survives Leave resetting presentedItem.
    Leave(presentedItem, loved ? VisitOutcome::BoughtLoved : VisitOutcome::BoughtOther);
    ledger->RobberyCheck();
}

bool Customer::Loves(const ItemData& kind) const {
    if (!NPC || !NPC->customerData) return false;
    const auto& loved = NPC->customerData->preferredItems;
    // Kinds are compared by ID, not by pointer, and empty entries in the list are skipped.
    return std::any_of(loved.begin(), loved.end(), [&](const auto& k) { return k && k->ID == kind.ID; });
}

void Customer::NoteReaction(const std::string& kind, Notebook::Reaction reaction) {
    ShopManager* ledger = ShopManager::instance.get();
    if (!ledger || !NPC) return;
    ledger->Note([&](Notebook& book) { book.Reacted(NPC->name, kind, reaction); });
}

// Closes the visit for every outcome. A null item means nothing was sold: the visit is noted with
// an empty kind and price 0, and RecordItem still gets the null.
void Customer::Leave(std::shared_ptr<CraftedItem> sold, VisitOutcome outcome) {
    ShopManager* ledger = ShopManager::instance.get();
    if (ledger && NPC) {
        const std::string kind = sold && sold->data ? sold->data->ID : std::string();
        const int32_t price = sold ? offeredPrice : 0;
        // Written before NextCustomer, while NPC still names the one who is leaving.
        ledger->Note([&](Notebook& book) { book.Visited(NPC->name, ledger->day, outcome, kind, price); });
    }
    ShowPriceField(false);
    presentedItem.reset();
    // Reset before the queue moves, so the next customer starts from Intro with nothing handed
    // over.
    state = SpeechState::Intro;
    introduced_ = false;
    if (!ledger) return;
    ledger->RecordItem(std::move(sold));
    const int32_t before = ledger->npcQueueIndex;
    ledger->NextCustomer();
    // An unchanged index means nobody new stepped up, so no greeting is started.
    if (ledger->npcQueueIndex != before) ScheduleGreeting();
}

void Customer::SendAway() {
    // SendAway is also bound by name, so it checks the moment itself instead of relying on the
    // button being hidden.
    if (!WaitingForItem()) return;
    Leave(nullptr, VisitOutcome::SentAway);
}

// True between the end of a buyer's introduction and the hand-over of an item; a reaction or price
// state makes it false.
bool Customer::WaitingForItem() const {
    return introduced_ && NPC && NPC->customerData && state == SpeechState::Intro && !talking && !awaitingOffer &&
           ShopManager::instance;
}

void Customer::ScheduleGreeting() {
    // A greeting still waiting is cancelled, so that two of them cannot run for one arrival.
    if (greeting_) StopRoutine(greeting_);
    greeting_ = StartRoutine(GreetAfterArrival());
}

Routine Customer::GreetAfterArrival() {
    co_await Seconds{greetDelay};
    // Cleared before Greet because an introduction without lines can end the visit at once and
    // schedule another greeting, which would otherwise stop the routine that is still running.
    greeting_ = 0;
    Greet();
}

void Customer::Greet() {
    // Leaves a conversation alone once it has begun: a nonzero speechIndex means part of the lines
    // has already been shown.
    if (!NPC || talking || state != SpeechState::Intro || speechIndex != 0) return;
    TurnOnSpeechBox();
}

void Customer::OnFrame() {
    if (!sendAwayButton) return;
    const bool show = WaitingForItem();
    if (sendAwayButton->activeSelf() != show) sendAwayButton->SetActive(show);
}

void Customer::OnDrop(PointerEvent& e) {
    // Visitors without customerData take no items, and a drop during the lines is ignored.
    if (!NPC || !NPC->customerData || talking) return;
    CounterItem* counter = e.pressed ? e.pressed->GetComponentInParent<CounterItem>() : nullptr;
    if (!counter || !counter->gameObject().CompareTag("item") || !counter->GetItem()) return;
    // This is the same object the counter holds, not a copy, so MakeSale can ask the store for
    // exactly this item. A drop while the price field is out replaces the earlier item.
    presentedItem = counter->GetItem();
    ShowPriceField(false);
    ReceiveItem(presentedItem);
    CalculatePriceThreshold(*presentedItem);
    FirstDaySteps::Tell(FirstDayStep::HandOver);
}

void Customer::ReceiveItem(std::shared_ptr<CraftedItem> item) {
    if (!item || !item->data || !NPC || !NPC->customerData) return;
    const CustomerData& tastes = *NPC->customerData;
    const auto sameKind = [&](const std::shared_ptr<const ItemData>& k) { return k && k->ID == item->data->ID; };
    // Refusal is tested first, so a kind listed as both rejected and preferred is refused. It
    // costs 10 reputation at once, while the customer leaves only after the Reject lines.
    if (std::any_of(tastes.rejectedItems.begin(), tastes.rejectedItems.end(), sameKind)) {
        state = SpeechState::Reject;
        NoteReaction(item->data->ID, Notebook::Reaction::Refused);
        ChangeReputation(-10);
        TurnOnSpeechBox();
        return;
    }
    const bool loved = std::any_of(tastes.preferredItems.begin(), tastes.preferredItems.end(), sameKind);
    // The state must be set before TurnOnSpeechBox, which takes its first line from it.
    state = loved ? SpeechState::Happy : SpeechState::Accept;
    NoteReaction(item->data->ID, loved ? Notebook::Reaction::Loved : Notebook::Reaction::Took);
    TurnOnSpeechBox();
}

// The limits are set at the hand-over, so repeated offers for one item meet the same ones. Without
// a ledger the reputation counts as 100.
void Customer::CalculatePriceThreshold(const CraftedItem& item) {
    const double reputation = ShopManager::instance ? ShopManager::instance->reputationValue : 100;
    const PriceThresholds t = PriceThresholds::Of(item.Cost, item.scoreVal, reputation);
    idealPrice = t.idealPrice;
    maxPrice = t.maxPrice;
    goodPrice = t.goodPrice;
    Log::Info(FormatNumber(t.rawPrice));
}

// Reads a whole number with optional blanks around it and one optional sign: " +25 " gives 25,
// while "-", "2 5" and "1e3" fail. On failure value is left untouched.
bool Customer::ParseOffer(const std::string& input, int32_t& value) {
    size_t i = 0, end = input.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < end && blank(input[i])) ++i;
    while (end > i && blank(input[end - 1])) --end;
    bool negative = false;
    if (i < end && (input[i] == '+' || input[i] == '-')) negative = input[i++] == '-';
    if (i == end) return false;
    int64_t v = 0;
    for (; i < end; ++i) {
        if (input[i] < '0' || input[i] > '9') return false;
        v = v * 10 + (input[i] - '0');
        // Stopping above 2^32 keeps the next multiplication far inside 64 bits, however many
        // digits were typed. The exact 32-bit range is tested after the sign is applied, so
        // 2147483648 fails but -2147483648 passes.
        if (v > int64_t{1} << 32) return false;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(v);
    return true;
}

void Customer::OfferPrice(std::string input) {
    // Offers count only while the price field is out: a stray submit during the lines or
    // before any item was handed over changes nothing.
    if (!awaitingOffer || talking || !presentedItem) return;
    int32_t offer = 0;
    // A price of 0 is a valid offer; a negative or unreadable one leaves the field open and
    // changes nothing.
    if (input.empty() || !ParseOffer(input, offer) || offer < 0) return;
    offeredPrice = offer;
    // Each limit belongs to the band below it. With goodPrice 80, idealPrice 100 and maxPrice 120,
    // an offer of 121 is too expensive, 120 is high and costs 5 reputation, 100 is mid and gains
    // 5, and 70 is low and gains 80 - 70 = 10. An offer of exactly 80 is low and gains 0.
    if (offer > maxPrice) {
        state = SpeechState::TooExpensive;
        if (ShopManager* ledger = ShopManager::instance.get(); ledger && NPC && presentedItem->data)
            ledger->Note([&](Notebook& book) { book.FoundTooDear(NPC->name, presentedItem->data->ID, offer); });
    } else if (offer > idealPrice) {
        state = SpeechState::HighPrice;
        ChangeReputation(-5);
    } else if (offer > goodPrice) {
        state = SpeechState::MidPrice;
        ChangeReputation(5);
    } else {
        state = SpeechState::LowPrice;
        ChangeReputation(static_cast<double>(goodPrice) - static_cast<double>(offer));
    }
    // The field closes before the lines start: a state without lines runs TurnOffSpeechBox at
    // once, which may open the field again, and closing it afterwards would undo that.
    ShowPriceField(false);
    TurnOnSpeechBox();
    FirstDaySteps::Tell(FirstDayStep::NamePrice);
}

void Customer::ChangeReputation(double by) {
    if (ShopManager::instance) ShopManager::instance->changeRep(by);
}

void Customer::ShowPriceField(bool show) {
    // Set before the field is touched, so OfferPrice would ignore a submit raised while it closes.
    // It is set even when the scene has no field.
    awaitingOffer = show;
    SceneObject* field = shopUI ? shopUI->priceInputField.get() : nullptr;
    if (!field) return;
    if (show) {
        shopUI->ShowPriceInputField();
        // Each offer starts from an empty field.
        if (auto* input = field->GetComponentInChildren<InputField>(true)) input->SetText("");
    } else {
        if (auto* input = field->GetComponentInChildren<InputField>(true)) input->EndEdit();
        field->SetActive(false);
    }
}
