#pragma once
// 16-bit mono PCM WAV files: what `smithy --render-sound` writes, and what tests read back
// (also the output of openal-soft's wave writer, which may be stereo or float).
#include <cstdint>
#include <string>
#include <vector>

struct WaveData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved, -1..1
};

class WaveFile {
public:
    // "" when written, else why not.
    static std::string Write(const std::string& file, const std::vector<int16_t>& samples, int sampleRate);
    // Reads 16-bit, 32-bit float and 8-bit PCM; "" when read, else what is wrong.
    static std::string Read(const std::string& file, WaveData& out);
};
