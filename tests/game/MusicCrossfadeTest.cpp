// The audio player's music changes crossfade and its effects stop softly: the null back end
// keeps every voice's gain over time, and none of them jumps.
#include <gtest/gtest.h>

#include <string>

#include "../engine/audio/GainEdges.h"
#include "app/Game.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Time.h"
#include "game/presentation/AudioManager.h"

namespace {
const std::string kPrefab = std::string(SMITHY_ASSET_DIR) + "/scenes/prefabs/AudioPlayer.json";

struct Player {
    Game game = Game::Headless({});
    AudioManager* am = nullptr;
    Player() {
        EXPECT_EQ(game.Load(kPrefab), "");
        am = AudioManager::instance.get();
    }
    NullAudioBackend& null() { return dynamic_cast<NullAudioBackend&>(game.engine().System<AudioSystem>().backend()); }
};

// The gain at `time`, between the points.
float GainAt(const VoiceHistory& h, double time) {
    float g = h.gain.empty() ? 0 : h.gain.front().gain;
    for (size_t i = 1; i < h.gain.size(); ++i) {
        const GainPoint &a = h.gain[i - 1], &b = h.gain[i];
        if (time >= b.time) g = b.gain;
        else if (time > a.time)
            return static_cast<float>(a.gain + (b.gain - a.gain) * (time - a.time) / (b.time - a.time));
    }
    return g;
}

TEST(MusicCrossfade, ANewTrackFadesInOverTheOldOneFadingOut) {
    Player p;
    AudioSource &menu = *p.am->musicSources[0], &forge = *p.am->musicSources[1];
    p.am->ChangeMusic("menu", false);
    p.game.Advance(2);
    const AudioBackend::Voice menuVoice = menu.voices().at(0);
    const double change = Time::unscaledTime();
    p.am->ChangeMusic("forge", false);
    EXPECT_FALSE(menu.isPlaying());  // to its source the old track has ended at once
    const AudioBackend::Voice forgeVoice = forge.voices().at(0);
    p.game.Advance(1);
    const VoiceHistory* old = p.null().History(menuVoice);
    const VoiceHistory* next = p.null().History(forgeVoice);
    ASSERT_TRUE(old && next);
    // Halfway through, both sound at about half; at the end only the new one.
    const double half = change + AudioManager::kCrossfadeSeconds / 2,
                 end = change + AudioManager::kCrossfadeSeconds + 0.001;
    EXPECT_NEAR(GainAt(*old, half), menu.volume / 2, 0.02f);
    EXPECT_NEAR(GainAt(*next, half), forge.volume / 2, 0.02f);
    EXPECT_EQ(GainAt(*old, end), 0.0f);
    EXPECT_NEAR(GainAt(*next, end), forge.volume, 1e-6f);
    EXPECT_FALSE(p.null().IsPlaying(menuVoice));
    EXPECT_EQ(HardEdges(*old, 0.69), "");
    EXPECT_EQ(HardEdges(*next, 0.69), "");
}
TEST(MusicCrossfade, EveryStopAndMusicChangeRampsOverAtLeastTenMilliseconds) {
    Player p;
    p.am->ChangeMusic("menu", false);
    p.am->PlaySFX("Stone", true);
    p.am->PlaySFX("Anvil", true);
    p.game.Advance(0.2);
    p.am->PlaySFX("Anvil", true);  // layered
    p.am->PlaySFX("SwordGrind", true);
    p.game.Advance(0.3);
    p.am->StopSFX("Anvil");
    p.am->ChangeMusic("forge", false);
    p.game.Advance(0.3);
    p.am->ChangeMusic("forge", true);  // the same track from its beginning
    p.am->StopSFX("Stone");
    p.game.Advance(0.5);
    p.am->PlaySFX("Victory", true);
    p.am->ChangeMusic("robbery", false);
    p.game.Advance(0.5);
    p.am->StopAllSFX();
    p.am->ChangeMusic("none", false);  // every track stops
    p.game.Advance(1.5);
    int voices = 0;
    for (AudioBackend::Voice v : p.null().VoicesStarted()) {
        const VoiceHistory* h = p.null().History(v);
        ++voices;
        EXPECT_FALSE(p.null().IsPlaying(v)) << "voice " << v;
        EXPECT_EQ(HardEdges(*h, 0.010), "") << "voice " << v;
    }
    EXPECT_EQ(voices, 9);  // 4 music starts, Stone, 2 Anvils, SwordGrind and Victory
}

}  // namespace
