// The customer's character: who stands at the counter, the name box, the picture and the lines
// of each dialogue state.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/shop/Customer.h"
#include "game/shop/ShopManager.h"
#include "game/shop/TypewriterEffect.h"

namespace {

using State = Customer::SpeechState;

// Gives each test its own shop with the first customer at the counter. The fixed seed keeps the
// run repeatable, and customer points into the game's scene, which the fixture does not own.
struct CustomerAtCounter : ::testing::Test {
    Game game = Game::Headless({.seed = 3});
    Customer* customer = nullptr;

    // A fatal failure here makes GoogleTest skip the test body, so the tests can use customer and
    // its two text boxes without checking them again.
    void SetUp() override {
        ASSERT_EQ(game.Load("ShopScene"), "");
        game.Frame();
        customer = game.FindComponent<Customer>();
        ASSERT_NE(customer, nullptr);
        ASSERT_TRUE(customer->nameBox && customer->speechBox);
    }
    static std::shared_ptr<const CharacterData> Character(const std::string& name) {
        return ContentLibrary::Instance().Get<CharacterData>(name);
    }
    // Compares sprites by address, and gives null when the character has no picture.
    const Sprite* Picture() { return customer->gameObject().GetComponent<Image>()->sprite.get(); }
};

TEST_F(CustomerAtCounter, TheFirstCustomerOfTheDayArrivesAndGreets) {
    const auto first = ShopManager::instance->GetCurrentCharacter();
    EXPECT_EQ(customer->NPC, first);
    EXPECT_EQ(customer->nameBox->GetText(), first->name);
    EXPECT_EQ(Picture(), first->characterSprite.get());
    EXPECT_EQ(customer->state, State::Intro);
    game.Advance(customer->greetDelay + 0.1);  // the newcomer greets by itself once it has arrived
    EXPECT_EQ(customer->speechBox->GetText(), first->introText.at(0));
    EXPECT_TRUE(customer->talking);
}

TEST_F(CustomerAtCounter, TapsStepThroughTheIntroduction) {
    const auto& lines = customer->NPC->introText;
    game.Advance(customer->greetDelay + 0.1);
    // A tap while a line is still appearing only hurries it; the next tap asks for the next line.
    auto* typewriter = game.FindComponent<TypewriterEffect>();
    ASSERT_NE(typewriter, nullptr);
    // Runs until the line is fully written. The limit of 1200 frames lets a stuck typewriter fail
    // the test instead of hanging it.
    const auto untilShown = [&] {
        for (int f = 0; f < 1200 && !typewriter->IsReadyToChange(); ++f) game.Frame();
    };
    for (size_t i = 1; i < lines.size(); ++i) {
        untilShown();
        game.TapObject("Speech Bubble");
        game.Frames(2);
        EXPECT_EQ(customer->speechBox->GetText(), lines[i]);
        EXPECT_TRUE(customer->talking);
    }
    // One more tap after the last line ends the talk: the bubble falls back to dots and
    // speechIndex returns to 0, ready for the next set of lines.
    untilShown();
    game.TapObject("Speech Bubble");
    game.Frames(2);
    EXPECT_EQ(customer->speechBox->GetText(), "...");
    EXPECT_FALSE(customer->talking);
    EXPECT_EQ(customer->speechIndex, 0);
}

TEST_F(CustomerAtCounter, EveryCharacterHasAllNineStates) {
    for (const char* name : {"Bramble", "Mags", "Whisper"}) {
        SCOPED_TRACE(name);
        const auto c = Character(name);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->customerData, nullptr);
        customer->SetCharacter(c);
        EXPECT_EQ(customer->responseDict.size(), 9u);
        // Pairs each state with the list it should speak from, so two lists swapped in
        // SetCharacter would show up here. Only the introduction comes from the character itself;
        // the other eight belong to its customer data.
        const std::pair<State, const std::vector<std::string>*> table[] = {
            {State::Intro, &c->introText},
            {State::Happy, &c->customerData->happyText},
            {State::Accept, &c->customerData->acceptText},
            {State::Disappoint, &c->customerData->disappointText},
            {State::Reject, &c->customerData->rejectText},
            {State::TooExpensive, &c->customerData->tooExpensive},
            {State::HighPrice, &c->customerData->highPrice},
            {State::MidPrice, &c->customerData->midPrice},
            {State::LowPrice, &c->customerData->lowPrice}};
        for (const auto& [state, lines] : table) {
            EXPECT_EQ(customer->LinesOf(state), *lines) << static_cast<int>(state);
            EXPECT_FALSE(lines->empty()) << "a voice needs lines in every state: " << static_cast<int>(state);
        }
        EXPECT_GE(c->customerData->headlines.size(), 2u);
        EXPECT_GE(c->customerData->storyText.size(), 2u);
        EXPECT_GE(c->customerData->storyGraphics.size(), 2u);
    }
}

TEST_F(CustomerAtCounter, ACharacterWithoutTastesHasOnlyItsIntroduction) {
    auto passer = std::make_shared<CharacterData>();
    passer->name = "A passer-by";
    passer->introText = {"Just looking."};
    customer->SetCharacter(passer);
    // Without customer data only Intro gets an entry. Asking for another state must still work and
    // give an empty list.
    ASSERT_EQ(customer->responseDict.size(), 1u);
    EXPECT_EQ(customer->LinesOf(State::Intro), passer->introText);
    EXPECT_TRUE(customer->LinesOf(State::Happy).empty());
    EXPECT_EQ(customer->nameBox->GetText(), "A passer-by");
    // The first customer's picture must be cleared too, or the passer-by would stand there with
    // someone else's face.
    EXPECT_EQ(Picture(), nullptr);
}

TEST_F(CustomerAtCounter, SetCharacterLeavesTheConversationAlone) {
    // Puts the talk in the middle of a state by hand, with values a restart would change, so that
    // any reset by SetCharacter is noticed.
    customer->state = State::Accept;
    customer->speechIndex = 1;
    customer->talking = true;
    const std::string speech = customer->speechBox->GetText();
    const auto next = Character("Whisper");
    customer->SetCharacter(next);
    EXPECT_EQ(customer->state, State::Accept);
    EXPECT_EQ(customer->speechIndex, 1);
    EXPECT_TRUE(customer->talking);
    EXPECT_EQ(customer->speechBox->GetText(), speech);
    EXPECT_EQ(customer->nameBox->GetText(), "Whisper");
    EXPECT_EQ(Picture(), next->characterSprite.get());
    // The lines of the current state now come from the new character.
    customer->ProgressText();
    // speechIndex was left at 1 and names the line to show next, so ProgressText picks the second
    // accept line, now out of Whisper's list.
    EXPECT_EQ(customer->speechBox->GetText(), next->customerData->acceptText.at(1));
}

}  // namespace
