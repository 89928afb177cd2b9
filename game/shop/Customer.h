#pragma once
// The customer at the counter. Its character: who stands there, the name box, the picture and
// the lines of each dialogue state. Its conversation: it greets on arrival, takes the item the
// player drags onto it from the counter, judges the kind, works out its price thresholds, judges
// the offers typed on the price field, changes the reputation and buys or leaves.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/content/CharacterData.h"
#include "game/inventory/CraftedItem.h"
#include "game/notebook/Notebook.h"
#include "game/shop/PriceThresholds.h"

class Canvas;
class ShopUI;
class TextLabel;

class Customer : public Component {
public:
    enum class SpeechState : int32_t {
        Intro = 0,
        Happy = 1,
        Accept = 2,
        Disappoint = 3,
        Reject = 4,
        TooExpensive = 5,
        HighPrice = 6,
        MidPrice = 7,
        LowPrice = 8,
    };

    // --- Character ----------------------------------------------------------------------------
    std::shared_ptr<const CharacterData> NPC;  // the character now at the counter
    Ref<TextLabel> nameBox;                    // found by the tag "NameBox"
    Ref<TextLabel> speechBox;                  // found by the tag "SpeechBox"
    std::map<SpeechState, std::vector<std::string>> responseDict;

    // --- Conversation -------------------------------------------------------------------------
    Ref<Canvas> speechCanvas;         // the speech bubble; enabled while the customer talks
    Ref<ShopUI> shopUI;               // the shop screen: price field, money, reputation slider
    Ref<SceneObject> sendAwayButton;  // "Nothing for you today": shown while it waits for an item
    float greetDelay = 0.6f;          // seconds from arrival to the first line
    SpeechState state = SpeechState::Intro;
    int32_t speechIndex = 0;                     // the next line of the current state
    bool talking = false;                        // the bubble is open; the typewriter reacts to taps only then
    std::shared_ptr<CraftedItem> presentedItem;  // the item last dropped on the customer
    int32_t goodPrice = 0;                       // at or below: delighted
    int32_t idealPrice = 0;                      // the fair price
    int32_t maxPrice = 0;                        // the most it will pay
    int32_t offeredPrice = 0;                    // the last valid offer
    int saleVibrationMs = 40;                    // a short buzz when the coins change hands
    bool awaitingOffer = false;                  // the price field is out and an offer will be judged

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDrop(PointerEvent& e) override;

    void SetCharacter(std::shared_ptr<const CharacterData> data);
    // What the character says on arrival: the introduction on the first day; from the second
    // day a line that follows from its last visit; one short line when it was already
    // introduced today (the smith is back from the forge).
    std::vector<std::string> GreetingLines() const;
    // The lines of a state for the current character; none when it has no such lines.
    const std::vector<std::string>& LinesOf(SpeechState s) const;
    // Shows the next line of the current state in the speech box; false once they are used up.
    bool ShowNextLine();
    // The next line of the current state, or the bubble closes when they are used up (and the
    // visit moves on: the price field, the sale, the next customer). The typewriter calls it.
    void ProgressText();
    bool isTalking() const { return talking; }
    void SetTalking(bool on) { talking = on; }
    // Opens the bubble with the first introduction line of a customer who has just arrived.
    void Greet();
    // Judges an offer typed on the price field; anything but a whole number from 0 is ignored.
    void OfferPrice(std::string input);
    // The refusal path for a customer waiting for an item: an empty record and the next
    // customer, with no loss of reputation.
    void SendAway();
    // Whether the customer waits for an item: introduction heard, bubble closed, nothing handed over.
    bool WaitingForItem() const;
    // From the drop to the end of the sale's lines the customer holds the item: nothing may
    // take the player out of the shop then, or the visit would start over with its offer made.
    bool HoldsItem() const { return presentedItem != nullptr; }

    void ReceiveItem(std::shared_ptr<CraftedItem> item);
    void CalculatePriceThreshold(const CraftedItem& item);
    // Reads an offer: optional blanks and sign around decimal digits, in the 32-bit range.
    static bool ParseOffer(const std::string& input, int32_t& value);

    static void Bind(ClassBinder<Customer> b);

private:
    void SetupResponses();
    void ConnectControls();
    void TurnOnSpeechBox();
    void TurnOffSpeechBox();
    void MakeSale();
    void Leave(std::shared_ptr<CraftedItem> sold, VisitOutcome outcome);
    bool Loves(const ItemData& kind) const;
    void NoteReaction(const std::string& kind, Notebook::Reaction reaction);
    void ShowPriceField(bool show);
    void ChangeReputation(double by);
    void ScheduleGreeting();
    Routine GreetAfterArrival();
    RoutineHandle greeting_ = 0;
    bool introduced_ = false;  // the introduction was heard to its end
};
