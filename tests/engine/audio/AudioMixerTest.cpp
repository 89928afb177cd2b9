/*
 * Checks how mixer settings in decibels end up as the linear gain of playing voices. A source's
 * volume, its group's parameter and the master parameter "Volume" multiply into one gain, which
 * the tests read back from the kit's null backend, while the audio system's played list gives the
 * gain a voice started with. Sources must be played before their first voice can be looked up.
 * Changes to a source's own fields, or the loss of a mixer, are checked after a frame has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "AudioTestKit.h"

namespace {

TEST(AudioMixer, DecibelsBecomeLinearGain) {
    struct Case {
        float decibels;
        float gain;
    };
    // The gain is 10^(dB/20), so -20 dB gives 10^-1 = 0.1. The boost is capped: 40 dB would be 100
    // but gives the 10 of +20 dB.
    const Case cases[] = {{0.0f, 1.0f},   {-6.0206f, 0.5f}, {-20.0f, 0.1f},  {-40.0f, 0.01f},
                          {-80.0f, 0.0f}, {-120.0f, 0.0f},  {6.0206f, 2.0f}, {40.0f, 10.0f}};  // +20 dB at most
    for (const Case& c : cases)
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, 1e-4f) << c.decibels << " dB";
    // NaN must come out as exact silence, since a NaN gain would spread through every product it
    // enters.
    EXPECT_EQ(AudioMixer::DecibelsToGain(std::nanf("")), 0.0f);
}

TEST(AudioMixer, ExposedParametersSetTheirGroupsGainOnPlayingVoices) {
    AudioTestKit kit;
    AudioMixer& mixer = kit.Mixer();
    AudioSource& music = kit.Source("Music", Tone(5), "BGM", /*loop=*/true, /*volume=*/0.5f);
    AudioSource& effect = kit.Source("Effect", Tone(5), "SFX");
    AudioSource& plain = kit.Source("Plain", Tone(5));
    music.Play();
    effect.Play();
    plain.Play();
    // Looks the voice up on each call; at(0) throws if the source has no voice, so Play has to
    // come first.
    auto gainOf = [&](AudioSource& s) { return kit.null().Gain(s.voices().at(0)); };

    struct Step {
        const char* parameter;
        float decibels;
        float music, effect, plain;
    };
    // Settings carry over from row to row, so each row lists all three gains. With "Volume" at -20
    // dB, music is 0.5 * 1 * 0.1 = 0.05, effect is 1 * 0.5 * 0.1 = 0.05, and plain, which has no
    // group, is 0.1.
    const Step steps[] = {
        {"BGM", 0.0f, 0.5f, 1.0f, 1.0f},        {"BGM", -40.0f, 0.005f, 1.0f, 1.0f},
        {"SFX", -6.0206f, 0.005f, 0.5f, 1.0f},  {"BGM", 0.0f, 0.5f, 0.5f, 1.0f},
        {"Volume", -20.0f, 0.05f, 0.05f, 0.1f}, {"Volume", 0.0f, 0.5f, 0.5f, 1.0f},
        {"SFX", -80.0f, 0.5f, 0.0f, 1.0f},
    };
    for (const Step& s : steps) {
        // No frame runs between this call and the gain checks, so a parameter has to reach voices
        // already playing at once.
        ASSERT_TRUE(mixer.SetFloat(s.parameter, s.decibels));
        float back = 1;
        ASSERT_TRUE(mixer.GetFloat(s.parameter, back));
        // Exact equality: the decibels come back as they were set, without rounding from a trip
        // through linear gain.
        EXPECT_EQ(back, s.decibels);
        EXPECT_NEAR(gainOf(music), s.music, 1e-5f) << s.parameter << " " << s.decibels;
        EXPECT_NEAR(gainOf(effect), s.effect, 1e-5f) << s.parameter << " " << s.decibels;
        EXPECT_NEAR(gainOf(plain), s.plain, 1e-5f) << s.parameter << " " << s.decibels;
    }
}

TEST(AudioMixer, UnknownParameterNamesChangeNothing) {
    AudioTestKit kit;
    AudioMixer& mixer = kit.Mixer();
    float value = 12.5f;
    EXPECT_TRUE(mixer.GetFloat("BGM", value));
    EXPECT_EQ(value, 0.0f);  // a group starts at full volume
    // Put back to a value no group holds, so that a failed GetFloat writing to its output would
    // show.
    value = 12.5f;
    for (const char* name : {"bgm", "Music", ""}) {
        EXPECT_FALSE(mixer.SetFloat(name, -40.0f)) << name;
        EXPECT_FALSE(mixer.GetFloat(name, value)) << name;
        EXPECT_EQ(value, 12.5f);
    }
    // A NaN is refused even for a known name, and the earlier 0 dB stays.
    EXPECT_FALSE(mixer.SetFloat("BGM", std::nanf("")));
    EXPECT_TRUE(mixer.GetFloat("BGM", value));
    EXPECT_EQ(value, 0.0f);
}

TEST(AudioMixer, SourceVolumeChangesReachPlayingVoicesEachFrame) {
    AudioTestKit kit;
    kit.Mixer();
    AudioSource& s = kit.Source("Music", Tone(5), "BGM", true, 1.0f);
    s.Play();
    s.volume = 0.25f;
    // The new volume is a plain field write, so it takes a frame to carry it to the voice.
    kit.game.Frame();
    EXPECT_NEAR(kit.null().Gain(s.voices().at(0)), 0.25f, 1e-6f);
    ASSERT_FALSE(kit.audio().played().empty());
    EXPECT_NEAR(kit.audio().played().back().gain, 1.0f, 1e-6f);  // the record keeps the gain it started at
}

// A playing voice keeps its gain between frames only while nothing it is worked out from changes:
// each change below must reach the voice in the frame it is made, with exactly the gain a voice
// started afresh under the same settings gets.
TEST(AudioMixer, EveryChangeAGainDependsOnReachesThePlayingVoiceThatFrame) {
    AudioTestKit kit;
    AudioMixer& first = kit.Mixer();
    AudioMixer& second = kit.Mixer();
    // Gives the second mixer a level of its own, so the step that destroys the first one changes
    // the gain.
    ASSERT_TRUE(second.SetFloat("BGM", -12.0f));
    AudioSource& music = kit.Source("Music", Tone(60), "BGM", /*loop=*/true, /*volume=*/0.8f);
    music.Play();
    kit.game.Frame();
    // This one handle is kept through all the steps: the voice already playing must be adjusted,
    // not replaced by a new one.
    const AudioBackend::Voice voice = music.voices().at(0);

    struct Step {
        const char* what;
        // Returns void because ASSERT_TRUE needs that; a failed assertion leaves only the lambda,
        // and the step's checks still run.
        std::function<void()> change;
    };
    // Order matters, as every step builds on the state left by those before it.
    const Step steps[] = {
        {"source volume", [&] { music.volume = 0.3f; }},
        {"source group", [&] { music.outputAudioMixerGroup = "SFX"; }},
        {"group parameter", [&] { ASSERT_TRUE(first.SetFloat("SFX", -9.5f)); }},
        {"master parameter", [&] { ASSERT_TRUE(first.SetFloat("Volume", -3.0f)); }},
        {"parameter cleared", [&] { ASSERT_TRUE(first.ClearFloat("SFX")); }},
        {"groups rewritten", [&] { first.groups = {"BGM"}; }},  // SFX is unknown now: Master alone
        {"group back", [&] { first.groups = {"BGM", "SFX"}; }},
        {"nothing", [] {}},
        {"back to music", [&] { music.outputAudioMixerGroup = "BGM"; }},
        {"mixer gone", [&] { kit.game.engine().Destroy(first.gameObject()); }},  // the second one's -12 dB
        {"volume above one", [&] { music.volume = 1.5f; }},
    };
    for (const Step& step : steps) {
        step.change();
        kit.game.Frame();
        // Started after the frame with the same group and volume, this source supplies the
        // expected gain, so the test needs no formula of its own.
        AudioSource& fresh = kit.Source("Fresh", Tone(60), music.outputAudioMixerGroup, true, music.volume);
        fresh.Play();
        ASSERT_FALSE(kit.audio().played().empty());
        const float expected = kit.audio().played().back().gain;
        // Exact equality holds only if both voices' gains are worked out the same way. The next
        // check makes sure the backend was given that value too.
        EXPECT_EQ(kit.audio().CurrentGain(voice), expected) << step.what;
        EXPECT_EQ(kit.null().Gain(voice), expected) << step.what;
        kit.game.engine().Destroy(fresh.gameObject());
    }
    // The loop only compares voices with each other, so this pins a real number: volume 1.5 counts
    // as 1, giving about 0.251 and not 0.377.
    EXPECT_NEAR(kit.audio().CurrentGain(voice), AudioMixer::DecibelsToGain(-12.0f), 1e-6f);
}

TEST(AudioMixer, TheFirstLiveMixerIsTheOneSourcesUse) {
    AudioTestKit kit;
    AudioMixer& first = kit.Mixer();
    AudioMixer& second = kit.Mixer();
    EXPECT_EQ(kit.audio().mixer(), &first);
    kit.game.engine().Destroy(first.gameObject());
    // The second mixer is expected to take over once a frame has run after the destroy.
    kit.game.Frame();
    EXPECT_EQ(kit.audio().mixer(), &second);
}

}  // namespace
