#include "game/shop/TypewriterEffect.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/TextLabel.h"
#include "game/shop/Customer.h"
#include "tests/game/GameTestHelpers.h"

namespace {

const std::string kScene = SMITHY_SOURCE_DIR "/tests/game/fixtures/Typewriter.json";
constexpr int kFps = 1000;  // fine steps, so each wait is measured to the millisecond
constexpr double kTolerance = 0.0015;

// The speech bubble with its typewriter; records when each character showed and when the
// notifications came.
class Typewriter : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions options;
        options.fps = kFps;
        game = std::make_unique<Game>(Game::Headless(options));
        ASSERT_EQ(game->Load(kScene), "");
        game->Frame();
        box = game->Find("Speech Box")->GetComponent<TextLabel>();
        typewriter = game->FindComponent<TypewriterEffect>();
        customer = game->FindComponent<Customer>();
        ASSERT_TRUE(box && typewriter && customer);
        complete = TypewriterEffect::CompleteTextRevealed().Connect([this] { completedAt.push_back(Time::time()); });
        revealed = TypewriterEffect::CharacterRevealed().Connect([this](const std::string& c) { characters += c; });
    }
    void TearDown() override {
        TypewriterEffect::CompleteTextRevealed().Disconnect(complete);
        TypewriterEffect::CharacterRevealed().Disconnect(revealed);
    }

    // Sets the line and runs until it is complete (or `seconds` pass), noting when the visible
    // count rose.
    // `during` runs before each frame with the frame's number since the line was set.
    void Reveal(const std::string& line, const std::function<void(int)>& during = {}) {
        shownAt.clear();
        start = Time::time();
        box->SetText(line);
        int last = 0;
        for (; last < box->maxVisibleCharacters; ++last) shownAt.push_back(start);
        const size_t completions = completedAt.size();
        for (int i = 0; i < 5 * kFps && completedAt.size() == completions; ++i) {
            if (during) during(i);
            game->Frame();
            for (; last < box->maxVisibleCharacters; ++last) shownAt.push_back(Time::time());
        }
    }
    static std::vector<double> Gaps(const std::vector<double>& times) {
        std::vector<double> out;
        for (size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1]);
        return out;
    }

    std::unique_ptr<Game> game;
    TextLabel* box = nullptr;
    TypewriterEffect* typewriter = nullptr;
    Customer* customer = nullptr;
    std::vector<double> shownAt, completedAt;
    std::string characters;
    double start = 0;
    int complete = 0, revealed = 0;
};

TEST_F(Typewriter, PlainLineShowsACharacterEveryTwentiethOfASecond) {
    Reveal("abcdefghij");
    ASSERT_EQ(shownAt.size(), 10u);
    for (double gap : Gaps(shownAt)) EXPECT_NEAR(gap, 0.05, kTolerance);
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_NEAR(completedAt[0] - shownAt.back(), 0.25, kTolerance);
    EXPECT_EQ(characters, "abcdefghi");  // nine: the last character has only the end delay
    EXPECT_TRUE(typewriter->IsReadyToChange());
    EXPECT_EQ(box->maxVisibleCharacters, 10);
}

TEST_F(Typewriter, PunctuationTakesTheLongerPause) {
    Reveal("...");  // the box began empty
    ASSERT_EQ(shownAt.size(), 3u);
    for (double gap : Gaps(shownAt)) EXPECT_NEAR(gap, 0.5, kTolerance);
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_NEAR(completedAt[0] - shownAt.back(), 0.25, kTolerance);

    Reveal("Hi, you!");
    const std::vector<double> expected = {0.05, 0.05, 0.5, 0.05,
                                          0.05, 0.05, 0.05};  // after "H", "i", ",", " ", "y", "o", "u"
    ASSERT_EQ(Gaps(shownAt).size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(Gaps(shownAt)[i], expected[i], kTolerance) << i;
}

TEST_F(Typewriter, ATapSpeedsUpTheRestButTheLast) {
    customer->SetTalking(true);
    bool skippingAfterFirstTap = false;
    Reveal("abcdefghijklmnopqrst", [&](int frame) {
        if (frame == 120) game->Tap({100, 100});  // in the pause after the third character
        if (frame == 123) skippingAfterFirstTap = typewriter->CurrentlySkipping;
        if (frame == 125) game->Tap({100, 100});  // a second tap during the same skip changes nothing
    });
    EXPECT_TRUE(skippingAfterFirstTap);
    ASSERT_EQ(completedAt.size(), 1u);
    const auto gaps = Gaps(shownAt);
    ASSERT_EQ(gaps.size(), 19u);
    EXPECT_NEAR(gaps[0], 0.05, kTolerance);
    EXPECT_NEAR(gaps[1], 0.05, kTolerance);
    EXPECT_NEAR(gaps[2], 0.05, kTolerance);  // chosen when the third was shown, before the tap
    for (size_t i = 3; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], 0.01, kTolerance) << i;
    EXPECT_NEAR(completedAt[0] - shownAt.back(), 0.25, kTolerance);
    EXPECT_FALSE(typewriter->CurrentlySkipping);  // cleared before the last character
    EXPECT_EQ(box->maxVisibleCharacters, 20);
}

TEST_F(Typewriter, QuickSkipShowsTheLineAtOnceAndTheNextTapAsksForTheNextLine) {
    typewriter->quickSkip = true;
    customer->Greet();  // the first introduction line
    const std::string first = box->text;
    ASSERT_EQ(first, customer->LinesOf(Customer::SpeechState::Intro).at(0));
    game->Advance(0.1);
    game->Tap({100, 100});
    game->Frames(2);
    EXPECT_EQ(box->maxVisibleCharacters, box->characterCount());
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_TRUE(typewriter->IsReadyToChange());
    game->Tap({100, 100});
    game->Frames(2);
    EXPECT_EQ(box->text, customer->LinesOf(Customer::SpeechState::Intro).at(1));
    EXPECT_FALSE(typewriter->CurrentlySkipping);
    EXPECT_FALSE(typewriter->IsReadyToChange());
}

TEST_F(Typewriter, TapsStepThroughTheLinesOnlyWhileTheCustomerTalks) {
    const auto& intro = customer->LinesOf(Customer::SpeechState::Intro);
    ASSERT_GE(intro.size(), 2u);
    game->Tap({100, 100});  // not talking: nothing
    game->Frames(3);
    EXPECT_EQ(box->text, "");

    customer->Greet();
    for (size_t i = 0; i < intro.size(); ++i) {
        EXPECT_EQ(box->text, intro[i]);
        game->Advance(6);  // complete
        game->Tap({100, 100});
        game->Frames(2);
    }
    EXPECT_EQ(box->text, "...");  // used up: the bubble closes
    EXPECT_FALSE(customer->isTalking());
}

TEST_F(Typewriter, AnotherLabelNeverStartsAReveal) {
    auto* other = game->Find("Other Label")->GetComponent<TextLabel>();
    other->SetText("something else");
    game->Frame();
    EXPECT_TRUE(typewriter->IsReadyToChange());
    EXPECT_EQ(box->maxVisibleCharacters, -1);  // as the scene left it: all
}

TEST_F(Typewriter, ANewLineDuringARevealStartsOver) {
    box->SetText("...");
    game->Advance(0.6);  // two dots shown
    EXPECT_EQ(box->maxVisibleCharacters, 2);
    Reveal("Here you are.");
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_EQ(box->maxVisibleCharacters, box->characterCount());
    EXPECT_EQ(shownAt.size(), 13u);
}

}  // namespace
