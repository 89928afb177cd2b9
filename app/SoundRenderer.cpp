/*
 * Writes the clip's samples to the output file, then reports the loudness and peak of a single
 * pass. A clip that isn't found or a write that fails puts its reason on `err` and returns early,
 * so the report appears only once the file is written.
 */
#include "app/SoundRenderer.h"

#include <cstdio>

#include "app/TextOut.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Loudness.h"
#include "engine/audio/WaveFile.h"
#include "engine/core/ContentLibrary.h"

int RenderSoundAndExit(const RunOptions& o, TextOut& out, TextOut& err) {
    std::string why;
    auto found = ContentLibrary::Instance().Find(AudioClip::kContentKind, o.renderSound, why);
    if (!found) {
        err << "error: " << why << "\n";
        return ExitCode::AssetError;
    }
    auto clip = std::static_pointer_cast<const AudioClip>(found);
    std::vector<int16_t> pcm = clip->Samples();
    // Taken before a loop's second copy is appended, so the measurement below can leave that copy
    // out.
    const size_t once = pcm.size();
    if (clip->loopable()) pcm.insert(pcm.end(), pcm.begin(), pcm.begin() + static_cast<long>(once));
    if (auto e = WaveFile::Write(o.out, pcm, clip->sampleRate()); !e.empty()) {
        err << "error: " << e << "\n";
        return ExitCode::AssetError;
    }
    // Measured over one pass, as the game plays it.
    std::vector<float> samples(once);
    // Scales 16-bit samples to the range -1 to just under 1: -32768 becomes -1.0 and 16384 becomes
    // 0.5.
    for (size_t i = 0; i < once; ++i) samples[i] = pcm[i] / 32768.0f;
    char line[256];
    std::snprintf(line, sizeof line, "rendered clip:%s (%s, %.2f s at %d Hz%s) to %s: %.1f LUFS, peak %.1f dBFS\n",
                  o.renderSound.c_str(), AudioRecipe::ClassName(clip->loudnessClass()), clip->length(),
                  clip->sampleRate(), clip->loopable() ? ", a loop, written twice" : "", o.out.c_str(),
                  Loudness::Of(samples, clip->sampleRate()), Loudness::PeakDecibels(samples));
    out << line;
    return ExitCode::Ok;
}
