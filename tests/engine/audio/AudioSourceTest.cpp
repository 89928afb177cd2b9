/*
 * Checks when a source starts, layers and stops its playbacks, using the null back end so that no
 * sound device or real waiting is needed. Time moves only when a test advances the game by frames,
 * which makes the expected times exact to a small fraction of a frame. The kit also keeps a list
 * of what was played, so a test can check both what sounds now and what was started earlier.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AudioTestKit.h"
#include "engine/core/ContentLibrary.h"

namespace {

// Frames of 1/60 s: the null back end keeps virtual time.
int FramesFor(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

TEST(AudioSource, NullBackEndPlaysForExactlyTheClipsLength) {
    struct Case {
        double length;
        bool loop;
    };
    const Case cases[] = {{0.5, false}, {1.0, false}, {2.25, false}, {0.5, true}, {1.0, true}};
    for (const Case& c : cases) {
        // A fresh kit for each case, so the clock and the list of playbacks begin empty.
        AudioTestKit kit;
        EXPECT_STREQ(kit.audio().backendName(), "null");
        AudioSource& s = kit.Source("Speaker", Tone(c.length), "", c.loop);
        EXPECT_FALSE(s.isPlaying());
        s.Play();
        EXPECT_TRUE(s.isPlaying());
        // Stops two frames short of the end, then steps four, landing two frames past it. For 0.5
        // s that is frame 28 of 30, then frame 32, where a loop is 2/60 s into its second round.
        kit.game.Frames(FramesFor(c.length) - 2);
        EXPECT_TRUE(s.isPlaying()) << c.length << (c.loop ? " loop" : "");
        EXPECT_NEAR(s.time(), c.length - 2.0 / 60, 1e-6);
        kit.game.Frames(4);
        EXPECT_EQ(s.isPlaying(), c.loop) << c.length << (c.loop ? " loop" : "");
        if (c.loop) {
            EXPECT_NEAR(s.time(), 2.0 / 60, 1e-6);  // round again from the start
        }
        kit.game.Frames(FramesFor(c.length) * 3);
        EXPECT_EQ(s.isPlaying(), c.loop);
    }
}

TEST(AudioSource, PlayRestartsFromTheBeginningAndStopEndsIt) {
    AudioTestKit kit;
    AudioSource& s = kit.Source("Speaker", Tone(1));
    s.Play();
    kit.game.Frames(30);
    EXPECT_NEAR(s.time(), 0.5, 1e-6);
    s.Play();
    EXPECT_NEAR(s.time(), 0.0, 1e-9);
    // Playing again replaces the running playback and does not add a second one, although both
    // starts are counted below.
    EXPECT_EQ(s.voices().size(), 1u);
    kit.game.Frames(45);
    EXPECT_TRUE(s.isPlaying());  // 0.75 s into the restarted playback
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0);
    EXPECT_EQ(kit.audio().CountPlayed("Tone"), 2);
}

TEST(AudioSource, OneShotsLayerOnTheSameSource) {
    AudioTestKit kit;
    AudioSource& s = kit.Source("Anvil", Tone(1, "Clang"), "SFX");
    s.Play();
    kit.game.Frames(30);
    s.PlayOneShot(s.clip);
    kit.game.Frames(6);
    s.PlayOneShot(s.clip, 0.5f);
    ASSERT_EQ(s.voices().size(), 3u);  // the first playback runs on under two layers
    // The source's time follows the playback begun by Play, now 36 frames in, and not the newer
    // layers.
    EXPECT_NEAR(s.time(), 0.6, 1e-6);

    const auto& played = kit.audio().played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_FALSE(played[0].oneShot);
    EXPECT_TRUE(played[1].oneShot);
    EXPECT_TRUE(played[2].oneShot);
    EXPECT_EQ(played[2].object, "Anvil");
    EXPECT_EQ(played[2].clip, "Clang");
    EXPECT_EQ(played[2].group, "SFX");
    EXPECT_NEAR(played[2].gain, 0.5f, 1e-6f);
    EXPECT_NEAR(played[1].time - played[0].time, 0.5, 1e-6);

    // The clip lasts 1 s and the three playbacks began at 0, 0.5 and 0.6 s, so they end at 1.0,
    // 1.5 and 1.6 s. Frame 62 falls after the first end and frame 98 after the last.
    kit.game.Frames(26);  // 1.03 s: the first has ended, the layers play on
    EXPECT_EQ(s.voices().size(), 2u);
    EXPECT_TRUE(s.isPlaying());
    kit.game.Frames(36);  // 1.63 s: all have ended
    EXPECT_FALSE(s.isPlaying());

    s.Play();
    s.PlayOneShot(s.clip);
    s.Stop();  // ends the layers too
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.voices().empty());
}

TEST(AudioSource, SwitchingOffOrDestroyingStopsIt) {
    AudioTestKit kit;
    AudioSource& a = kit.Source("A", Tone(5), "", true);
    AudioSource& b = kit.Source("B", Tone(5), "", true);
    a.Play();
    b.Play();
    // The voice is noted before its object is destroyed, because the source must not be touched
    // afterwards; the back end is asked about the voice instead.
    const auto voiceOfB = b.voices().at(0);
    a.SetEnabled(false);
    EXPECT_FALSE(a.isPlaying());
    a.Play();  // refused while off: nothing would stop it
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(Log::Contains("AudioSource on 'A': cannot play while it is switched off", LogLevel::Warning));
    kit.game.engine().Destroy(b.gameObject());
    kit.game.Advance(0.05);  // past the few milliseconds it fades out over
    EXPECT_FALSE(kit.audio().IsPlaying(voiceOfB));
}

TEST(AudioSource, PlayOnAwakeStartsASourceLoadedFromAScene) {
    AudioTestKit kit;
    const std::string file = kit.game.dataDir() + "/speaker.json";
    // The first object leaves out "playOnAwake" and is expected to start, so the default is on;
    // only the second turns it off.
    std::ofstream(file) << R"({"format": 1, "objects": [
        {"id": 1, "name": "Hum", "components": [{"type": "AudioSource", "fields": {"clip": "clip:Stone", "loop": true}}]},
        {"id": 2, "name": "Quiet", "components": [{"type": "AudioSource", "fields": {"clip": "clip:Coin", "playOnAwake": false}}]}]})";
    ASSERT_EQ(kit.game.Load(file), "");
    kit.game.Frames(600);
    EXPECT_TRUE(kit.game.Find("Hum")->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(kit.game.Find("Quiet")->GetComponent<AudioSource>()->isPlaying());
    // After 10 s of looping there is still a single entry: going round again is not recorded as a
    // new playback, and the quiet source never started.
    ASSERT_EQ(kit.audio().played().size(), 1u);
    EXPECT_EQ(kit.audio().played()[0].clip, "Stone");
    EXPECT_TRUE(kit.audio().played()[0].loop);
}

TEST(AudioSource, TheNullBackEndNeverSynthesizes) {
    AudioTestKit kit;
    auto clip = ContentLibrary::Instance().Get<AudioClip>("music/forge");
    ASSERT_TRUE(clip);
    AudioSource& s = kit.Source("Music", clip, "BGM", true);
    s.Play();
    kit.game.Frames(120);
    EXPECT_TRUE(s.isPlaying());
    // Two seconds of play need only the clip's length, which is known without making samples. That
    // spares tests the cost of rendering music at least 20 s long.
    EXPECT_FALSE(clip->synthesized());
    EXPECT_GE(clip->length(), 20.0);
}

}  // namespace
