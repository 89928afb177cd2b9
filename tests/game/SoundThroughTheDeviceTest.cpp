// The game's stops and music changes played through openal-soft's wave writer (an alsoft.conf
// with `drivers = wave`), in real time: what would reach the speakers has no click, that is no
// step from one sample to the next larger than the largest inside the sounds themselves.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <stdlib.h>
#include <unistd.h>

#include "app/Game.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WaveFile.h"
#include "game/presentation/AudioManager.h"

namespace {
namespace fs = std::filesystem;
const std::string kPrefab = std::string(SMITHY_ASSET_DIR) + "/scenes/prefabs/AudioPlayer.json";

// A loop of whole cycles of a sine: the smoothest sound there is, so any click stands out.
std::vector<float> SineSamples(double hz, float amplitude) {
    const int rate = 44100;
    const size_t n = static_cast<size_t>(std::lround(rate * std::round(2 * hz) / hz));
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = amplitude * static_cast<float>(std::sin(6.283185307179586 * hz * static_cast<double>(i) / rate));
    return s;
}

std::shared_ptr<const AudioClip> SineLoop(double hz, float amplitude) {
    return AudioClip::FromSamples(SineSamples(hz, amplitude), 44100, "Sine");
}

float LargestStep(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float largest = 0;
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, s.size()); ++i)
        largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    return largest;
}

// In a child process (openal-soft reads its settings once): the game's audio player, with
// sine loops for its music and grindstone, played and changed in real time.
[[noreturn]] void PlayScript(const fs::path& conf) {
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
    // The child ends with _exit, which runs no destructors: its data folder is the test's own.
    GameOptions options;
    options.dataDir = (conf.parent_path() / "data").string();
    fs::create_directories(options.dataDir);
    Game game = Game::Headless(options);
    AudioBackend::SetPreferred(AudioBackend::Kind::Device);
    if (!game.Load(kPrefab).empty()) _exit(10);
    AudioManager* am = AudioManager::instance.get();
    if (std::string(game.engine().System<AudioSystem>().backendName()) != "openal") _exit(11);
    am->musicSources[0]->clip = SineLoop(220, 0.5f);
    am->musicSources[1]->clip = SineLoop(330, 0.5f);
    am->sfxSources[5]->clip = SineLoop(440, 0.4f);
    const auto start = std::chrono::steady_clock::now();
    int step = 0;
    while (true) {
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (step == 0 && t > 0.2) am->ChangeMusic("menu", false), am->PlaySFX("Stone", true), ++step;
        if (step == 1 && t > 1.0) am->ChangeMusic("forge", false), ++step;
        if (step == 2 && t > 1.9) am->StopSFX("Stone"), ++step;
        if (step == 3 && t > 2.2) am->ChangeMusic("none", false), ++step;  // every track stops
        if (t > 3.6) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        game.Frame();
    }
    _exit(0);
}

TEST(SoundThroughTheDevice, StopsAndMusicChangesHaveNoClick) {
    // One folder a run, handed to the child (this program run again) through the environment.
    const char* given = getenv("SMITHY_SOUND_DEVICE_TEST_DIR");
    const fs::path dir =
        given ? fs::path(given) : fs::path(SMITHY_BINARY_DIR) / ("sound-device-test-" + std::to_string(getpid()));
    setenv("SMITHY_SOUND_DEVICE_TEST_DIR", dir.c_str(), 1);
    fs::create_directories(dir);
    const fs::path wav = dir / "out.wav", conf = dir / "alsoft.conf";
    std::ofstream(conf)
        << "[general]\ndrivers = wave\nchannels = mono\nfrequency = 44100\nsample-type = float32\n[wave]\nfile = "
        << wav.string() << "\n";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PlayScript(conf), ::testing::ExitedWithCode(0), "");

    WaveData out;
    ASSERT_EQ(WaveFile::Read(wav, out), "");
    ASSERT_EQ(out.channels, 1);
    ASSERT_EQ(out.sampleRate, 44100);
    ASSERT_GT(out.samples.size(), 44100u * 2);
    // The largest step inside the sounds, all three at once at their gains in the player.
    Game game = Game::Headless({});
    ASSERT_EQ(game.Load(kPrefab), "");
    AudioManager* am = AudioManager::instance.get();
    const float inside = LargestStep(SineSamples(220, 0.5f)) * am->musicSources[0]->volume +
                         LargestStep(SineSamples(330, 0.5f)) * am->musicSources[1]->volume +
                         LargestStep(SineSamples(440, 0.4f)) * am->sfxSources[5]->volume;
    float peak = 0;
    for (float v : out.samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f);  // it did play
    EXPECT_LE(LargestStep(out.samples), inside);
    // And it all stopped: the last fifth of a second is silent.
    EXPECT_LT(LargestStep(out.samples, out.samples.size() - 8820), 1e-4f);
    fs::remove_all(dir);
}

}  // namespace
