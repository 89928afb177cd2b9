#pragma once
// A sound as our synthesizer makes it: voices (oscillators or noise with an envelope, filter and
// modulation) placed in time. Recipes are the JSON files under assets/audio/:
//
//   {"duration": 1.5,                       seconds; or "tempo" (bpm) with "beats", or with "form"
//    "sampleRate": 44100, "loop": false,    a loop's voices wrap round its end, so it loops without a click
//    "loudness": "effect",                  effect, strike, ambience or music: the level it is brought to
//    "level": 0.89, "seed": 1,              the highest peak allowed (at most -1 dBFS); noise and jitter seed
//    "layers": [VOICE + {"start": s, "length": s, "repeat": {...}}],
//    "instruments": {"bass": VOICE},        for note sequences
//    "tracks": [{"instrument": "bass", "notes": "C2:1 E2:0.5 - G2+B2:2", "repeat": 2, "start": 0, "gain": 1}],
//    "sections": {"A": {"beats": 32, "tracks": [...]}},   tracks whose beats count from the section's start
//    "form": ["A", "A", "B+fill"]}          the sections in order; "X+Y" sounds X and Y together
//
//   VOICE: {"wave": "sine|triangle|square|saw|noise", "freq": Hz, "freqEnd": Hz, "sweep": s, "gain": g,
//           "partials": [{"ratio": r, "gain": g, "decay": s}],
//           "attack": s, "decay": s (time to fall 60 dB towards "sustain"), "sustain": 0..1, "release": s,
//           "filter": {"type": "lowpass|highpass|bandpass", "freq": Hz, "freqEnd": Hz, "q": q},
//           "tremolo": {"rate": Hz, "depth": 0..1}, "vibrato": {"rate": Hz, "depth": cents},
//           "flutter": {"rate": Hz, "depth": 0..1}}
//
// Parsing checks every field and every limit, so rendering a parsed recipe always ends quickly.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct AudioPartial {
    double ratio = 1;
    double gain = 1;
    double decay = -1;  // seconds to fall 60 dB; below 0: the voice's own decay
};

struct AudioFilter {
    enum class Type { None, Lowpass, Highpass, Bandpass } type = Type::None;
    double freq = 1000, freqEnd = -1;  // freqEnd below 0: no sweep
    double q = 0.707;
};

struct AudioModulation {
    double rate = 0;   // Hz
    double depth = 0;  // 0..1 for amplitude, cents for pitch
};

struct AudioVoiceSpec {
    enum class Wave { Sine, Triangle, Square, Saw, Noise } wave = Wave::Sine;
    double freq = 440, freqEnd = -1;  // freqEnd below 0: no sweep
    double sweep = -1;                // seconds the pitch and filter sweeps take; below 0: the whole voice
    double gain = 1;
    std::vector<AudioPartial> partials{AudioPartial{}};
    double attack = 0.005, decay = 0, sustain = 1, release = 0.05;
    AudioFilter filter;
    AudioModulation tremolo, vibrato, flutter;
};

// One sounding of a voice: when, how long it is held, at what pitch and gain.
struct AudioVoiceEvent {
    size_t spec = 0;      // index into AudioRecipe::specs
    double start = 0;     // seconds
    double gate = 0;      // seconds held before the release
    double freq = 440;    // Hz, replaces the voice's own for notes
    double freqEnd = -1;  // Hz
    double gain = 1;
    uint32_t seed = 1;
};

// What a clip is brought to: effects (and strikes and ambience, measured alike) sit close
// together, music well under them so that effects stay clear over it.
enum class LoudnessClass { Effect, Strike, Ambience, Music };

struct AudioRecipe {
    int sampleRate = 44100;
    double duration = 1;  // seconds
    bool loop = false;
    LoudnessClass loudness = LoudnessClass::Effect;
    double level = kPeakCeiling;  // linear
    uint32_t seed = 1;
    std::vector<AudioVoiceSpec> specs;
    std::vector<AudioVoiceEvent> events;

    size_t sampleCount() const;

    // Reads a recipe; "" when fine, else the field and what is wrong ("layers[2].decay: ...").
    static std::string Parse(const nlohmann::json& doc, AudioRecipe& out);
    // Reads and checks only what the recipe says of the clip as a whole (its fields, sample rate,
    // length, loop, loudness, level, seed; a form's sections and their lengths) and leaves the
    // voices out: enough to know the clip's length without reading every note.
    static std::string ParseHead(const nlohmann::json& doc, AudioRecipe& out);

    // Integrated loudness (LUFS) each class is brought to, and the peak no clip goes over.
    static double TargetLufs(LoudnessClass c);
    static const char* ClassName(LoudnessClass c);
    static constexpr double kPeakCeiling = 0.8912509381337456;  // -1 dBFS
    static constexpr double kEffectLufs = -16, kStrikeLufs = -17, kAmbienceLufs = -17, kMusicLufs = -23.5;

    static constexpr int kMinSampleRate = 8000, kMaxSampleRate = 48000;
    static constexpr double kMaxDuration = 120;
    static constexpr size_t kMaxEvents = 4096;
    static constexpr size_t kMaxPartials = 16;
    static constexpr int kMaxRepeat = 64;
    // Samples times partials over all voices: keeps the worst recipe to well under a second.
    static constexpr double kMaxWork = 4e8;

private:
    static std::string Read(const nlohmann::json& doc, AudioRecipe& out, bool voices);
};
