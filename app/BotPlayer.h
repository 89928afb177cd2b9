#pragma once
// A player made of random but legal choices: from the main menu through the shop, both forges,
// the grindstone, the raid, the evening paper and the season's summary, with the same input a
// person gives (taps, drags, keys and typed text, in screen pixels) and only what the screen
// shows to go by. Each choice is drawn from one seeded generator, so a seed replays a game.
//
// How the styles play:
//   careless  strikes with a glance: at a random point of the whole coloured part of the bar (the
//             red band of the timing bar, the orange of the colour zones); holds the blade on the
//             stone for a random 1 to 4 s (often into the red); guesses a price somewhere from 0.6 to
//             1.3 times the ideal; loses
//             most raids.
//   fair      strikes at a random point of the yellow (good) band, green included; lifts the
//             blade in the gold band with slow returns; asks about the ideal price, a little over
//             or under it; makes a wrong move in a raid now and then.
//   good      strikes at a random point of the green (great) band; lifts the blade in the green
//             band with quick returns; asks the ideal price; repeats the goblins' moves.
//   mixed     (the default) draws one of the three for each choice.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/BotScreen.h"
#include "engine/core/Input.h"

class Engine;

enum class BotStyle { Mixed, Careless, Fair, Good };
// "careless", "fair", "good" or "mixed"; nothing for another word.
std::optional<BotStyle> BotStyleNamed(const std::string& name);

class BotPlayer {
public:
    BotPlayer(uint64_t seed, BotStyle style);
    // The input of the frame that ends at `now` (virtual seconds), after the bot has looked at
    // the screen the previous frame left.
    void EventsForFrame(Engine& engine, double now, std::vector<InputEvent>& out);
    // What the bot was doing, for a report when the game stops making sense.
    std::string Doing() const { return doing_; }
    // How often it did each kind of thing, for the summary: "pause menu 3, raids thrown 2, ...".
    const std::map<std::string, long long>& tally() const { return tally_; }

private:
    // [SECTION] fingers and keys
    struct Timed {
        int frames;  // frames from now
        InputEvent event;
    };
    void Queue(int frames, InputEvent e) { queued_.push_back({frames, std::move(e)}); }
    void Tap(Vec2 at, int after = 0);
    void Tap(const BotScreen::Element& e, int after = 0) { Tap(BotScreen::Aim(e), after); }
    void PressKey(Key key, int after = 0);
    void Touch(InputEvent::Type type, Vec2 at, int frames);
    void Drag(Vec2 from, Vec2 to, int steps);
    void TypeText(const std::string& text);
    void Wait(double lo, double hi);  // the next look comes after a human pause
    // Taps `control` if it is there, saying so and counting it under `tally` (may be null), then
    // pauses; false when there is no such control.
    bool Press(const BotScreen::Element* control, const char* doing, const char* tally, double lo, double hi);

    // [SECTION] choices
    BotStyle Pick();
    bool Chance(double p);
    double Uniform(double lo, double hi);
    int Between(int lo, int hi);

    // [SECTION] scenes
    void Decide(Engine& engine, const BotScreen& screen, double now);
    bool HandlePause(const BotScreen& screen);
    void MaybePause(const BotScreen& screen, bool mayQuit);
    void MainMenu(const BotScreen& screen);
    void Shop(Engine& engine, const BotScreen& screen);
    bool Sell(Engine& engine, const BotScreen& screen);
    bool Craft(Engine& engine, const BotScreen& screen);
    void Offer(Engine& engine, const BotScreen& screen);
    // Whether the marker crossed the aimed point since the last frame; aims anew when none is set.
    bool MarkerCrosses(const BotScreen& screen, const BotScreen::Element& marker, const char* band);
    void BarForge(const BotScreen& screen, double now);
    void ZoneForge(const BotScreen& screen, double now);
    void Grindstone(Engine& engine, const BotScreen& screen, double now);
    void Raid(Engine& engine, const BotScreen& screen, double now);
    void Paper(const BotScreen& screen);
    void Summary(const BotScreen& screen);

    void Count(const std::string& what) { ++tally_[what]; }
    std::map<std::string, long long> tally_;
    std::mt19937_64 rng_;
    BotStyle style_;
    std::vector<Timed> queued_;
    double next_ = 0;  // the bot looks at the screen again from this time on
    std::string doing_ = "starting";
    std::string scene_;

    // The pause menu, once opened: what to do there.
    enum class PauseAim { None, Resume, SaveResume, SaveQuit, Quit } pauseAim_ = PauseAim::None;
    bool pauseSaved_ = false;
    bool continueNext_ = false;  // the next main menu goes on with the saved game
    bool hintsChoiceMade_ = false;

    // The customer at the counter and what the bot means to do for it.
    enum class Plan { None, Sell, Craft, SendAway } plan_ = Plan::None;
    int planFor_ = -1;  // the queue position the plan was made for
    int planDay_ = -1;
    int craftsForCustomer_ = 0;
    std::string craftKind_;
    bool craftPicked_ = false;
    int sellSlot_ = -1;
    std::string sellGem_;
    int sellStep_ = 0;
    double sellSince_ = 0;
    int offersMade_ = 0;
    BotStyle offerStyle_ = BotStyle::Fair;

    // The games.
    BotStyle gameStyle_ = BotStyle::Fair;
    bool started_ = false;   // the game of this scene has had its first look
    float aimAt_ = 0;        // where on the bar (reference x) the next strike is aimed
    bool aimed_ = false;
    float lastMarkerX_ = -1;  // the marker's x the frame before, to see it cross the aim
    double coolUntil_ = 0;   // a strike was just made: the next one waits
    bool holding_ = false;   // a finger holds the blade on the stone
    double holdUntil_ = 0;   // careless: when to lift
    Vec2 holdAt_;
    bool raidWin_ = true;
    double raidMistakeChance_ = 0;
    bool pagesTurned_ = false;
    int sceneFrames_ = 0;
};
