// What the customers say and what the paper prints, in the language the game is played in: the
// greeting, a reaction at the counter and the evening paper, in German and in English.
#include <gtest/gtest.h>

#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"
#include "game/content/CharacterData.h"
#include "game/content/CustomerData.h"
#include "game/newspaper/NewspaperManager.h"
#include "game/presentation/LocalText.h"
#include "tests/game/GameTestHelpers.h"
#include "tests/game/SellingTestSupport.h"

namespace {

class InTheirLanguage : public AtTheCounter {
protected:
    // A new game in the language chosen as the settings panel keeps it, the shop opened in it.
    void Speak(int localeId, const char* code) {
        game = std::make_unique<Game>(Game::Headless({.seed = 11}));
        ASSERT_EQ(game->Load("MainMenu"), "");
        game->Frames(3);
        Services::Preferences().SetInt("SelectedLocaleID", localeId);
        ASSERT_TRUE(Services::Localization().Select(code));
        OpenTheShop();
    }
    // As a player would in the language on screen: the inventory, the item on the counter, the
    // hand-over.
    void Hand(const std::string& kind) {
        FinishLines();
        AddItem(kind, 10, 2500);
        game->TapText(LocalText("counter.inventory"));
        game->Frames(3);
        game->TapObject("Item Slot " + std::to_string(store->GetItemCount()));
        game->Frames(3);
        game->TapText(LocalText("counter.place"));
        game->Frames(3);
        ledger->SetRep(50);
        HandOver();
    }
    // The bubble's text once the typewriter has written it out.
    std::string Said() {
        for (int f = 0; f < 1200 && !typewriter->IsReadyToChange(); ++f) game->Frame();
        return customer->speechBox->GetText();
    }
    static std::string Child(SceneObject& section, size_t i) {
        return section.transform().children().at(i)->gameObject().GetComponent<TextLabel>()->GetText();
    }
};

TEST_F(InTheirLanguage, TheGreetingTheReactionAndThePaperSpeakTheGamesLanguage) {
    struct Case {
        int localeId;  // its place in assets/localization/languages.json
        const char* code;
        const char* other;
        const char* greeting;  // words of Sir Bramble's first line
        const char* reaction;  // ... of his delight at a sword
        const char* headline;  // ... of the paper's story of it
        const char* story;
    };
    const Case cases[] = {
        {0, "de", "en", "Seid gegrüßt, Schmied!", "Waffe eines Ritters", "RITTER BEZWINGT TROLL",
         "würdig eines Liedes"},
        {1, "en", "de", "Hail, smith!", "a knight's weapon", "KNIGHT SLAYS TROLL", "worthy of a song"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_NO_FATAL_FAILURE(Speak(c.localeId, c.code));
        ASSERT_TRUE(customer->NPC);
        ASSERT_EQ(customer->NPC->name, "Sir Bramble");
        const CharacterData& bramble = *customer->NPC;
        const CustomerData& tastes = *bramble.customerData;

        game->Advance(customer->greetDelay + 0.1);
        const std::string greeting = Said();
        EXPECT_EQ(greeting, bramble.introText.In(c.code).at(0));
        EXPECT_NE(greeting, bramble.introText.In(c.other).at(0));
        EXPECT_NE(greeting.find(c.greeting), std::string::npos) << greeting;

        Hand("Sword");  // a kind he loves
        ASSERT_EQ(customer->state, State::Happy);
        const std::string reaction = Said();
        EXPECT_EQ(reaction, tastes.happyText.In(c.code).at(0));
        EXPECT_NE(reaction, tastes.happyText.In(c.other).at(0));
        EXPECT_NE(reaction.find(c.reaction), std::string::npos) << reaction;

        // The evening paper of a day on which he bought it.
        ledger->itemsSold = {CraftedItem::Make(Kind("Sword"), 1500, ShopManager::LivePrices()), nullptr, nullptr};
        ledger->npcQueueIndex = 2;
        ASSERT_EQ(game->Load("NewspaperScene"), "");
        game->Frame();
        SceneObject* section = game->Find("Section 1");
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(Child(*section, 1), tastes.headlines.In(c.code).at(0));
        EXPECT_NE(Child(*section, 1).find(c.headline), std::string::npos) << Child(*section, 1);
        EXPECT_EQ(Child(*section, 2), tastes.storyText.In(c.code).at(0));
        EXPECT_NE(Child(*section, 2).find(c.story), std::string::npos) << Child(*section, 2);
    }
}

}  // namespace
