// `smithy --render-sound NAME --out FILE`: a clip's samples in a WAV file, the way the game makes
// them, with its loudness and peak.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "app/CommandLine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WaveFile.h"
#include "engine/core/JsonFile.h"

namespace {
namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out, err;
};

// Runs the built program through the shell and collects its exit code and both output streams. The
// arguments and paths stand unquoted in the command, so spaces split them into words. Each call
// overwrites the same two files in `dir`, which is why they are read back before returning.
Result Smithy(const std::string& args, const fs::path& dir) {
    const auto out = dir / "out.txt", err = dir / "err.txt";
    const std::string cmd = std::string(SMITHY_BINARY_DIR) + "/app/smithy " + args + " > " + out.string() + " 2> " +
                            err.string() + " < /dev/null";
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code itself. -1 marks a run that did not
    // exit normally and cannot match a real code, as those are 0 to 255.
    Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}, {}};
    ReadTextFile(out, r.out);
    ReadTextFile(err, r.err);
    return r;
}

TEST(RenderSoundCommand, WritesTheClipAsTheGameMakesIt) {
    const fs::path dir = fs::temp_directory_path() / ("smithy-render-" + std::to_string(::getpid()));
    fs::remove_all(dir);  // a folder left by an earlier run under the same process id
    fs::create_directories(dir);
    struct Case {
        const char* name;
        int passes;  // a loop is written twice over
    };
    for (const Case& c : {Case{"Click", 1}, Case{"Stone", 2}}) {
        const fs::path wav = dir / (std::string(c.name) + ".wav");
        const Result r = Smithy(std::string("--render-sound ") + c.name + " --out " + wav.string(), dir);
        ASSERT_EQ(r.status, ExitCode::Ok) << r.out << r.err;
        EXPECT_NE(r.out.find(std::string("rendered clip:") + c.name), std::string::npos) << r.out;
        // The minus sign is part of the match: the peak has to be printed as a negative number.
        EXPECT_NE(r.out.find(" LUFS, peak -"), std::string::npos) << r.out;
        std::string error;
        // Builds the same clip in this process from its recipe, as the reference for the samples
        // in the file.
        auto clip = AudioClip::LoadRecipeFile(
            fs::path(SMITHY_SOURCE_DIR) / "assets" / "audio" / (std::string(c.name) + ".json"), c.name, error);
        ASSERT_TRUE(clip) << error;
        WaveData data;
        ASSERT_EQ(WaveFile::Read(wav, data), "");
        EXPECT_EQ(data.sampleRate, 44100);
        EXPECT_EQ(data.channels, 1);
        const auto& pcm = clip->Samples();
        ASSERT_EQ(data.samples.size(), pcm.size() * static_cast<size_t>(c.passes)) << c.name;
        // Compares every 97th sample. The modulo wraps the index into the second pass of a loop:
        // with a clip of 1000 samples, i = 1067 is checked against pcm[67]. The factor 32768
        // brings the file's floats back to the clip's integer scale, and lround absorbs float
        // error.
        for (size_t i = 0; i < data.samples.size(); i += 97)
            ASSERT_EQ(std::lround(data.samples[i] * 32768.0f), pcm[i % pcm.size()]) << c.name << " sample " << i;
    }
    struct Bad {
        const char* args;
        int status;
        const char* err;
    };
    // This folder is never created, so opening the file for writing must fail.
    const std::string unwritable = (dir / "no-such-folder" / "x.wav").string();
    for (const Bad& b : {Bad{"--render-sound Click", ExitCode::Usage, "--render-sound needs --out FILE"},
                         Bad{"--out x.wav", ExitCode::Usage, "--out goes with --render-sound"},
                         Bad{"--render-sound Gong --out x.wav", ExitCode::AssetError, "no clip named 'Gong'"},
                         Bad{"--render-sound ../scenes/scenes --out x.wav", ExitCode::AssetError, "bad clip name"}}) {
        const Result r = Smithy(b.args, dir);
        EXPECT_EQ(r.status, b.status) << b.args;
        EXPECT_NE(r.err.find(b.err), std::string::npos) << b.args << "\n" << r.err;
    }
    // Kept out of the table because the expected message contains a path built at run time.
    const Result r = Smithy("--render-sound Click --out " + unwritable, dir);
    EXPECT_EQ(r.status, ExitCode::AssetError);
    EXPECT_NE(r.err.find("cannot write " + unwritable), std::string::npos) << r.err;
    EXPECT_NE(UsageText().find("--render-sound NAME --out FILE"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
