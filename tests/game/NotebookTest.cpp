// The smith's notebook and the customers who remember: the book after a played day, the lines a
// customer greets with on the next day (by how its last visit ended), the short greeting on coming
// back from the forge, the notebook in the save file, and the book's pages in both languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>

#include "engine/core/JsonFile.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextSize.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"
#include "game/presentation/LocalText.h"
#include "game/shop/NotebookText.h"
#include "game/shop/NotebookUI.h"
#include "tests/game/GameTestHelpers.h"
#include "tests/game/SellingTestSupport.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Looks a character up by its content file name, such as "Bramble", which is not the name shown in
// the game ("Sir Bramble"). The tests use it to take expected lines from the game's own content
// instead of repeating them here.
std::shared_ptr<const CharacterData> Character(const std::string& file) {
    return ContentLibrary::Instance().Get<CharacterData>(file);
}

// Reads the script in one go through the stream buffer. A file that can't be opened gives an empty
// string and no error here, so a wrong name shows up only in what the played script fails to do.
std::string ReadScript(const std::string& name) {
    std::ifstream in(std::string(SMITHY_SOURCE_DIR) + "/tests/scripts/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The texts the screen shows, by object name.
std::string Shown(Game& game, const std::string& name) {
    // The first object with the name wins. An object that is there but has no text gives an empty
    // string, which stays distinct from the "(not on screen)" answer below, so a test can tell an
    // empty label from a closed book.
    for (const auto& e : game.Ui())
        if (e.value("name", "") == name) return e.value("text", "");
    return "(not on screen)";
}

// Every return line and short greeting of a character, in every language.
std::vector<std::string> Greetings(const CharacterData& c) {
    // Gathers the four daily lists and then the short greeting, language by language. With seven
    // lines in a list and two languages that makes 2 * (4 * 7 + 1) = 58 entries for one character,
    // the number the bubble test counts on.
    std::vector<std::string> all;
    // The loop goes over pointers because a braced list of the maps themselves would copy them.
    // They point into c, which outlives the loop.
    for (const auto* daily : {&c.returnLoved, &c.returnOther, &c.returnNothing, &c.returnSentAway})
        for (const auto& [language, list] : *daily) all.insert(all.end(), list.begin(), list.end());
    for (const auto& [language, line] : c.welcomeBack) all.push_back(line);
    return all;
}

// German, kept in the preferences as the language buttons keep it, so later scenes speak it too.
void SpeakGerman(Game& game) {
    constexpr int kGerman = 0;  // its place in assets/localization/languages.json
    // Both steps are needed: the preference is what later scenes start from, while Select changes
    // the language of the scene already loaded. The frames that follow give its labels time to
    // take the new text.
    Services::Preferences().SetInt("SelectedLocaleID", kGerman);
    ASSERT_TRUE(Services::Localization().Select("de"));
    game.Frames(3);
}

// --- The book after a played day, and the second day's greetings ------------------------------

// The day of tests/scripts/play-day.txt: Sir Bramble buys a sword (a kind he loves), the raid is
// fought off, Mags and Whisper are sent away, the paper is read and the day ended.
class AfterAPlayedDay : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed seed makes the random draws of the day repeat from run to run, which a
        // recorded script needs to meet the same situations again.
        game = std::make_unique<Game>(Game::Headless({.seed = 7}));
        ASSERT_EQ(game->Load("ShopScene"), "");
        // Set after the load, when the shop's manager is there, and before the script, so that it
        // is in force when the played day comes to its raid.
        ShopManager::instance->robberyChance = 1;
        ASSERT_EQ(game->PlayScript(ReadScript("play-day.txt")), "");
        game->Advance(123);
        // Fetched once the script is through, because the day passes through several scenes. The
        // two checks after it confirm that the day really turned and the shop is open again; if
        // one fails, the test bodies don't run.
        ledger = ShopManager::instance.get();
        ASSERT_EQ(ledger->day, 2);
        ASSERT_EQ(game->engine().sceneName(), "ShopScene");
    }
    std::unique_ptr<Game> game;
    // Borrowed from the running game, so it is valid only as long as game is.
    ShopManager* ledger = nullptr;
};

TEST_F(AfterAPlayedDay, TheNotebookShowsEachCustomerWithWhatItDid) {
    const Notebook& book = ledger->notebook;
    // A page exists for a customer who was met, whether or not anything was sold: one buyer and
    // two who were sent away make three.
    ASSERT_EQ(book.pages.size(), 3u);
    const Notebook::Page* bramble = book.Find("Sir Bramble");
    ASSERT_NE(bramble, nullptr);
    ASSERT_EQ(bramble->kinds.size(), 1u);
    EXPECT_EQ(bramble->kinds[0].kind, "Sword");
    EXPECT_EQ(bramble->kinds[0].reaction, Notebook::Reaction::Loved);
    EXPECT_EQ(bramble->kinds[0].bought, 1);
    // The day has a single sale, so the best price on his page and the ledger's best sale must be
    // the same number. Comparing the two keeps the test free of the price the script happens to
    // type.
    EXPECT_EQ(bramble->kinds[0].bestPrice, ledger->bestSale);
    ASSERT_EQ(bramble->visits.size(), 1u);
    EXPECT_EQ(bramble->visits[0].outcome, VisitOutcome::BoughtLoved);
    // The story is an index into the customer's headlines, so 0 is a real story and -1, checked
    // below for the other two, means that the paper told none.
    EXPECT_EQ(bramble->visits[0].story, 0) << "the paper told the story of a loved kind";
    for (const char* name : {"Mags Thornwell", "Whisper"}) {
        const Notebook::Page* page = book.Find(name);
        ASSERT_NE(page, nullptr) << name;
        EXPECT_TRUE(page->kinds.empty()) << name << " was shown nothing";
        ASSERT_EQ(page->visits.size(), 1u) << name;
        EXPECT_EQ(page->visits[0].outcome, VisitOutcome::SentAway) << name;
        EXPECT_EQ(page->visits[0].story, -1) << name;
    }

    // Opened by its control, at the customer at the counter.
    game->TapText("Notebook");
    game->Frames(3);
    // The price is taken from the ledger and built into the expected page, so the exact text
    // comparison covers the layout and wording without fixing the amount.
    const std::string price = std::to_string(ledger->bestSale);
    EXPECT_EQ(Shown(*game, "Notebook Name"), "Sir Bramble");
    EXPECT_EQ(Shown(*game, "Notebook Right"), "Likes and prices\nSword: loved it · 1 bought, best price " + price +
                                                  "\n\nDay by day\nDay 1: Sword bought for " + price +
                                                  " gold\nThe paper: “KNIGHT SLAYS TROLL WITH GLEAMING NEW BLADE”");
    // The count is of spreads to leaf through. Here each customer's notes fit on one, so three
    // customers make three pages; a fuller book has more pages than customers.
    EXPECT_EQ(Shown(*game, "Notebook Page"), "Page 1 of 3");
    // Paged by its arrow and by the arrow key.
    game->TapText("»");
    game->Frames(3);
    EXPECT_EQ(Shown(*game, "Notebook Name"), "Mags Thornwell");
    EXPECT_EQ(Shown(*game, "Notebook Right"),
              "Likes and prices\nNothing shown to them yet.\n\nDay by day\nDay 1: sent away");
    game->PressKey(Key::RightArrow);
    game->Frames(3);
    EXPECT_EQ(Shown(*game, "Notebook Name"), "Whisper");
    EXPECT_NE(Shown(*game, "Notebook Right").find("Day 1: sent away"), std::string::npos);
    // Whisper is on page 3 of 3, so this press has nowhere to go. The label must still read page
    // 3, with no wrap to the first page.
    game->PressKey(Key::RightArrow);  // the last page stays
    game->Frames(3);
    EXPECT_EQ(Shown(*game, "Notebook Page"), "Page 3 of 3");
    game->TapText("Close");
    game->Frames(3);
    EXPECT_EQ(Shown(*game, "Notebook Name"), "(not on screen)");
}

TEST_F(AfterAPlayedDay, EachCustomerGreetsWithTheLineItsFirstDayLeadsTo) {
    auto customer = Ref<Customer>(game->FindComponent<Customer>());
    ASSERT_TRUE(customer);
    // The rows stand in the order in which the customers come to the counter, since the loop sends
    // one away to bring in the next. Day 2 is the first day anyone can return on, so it takes
    // entry 0 of the list that matches the ending.
    const std::pair<const char*, std::string> expected[] = {
        {"Sir Bramble", Character("Bramble")->returnLoved.at("en").at(0)},
        {"Mags Thornwell", Character("Mags")->returnSentAway.at("en").at(0)},
        {"Whisper", Character("Whisper")->returnSentAway.at("en").at(0)},
    };
    // If the return line were the same as the first line of the introduction, the greeting check
    // below would pass even for a customer who had forgotten the smith.
    EXPECT_NE(expected[0].second, Character("Bramble")->introText.at(0));
    for (const auto& [name, line] : expected) {
        SCOPED_TRACE(name);
        // A tenth of a second beyond the delay puts the clock just inside the greeting. The delay
        // starts afresh for the customer who comes in after a dismissal, so this wait belongs in
        // the loop.
        game->Advance(customer->greetDelay + 0.1);
        ASSERT_EQ(customer->NPC->name, name);
        EXPECT_EQ(customer->speechBox->GetText(), line);
        // One line, then the bubble closes and the customer waits.
        game->Advance(6);
        // The six seconds before this tap let the typewriter finish the line. With a single line
        // to say, one tap is then enough to end the talk.
        game->TapObject("Customer");
        game->Frames(5);
        EXPECT_FALSE(customer->isTalking());
        ASSERT_TRUE(customer->WaitingForItem());
        // Sends this customer away through the shop's own control, which brings the next row's
        // customer to the counter.
        game->TapText("Nothing for you today");
        game->Frames(3);
    }
}

// --- Each way a visit ends leads to its own line the next day ----------------------------------

struct EndingRow {
    const char* name;
    VisitOutcome outcome;
};

// The shop scene loaded again (a new day, or the smith back from the forge), up to the greeting.
class ShopAgain : public AtTheCounter {
protected:
    // Loading replaces the scene's objects, so the customer and typewriter pointers from before
    // are dead and are looked up again here. A test that loads a scene by itself must not touch
    // them until this has run.
    void OpenTheShopAgain() {
        ASSERT_EQ(game->Load("ShopScene"), "");
        // One frame lets the new scene's objects start before they are looked up.
        game->Frame();
        customer = game->FindComponent<Customer>();
        typewriter = game->FindComponent<TypewriterEffect>();
        game->Advance(customer->greetDelay + 0.1);
    }
};

// Runs the same check for each row of endings. It plays the first visit at the counter with the
// helpers of the selling tests, then turns the day by calling the ledger directly, without the
// newspaper scene in between.
class NextDay : public ShopAgain, public ::testing::WithParamInterface<EndingRow> {
protected:
    // Sir Bramble's first visit ends the given way; the day ends and the shop opens on day 2.
    void EndFirstVisit(VisitOutcome outcome) {
        switch (outcome) {
            case VisitOutcome::BoughtLoved:
            case VisitOutcome::BoughtOther:
                // The two sales differ only in the kind: he loves swords, while a shield is merely
                // something he will buy. Quality and costs stay equal so that nothing else can
                // decide the outcome.
                Present(outcome == VisitOutcome::BoughtLoved ? "Sword" : "Shield", 10, 2500, 50);
                FinishLines();
                // One gold is far below what he would pay for either item, so the first offer
                // closes the sale and no haggling gets in the way.
                TypeOffer("1");
                FinishLines();
                break;
            case VisitOutcome::Nothing:
                Present("Dagger", 10, 2500, 50);  // he refuses daggers
                FinishLines();
                break;
            case VisitOutcome::SentAway:
                // The introduction is heard to the end first, and only then is he dismissed.
                FinishLines();
                customer->SendAway();
                break;
        }
        // The queue has moved on by one customer, which shows that the visit is really over.
        // Without this check a visit still under way would leave no ending for the next day to go
        // by.
        ASSERT_EQ(ledger->npcQueueIndex, 1);
        // Clears the queue and the day's records, fills the queue again and then moves the day
        // from 1 to 2. The notebook has to come through these steps untouched, since the greeting
        // on day 2 is chosen from the visit noted on day 1.
        ledger->ResetQueue();
        ledger->ResetRecords();
        ledger->BasicQueue();
        ledger->AdvanceDay(8);
        OpenTheShopAgain();
    }
};

TEST_P(NextDay, TheGreetingFollowsFromHowTheLastVisitEnded) {
    const EndingRow row = GetParam();
    EndFirstVisit(row.outcome);
    const auto bramble = Character("Bramble");
    // Asks for the latest visit on a day before the given one. With day 2 that is the visit of day
    // 1, even though he already stands at the counter again.
    const Notebook::Visit* last = ledger->notebook.LastVisitBefore("Sir Bramble", 2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->outcome, row.outcome);
    // A return greeting is spoken in the same state as the introduction; what changes is the list
    // of lines for that state, checked below to hold just this one.
    EXPECT_EQ(customer->state, State::Intro);
    // The outcome is passed as a number, so the order of VisitOutcome's values and the numbering
    // ReturnLine uses have to stay in step. Reordering the enum would give customers the wrong
    // greeting without a compile error.
    const std::string line = bramble->ReturnLine(static_cast<int>(row.outcome), 2, "en");
    // Checked first because an empty line on both sides would satisfy the comparison that follows.
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(customer->speechBox->GetText(), line);
    EXPECT_EQ(customer->LinesOf(State::Intro), std::vector<std::string>{line});
    // The notebook shows the line he came in with.
    const Notebook::Page* page = ledger->notebook.Find("Sir Bramble");
    ASSERT_NE(page, nullptr);
    // The book puts the line in curly quotes. It works the line out again from the page and the
    // day, so this also shows that book and counter choose alike.
    EXPECT_EQ(NotebookText::LastWords(*page, *bramble, 2), "“" + line + "”");
}

INSTANTIATE_TEST_SUITE_P(Endings, NextDay,
                         ::testing::Values(EndingRow{"BoughtALovedKind", VisitOutcome::BoughtLoved},
                                           EndingRow{"BoughtAnotherKind", VisitOutcome::BoughtOther},
                                           EndingRow{"RefusedWhatHeWasShown", VisitOutcome::Nothing},
                                           EndingRow{"SentAway", VisitOutcome::SentAway}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lines differ from day to day, and German players read them in German.
TEST(ReturnLines, EachDayHasItsOwnLineInEachLanguage) {
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("ShopScene"), "");
    for (const char* file : {"Bramble", "Mags", "Whisper"}) {
        const auto c = Character(file);
        ASSERT_TRUE(c) << file;
        // The numbers 0 to 3 stand for the four endings, as in the cast of VisitOutcome to a
        // number in the test above.
        for (int outcome = 0; outcome < 4; ++outcome) {
            std::set<std::string> english;
            // Nobody can return on day 1, so days 2 to 8 are the ones that need a line: seven
            // days, matched by seven lines in a list.
            for (int32_t day = 2; day <= 8; ++day) {
                const std::string en = c->ReturnLine(outcome, day, "en"), de = c->ReturnLine(outcome, day, "de");
                EXPECT_FALSE(en.empty()) << file << " " << outcome << " day " << day;
                EXPECT_FALSE(de.empty()) << file << " " << outcome << " day " << day;
                // Equal texts would mean that a line was left untranslated or that one language
                // fell back to the other.
                EXPECT_NE(en, de) << file << " " << outcome << " day " << day;
                // A set drops repeats, so it reaches seven entries only if no two days share a
                // line.
                english.insert(en);
            }
            EXPECT_EQ(english.size(), 7u) << file << " " << outcome << ": seven days, seven lines";
        }
        EXPECT_NE(c->WelcomeBack("en"), c->WelcomeBack("de"));
        // Every letter is one the shop's font has (a German low quote, for one, it has not).
        for (const std::string& line : Greetings(*c))
            for (char32_t cp : DecodeUtf8(line))
                EXPECT_TRUE(Font::Get(false).Has(cp))
                    << file << ": U+" << std::hex << static_cast<int>(cp) << " in " << line;
    }
}

// Every return line and short greeting, in each language, fits the speech bubble.
TEST_F(AtTheCounter, EveryReturnLineFitsTheBubble) {
    // The measuring is done in the shop's real speech bubble, with the box, font and size limits
    // the scene gives it, so a change to the scene is covered as well as a change to a line.
    TextLabel* box = customer->speechBox.get();
    ASSERT_NE(box, nullptr);
    // Counts the lines measured. Without the count, character data that came back with empty lists
    // would pass with nothing checked.
    int lines = 0;
    // With larger text too, where a line may not shrink below 48.8 units.
    for (const bool larger : {false, true}) {
        TextSize::SetLarger(larger);
        for (const char* file : {"Bramble", "Mags", "Whisper"}) {
            const auto c = Character(file);
            for (const std::string& line : Greetings(*c)) {
                box->SetText(line);
                EXPECT_TRUE(box->layout().fits) << file << ": " << line;
                // Fitting alone is not enough, because the label shrinks its text to fit. The size
                // actually shown must also stay above a floor: the label's own minimum normally,
                // and the higher one with larger text on.
                EXPECT_GE(box->shownFontSize(), larger ? 48.82f : box->fontSizeMin) << line;
                ++lines;
            }
        }
    }
    // The text size is a setting shared by the whole process, so it is put back for the tests that
    // run after this one.
    TextSize::SetLarger(false);
    // Two text sizes, three characters, four lists of seven lines plus one short greeting, and two
    // languages: 2 * 3 * 29 * 2 = 348. Adding a line, a character or a language means changing
    // this product.
    EXPECT_EQ(lines, 2 * 3 * (4 * 7 + 1) * 2);
}

// --- Coming back from the forge ---------------------------------------------------------------

TEST_F(ShopAgain, ACustomerAlreadyIntroducedGreetsWithOneShortLineOnTheSmithsReturn) {
    const auto bramble = Character("Bramble");
    // With three lines or more, the introduction can't be mistaken for the single short line
    // expected after the return.
    ASSERT_GE(bramble->introText.size(), 3u);
    FinishLines();  // the whole introduction
    ASSERT_TRUE(customer->WaitingForItem());
    // The mark is set once the introduction has been heard to its end. It is what the reloaded
    // shop goes by, since the customer object itself does not survive the change of scene.
    EXPECT_TRUE(ledger->IntroducedToday("Sir Bramble"));
    // From here until the shop is opened again the customer pointer belongs to a scene that is
    // gone.
    ASSERT_EQ(game->Load("ForgingScene"), "");
    game->Frames(3);
    OpenTheShopAgain();
    EXPECT_EQ(customer->speechBox->GetText(), bramble->WelcomeBack("en"));
    EXPECT_EQ(customer->LinesOf(State::Intro).size(), 1u);
    // One tap after the line is out closes the bubble; he waits for an item.
    for (int f = 0; f < 1200 && !typewriter->IsReadyToChange(); ++f) game->Frame();
    game->Tap({960, 700});
    game->Frames(3);
    EXPECT_FALSE(customer->isTalking());
    EXPECT_TRUE(customer->WaitingForItem());
}

TEST_F(ShopAgain, ACustomerLeftInTheMiddleOfItsIntroductionStartsItAgain) {
    // Stops just after he has started to speak, with the rest of the introduction still to come.
    game->Advance(customer->greetDelay + 0.1);
    ASSERT_TRUE(customer->isTalking());
    OpenTheShopAgain();
    EXPECT_EQ(customer->speechBox->GetText(), Character("Bramble")->introText.at(0));
    // Having begun to talk does not count as introduced. If it did, a quick trip to the forge
    // would cost the player the remaining lines for the day.
    EXPECT_FALSE(ledger->IntroducedToday("Sir Bramble"));
}

// --- Filled in as they react, never before -----------------------------------------------------

TEST_F(AtTheCounter, PagesFillInAsTheCustomerReacts) {
    // The page is made when the customer comes to the counter, before anything is shown, so a page
    // with no kinds is a normal state.
    ASSERT_NE(ledger->notebook.Find("Sir Bramble"), nullptr) << "met at the counter";
    EXPECT_EQ(ledger->notebook.Find("Mags Thornwell"), nullptr) << "not met before she comes in";
    EXPECT_TRUE(ledger->notebook.Find("Sir Bramble")->kinds.empty());
    Present("Sword", 10, 2500, 50);  // ideal 40, max 50, good 32
    const Notebook::Page* page = ledger->notebook.Find("Sir Bramble");
    // Showing an item is enough to note the kind and the reaction; the number bought stays 0 until
    // money changes hands.
    ASSERT_EQ(page->kinds.size(), 1u);
    EXPECT_EQ(page->kinds[0].reaction, Notebook::Reaction::Loved);
    EXPECT_EQ(page->kinds[0].bought, 0) << "nothing bought yet";
    FinishLines();
    // Three offers against a limit of 50: 70 and 55 are both too much and 45 is taken. The
    // too-dear mark therefore comes down from 70 to 55, and 45 becomes the best price.
    TypeOffer("70");
    FinishLines();
    TypeOffer("55");
    FinishLines();
    TypeOffer("45");
    FinishLines();
    // Looked up again because the sale brings in Mags, whose new page joins the same list. Growing
    // the list can move the pages in memory and leave the earlier pointer dangling.
    page = ledger->notebook.Find("Sir Bramble");
    EXPECT_EQ(page->kinds[0].tooDearFrom, 55) << "the lowest offer he found too dear";
    EXPECT_EQ(page->kinds[0].bestPrice, 45);
    EXPECT_EQ(page->kinds[0].bought, 1);
    // Haggling over three offers is still one visit, and it keeps the price that was agreed, not
    // the ones that were turned down.
    ASSERT_EQ(page->visits.size(), 1u);
    EXPECT_EQ(page->visits[0].price, 45);
    EXPECT_NE(ledger->notebook.Find("Mags Thornwell"), nullptr) << "met once she came in";
}

// --- The book's controls and pages -------------------------------------------------------------

TEST_F(AtTheCounter, TheBookOpensByKeyAndShowsCustomersNotYetMetAsSilhouettes) {
    auto* ui = game->FindComponent<NotebookUI>();
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->IsOpen());
    game->PressKey(Key::N);
    game->Frames(3);
    ASSERT_TRUE(ui->IsOpen());
    EXPECT_EQ(ui->page, 0);
    EXPECT_EQ(Shown(*game, "Notebook Name"), "Sir Bramble");
    Image* portrait = ui->portrait.get();
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->sprite, Character("Bramble")->characterSprite);
    // A red value of 1 means the picture is shown in its own colours. For a customer not yet met
    // the sprite stays the real one and only this tint changes.
    EXPECT_EQ(portrait->color.r, 1.f);
    game->TapText("»");
    game->Frames(3);
    EXPECT_EQ(Shown(*game, "Notebook Name"), "Not met yet");
    EXPECT_EQ(portrait->sprite, Character("Mags")->characterSprite) << "her shape, not her face";
    EXPECT_EQ(portrait->color.r, ui->silhouette.r);
    // While the book is open a tap on it does not reach the customer's talk.
    const bool talking = customer->isTalking();
    const std::string said = customer->speechBox->GetText();
    game->Tap({960, 540});
    game->Frames(3);
    EXPECT_EQ(customer->isTalking(), talking);
    EXPECT_EQ(customer->speechBox->GetText(), said);
    game->PressKey(Key::LeftArrow);
    game->Frames(3);
    EXPECT_EQ(ui->page, 0);
    // The same key opens and closes the book.
    game->PressKey(Key::N);
    game->Frames(3);
    EXPECT_FALSE(ui->IsOpen());
}

// A page as full as a season makes it, and the summary's lines, fit in English and in German.
TEST(NotebookPages, AFullPageFitsInEnglishAndGerman) {
    for (const bool larger : {false, true}) {
        for (const bool german : {false, true}) {
            SCOPED_TRACE(std::string(german ? "German" : "English") + (larger ? ", larger text" : ""));
            Game game = Game::Headless({.seed = 1});
            // Stored before the scene is loaded, so that the labels are built with the text size
            // under test from the start.
            Services::Preferences().SetInt("LargerText", larger ? 1 : 0);
            ASSERT_EQ(game.Load("ShopScene"), "");
            game.Frames(3);
            if (german) SpeakGerman(game);
            ShopManager* ledger = ShopManager::instance.get();
            ledger->day = 8;
            // The notebook is filled through the ledger's Note call, without playing eight days.
            // Five kinds with twelve sales and a five-digit refused price each, plus eight visits
            // with a headline, give one customer more than a single spread can hold.
            ledger->Note([](Notebook& book) {
                for (const char* kind : {"Sword", "Dagger", "Axe", "Shield", "Hammer"}) {
                    book.Reacted("Sir Bramble", kind, Notebook::Reaction::Took);
                    for (int i = 0; i < 12; ++i) book.Paid("Sir Bramble", kind, 1234);
                    book.FoundTooDear("Sir Bramble", kind, 99999);
                }
                for (int32_t day = 1; day <= 8; ++day) {
                    book.Visited("Sir Bramble", day, VisitOutcome::BoughtOther, "Hammer", 1234);
                    book.Told("Sir Bramble", day, 1);
                }
                // Gives the season summary a customer who was met but bought nothing. Whisper is
                // left out on purpose of the data, and the expected summary has no line for him.
                book.Visited("Mags Thornwell", 1, VisitOutcome::SentAway, "", 0);
            });
            auto* ui = game.FindComponent<NotebookUI>();
            ASSERT_NE(ui, nullptr);
            ui->Open();
            ASSERT_EQ(ui->page, 0);
            // Every spread of the book, front to back: each label fits, and nothing written is lost.
            std::string everything;
            int spreads = 0;
            // Forty is only a limit on the loop, in case leafing through the book never comes to
            // an end. The normal way out is the comparison at the bottom.
            for (int guard = 0; guard < 40; ++guard) {
                game.Frames(2);
                ++spreads;
                game.engine().ForEachObject([&](SceneObject& o) {
                    const TextLabel* label = o.GetComponent<TextLabel>();
                    // Hidden labels and those outside the book are passed over; the search for the
                    // prefix at position 0 picks names that begin with "Notebook".
                    if (!label || !o.activeInHierarchy() || o.name.rfind("Notebook", 0) != 0) return;
                    // A player reads these on a phone: never drawn under the smallest readable size (a
                    // step larger with larger text on).
                    EXPECT_GE(label->autoSize ? std::min(label->fontSize, label->fontSizeMin) : label->fontSize, 37.f)
                        << o.name;
                    // An empty label has nothing drawn to measure, but its configured size was
                    // checked above all the same, since it may receive text on another spread.
                    if (label->GetText().empty()) return;
                    EXPECT_GE(label->shownFontSize(), larger ? 48.8f : 37.f)
                        << o.name << ": '" << label->GetText() << "'";
                    EXPECT_TRUE(label->layout().fits)
                        << o.name << ": '" << label->GetText() << "' does not fit its box";
                    // Text from both sides of each spread is collected, so the checks after the
                    // loop can find an entry wherever the book broke the page.
                    if (o.name == "Notebook Left" || o.name == "Notebook Right") everything += label->GetText() + "\n";
                });
                // The position has two parts, the customer and the spread within that customer's
                // notes. If neither changes after NextPage, the end of the book is reached;
                // comparing the page alone would stop at the first customer with a second spread.
                const int32_t page = ui->page, spread = ui->spread;
                ui->NextPage();
                if (ui->page == page && ui->spread == spread) break;
            }
            EXPECT_GT(spreads, 3) << "Sir Bramble's notes run over more than one spread";
            EXPECT_EQ(Shown(game, "Notebook Page"),
                      LocalText("notebook.page", {std::to_string(spreads), std::to_string(spreads)}));
            // Looks for each of the eight visits in the collected text. An entry lost at the break
            // between two spreads would show up here, though each label by itself fits.
            for (int32_t day = 1; day <= 8; ++day)
                EXPECT_NE(
                    everything.find(LocalText(
                        "notebook.day", {std::to_string(day), LocalText("notebook.visit.bought",
                                                                        {NotebookText::KindName("Hammer"), "1234"})})),
                    std::string::npos)
                    << "day " << day;
            // The paper's headline beside each day, as the paper printed it: in the game's language.
            const LocalLines& headlines = Character("Bramble")->customerData->headlines;
            EXPECT_NE(everything.find(headlines.In(german ? "de" : "en").at(1)), std::string::npos) << everything;
            // The other language's headline must be absent, which rules out a book that prints
            // both or keeps the text of an earlier language.
            EXPECT_EQ(everything.find(headlines.In(german ? "en" : "de").at(1)), std::string::npos) << everything;
            EXPECT_EQ(Shown(game, "Notebook Button Label"), german ? "Notizbuch" : "Notebook");

            ASSERT_EQ(game.Load("SeasonSummary"), "");
            game.Frames(3);
            // The five kinds tie at 12 bought and a best price of 1234, and the summary gives one
            // line to a customer. The expected text names swords, the kind entered first.
            const std::string lines = Shown(game, "Notebook Lines");
            EXPECT_EQ(lines,
                      german ? "Sir Bramble: 12 Schwerter gekauft, bester Preis 1234\nMags Thornwell: nichts gekauft"
                             : "Sir Bramble: 12 swords bought, best price 1234\nMags Thornwell: nothing bought");
            // On the summary the fit is checked for the scene's other labels too, while the
            // smallest size is required just of those that belong to the notebook.
            game.engine().ForEachObject([&](SceneObject& o) {
                const TextLabel* label = o.GetComponent<TextLabel>();
                if (!label || label->GetText().empty()) return;
                EXPECT_TRUE(label->layout().fits) << o.name << ": '" << label->GetText() << "' does not fit its box";
                if (o.name.rfind("Notebook", 0) == 0) {
                    EXPECT_GE(label->shownFontSize(), larger ? 48.8f : 37.f) << o.name;
                }
            });
        }
    }
}

// --- In the save file ----------------------------------------------------------------------------

TEST_F(AtTheCounter, TheNotebookIsSavedWithTheGameAndComesBackWhole) {
    Present("Sword", 10, 2500, 50);
    FinishLines();
    // 60 is above his limit of 50 and 40 is within it, so the page gets a too-dear mark, a best
    // price and a sale. The story added below fills the last optional field, leaving none untested
    // by the round trip.
    TypeOffer("60");
    FinishLines();
    TypeOffer("40");
    FinishLines();
    ledger->Note([](Notebook& book) { book.Told("Sir Bramble", 1, 0); });
    const json before = ledger->notebook.ToJson();
    ASSERT_TRUE(GameManager::Instance);
    GameManager::Instance->SaveGame();
    std::string text;
    // ReadTextFile returns an error message, so an empty string means that the file was read.
    ASSERT_EQ(ReadTextFile(SaveSystem::SavePath(), text), "");
    const json file = json::parse(text);
    ASSERT_TRUE(file.contains("notebook"));
    EXPECT_EQ(file["notebook"], before);
    EXPECT_EQ(file["introducedToday"], json::array({"Sir Bramble"})) << "Mags has not finished hers yet";

    // Both are emptied in memory first. Otherwise the comparisons after loading would pass even if
    // ContinueGame brought nothing back.
    ledger->Note([](Notebook& book) { book.Clear(); });
    ledger->introducedToday.clear();
    ASSERT_TRUE(GameManager::Instance->ContinueGame());
    EXPECT_EQ(ShopManager::instance->notebook.ToJson(), before);
    EXPECT_EQ(ShopManager::instance->introducedToday, std::vector<std::string>{"Sir Bramble"});
}

TEST(NotebookSave, AnOlderSaveWithoutOneLoadsAsAnEmptyNotebook) {
    SaveData d;
    ASSERT_EQ(SaveSystem::FromJson(R"({"currency":40,"inventorySaveData":[],"customerQueue":["Sir Bramble"],)"
                                   R"("givenItems":[],"queueIndex":0,"dayCount":3})",
                                   "manager.json", d),
              "");
    // The missing member reads as no value, not as an error and not as an empty notebook, and the
    // caller decides what to put in its place.
    EXPECT_FALSE(d.notebook);
    Game game = Game::Headless({.seed = 1});
    ASSERT_EQ(game.Load("ShopScene"), "");
    // Puts a page into the running game, so that the restored notebook has to replace what is
    // there. Merging the two would leave Whisper in the book.
    ShopManager::instance->Note([](Notebook& book) { book.Meet("Whisper"); });
    // The fields are set on the manager first and Restore then hands them on to the shop, so the
    // order of these lines matters.
    GameManager::Instance->notebook = d.notebook.value_or(Notebook{});
    GameManager::Instance->dayCount = 3;
    GameManager::Instance->Restore();
    EXPECT_TRUE(ShopManager::instance->notebook.pages.empty());
    // And a game without a notebook writes no member for it.
    SaveData empty;
    // A notebook that was not set leaves no key behind, which keeps the two cases apart when the
    // file is read back.
    EXPECT_EQ(SaveSystem::ToJson(empty).find("notebook"), std::string::npos);
}

TEST(NotebookSave, ADamagedNotebookNamesTheFieldAndKeepsTheRest) {
    // Starts with an empty log so that the warnings found below come from this reading.
    Log::Clear();
    SaveData d;
    ASSERT_EQ(SaveSystem::FromJson(R"({"currency":1,"notebook":[)"
                                   R"({"character":"Sir Bramble","kinds":[{"kind":"Sword","reaction":"adored"},)"
                                   R"({"kind":"Axe","reaction":"took","bought":2,"bestPrice":9}],)"
                                   R"("visits":[{"day":"two","outcome":"loved"},{"day":2,"outcome":"sentAway"}]},)"
                                   R"(7,{"character":"Whisper","kinds":"many"}]})",
                                   "manager.json", d),
              "");
    ASSERT_TRUE(d.notebook);
    // The list holds three entries and the middle one is the bare number 7, which can't be a page.
    // Bramble and Whisper remain.
    ASSERT_EQ(d.notebook->pages.size(), 2u);
    const Notebook::Page& bramble = d.notebook->pages[0];
    // The unknown reaction "adored" costs the sword its entry, but the axe beside it is kept. The
    // visits follow the same rule: the one with day "two" goes and the one with day 2 stays.
    ASSERT_EQ(bramble.kinds.size(), 1u);
    EXPECT_EQ(bramble.kinds[0].kind, "Axe");
    EXPECT_EQ(bramble.kinds[0].bought, 2);
    EXPECT_EQ(bramble.kinds[0].bestPrice, 9);
    ASSERT_EQ(bramble.visits.size(), 1u);
    EXPECT_EQ(bramble.visits[0].outcome, VisitOutcome::SentAway);
    // A kinds member that is no list is dropped without the page. The warning below calls this
    // page 2, its place in the file, although it is now at index 1; the numbers in warnings lead
    // back to the file.
    EXPECT_EQ(d.notebook->pages[1].character, "Whisper");
    for (const char* part : {"manager.json: member 'notebook': page 0 (Sir Bramble), kind 0, field 'reaction'",
                             "manager.json: member 'notebook': page 0 (Sir Bramble), visit 0, field 'day'",
                             "manager.json: member 'notebook': page 1, field 'character'",
                             "manager.json: member 'notebook': page 2 (Whisper), field 'kinds'"})
        EXPECT_TRUE(LogHas(LogLevel::Warning, part)) << part;
    EXPECT_EQ(d.currency, 1) << "the rest of the save is kept";
}

// Every file of the shared JSON suite as the notebook member: read, or each bad part named.
TEST(NotebookSave, EveryJsonSuiteCaseReadsOrNamesWhatIsWrong) {
    const fs::path suite = SMITHY_SOURCE_DIR "/tests/fixtures/json-suite";
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(suite)) {
        if (entry.path().extension() != ".json") continue;
        std::string text;
        ASSERT_EQ(ReadTextFile(entry.path(), text), "");
        json value;
        // ParseJson returns an error text for a file that isn't valid JSON. Such files say nothing
        // about the notebook and are not counted.
        if (!ParseJson(text, entry.path().string(), value).empty()) continue;
        ++cases;
        std::vector<std::string> warnings;
        const Notebook book = Notebook::FromJson(value, [&](const std::string& w) { warnings.push_back(w); });
        // A warning must say something; an empty one would count as a report without telling the
        // player what was wrong.
        for (const auto& w : warnings) EXPECT_FALSE(w.empty()) << entry.path();
        // A notebook is a list, so any other value must bring at least one warning. A list may
        // read without one, as an empty list does.
        if (!value.is_array()) {
            EXPECT_FALSE(warnings.empty()) << entry.path();
        }
        // What was read writes back and reads again the same, without a word.
        std::vector<std::string> again;
        // Damaged parts were dropped in the first reading, so what is written out is well formed
        // and must read back without a single warning.
        EXPECT_EQ(Notebook::FromJson(book.ToJson(), [&](const std::string& w) { again.push_back(w); }).ToJson(),
                  book.ToJson())
            << entry.path();
        EXPECT_TRUE(again.empty()) << entry.path() << ": " << (again.empty() ? "" : again.front());
    }
    // Guards against a folder that is empty or a parser that turns everything down, where the loop
    // would otherwise pass with nothing tested.
    EXPECT_GT(cases, 100);
}

}  // namespace

// The notebook's part of a save, as the files stored by earlier builds hold it: each field under
// its name, the optional ones only when set.
TEST(NotebookSave, WritesEachFieldUnderItsNameAndTheOptionalOnesOnlyWhenSet) {
    Notebook book;
    Notebook::Page page{"Greta", {}, {}};
    // The values are kind, reaction, number bought, best price and too-dear mark. In the axe's
    // entry -1 marks both prices as unset, and the expected text has neither key for it.
    page.kinds.push_back({"sword", Notebook::Reaction::Loved, 2, 40, 55});
    page.kinds.push_back({"axe", Notebook::Reaction::Refused, 0, -1, -1});
    // Story 0 is written because it is a valid index. The next visit has an empty kind, price 0
    // and story -1, so only its day and outcome reach the file.
    page.visits.push_back({1, VisitOutcome::BoughtLoved, "sword", 40, 0});
    page.visits.push_back({2, VisitOutcome::SentAway, "", 0, -1});
    book.pages.push_back(page);
    book.pages.push_back({"Otto", {}, {}});
    // The text is compared character by character. The JSON library sorts keys by name, which is
    // why bestPrice comes first whatever the order of the struct's fields. Otto shows that empty
    // lists are still written.
    EXPECT_EQ(book.ToJson().dump(),
              R"([{"character":"Greta","kinds":[{"bestPrice":40,"bought":2,"kind":"sword","reaction":"loved",)"
              R"("tooDearFrom":55},{"bought":0,"kind":"axe","reaction":"refused"}],"visits":[{"day":1,"kind":"sword",)"
              R"("outcome":"loved","price":40,"story":0},{"day":2,"outcome":"sentAway"}]},)"
              R"({"character":"Otto","kinds":[],"visits":[]}])");
}
