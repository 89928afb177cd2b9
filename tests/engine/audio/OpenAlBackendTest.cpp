// The device back end through openal-soft. Each case runs in a child process of its own: the
// library reads its settings (ALSOFT_DRIVERS, ALSOFT_CONF) once, at its first call.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <stdlib.h>
#include <unistd.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecipe.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Log.h"

namespace {
namespace fs = std::filesystem;

std::shared_ptr<const AudioClip> Ping(double seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * static_cast<float>(std::sin(6.283185307 * 440.0 * static_cast<double>(i) / 22050));
    return AudioClip::FromSamples(s, 22050, "Ping");
}

// A looping hum made from a recipe (so its samples are made when asked for); null if refused.
std::shared_ptr<const AudioClip> Hum(double seconds, const char* name) {
    AudioRecipe recipe;
    const auto doc = nlohmann::json{{"duration", seconds}, {"loop", true}, {"layers", {{{"freq", 220}}}}};
    if (!AudioRecipe::Parse(doc, recipe).empty()) return nullptr;
    return AudioClip::FromRecipe(recipe, name);
}

class OpenAlBackend : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(OpenAlBackend, PlaysStopsAndReportsPlaybackOnAnOutputWithoutASoundCard) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            auto backend = AudioBackend::Open(AudioBackend::Kind::Device);
            if (std::string(backend->name()) != "openal") _exit(10);
            const auto clip = Ping(5);
            const auto a = backend->Start(clip, /*loop=*/false, 1.0f);
            const auto b = backend->Start(clip, /*loop=*/true, 0.5f);
            if (!a || !b || a == b) _exit(11);
            if (!backend->IsPlaying(a) || !backend->IsPlaying(b)) _exit(12);
            backend->SetGain(a, 0.1f);
            backend->Stop(a);
            if (backend->IsPlaying(a) || !backend->IsPlaying(b)) _exit(13);
            // A stopped voice's source is used again rather than a new one made.
            const auto c = backend->Start(clip, false, 1.0f);
            if (!backend->IsPlaying(c)) _exit(14);
            if (!clip->synthesized()) _exit(15);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OpenAlBackend, AVoiceWhoseSamplesAreNotMadeYetWaitsAndThenStarts) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            auto backend = AudioBackend::Open(AudioBackend::Kind::Device);
            if (std::string(backend->name()) != "openal") _exit(10);
            AudioRecipe recipe;
            if (!AudioRecipe::Parse(
                     nlohmann::json::parse(R"({"duration": 20, "loop": true, "layers": [{"freq": 220}]})"), recipe)
                     .empty())
                _exit(11);
            const auto clip = AudioClip::FromRecipe(recipe, "Hum");
            const auto v = backend->Start(clip, /*loop=*/true, 0.0f);  // returns at once
            if (!v || !backend->IsPlaying(v) || backend->Position(v) != 0) _exit(12);
            backend->Ramp(v, 1.0f, 0.015);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (backend->Position(v) == 0 && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                backend->Update();
            }
            if (!clip->synthesized() || backend->Position(v) <= 0) _exit(13);
            backend->Stop(v);
            if (backend->IsPlaying(v)) _exit(14);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OpenAlBackend, ShortClipsAreMadeAheadAndLongLoopsOnlyWhenAVoiceAsks) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            auto backend = AudioBackend::Open(AudioBackend::Kind::Device);
            if (std::string(backend->name()) != "openal") _exit(10);
            const auto effect = Hum(1, "Chime");
            const auto music = Hum(OpenAlAudioBackend::kMakeAheadSeconds + 5, "Tune");
            if (!effect || !music) _exit(11);
            backend->Prepare(effect);
            backend->Prepare(music);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // Nothing is made beside the first frame: from the second frame on. A mixer that
            // comes while the scene loads refreshes the gains, which is no frame.
            for (int i = 0; i < 3; ++i) backend->Refresh();
            backend->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (effect->synthesized()) _exit(15);
            while (!effect->synthesized() && std::chrono::steady_clock::now() < until) {
                backend->Update();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!effect->synthesized()) _exit(12);
            for (int i = 0; i < 20; ++i) {  // time enough to make it, were it queued
                backend->Update();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (music->synthesized()) _exit(13);
            const auto v = backend->Start(music, /*loop=*/true, 1.0f);
            while (backend->Position(v) == 0 && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                backend->Update();
            }
            if (!music->synthesized() || backend->Position(v) <= 0) _exit(14);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OpenAlBackend, AMusicLoopMadeIntoAQueueOfBuffersPlaysAndPlaysAgain) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            auto backend = AudioBackend::Open(AudioBackend::Kind::Device);
            if (std::string(backend->name()) != "openal") _exit(10);
            // Long enough for a queue of several buffers.
            const auto music = Hum(OpenAlAudioBackend::kMakeAheadSeconds + 5, "Tune");
            if (!music || music->sampleCount() < 3 * OpenAlAudioBackend::kPartSamples) _exit(11);
            backend->Update();
            backend->Update();  // the first frame is out
            const auto v = backend->Start(music, /*loop=*/true, 1.0f);
            if (!v || !backend->IsPlaying(v)) _exit(12);  // waiting for its samples counts as playing
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (backend->Position(v) == 0 && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                backend->Update();
            }
            if (backend->Position(v) <= 0 || !backend->IsPlaying(v)) _exit(13);
            // Made, and the clip holds none of its samples: OpenAL has them, in its buffers.
            if (!music->synthesized() || music->holdsSamples()) _exit(14);
            // Stopped and started again, it plays from the same buffers, with nothing made again.
            backend->Stop(v);
            const auto again = backend->Start(music, /*loop=*/true, 1.0f);
            if (!again || music->holdsSamples()) _exit(15);
            const auto soon = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (backend->Position(again) == 0 && std::chrono::steady_clock::now() < soon)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (backend->Position(again) <= 0 || music->holdsSamples()) _exit(16);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OpenAlBackend, NoDeviceFallsBackToTheNullBackEndWithOneWarning) {
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-output", 1);
            Log::Clear();
            auto first = AudioBackend::Open(AudioBackend::Kind::Device);
            auto second = AudioBackend::Open(AudioBackend::Kind::Device);
            if (std::string(first->name()) != "null" || std::string(second->name()) != "null") _exit(10);
            int warnings = 0;
            for (const auto& e : Log::Entries())
                if (e.level == LogLevel::Warning && e.text.find("sound is off") != std::string::npos) ++warnings;
            if (warnings != 1) _exit(11);
            // Silent, but still keeping time.
            const auto v = first->Start(Ping(1), false, 1.0f);
            if (!v || !first->IsPlaying(v)) _exit(12);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(OpenAlBackend, WhatIsPlayedReachesTheOutput) {
    // Not named by process id: the child is this program run again, with its own id.
    const fs::path dir = fs::path(SMITHY_BINARY_DIR) / "openal-wave-test";
    fs::create_directories(dir);
    const fs::path wav = dir / "out.wav", conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wav.string() << "\n";
    EXPECT_EXIT(
        {
            setenv("ALSOFT_CONF", conf.c_str(), 1);
            unsetenv("ALSOFT_DRIVERS");
            auto backend = AudioBackend::Open(AudioBackend::Kind::Device);
            if (std::string(backend->name()) != "openal") _exit(10);
            const auto v = backend->Start(Ping(0.3), false, 1.0f);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (backend->IsPlaying(v) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (backend->IsPlaying(v)) _exit(11);  // the voice ends by itself
            backend.reset();                       // closes the file
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The file holds the tone: loud samples after the header.
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u + 1000u);
    int loud = 0;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const int16_t v =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        if (std::abs(v) > 4000) ++loud;
    }
    EXPECT_GT(loud, 1000);
    fs::remove_all(dir);
}

}  // namespace
