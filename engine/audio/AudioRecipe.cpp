// [SECTION] reading helpers   typed fields with a path for every error
// [SECTION] voices            the VOICE objects of layers and instruments
// [SECTION] recipe            the top level, layers with repeats, tracks of notes
#include "engine/audio/AudioRecipe.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <unordered_map>

#include "engine/audio/NoteSequence.h"
#include "engine/core/FieldCodec.h"
#include "engine/audio/XorShift.h"
#include "engine/core/JsonWriter.h"

using json = nlohmann::json;

size_t AudioRecipe::sampleCount() const { return static_cast<size_t>(std::llround(duration * sampleRate)); }

// [SECTION] reading helpers

namespace {
std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

std::string FieldError(const std::string& path, const std::string& what) { return "field '" + path + "': " + what; }

std::string CheckKeys(const json& o, const std::string& path, std::initializer_list<const char*> allowed) {
    if (!o.is_object())
        return FieldError(path.empty() ? "(top)" : path, "expected an object, found " + JsonTypeName(o));
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key() == "comment") continue;
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
            return FieldError(Join(path, it.key()), "unknown field");
    }
    return {};
}

std::string Short(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string Describe(double lo, double hi) { return "a number from " + Short(lo) + " to " + Short(hi); }

// Reads o[key] into out when present; leaves the default otherwise.
std::string Number(const json& o, const char* key, const std::string& path, double& out, double lo, double hi) {
    if (!o.contains(key)) return {};
    const json& v = o[key];
    if (!v.is_number())
        return FieldError(Join(path, key), "expected " + Describe(lo, hi) + ", found " + JsonTypeName(v));
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        return FieldError(Join(path, key), "expected " + Describe(lo, hi) + ", found " + JsonText(v));
    out = d;
    return {};
}

std::string Whole(const json& o, const char* key, const std::string& path, long long& out, long long lo, long long hi) {
    if (!o.contains(key)) return {};
    const json& v = o[key];
    const auto range = [&] { return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi); };
    if (!v.is_number_integer() && !v.is_number_unsigned())
        return FieldError(Join(path, key), "expected " + range() + ", found " + JsonTypeName(v));
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi))
        return FieldError(Join(path, key), "expected " + range() + ", found " + JsonText(v));
    const long long n =
        v.is_number_unsigned() ? static_cast<long long>(v.get<unsigned long long>()) : v.get<long long>();
    if (n < lo || n > hi) return FieldError(Join(path, key), "expected " + range() + ", found " + JsonText(v));
    out = n;
    return {};
}

std::string Text(const json& o, const char* key, const std::string& path, std::string& out) {
    if (!o.contains(key)) return {};
    if (!o[key].is_string()) return FieldError(Join(path, key), "expected a text, found " + JsonTypeName(o[key]));
    out = o[key].get<std::string>();
    return {};
}

std::string Flag(const json& o, const char* key, const std::string& path, bool& out) {
    if (!o.contains(key)) return {};
    if (!o[key].is_boolean())
        return FieldError(Join(path, key), "expected true or false, found " + JsonTypeName(o[key]));
    out = o[key].get<bool>();
    return {};
}

#define SMITHY_TRY(expr)                                     \
    do {                                                     \
        if (std::string e_ = (expr); !e_.empty()) return e_; \
    } while (0)

using Jitter = XorShift;

uint32_t Mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    return h ? h : 1;
}

// [SECTION] voices

std::string ReadModulation(const json& o, const char* key, const std::string& path, AudioModulation& m,
                           double maxDepth) {
    if (!o.contains(key)) return {};
    const std::string at = Join(path, key);
    SMITHY_TRY(CheckKeys(o[key], at, {"rate", "depth"}));
    SMITHY_TRY(Number(o[key], "rate", at, m.rate, 0, 1000));
    SMITHY_TRY(Number(o[key], "depth", at, m.depth, 0, maxDepth));
    return {};
}

std::string ReadVoice(const json& o, const std::string& path, int sampleRate, AudioVoiceSpec& v,
                      std::initializer_list<const char*> extraKeys) {
    std::vector<const char*> keys = {"wave",  "freq",    "freqEnd", "sweep",  "gain",    "partials", "attack",
                                     "decay", "sustain", "release", "filter", "tremolo", "vibrato",  "flutter"};
    keys.insert(keys.end(), extraKeys.begin(), extraKeys.end());
    if (!o.is_object()) return FieldError(path, "expected an object, found " + JsonTypeName(o));
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key() == "comment") continue;
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
            return FieldError(Join(path, it.key()), "unknown field");
    }
    std::string wave = "sine";
    SMITHY_TRY(Text(o, "wave", path, wave));
    static const std::map<std::string, AudioVoiceSpec::Wave> kWaves = {{"sine", AudioVoiceSpec::Wave::Sine},
                                                                       {"triangle", AudioVoiceSpec::Wave::Triangle},
                                                                       {"square", AudioVoiceSpec::Wave::Square},
                                                                       {"saw", AudioVoiceSpec::Wave::Saw},
                                                                       {"noise", AudioVoiceSpec::Wave::Noise}};
    auto w = kWaves.find(wave);
    if (w == kWaves.end())
        return FieldError(Join(path, "wave"),
                          "expected one of sine, triangle, square, saw, noise, found \"" + wave.substr(0, 32) + "\"");
    v.wave = w->second;
    const double nyquist = sampleRate / 2.0;
    SMITHY_TRY(Number(o, "freq", path, v.freq, 1, nyquist));
    SMITHY_TRY(Number(o, "freqEnd", path, v.freqEnd, 1, nyquist));
    SMITHY_TRY(Number(o, "sweep", path, v.sweep, 0.001, AudioRecipe::kMaxDuration));
    SMITHY_TRY(Number(o, "gain", path, v.gain, 0, 10));
    SMITHY_TRY(Number(o, "attack", path, v.attack, 0, 60));
    SMITHY_TRY(Number(o, "decay", path, v.decay, 0, 120));
    SMITHY_TRY(Number(o, "sustain", path, v.sustain, 0, 1));
    SMITHY_TRY(Number(o, "release", path, v.release, 0, 60));
    if (o.contains("partials")) {
        const std::string at = Join(path, "partials");
        const json& list = o["partials"];
        if (!list.is_array() || list.empty() || list.size() > AudioRecipe::kMaxPartials)
            return FieldError(at, "expected a list of 1 to " + std::to_string(AudioRecipe::kMaxPartials) + " partials");
        v.partials.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string pi = at + "[" + std::to_string(i) + "]";
            SMITHY_TRY(CheckKeys(list[i], pi, {"ratio", "gain", "decay"}));
            AudioPartial p;
            SMITHY_TRY(Number(list[i], "ratio", pi, p.ratio, 0.01, 64));
            SMITHY_TRY(Number(list[i], "gain", pi, p.gain, 0, 10));
            SMITHY_TRY(Number(list[i], "decay", pi, p.decay, 0, 120));
            v.partials.push_back(p);
        }
    }
    if (o.contains("filter")) {
        const std::string at = Join(path, "filter");
        const json& f = o["filter"];
        SMITHY_TRY(CheckKeys(f, at, {"type", "freq", "freqEnd", "q"}));
        std::string type;
        if (!f.contains("type")) return FieldError(Join(at, "type"), "missing (lowpass, highpass or bandpass)");
        SMITHY_TRY(Text(f, "type", at, type));
        if (type == "lowpass") v.filter.type = AudioFilter::Type::Lowpass;
        else if (type == "highpass") v.filter.type = AudioFilter::Type::Highpass;
        else if (type == "bandpass") v.filter.type = AudioFilter::Type::Bandpass;
        else
            return FieldError(Join(at, "type"),
                              "expected lowpass, highpass or bandpass, found \"" + type.substr(0, 32) + "\"");
        SMITHY_TRY(Number(f, "freq", at, v.filter.freq, 10, nyquist));
        SMITHY_TRY(Number(f, "freqEnd", at, v.filter.freqEnd, 10, nyquist));
        SMITHY_TRY(Number(f, "q", at, v.filter.q, 0.1, 30));
    }
    SMITHY_TRY(ReadModulation(o, "tremolo", path, v.tremolo, 1));
    SMITHY_TRY(ReadModulation(o, "vibrato", path, v.vibrato, 1200));
    SMITHY_TRY(ReadModulation(o, "flutter", path, v.flutter, 1));
    return {};
}

// [SECTION] recipe

std::string ReadLayer(const json& o, const std::string& path, AudioRecipe& r) {
    AudioVoiceSpec spec;
    SMITHY_TRY(ReadVoice(o, path, r.sampleRate, spec, {"start", "length", "repeat"}));
    double start = 0, length = -1;
    SMITHY_TRY(Number(o, "start", path, start, 0, AudioRecipe::kMaxDuration));
    SMITHY_TRY(Number(o, "length", path, length, 0, AudioRecipe::kMaxDuration));
    long long count = 1;
    double interval = 0, jitter = 0, pitchJitter = 0, gainJitter = 0;
    if (o.contains("repeat")) {
        const std::string at = Join(path, "repeat");
        SMITHY_TRY(CheckKeys(o["repeat"], at, {"count", "interval", "jitter", "pitchJitter", "gainJitter"}));
        SMITHY_TRY(Whole(o["repeat"], "count", at, count, 1, AudioRecipe::kMaxRepeat));
        SMITHY_TRY(Number(o["repeat"], "interval", at, interval, 0, AudioRecipe::kMaxDuration));
        SMITHY_TRY(Number(o["repeat"], "jitter", at, jitter, 0, 10));
        SMITHY_TRY(Number(o["repeat"], "pitchJitter", at, pitchJitter, 0, 0.9));
        SMITHY_TRY(Number(o["repeat"], "gainJitter", at, gainJitter, 0, 1));
    }
    if (start >= r.duration)
        return FieldError(Join(path, "start"),
                          "starts at or after the clip's end (" + std::to_string(r.duration) + " s)");
    const size_t specIndex = r.specs.size();
    r.specs.push_back(spec);
    Jitter rng{Mix(r.seed, static_cast<uint32_t>(specIndex) + 1)};
    for (long long k = 0; k < count; ++k) {
        AudioVoiceEvent e;
        e.spec = specIndex;
        e.start = std::max(0.0, start + static_cast<double>(k) * interval + (k ? jitter * rng.Next() : 0.0));
        if (e.start >= r.duration)
            return FieldError(Join(path, "repeat"), "repeat " + std::to_string(k + 1) + " starts after the clip's end");
        const double pitch = 1 + pitchJitter * rng.Next();
        e.freq = spec.freq * pitch;
        e.freqEnd = spec.freqEnd > 0 ? spec.freqEnd * pitch : -1;
        e.gain = 1 - gainJitter * (0.5 + 0.5 * rng.Next());
        e.gate = length >= 0 ? length : r.duration - e.start;
        e.seed = Mix(r.seed, static_cast<uint32_t>(r.events.size()) + 101);
        if (r.events.size() >= AudioRecipe::kMaxEvents)
            return FieldError(path, "more than " + std::to_string(AudioRecipe::kMaxEvents) + " voices in the recipe");
        r.events.push_back(e);
    }
    return {};
}

// What a track says, read and checked once: a section's tracks sound each time the form names
// the section, and only where they fall differs.
struct Track {
    size_t instrument = 0;
    long long repeat = 1;
    double start = 0, gain = 1, legato = 0.9, transpose = 0;
    std::vector<Note> notes;
};
using TracksRead = std::unordered_map<const json*, Track>;

std::string ReadTrackFields(const json& o, const std::string& path, const std::map<std::string, size_t>& instruments,
                            Track& t) {
    SMITHY_TRY(CheckKeys(o, path, {"instrument", "notes", "repeat", "start", "gain", "legato", "transpose"}));
    std::string instrument, notes;
    if (!o.contains("instrument")) return FieldError(Join(path, "instrument"), "missing");
    SMITHY_TRY(Text(o, "instrument", path, instrument));
    auto inst = instruments.find(instrument);
    if (inst == instruments.end())
        return FieldError(Join(path, "instrument"), "no instrument named \"" + instrument.substr(0, 32) + "\"");
    t.instrument = inst->second;
    if (!o.contains("notes")) return FieldError(Join(path, "notes"), "missing");
    SMITHY_TRY(Text(o, "notes", path, notes));
    SMITHY_TRY(Whole(o, "repeat", path, t.repeat, 1, 256));
    SMITHY_TRY(Number(o, "start", path, t.start, 0, 100000));
    SMITHY_TRY(Number(o, "gain", path, t.gain, 0, 10));
    SMITHY_TRY(Number(o, "legato", path, t.legato, 0.05, 1));
    SMITHY_TRY(Number(o, "transpose", path, t.transpose, -48, 48));
    if (auto why = NoteSequence::Parse(notes, t.notes); !why.empty()) return FieldError(Join(path, "notes"), why);
    return {};
}

// `base` is the beat the track's own beats count from (a section's start), `end` the beat its
// notes must end by.
std::string ReadTrack(const json& o, const std::string& path, double tempo,
                      const std::map<std::string, size_t>& instruments, AudioRecipe& r, double base, double end,
                      TracksRead& tracksRead) {
    auto known = tracksRead.find(&o);
    if (known == tracksRead.end()) {
        Track t;
        SMITHY_TRY(ReadTrackFields(o, path, instruments, t));
        known = tracksRead.emplace(&o, std::move(t)).first;
    }
    const Track& t = known->second;
    const std::vector<Note>& parsed = t.notes;
    const long long repeat = t.repeat;
    const double gain = t.gain, legato = t.legato;
    const AudioVoiceSpec& spec = r.specs[t.instrument];
    const double secondsPerBeat = 60.0 / tempo;
    const double shift = std::pow(2.0, t.transpose / 12.0);
    const double nyquist = r.sampleRate / 2.0;
    double beat = base + t.start;
    for (long long k = 0; k < repeat; ++k) {
        for (const Note& n : parsed) {
            for (double hz : n.freqs) {
                AudioVoiceEvent e;
                e.spec = t.instrument;
                e.start = beat * secondsPerBeat;
                e.gate = n.beats * secondsPerBeat * legato;
                e.freq = hz > 0 ? hz * shift : spec.freq;
                if (e.freq >= nyquist)
                    return FieldError(Join(path, "notes"), "a pitch of " + std::to_string(e.freq) +
                                                               " Hz is above what the sample rate holds");
                e.freqEnd = spec.freqEnd > 0 ? spec.freqEnd * (e.freq / spec.freq) : -1;
                e.gain = gain * n.velocity;
                e.seed = Mix(r.seed, static_cast<uint32_t>(r.events.size()) + 101);
                if (e.start >= r.duration - 1e-9)
                    return FieldError(Join(path, "notes"), "notes run past the clip's end at beat " +
                                                               std::to_string(r.duration / secondsPerBeat));
                if (r.events.size() >= AudioRecipe::kMaxEvents)
                    return FieldError(path,
                                      "more than " + std::to_string(AudioRecipe::kMaxEvents) + " voices in the recipe");
                r.events.push_back(e);
            }
            beat += n.beats;
        }
    }
    if (beat * secondsPerBeat > r.duration + 1e-6)
        return FieldError(Join(path, "notes"), "notes run to beat " + std::to_string(beat) +
                                                   ", past the clip's end at beat " +
                                                   std::to_string(r.duration / secondsPerBeat));
    if (beat > end + 1e-6)
        return FieldError(Join(path, "notes"), "notes run to beat " + Short(beat - base) +
                                                   " of the section, past its end at beat " + Short(end - base));
    return {};
}

struct Section {
    double beats = 0;
    const json* tracks = nullptr;
};

// "A+B" -> {"A", "B"}; false for an empty name.
bool SplitEntry(const std::string& entry, std::vector<std::string>& names) {
    names.clear();
    size_t from = 0;
    while (true) {
        const size_t plus = entry.find('+', from);
        names.push_back(entry.substr(from, plus == std::string::npos ? std::string::npos : plus - from));
        if (names.back().empty()) return false;
        if (plus == std::string::npos) return true;
        from = plus + 1;
    }
}

std::string ReadSections(const json& doc, std::map<std::string, Section>& sections) {
    if (!doc.contains("sections")) return FieldError("form", "names sections, but there is no \"sections\"");
    const json& list = doc["sections"];
    if (!list.is_object())
        return FieldError("sections", "expected an object of named sections, found " + JsonTypeName(list));
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it.key() == "comment") continue;
        const std::string at = "sections." + it.key();
        SMITHY_TRY(CheckKeys(it.value(), at, {"beats", "tracks"}));
        Section s;
        if (!it.value().contains("beats")) return FieldError(Join(at, "beats"), "missing");
        SMITHY_TRY(Number(it.value(), "beats", at, s.beats, 0.25, 4096));
        if (it.value().contains("tracks")) {
            if (!it.value()["tracks"].is_array())
                return FieldError(Join(at, "tracks"), "expected a list, found " + JsonTypeName(it.value()["tracks"]));
            s.tracks = &it.value()["tracks"];
        }
        sections[it.key()] = s;
    }
    return {};
}

// The beats the form lasts, with each entry checked against the sections.
std::string FormBeats(const json& form, const std::map<std::string, Section>& sections, double& beats) {
    if (!form.is_array() || form.empty()) return FieldError("form", "expected a list of section names");
    beats = 0;
    std::vector<std::string> names;
    for (size_t i = 0; i < form.size(); ++i) {
        const std::string at = "form[" + std::to_string(i) + "]";
        if (!form[i].is_string()) return FieldError(at, "expected a section name, found " + JsonTypeName(form[i]));
        if (!SplitEntry(form[i].get<std::string>(), names)) return FieldError(at, "an empty section name");
        double longest = 0;
        for (const auto& n : names) {
            auto s = sections.find(n);
            if (s == sections.end()) return FieldError(at, "no section named \"" + n.substr(0, 32) + "\"");
            longest = std::max(longest, s->second.beats);
        }
        beats += longest;
    }
    return {};
}
}  // namespace

double AudioRecipe::TargetLufs(LoudnessClass c) {
    switch (c) {
        case LoudnessClass::Effect: return kEffectLufs;
        case LoudnessClass::Strike: return kStrikeLufs;
        case LoudnessClass::Ambience: return kAmbienceLufs;
        case LoudnessClass::Music: return kMusicLufs;
    }
    return kEffectLufs;
}

const char* AudioRecipe::ClassName(LoudnessClass c) {
    switch (c) {
        case LoudnessClass::Effect: return "effect";
        case LoudnessClass::Strike: return "strike";
        case LoudnessClass::Ambience: return "ambience";
        case LoudnessClass::Music: return "music";
    }
    return "effect";
}

std::string AudioRecipe::Parse(const json& doc, AudioRecipe& out) { return Read(doc, out, true); }

std::string AudioRecipe::ParseHead(const json& doc, AudioRecipe& out) { return Read(doc, out, false); }

std::string AudioRecipe::Read(const json& doc, AudioRecipe& out, bool voices) {
    AudioRecipe r;
    SMITHY_TRY(CheckKeys(doc, "",
                         {"sampleRate", "duration", "tempo", "beats", "loop", "loudness", "level", "seed", "layers",
                          "instruments", "tracks", "sections", "form"}));
    long long rate = r.sampleRate, seed = r.seed;
    SMITHY_TRY(Whole(doc, "sampleRate", "", rate, kMinSampleRate, kMaxSampleRate));
    r.sampleRate = static_cast<int>(rate);
    SMITHY_TRY(Whole(doc, "seed", "", seed, 0, 0xFFFFFFFFll));
    r.seed = static_cast<uint32_t>(seed) ? static_cast<uint32_t>(seed) : 1u;
    SMITHY_TRY(Flag(doc, "loop", "", r.loop));
    SMITHY_TRY(Number(doc, "level", "", r.level, 0, 1));
    r.level = std::min(r.level, kPeakCeiling);
    if (doc.contains("loudness")) {
        std::string name;
        SMITHY_TRY(Text(doc, "loudness", "", name));
        bool known = false;
        for (LoudnessClass c :
             {LoudnessClass::Effect, LoudnessClass::Strike, LoudnessClass::Ambience, LoudnessClass::Music})
            if (name == ClassName(c)) r.loudness = c, known = true;
        if (!known)
            return FieldError("loudness",
                              "expected effect, strike, ambience or music, found \"" + name.substr(0, 32) + "\"");
    }
    double tempo = 0, beats = 0;
    SMITHY_TRY(Number(doc, "tempo", "", tempo, 20, 400));
    SMITHY_TRY(Number(doc, "beats", "", beats, 0.25, 4096));
    std::map<std::string, Section> sections;
    if (doc.contains("form")) {
        if (doc.contains("beats") || doc.contains("duration"))
            return FieldError("form", "a form sets the length: leave out \"beats\" and \"duration\"");
        if (!doc.contains("tempo")) return FieldError("tempo", "a form needs a \"tempo\" in beats per minute");
        SMITHY_TRY(ReadSections(doc, sections));
        SMITHY_TRY(FormBeats(doc["form"], sections, beats));
        r.duration = beats * 60.0 / tempo;
        if (r.duration > kMaxDuration)
            return FieldError(
                "form", "the clip would last longer than " + std::to_string(static_cast<int>(kMaxDuration)) + " s");
    } else if (doc.contains("duration")) {
        if (doc.contains("beats"))
            return FieldError("duration", "give either \"duration\" or \"tempo\" with \"beats\", not both");
        SMITHY_TRY(Number(doc, "duration", "", r.duration, 0.01, kMaxDuration));
    } else if (doc.contains("tempo") && doc.contains("beats")) {
        r.duration = beats * 60.0 / tempo;
        if (r.duration > kMaxDuration)
            return FieldError(
                "beats", "the clip would last longer than " + std::to_string(static_cast<int>(kMaxDuration)) + " s");
    } else {
        return FieldError("duration", "missing (give \"duration\" in seconds, or \"tempo\" and \"beats\")");
    }
    if (!voices) {
        out = std::move(r);
        return {};
    }
    if (doc.contains("layers")) {
        if (!doc["layers"].is_array())
            return FieldError("layers", "expected a list, found " + JsonTypeName(doc["layers"]));
        for (size_t i = 0; i < doc["layers"].size(); ++i)
            SMITHY_TRY(ReadLayer(doc["layers"][i], "layers[" + std::to_string(i) + "]", r));
    }
    std::map<std::string, size_t> instruments;
    TracksRead tracksRead;
    if (doc.contains("instruments")) {
        const json& list = doc["instruments"];
        if (!list.is_object())
            return FieldError("instruments", "expected an object of named voices, found " + JsonTypeName(list));
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it.key() == "comment") continue;
            AudioVoiceSpec spec;
            SMITHY_TRY(ReadVoice(it.value(), "instruments." + it.key(), r.sampleRate, spec, {}));
            instruments[it.key()] = r.specs.size();
            r.specs.push_back(spec);
        }
    }
    if (doc.contains("tracks")) {
        const json& list = doc["tracks"];
        if (!list.is_array()) return FieldError("tracks", "expected a list, found " + JsonTypeName(list));
        if (!list.empty() && tempo <= 0)
            return FieldError("tempo", "tracks of notes need a \"tempo\" in beats per minute");
        for (size_t i = 0; i < list.size(); ++i)
            SMITHY_TRY(ReadTrack(list[i], "tracks[" + std::to_string(i) + "]", tempo, instruments, r, 0,
                                 beats > 0 ? beats : 1e9, tracksRead));
    }
    if (doc.contains("form")) {
        double at = 0;
        std::vector<std::string> names;
        const json& form = doc["form"];
        for (size_t i = 0; i < form.size(); ++i) {
            SplitEntry(form[i].get<std::string>(), names);
            double longest = 0;
            for (const auto& n : names) {
                const Section& s = sections.at(n);
                longest = std::max(longest, s.beats);
                if (!s.tracks) continue;
                for (size_t t = 0; t < s.tracks->size(); ++t)
                    SMITHY_TRY(ReadTrack((*s.tracks)[t], "sections." + n + ".tracks[" + std::to_string(t) + "]", tempo,
                                         instruments, r, at, at + s.beats, tracksRead));
            }
            at += longest;
        }
    }
    // Rendering cost: every voice's samples times its partials.
    double work = 0;
    for (const auto& e : r.events) {
        const AudioVoiceSpec& s = r.specs[e.spec];
        const double seconds = std::min(e.gate + s.release, r.duration * (r.loop ? 2 : 1));
        work += seconds * r.sampleRate * static_cast<double>(s.partials.size());
    }
    if (work > kMaxWork) return FieldError("layers", "the recipe is too heavy to synthesize (too many long voices)");
    out = std::move(r);
    return {};
}
