// The browser's back end, with a recording page in place of Web Audio: when the context is made,
// what becomes a buffer, which voices start, wait, move and stop, and what the page is told.
// (The page's own side is held by the browser tests.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecipe.h"
#include "engine/audio/WebAudioBackend.h"
#include "engine/core/Log.h"

namespace {

// The page's state lives outside the back end, which owns only a RecordingPage that refers to it.
// A test can therefore change the page's answers midway and still read what was recorded after the
// back end is gone.
struct Page {
    bool refuseContext = false, touched = false, refuseBuffers = false;
    int contextsMade = 0;
    struct Buffer {
        size_t samples = 0;
        int rate = 0;
        int16_t peak = 0;
    };
    // ForgetBuffer erases entries, so an empty map at the end means that every buffer made was
    // given back.
    std::map<unsigned, Buffer> buffers;  // those held now
    int buffersMade = 0;
    struct Node {
        unsigned buffer = 0;
        bool loop = false;
        float gain = 0;         // as started
        // Both ramp fields start at -1, which no test asks for as a gain or a length, so -1 still
        // there later proves that no ramp reached the page.
        float rampTo = -1;      // the last ramp's end
        double rampSeconds = -1;
        bool stopped = false;
        double position = 0;    // what the page answers; below 0: played to its end
    };
    // Stopped nodes stay in the map, marked as stopped. Tests keep references to nodes while more
    // are started, which std::map allows because inserting does not move its elements.
    std::map<unsigned, Node> nodes;  // every node ever started
    // Buffers and nodes draw from one counter, so a buffer's number passed where a node's belongs
    // finds nothing. Counting from 1 leaves 0 free to mean failure, and because numbers only rise,
    // begin() is the first node started and rbegin() the latest.
    unsigned next = 1;
};

class RecordingPage : public WebAudioBackend::Output {
public:
    explicit RecordingPage(Page& page) : page_(page) {}
    bool MakeContext() override {
        if (page_.refuseContext) return false;
        ++page_.contextsMade;
        return true;
    }
    bool PlayerTouched() const override { return page_.touched; }
    unsigned MakeBuffer(const std::vector<int16_t>& pcm, int sampleRate) override {
        EXPECT_GT(page_.contextsMade, 0) << "a buffer is made on the page's context";
        if (page_.refuseBuffers) return 0;
        int16_t peak = 0;
        // The peak lets a test tell real samples from a buffer of the right length that holds only
        // zeros.
        for (int16_t s : pcm) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
        ++page_.buffersMade;
        page_.buffers[page_.next] = {pcm.size(), sampleRate, peak};
        return page_.next++;
    }
    // Erasing must remove exactly one entry, so giving back an unknown buffer, or the same one
    // twice, fails the test.
    void ForgetBuffer(unsigned buffer) override { EXPECT_EQ(page_.buffers.erase(buffer), 1u); }
    unsigned Play(unsigned buffer, bool loop, float gain) override {
        EXPECT_EQ(page_.buffers.count(buffer), 1u) << "a node plays a buffer the page holds";
        // Only the first three members are given, and the rest keep their defaults: no ramp yet,
        // not stopped, position 0.
        page_.nodes[page_.next] = {buffer, loop, gain};
        return page_.next++;
    }
    void Ramp(unsigned node, float gain, double seconds) override {
        // at() throws for a number that was never a node, so a call with a wrong number cannot
        // pass unnoticed.
        Page::Node& n = page_.nodes.at(node);
        EXPECT_FALSE(n.stopped);
        n.rampTo = gain;
        n.rampSeconds = seconds;
    }
    void Stop(unsigned node) override {
        Page::Node& n = page_.nodes.at(node);
        EXPECT_FALSE(n.stopped) << "a node is stopped once";
        n.stopped = true;
    }
    double Position(unsigned node) const override {
        const Page::Node& n = page_.nodes.at(node);
        // A stopped node answers -1, the same as one that has played to its end, whatever position
        // the test last set.
        return n.stopped ? -1 : n.position;
    }

private:
    Page& page_;
};

std::shared_ptr<const AudioClip> Ping(double seconds, int rate = 22050) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    // A square wave of 25 samples up and 25 down, which is 441 Hz at the default rate. Its height
    // of half the full scale comes to about 16000 in 16 bits, well over the 8000 the first test
    // asks for.
    for (size_t i = 0; i < s.size(); ++i) s[i] = (i % 50 < 25) ? 0.5f : -0.5f;
    return AudioClip::FromSamples(s, rate, "Ping");
}

// A looping hum made from a recipe, so its samples are made only when asked for.
std::shared_ptr<const AudioClip> Hum(double seconds) {
    AudioRecipe recipe;
    const auto doc = nlohmann::json{{"duration", seconds}, {"loop", true}, {"layers", {{{"freq", 220}}}}};
    EXPECT_EQ(AudioRecipe::Parse(doc, recipe), "");
    return AudioClip::FromRecipe(recipe, "Hum");
}

struct WebAudioBackendTest : ::testing::Test {
    // The page is declared before the back end, so it is destroyed after it. The back end stops
    // nodes and forgets buffers as it closes, and needs the page to be there still.
    Page page;
    std::unique_ptr<WebAudioBackend> backend = std::make_unique<WebAudioBackend>(std::make_unique<RecordingPage>(page));
    // Tests count warnings, so lines logged by an earlier test must not be left over.
    void SetUp() override { Log::Clear(); }
    // Frames until `done` holds, at most `frames` of them; whether it came to hold.
    template <class F>
    bool FramesUntil(F done, int frames = 100000) {
        // The condition is tried before each frame, so one that already holds costs no frame. It
        // is asked once more for the result, so it should only look at state and not change it.
        for (int i = 0; i < frames && !done(); ++i) backend->Update();
        return done();
    }
};

TEST_F(WebAudioBackendTest, ASoundMakesTheContextBecomesOneBufferAndPlaysAtOnce) {
    EXPECT_STREQ(backend->name(), "webaudio");
    backend->Update();
    EXPECT_EQ(page.contextsMade, 0) << "no context before a touch or a sound";
    const auto clip = Ping(0.5);
    const auto a = backend->Start(clip, /*loop=*/false, 0.75f);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(page.contextsMade, 1);
    ASSERT_EQ(page.nodes.size(), 1u);
    const Page::Node& first = page.nodes.begin()->second;
    EXPECT_FALSE(first.loop);
    EXPECT_FLOAT_EQ(first.gain, 0.75f);
    const Page::Buffer& buffer = page.buffers.at(first.buffer);
    EXPECT_EQ(buffer.samples, clip->sampleCount());
    EXPECT_EQ(buffer.rate, 22050);
    EXPECT_GT(buffer.peak, 8000) << "the clip's samples, not silence";

    // The same clip again: the same buffer, a node of its own, no second context.
    const auto b = backend->Start(clip, /*loop=*/true, 0.5f);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(page.buffersMade, 1);
    EXPECT_EQ(page.contextsMade, 1);
    ASSERT_EQ(page.nodes.size(), 2u);
    EXPECT_TRUE(page.nodes.rbegin()->second.loop);
    EXPECT_EQ(page.nodes.rbegin()->second.buffer, first.buffer);

    // Samples made from a recipe are let go once the page holds its copy.
    const auto hum = Hum(0.5);
    // Asking for the samples first means Start finds them made and plays at once; a recipe clip
    // without them would wait for later frames.
    hum->Samples();
    ASSERT_NE(backend->Start(hum, false, 1.0f), 0u);
    EXPECT_FALSE(hum->holdsSamples());
    EXPECT_EQ(page.buffers.at(page.nodes.rbegin()->second.buffer).samples, hum->sampleCount());
}

TEST_F(WebAudioBackendTest, PlayingAndPositionAreThePagesAndAStoppedVoiceIsLetGo) {
    const auto v = backend->Start(Ping(2), false, 1.0f);
    // The test moves the position by hand through this reference, and the back end must ask the
    // page each time to see the change.
    Page::Node& node = page.nodes.begin()->second;
    node.position = 1.25;
    EXPECT_TRUE(backend->IsPlaying(v));
    EXPECT_DOUBLE_EQ(backend->Position(v), 1.25);
    node.position = -1;  // played to its end
    EXPECT_FALSE(backend->IsPlaying(v));
    EXPECT_DOUBLE_EQ(backend->Position(v), 0);

    const auto w = backend->Start(Ping(2), true, 1.0f);
    Page::Node& looped = page.nodes.rbegin()->second;
    looped.position = 0.5;
    backend->Stop(w);
    EXPECT_TRUE(looped.stopped);
    EXPECT_FALSE(backend->IsPlaying(w));
    EXPECT_DOUBLE_EQ(backend->Position(w), 0);
    backend->Stop(w);  // once gone, a second stop tells the page nothing
    backend->SetGain(w, 0.5f);
    // Still -1, so the SetGain after the stop did not reach the page either. A second Stop would
    // have failed inside RecordingPage.
    EXPECT_EQ(looped.rampSeconds, -1);
}

TEST_F(WebAudioBackendTest, GainsMoveAlongThePagesOwnRamps) {
    const auto v = backend->Start(Ping(2), true, 0.0f);
    Page::Node& node = page.nodes.begin()->second;
    struct Case {
        float gain;
        double seconds;
    };
    // The three cases cover a rise, an immediate change and a fall to silence. SetGain has no
    // length of its own and must reach the page as a ramp of 0 seconds.
    for (const Case c : {Case{0.8f, 1.5}, Case{0.2f, 0.0}, Case{0.0f, 0.25}}) {
        if (c.seconds > 0) backend->Ramp(v, c.gain, c.seconds);
        else backend->SetGain(v, c.gain);
        EXPECT_FLOAT_EQ(node.rampTo, c.gain);
        EXPECT_DOUBLE_EQ(node.rampSeconds, c.seconds);
        backend->Update();
        EXPECT_DOUBLE_EQ(node.rampSeconds, c.seconds) << "a frame leaves a ramp to the page";
    }
}

TEST_F(WebAudioBackendTest, TheContextIsMadeAtTheFirstTouchOnce) {
    for (int i = 0; i < 3; ++i) backend->Update();
    EXPECT_EQ(page.contextsMade, 0);
    page.touched = true;
    backend->Update();
    EXPECT_EQ(page.contextsMade, 1);
    // A further frame with the touch still reported, and then a sound, are both occasions to make
    // a context again; the count must stay at 1.
    backend->Update();
    backend->Start(Ping(0.1), false, 1.0f);
    EXPECT_EQ(page.contextsMade, 1);
    EXPECT_EQ(page.nodes.size(), 1u);
}

TEST_F(WebAudioBackendTest, ARefusedContextWarnsOnceAndLeavesTheGameSilent) {
    page.refuseContext = true;
    // With the touch set, both Update and Start have cause to ask for a context, so the single
    // warning below covers repeated tries by either way.
    page.touched = true;
    backend->Update();
    EXPECT_EQ(backend->Start(Ping(0.1), false, 1.0f), 0u);
    backend->Update();
    EXPECT_EQ(backend->Start(Ping(0.1), false, 1.0f), 0u);
    EXPECT_TRUE(page.nodes.empty());
    EXPECT_EQ(Log::Count("sound: the sound device gave no playback context; the game stays silent"), 1);
    // A voice that waited for its samples ends once they are made instead of waiting for ever.
    const auto waits = backend->Start(Hum(1), false, 1.0f);
    // This Start gives a voice although the context is refused, because the clip's samples are not
    // made yet. The refusal only tells once they are ready, and then the voice must end without a
    // second warning.
    ASSERT_NE(waits, 0u);
    EXPECT_TRUE(backend->IsPlaying(waits));
    EXPECT_TRUE(FramesUntil([&] { return !backend->IsPlaying(waits); }));
    EXPECT_EQ(Log::Count("sound: the sound device gave no playback context; the game stays silent"), 1);
}

TEST_F(WebAudioBackendTest, ABufferThePageCannotHoldStartsNothing) {
    page.refuseBuffers = true;
    const auto clip = Ping(0.2);
    // Making the buffer comes before starting the node, so a page that answers 0 for the buffer
    // must never be asked to play.
    EXPECT_EQ(backend->Start(clip, false, 1.0f), 0u);
    EXPECT_TRUE(page.nodes.empty());
    EXPECT_TRUE(clip->holdsSamples()) << "samples the page has no copy of are kept";
}

TEST_F(WebAudioBackendTest, AVoiceWhoseSamplesAreNotMadeWaitsPlayingAndStartsInSlicesAfterTheFirstFrame) {
    // Five seconds over the make-ahead limit, so this is a clip whose samples are made only
    // because a voice waits for them.
    const auto music = Hum(WebAudioBackend::kMakeAheadSeconds + 5);
    const auto v = backend->Start(music, /*loop=*/true, 0.0f);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(backend->IsPlaying(v)) << "a voice that waits counts as playing";
    EXPECT_DOUBLE_EQ(backend->Position(v), 0);
    // The fade is so long that it is still running when the samples are ready, however many frames
    // that takes. The node must then start below 0.6 with some of the 1000 seconds left.
    backend->Ramp(v, 0.6f, 1000);  // a fade in begun while it waits
    // A clip one slice makes whole, to show that the first frame makes nothing at all.
    const auto blip = Hum(0.05);
    const auto b = backend->Start(blip, false, 1.0f);
    backend->Update();  // the first frame
    EXPECT_FALSE(blip->synthesized());
    EXPECT_FALSE(music->synthesized());
    EXPECT_TRUE(page.nodes.empty());
    EXPECT_TRUE(FramesUntil([&] { return page.nodes.size() == 2; }));
    EXPECT_TRUE(backend->IsPlaying(v));
    EXPECT_TRUE(backend->IsPlaying(b));
    // The two clips may become ready in either order, so the music's node is picked by its loop
    // flag, which the blip does not have.
    const Page::Node& node = page.nodes.begin()->second.loop ? page.nodes.begin()->second : page.nodes.rbegin()->second;
    EXPECT_TRUE(node.loop);
    EXPECT_EQ(page.buffers.at(node.buffer).samples, music->sampleCount());
    EXPECT_LT(node.gain, 0.6f) << "it starts where its fade in has got to";
    EXPECT_FLOAT_EQ(node.rampTo, 0.6f);
    EXPECT_GT(node.rampSeconds, 0);
    EXPECT_LE(node.rampSeconds, 1000);
    EXPECT_FALSE(music->holdsSamples());
}

TEST_F(WebAudioBackendTest, AGainSetWhileAVoiceWaitsIsTheGainItStartsAt) {
    const auto v = backend->Start(Hum(1), false, 1.0f);
    backend->SetGain(v, 0.3f);
    EXPECT_TRUE(FramesUntil([&] { return !page.nodes.empty(); }));
    EXPECT_FLOAT_EQ(page.nodes.begin()->second.gain, 0.3f);
    // The gain set during the wait is handed over as the starting gain itself, so the page sees no
    // ramp at all.
    EXPECT_EQ(page.nodes.begin()->second.rampSeconds, -1) << "no ramp left to run";
}

TEST_F(WebAudioBackendTest, ShortClipsAreMadeAheadAndLongLoopsOnlyWhenAVoiceAsks) {
    const auto effect = Hum(1);
    const auto music = Hum(WebAudioBackend::kMakeAheadSeconds + 5);
    backend->Prepare(effect);
    backend->Prepare(music);
    EXPECT_TRUE(FramesUntil([&] { return effect->synthesized(); }));
    // The short effect is done by now, so these extra frames give the long loop a chance to be
    // made, which must not be taken.
    for (int i = 0; i < 50; ++i) backend->Update();
    EXPECT_FALSE(music->synthesized());
    EXPECT_TRUE(page.nodes.empty()) << "making ahead plays nothing";
    EXPECT_EQ(page.contextsMade, 0) << "nor makes the context";
}

TEST_F(WebAudioBackendTest, ClosingStopsEveryNodeAndLetsEveryBufferGo) {
    backend->Start(Ping(1), true, 1.0f);
    const auto stopped = backend->Start(Ping(1), false, 1.0f);
    // This node is already stopped when the back end closes, and the page fails a second stop, so
    // closing must leave it alone.
    backend->Stop(stopped);
    backend->Start(Hum(1), false, 1.0f);  // waits: nothing on the page yet
    // Destroying the back end is what closes it. The waiting voice never reached the page, so two
    // nodes are expected below, not three.
    backend.reset();
    EXPECT_TRUE(page.buffers.empty());
    ASSERT_EQ(page.nodes.size(), 2u);
    for (const auto& [id, node] : page.nodes) EXPECT_TRUE(node.stopped) << id;
}

// No fixture is used here, since Open is asked for the real back end. It must answer null and put
// a reason in the string it was given.
TEST(WebAudioBackendOpen, OutsideABrowserThereIsNoWebAudio) {
    std::string why;
    EXPECT_EQ(WebAudioBackend::Open(why), nullptr);
    EXPECT_FALSE(why.empty());
}

}  // namespace
