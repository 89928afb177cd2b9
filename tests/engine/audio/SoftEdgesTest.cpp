// Sounds start and stop without a click: every stop fades out over 10 to 20 ms, a loop fades in,
// and volume changes glide. The null back end keeps each voice's gain over time.
#include <gtest/gtest.h>

#include <functional>

#include "AudioTestKit.h"
#include "engine/core/Engine.h"

namespace {

// Each case gets a kit of its own, plays a two-second tone for half a second and then ends it in
// its own way. The checks run over the gain history of every voice started, so a voice that the
// stop itself brings in is held to the same rule as the first.
TEST(SoftEdges, EveryWayOfStoppingASoundFadesItOut) {
    struct Case {
        const char* what;
        bool loop;
        std::function<void(AudioTestKit&, AudioSource&)> stop;
    };
    const Case cases[] = {
        {"Stop on a loop", true, [](AudioTestKit&, AudioSource& s) { s.Stop(); }},
        {"Stop halfway through a one-shot", false, [](AudioTestKit&, AudioSource& s) { s.Stop(); }},
        {"Stop with a layered one-shot", false,
         [](AudioTestKit&, AudioSource& s) {
             // The source's own clip is laid over itself at half scale, so Stop comes while a
             // layer has been added to the running sound.
             s.PlayOneShot(s.clip, 0.5f);
             s.Stop();
         }},
        {"Play again, which ends the running sound", true, [](AudioTestKit&, AudioSource& s) { s.Play(); }},
        {"switching the source off", true, [](AudioTestKit&, AudioSource& s) { s.SetEnabled(false); }},
        {"destroying its object", false,
         [](AudioTestKit& kit, AudioSource& s) { kit.game.engine().Destroy(s.gameObject()); }},
    };
    for (const Case& c : cases) {
        AudioTestKit kit;
        AudioSource& s = kit.Source("Speaker", Tone(2, "Tone", 44100), "", c.loop, 0.8f);
        s.Play();
        kit.game.Advance(0.5);
        c.stop(kit, s);
        // Ten times the longest fade allowed, so a voice still playing afterwards is taken as one
        // meant to go on, such as the loop that Play starts anew.
        kit.game.Advance(0.2);
        int stopped = 0;
        for (AudioBackend::Voice v : kit.null().VoicesStarted()) {
            const VoiceHistory* h = kit.null().History(v);
            ASSERT_TRUE(h);
            EXPECT_EQ(HardEdges(*h, 0.010), "") << c.what << ", voice " << v;
            if (kit.null().IsPlaying(v)) continue;
            ++stopped;
            const double fall = FinalFallSeconds(*h);
            EXPECT_GE(fall, 0.010) << c.what << ", voice " << v;
            EXPECT_LE(fall, 0.020 + 1e-9) << c.what << ", voice " << v;
        }
        // Voices that still play are passed over above, so without this count a case that ended
        // nothing would pass.
        EXPECT_GE(stopped, 1) << c.what;
        EXPECT_FALSE(kit.null().IsPlaying(kit.null().VoicesStarted().front())) << c.what;
    }
}

TEST(SoftEdges, ALoopFadesInAndAOneShotStartsAtOnce) {
    AudioTestKit kit;
    AudioSource& loop = kit.Source("Loop", Tone(2, "Tone", 44100), "", true, 0.5f);
    AudioSource& shot = kit.Source("Shot", Tone(2, "Tone", 44100), "", false, 0.5f);
    loop.Play();
    shot.Play();
    const VoiceHistory* l = kit.null().History(loop.voices().at(0));
    const VoiceHistory* s = kit.null().History(shot.voices().at(0));
    ASSERT_TRUE(l && s);
    EXPECT_EQ(l->gain.front().gain, 0.0f);
    EXPECT_EQ(HardEdges(*l, 0.010), "");
    EXPECT_EQ(s->gain.front().gain, 0.5f);  // its clip begins at silence by itself
    // A slow fade-in, as music changes use.
    loop.PlayFadingIn(0.7);
    // The voice is asked for again after PlayFadingIn, because the history held in l belongs to
    // the voice of the first Play.
    const VoiceHistory* slow = kit.null().History(loop.voices().at(0));
    ASSERT_TRUE(slow);
    EXPECT_EQ(HardEdges(*slow, 0.69), "");
}

TEST(SoftEdges, VolumeChangesGlide) {
    AudioTestKit kit;
    // The gain is moved from both sides, by the mixer's value and by the source's own volume, and
    // one history must show no jump for either.
    AudioMixer& mixer = kit.Mixer();
    AudioSource& music = kit.Source("Music", Tone(5, "Tone", 44100), "BGM", true, 1.0f);
    music.Play();
    kit.game.Advance(0.1);
    ASSERT_TRUE(mixer.SetFloat("BGM", -40));
    kit.game.Advance(0.1);
    music.volume = 0.3f;
    kit.game.Advance(0.1);
    ASSERT_TRUE(mixer.SetFloat("BGM", 0));
    kit.game.Advance(0.1);
    const VoiceHistory* h = kit.null().History(music.voices().at(0));
    ASSERT_TRUE(h);
    EXPECT_EQ(HardEdges(*h, 0.010), "");
    // With the mixer back at 0 only the source's volume of 0.3 is left, so a glide that ended
    // short of its target would show here.
    EXPECT_NEAR(kit.null().Gain(music.voices().at(0)), 0.3f, 1e-6f);
}

}  // namespace
