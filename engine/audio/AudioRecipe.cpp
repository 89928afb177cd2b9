// [SECTION] reading helpers   typed fields with a path for every error
// [SECTION] voices            the VOICE objects of layers and instruments
// [SECTION] recipe            the top level, layers with repeats, tracks of notes
#include "engine/audio/AudioRecipe.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

#include "engine/audio/NoteSequence.h"
#include "engine/core/FieldCodec.h"
#include "engine/audio/XorShift.h"
#include "engine/core/JsonWriter.h"

using json = nlohmann::json;

// Rounds to the nearest sample instead of cutting off, since a duration worked out from beats and
// tempo may land a hair under a whole count. 0.5 s at 48000 gives 24000.
size_t AudioRecipe::sampleCount() const { return static_cast<size_t>(std::llround(duration * sampleRate)); }

// [SECTION] reading helpers

namespace {
// The reading is written for few bytes of code (the browser downloads it): one look-up of a
// member, messages put together by one builder and only on a fault, tables of numeric fields,
// and arguments passed as pointers and references (no texts made only to be passed on).

// o[key], or null when o has no such member (or is no object).
const json* At(const json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    // Looks into the object's own map, so a missing key costs no exception. The pointer returned
    // aims into `o` and is good only while that document lives unchanged.
    const auto& members = o.get_ref<const json::object_t&>();
    const auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

const std::string kTop;  // the path of the recipe's own fields

// Trims the six decimals std::to_string writes, for messages: 0.25 comes as "0.250000" and leaves
// as "0.25"; 20 becomes "20." and then "20". The trimming stops at the point, so the zeros of 100
// stay.
std::string Short(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string Join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }

std::string Indexed(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Index of `name` among `count` names, or -1.
int Choice(const std::string& name, const char* const* names, size_t count) {
    // The position matters as well as the match: callers cast it to an enum, so a table's order
    // must follow its enum's order.
    for (size_t i = 0; i < count; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}
template <size_t N>
int Choice(const std::string& name, const char* const (&names)[N]) {
    return Choice(name, names, N);
}

// The fields of a recipe, read with a path for every error: `error` stays "" while all is well,
// else it holds the first fault ("field 'layers[2].decay': ...") and the step gives false.
struct Fields {
    std::string error;

    // Starts the message: "field 'PATH.KEY': ", "field 'PATH': " for no key, "field 'KEY': " at the top.
    Fields& Say(const std::string& path, const char* key) {
        // Assigns where the Add calls append, so a message begins afresh whatever `error` held.
        error = "field '";
        error += path;
        if (key) {
            if (!path.empty()) error += '.';
            error += key;
        }
        error += "': ";
        return *this;
    }
    Fields& Add(const char* text) {
        error += text;
        return *this;
    }
    Fields& Add(const std::string& text) {
        error += text;
        return *this;
    }
    // The first 32 bytes of a text the recipe gave, quoted.
    Fields& Quote(const std::string& text) {
        error += '"';
        // Asking for 32 bytes of a shorter text takes just what is there, so short names appear
        // whole.
        error.append(text, 0, 32);
        error += '"';
        return *this;
    }
    // Ends a chain of Say and Add with false, so a fault can be built and returned in one
    // expression.
    static bool No() { return false; }

    bool Fail(const std::string& path, const char* key, const char* what) { return Say(path, key).Add(what).No(); }
    bool Fail(const char* key, const char* what) { return Fail(kTop, key, what); }
    // WHAT and the kind of value found.
    bool Found(const std::string& path, const char* key, const char* what, const json& v) {
        return Say(path, key).Add(what).Add(JsonTypeName(v)).No();
    }

    // Only the `count` keys `allowed` (and "comment") in an object.
    bool Keys(const json& o, const std::string& path, const char* const* allowed, size_t count) {
        if (!o.is_object()) return Found(path.empty() ? "(top)" : path, nullptr, "expected an object, found ", o);
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& key = it.key();
            // Refusing unknown keys turns a misspelt field into an error; otherwise the field
            // would quietly keep its default. "comment" passes at each object checked here.
            if (key == "comment" || Choice(key, allowed, count) >= 0) continue;
            return Say(path.empty() ? key : path + "." + key, nullptr).Add("unknown field").No();
        }
        return true;
    }
    template <size_t N>
    bool Keys(const json& o, const std::string& path, const char* const (&allowed)[N]) {
        return Keys(o, path, allowed, N);
    }

    // Reads o[key] into out when present; leaves the default otherwise.
    bool Number(const json& o, const char* key, const std::string& path, double& out, double lo, double hi) {
        const json* v = At(o, key);
        // An absent field counts as success and leaves `out` as it was, so callers set the default
        // before the call. The other optional readers below work the same way.
        if (!v) return true;
        if (v->is_number()) {
            const double d = v->get<double>();
            // Both limits are allowed values. A number out of range falls through to the message,
            // which then shows the number itself; for another kind of value it names the kind.
            if (std::isfinite(d) && d >= lo && d <= hi) {
                out = d;
                return true;
            }
        }
        return Say(path, key)
            .Add("expected a number from ")
            .Add(Short(lo))
            .Add(" to ")
            .Add(Short(hi))
            .Add(", found ")
            .Add(v->is_number() ? JsonText(*v) : JsonTypeName(*v))
            .No();
    }

    bool Whole(const json& o, const char* key, const std::string& path, long long& out, long long lo, long long hi) {
        const json* v = At(o, key);
        if (!v) return true;
        const bool whole = v->is_number_integer();  // signed or unsigned
        // An unsigned value is compared with `hi` while still unsigned, because one too large for
        // long long could turn negative in the cast and be judged wrongly. This relies on `hi` not
        // being negative. A number written 3.0 is a floating one in the JSON library and is
        // refused even though it has no fraction.
        if (whole && (!v->is_number_unsigned() || v->get<unsigned long long>() <= static_cast<unsigned long long>(hi))) {
            const long long n = v->is_number_unsigned() ? static_cast<long long>(v->get<unsigned long long>())
                                                        : v->get<long long>();
            if (n >= lo && n <= hi) {
                out = n;
                return true;
            }
        }
        return Say(path, key)
            .Add("expected a whole number from ")
            .Add(std::to_string(lo))
            .Add(" to ")
            .Add(std::to_string(hi))
            .Add(", found ")
            .Add(whole ? JsonText(*v) : JsonTypeName(*v))
            .No();
    }

    bool Text(const json& o, const char* key, const std::string& path, std::string& out) {
        const json* v = At(o, key);
        if (!v) return true;
        if (!v->is_string()) return Found(path, key, "expected a text, found ", *v);
        out = v->get_ref<const std::string&>();
        return true;
    }

    // A text that must be there.
    bool Needed(const json& o, const char* key, const std::string& path, std::string& out,
                const char* missing = "missing") {
        // Presence is tested first because Text takes an absent field as success. An empty text
        // that is present passes here.
        return At(o, key) ? Text(o, key, path, out) : Fail(path, key, missing);
    }

    bool Flag(const json& o, const char* key, const std::string& path, bool& out) {
        const json* v = At(o, key);
        if (!v) return true;
        if (!v->is_boolean()) return Found(path, key, "expected true or false, found ", *v);
        out = v->get<bool>();
        return true;
    }

    // A table of numeric fields of one struct, read in its order. `hi` 0 stands for the
    // highest frequency the sample rate holds.
    template <class T>
    struct NumberField {
        const char* key;
        double T::*field;
        double lo, hi;
    };
    template <class T, size_t N>
    bool Numbers(const json& o, const std::string& path, T& target, const NumberField<T> (&table)[N], double nyquist) {
        // Stops at the first fault, with the fields before it already written to `target`. At a
        // sample rate of 44100, a `hi` of 0 is read as 22050. A table without such an entry can be
        // given 0 for `nyquist`.
        for (const NumberField<T>& f : table)
            if (!Number(o, f.key, path, target.*f.field, f.lo, f.hi > 0 ? f.hi : nyquist)) return false;
        return true;
    }
};

using Jitter = XorShift;

// Spreads two numbers into one seed; the unsigned arithmetic wraps by definition, so the result is
// the same on each platform. Zero is replaced by 1 because a plain xorshift generator can't leave
// a zero state.
uint32_t Mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    return h ? h : 1;
}

// [SECTION] voices

constexpr Fields::NumberField<AudioVoiceSpec> kVoiceNumbers[] = {
    {"freq", &AudioVoiceSpec::freq, 1, 0},
    {"freqEnd", &AudioVoiceSpec::freqEnd, 1, 0},
    {"sweep", &AudioVoiceSpec::sweep, 0.001, AudioRecipe::kMaxDuration},
    {"gain", &AudioVoiceSpec::gain, 0, 10},
    {"attack", &AudioVoiceSpec::attack, 0, 60},
    {"decay", &AudioVoiceSpec::decay, 0, 120},
    {"sustain", &AudioVoiceSpec::sustain, 0, 1},
    {"release", &AudioVoiceSpec::release, 0, 60}};
constexpr Fields::NumberField<AudioPartial> kPartialNumbers[] = {
    {"ratio", &AudioPartial::ratio, 0.01, 64}, {"gain", &AudioPartial::gain, 0, 10}, {"decay", &AudioPartial::decay, 0, 120}};
constexpr Fields::NumberField<AudioFilter> kFilterNumbers[] = {
    {"freq", &AudioFilter::freq, 10, 0}, {"freqEnd", &AudioFilter::freqEnd, 10, 0}, {"q", &AudioFilter::q, 0.1, 30}};
// A layer's voice has its placing besides: the last three.
constexpr const char* kVoiceKeys[] = {"wave",   "freq",    "freqEnd", "sweep",   "gain",    "partials",
                                      "attack", "decay",   "sustain", "release", "filter",  "tremolo",
                                      "vibrato", "flutter", "start",  "length",  "repeat"};
constexpr const char* kModulationKeys[] = {"rate", "depth"};
constexpr const char* kPartialKeys[] = {"ratio", "gain", "decay"};
constexpr const char* kFilterKeys[] = {"type", "freq", "freqEnd", "q"};
constexpr const char* kWaves[] = {"sine", "triangle", "square", "saw", "noise"};  // as AudioVoiceSpec::Wave
constexpr const char* kFilterTypes[] = {"lowpass", "highpass", "bandpass"};       // as AudioFilter::Type, from 1

bool ReadModulation(Fields& f, const json& o, const char* key, const std::string& path, AudioModulation& m,
                    double maxDepth) {
    const json* v = At(o, key);
    if (!v) return true;
    const std::string at = Join(path, key);
    // The rate has one range for all three modulations, but the depth limit comes from the caller:
    // 1 for tremolo and flutter, 1200 for vibrato.
    return f.Keys(*v, at, kModulationKeys) && f.Number(*v, "rate", at, m.rate, 0, 1000) &&
           f.Number(*v, "depth", at, m.depth, 0, maxDepth);
}

bool ReadVoice(Fields& f, const json& o, const std::string& path, int sampleRate, AudioVoiceSpec& v, bool layer) {
    if (!o.is_object()) return f.Found(path, nullptr, "expected an object, found ", o);
    // An instrument is checked against the list without its last three keys, so "start", "length"
    // or "repeat" on it is an unknown field. A new key that both kinds share must go before those
    // three.
    if (!f.Keys(o, path, kVoiceKeys, layer ? std::size(kVoiceKeys) : std::size(kVoiceKeys) - 3)) return false;
    std::string wave = "sine";
    if (!f.Text(o, "wave", path, wave)) return false;
    const int w = Choice(wave, kWaves);
    if (w < 0)
        return f.Say(path, "wave").Add("expected one of sine, triangle, square, saw, noise, found ").Quote(wave).No();
    v.wave = static_cast<AudioVoiceSpec::Wave>(w);
    // Half the sample rate bounds the frequencies, so the recipe's sample rate must be read before
    // its voices.
    const double nyquist = sampleRate / 2.0;
    if (!f.Numbers(o, path, v, kVoiceNumbers, nyquist)) return false;
    if (const json* list = At(o, "partials")) {
        const std::string at = Join(path, "partials");
        if (!list->is_array() || list->empty() || list->size() > AudioRecipe::kMaxPartials)
            return f.Say(at, nullptr)
                .Add("expected a list of 1 to ")
                .Add(std::to_string(AudioRecipe::kMaxPartials))
                .Add(" partials")
                .No();
        // A given list replaces the partials the spec starts with; it doesn't add to them.
        v.partials.clear();
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string pi = Indexed(at, i);
            AudioPartial p;
            // The 0 is never used as a limit, since each entry of kPartialNumbers has an upper
            // bound of its own.
            if (!f.Keys((*list)[i], pi, kPartialKeys) || !f.Numbers((*list)[i], pi, p, kPartialNumbers, 0)) return false;
            v.partials.push_back(p);
        }
    }
    if (const json* filter = At(o, "filter")) {
        const std::string at = Join(path, "filter");
        std::string type;
        if (!f.Keys(*filter, at, kFilterKeys) ||
            !f.Needed(*filter, "type", at, type, "missing (lowpass, highpass or bandpass)"))
            return false;
        const int t = Choice(type, kFilterTypes);
        if (t < 0) return f.Say(at, "type").Add("expected lowpass, highpass or bandpass, found ").Quote(type).No();
        // The table leaves out the enum's value 0, so lowpass, at index 0, becomes 1.
        v.filter.type = static_cast<AudioFilter::Type>(t + 1);
        if (!f.Numbers(*filter, at, v.filter, kFilterNumbers, nyquist)) return false;
    }
    return ReadModulation(f, o, "tremolo", path, v.tremolo, 1) &&
           ReadModulation(f, o, "vibrato", path, v.vibrato, 1200) && ReadModulation(f, o, "flutter", path, v.flutter, 1);
}

// [SECTION] recipe

bool TooManyVoices(Fields& f, const std::string& path) {
    return f.Say(path, nullptr)
        .Add("more than ")
        .Add(std::to_string(AudioRecipe::kMaxEvents))
        .Add(" voices in the recipe")
        .No();
}

constexpr const char* kRepeatKeys[] = {"count", "interval", "jitter", "pitchJitter", "gainJitter"};

bool ReadLayer(Fields& f, const json& o, const std::string& path, AudioRecipe& r) {
    AudioVoiceSpec spec;
    // The -1 can't come from the recipe, whose lowest length is 0, so it marks a length that
    // wasn't given. A length of 0 stays a real value.
    double start = 0, length = -1;
    // ReadVoice only lets the placing keys through its check; their values are read here and in
    // the repeat block below.
    if (!ReadVoice(f, o, path, r.sampleRate, spec, true) ||
        !f.Number(o, "start", path, start, 0, AudioRecipe::kMaxDuration) ||
        !f.Number(o, "length", path, length, 0, AudioRecipe::kMaxDuration))
        return false;
    long long count = 1;
    double interval = 0, jitter = 0, pitchJitter = 0, gainJitter = 0;
    if (const json* repeat = At(o, "repeat")) {
        const std::string at = Join(path, "repeat");
        if (!f.Keys(*repeat, at, kRepeatKeys) || !f.Whole(*repeat, "count", at, count, 1, AudioRecipe::kMaxRepeat) ||
            !f.Number(*repeat, "interval", at, interval, 0, AudioRecipe::kMaxDuration) ||
            !f.Number(*repeat, "jitter", at, jitter, 0, 10) ||
            !f.Number(*repeat, "pitchJitter", at, pitchJitter, 0, 0.9) ||
            !f.Number(*repeat, "gainJitter", at, gainJitter, 0, 1))
            return false;
    }
    // Needs r.duration, so the length must be settled before the layers are read.
    if (start >= r.duration)
        return f.Say(path, "start")
            .Add("starts at or after the clip's end (")
            .Add(std::to_string(r.duration))
            .Add(" s)")
            .No();
    // Events name their spec by index, which stays right while r.specs grows and may move its
    // elements.
    const size_t specIndex = r.specs.size();
    r.specs.push_back(spec);
    // The jitter depends only on the recipe's seed and the layer's place, so the same recipe gives
    // the same voices each time. Putting a layer in front of others shifts their indices and so
    // changes their jitter.
    Jitter rng{Mix(r.seed, static_cast<uint32_t>(specIndex) + 1)};
    for (long long k = 0; k < count; ++k) {
        AudioVoiceEvent e;
        e.spec = specIndex;
        // The first voice draws no jitter and falls exactly at `start`. Later ones are spaced from
        // `start`, not from the voice before, so jitter doesn't add up: with start 0.1 and
        // interval 0.2 the third is centred on 0.5. Jitter that would reach before the clip is
        // held at 0.
        e.start = std::max(0.0, start + static_cast<double>(k) * interval + (k ? jitter * rng.Next() : 0.0));
        if (e.start >= r.duration)
            return f.Say(path, "repeat")
                .Add("repeat ")
                .Add(std::to_string(k + 1))
                .Add(" starts after the clip's end")
                .No();
        // The draws are made even when their amounts are 0, so changing one jitter amount leaves
        // the random numbers of the others as they were. Reordering them would change how existing
        // recipes sound.
        const double pitch = 1 + pitchJitter * rng.Next();
        e.freq = spec.freq * pitch;
        // The end frequency takes the same factor as the start, which keeps the interval of the
        // sweep. A spec without a positive freqEnd passes on -1.
        e.freqEnd = spec.freqEnd > 0 ? spec.freqEnd * pitch : -1;
        // For draws from -1 to 1 the bracket runs from 0 to 1, so a gainJitter of 0.3 gives gains
        // from 1 down to 0.7: jitter makes a voice softer, not louder.
        e.gain = 1 - gainJitter * (0.5 + 0.5 * rng.Next());
        // Without a length the voice is held to the clip's end: starting at 0.5 in a 2 s clip
        // gives a gate of 1.5 s.
        e.gate = length >= 0 ? length : r.duration - e.start;
        // The event's place in the whole list goes into its seed, so repeats of one layer don't
        // all get the same one.
        e.seed = Mix(r.seed, static_cast<uint32_t>(r.events.size()) + 101);
        // Tested before the push, so the list can't grow beyond kMaxEvents.
        if (r.events.size() >= AudioRecipe::kMaxEvents) return TooManyVoices(f, path);
        r.events.push_back(e);
    }
    return true;
}

// What a track says, read and checked once: a section's tracks sound each time the form names
// the section, and only where they fall differs.
struct Track {
    // An index into AudioRecipe::specs.
    size_t instrument = 0;
    long long repeat = 1;
    double start = 0, gain = 1, legato = 0.9, transpose = 0;
    std::vector<Note> notes;
};

// `start` counts beats and `transpose` semitones. Each entry has an upper bound of its own, so the
// reader passes 0 for the Nyquist limit.
constexpr Fields::NumberField<Track> kTrackNumbers[] = {{"start", &Track::start, 0, 100000},
                                                        {"gain", &Track::gain, 0, 10},
                                                        {"legato", &Track::legato, 0.05, 1},
                                                        {"transpose", &Track::transpose, -48, 48}};
constexpr const char* kTrackKeys[] = {"instrument", "notes", "repeat", "start", "gain", "legato", "transpose"};

bool ReadTrackFields(Fields& f, const json& o, const std::string& path,
                     const std::map<std::string, size_t>& instruments, Track& t) {
    std::string instrument, notes;
    if (!f.Keys(o, path, kTrackKeys) || !f.Needed(o, "instrument", path, instrument)) return false;
    // The name becomes an index here, so the instruments must have been read before the tracks
    // that name them.
    auto inst = instruments.find(instrument);
    if (inst == instruments.end()) return f.Say(path, "instrument").Add("no instrument named ").Quote(instrument).No();
    t.instrument = inst->second;
    if (!f.Needed(o, "notes", path, notes) || !f.Whole(o, "repeat", path, t.repeat, 1, 256) ||
        !f.Numbers(o, path, t, kTrackNumbers, 0))
        return false;
    // Parse gives an empty text on success, else the reason, which is put behind the field's path.
    if (auto why = NoteSequence::Parse(notes, t.notes); !why.empty()) return f.Say(path, "notes").Add(why).No();
    return true;
}

// A track's notes as voices. `base` is the beat the track's own beats count from (a section's
// start), `end` the beat its notes must end by.
bool PlaceTrack(Fields& f, const Track& t, const std::string& path, double tempo, AudioRecipe& r, double base,
                double end) {
    // This reference holds through the loops because only r.events grows here; adding to r.specs
    // could leave it dangling.
    const AudioVoiceSpec& spec = r.specs[t.instrument];
    const double secondsPerBeat = 60.0 / tempo;
    // Twelve semitones double the frequency: 12 gives 2, -12 gives 0.5.
    const double shift = std::pow(2.0, t.transpose / 12.0);
    const double nyquist = r.sampleRate / 2.0;
    // A running position that carries on through the repeats, so the track's `start` delays the
    // first pass only and the later ones follow without a gap.
    double beat = base + t.start;
    for (long long k = 0; k < t.repeat; ++k) {
        for (const Note& n : t.notes) {
            // The frequencies of one note share its start and sound together, as the beat moves on
            // only after this loop. A note without frequencies adds no voice but still takes its
            // time.
            for (double hz : n.freqs) {
                AudioVoiceEvent e;
                e.spec = t.instrument;
                e.start = beat * secondsPerBeat;
                // Legato shortens the sound, not the step to the next note: at tempo 120 a beat is
                // 0.5 s, so a one-beat note with legato 0.9 is held for 0.45 s.
                e.gate = n.beats * secondsPerBeat * t.legato;
                // A note whose frequency isn't above 0 plays at the instrument's own, and
                // `transpose` doesn't touch it.
                e.freq = hz > 0 ? hz * shift : spec.freq;
                if (e.freq >= nyquist)
                    return f.Say(path, "notes")
                        .Add("a pitch of ")
                        .Add(std::to_string(e.freq))
                        .Add(" Hz is above what the sample rate holds")
                        .No();
                // Scales the sweep to the note: an instrument going from 200 to 100 Hz, played at
                // 400, ends at 200.
                e.freqEnd = spec.freqEnd > 0 ? spec.freqEnd * (e.freq / spec.freq) : -1;
                e.gain = t.gain * n.velocity;
                e.seed = Mix(r.seed, static_cast<uint32_t>(r.events.size()) + 101);
                // The small margin refuses a note that starts at the clip's end even when rounding
                // has put it just before.
                if (e.start >= r.duration - 1e-9)
                    return f.Say(path, "notes")
                        .Add("notes run past the clip's end at beat ")
                        .Add(std::to_string(r.duration / secondsPerBeat))
                        .No();
                if (r.events.size() >= AudioRecipe::kMaxEvents) return TooManyVoices(f, path);
                r.events.push_back(e);
            }
            beat += n.beats;
        }
    }
    // Catches what the check on starts can't: a last note, or silence after it, that begins in
    // time but lasts too long. Whole beats count here, not the shorter gate, and the slack absorbs
    // rounding from the repeated additions.
    if (beat * secondsPerBeat > r.duration + 1e-6)
        return f.Say(path, "notes")
            .Add("notes run to beat ")
            .Add(std::to_string(beat))
            .Add(", past the clip's end at beat ")
            .Add(std::to_string(r.duration / secondsPerBeat))
            .No();
    // Beats are shown less `base`, so the message counts from the section's own start, as its
    // author wrote them.
    if (beat > end + 1e-6)
        return f.Say(path, "notes")
            .Add("notes run to beat ")
            .Add(Short(beat - base))
            .Add(" of the section, past its end at beat ")
            .Add(Short(end - base))
            .No();
    return true;
}

// `tracks` points into the JSON document, which must outlive the section. The tracks wait there
// because the sections are read for their lengths before the instruments are known.
struct Section {
    double beats = 0;
    const json* tracks = nullptr;
    std::vector<Track> read;  // its tracks read so far, from the first (the form's first naming reads them)
};

// "A+B" -> {"A", "B"}; false for an empty name.
bool SplitEntry(const std::string& entry, std::vector<std::string>& names) {
    names.clear();
    size_t from = 0;
    while (true) {
        const size_t plus = entry.find('+', from);
        // With "A+" the second turn starts at the text's very end, where substr still gives an
        // empty text, so a trailing plus is refused like a leading or doubled one.
        names.push_back(entry.substr(from, plus == std::string::npos ? std::string::npos : plus - from));
        if (names.back().empty()) return false;
        if (plus == std::string::npos) return true;
        from = plus + 1;
    }
}

constexpr const char* kSectionKeys[] = {"beats", "tracks"};

bool ReadSections(Fields& f, const json& doc, std::map<std::string, Section>& sections) {
    const json* list = At(doc, "sections");
    if (!list) return f.Fail("form", "names sections, but there is no \"sections\"");
    if (!list->is_object()) return f.Found(kTop, "sections", "expected an object of named sections, found ", *list);
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it.key() == "comment") continue;
        const std::string at = "sections." + it.key();
        const json& o = it.value();
        Section s;
        if (!f.Keys(o, at, kSectionKeys)) return false;
        // Number would accept a missing field and leave 0 beats, so presence is tested apart.
        // Tracks may be left out, which makes the section a silence of its length.
        if (!At(o, "beats")) return f.Fail(at, "beats", "missing");
        if (!f.Number(o, "beats", at, s.beats, 0.25, 4096)) return false;
        if (const json* tracks = At(o, "tracks")) {
            if (!tracks->is_array()) return f.Found(at, "tracks", "expected a list, found ", *tracks);
            s.tracks = tracks;
        }
        sections[it.key()] = std::move(s);
    }
    return true;
}

// The beats the form lasts, with each entry checked against the sections.
bool FormBeats(Fields& f, const json& form, const std::map<std::string, Section>& sections, double& beats) {
    // ReadRecipe walks the form again without checks of its own, so whatever it relies on (a list,
    // of texts, with known section names) must be refused here.
    if (!form.is_array() || form.empty()) return f.Fail("form", "expected a list of section names");
    beats = 0;
    std::vector<std::string> names;
    const std::string formPath = "form";
    for (size_t i = 0; i < form.size(); ++i) {
        const std::string at = Indexed(formPath, i);
        if (!form[i].is_string()) return f.Found(at, nullptr, "expected a section name, found ", form[i]);
        if (!SplitEntry(form[i].get_ref<const std::string&>(), names)) return f.Fail(at, nullptr, "an empty section name");
        double longest = 0;
        for (const auto& n : names) {
            auto s = sections.find(n);
            if (s == sections.end()) return f.Say(at, nullptr).Add("no section named ").Quote(n).No();
            // Sections joined by "+" start together and the entry lasts as long as the longest:
            // with A of 16 beats and B of 8, "A+B" takes 16.
            longest = std::max(longest, s->second.beats);
        }
        beats += longest;
    }
    return true;
}

// A list of voices or tracks, when there is one.
bool ListAt(Fields& f, const json& doc, const char* key, const json*& list) {
    list = At(doc, key);
    // Gives true with `list` null when the key is absent, so callers must test the pointer before
    // using it.
    return !list || list->is_array() || f.Found(kTop, key, "expected a list, found ", *list);
}

// The length as the form, "duration", or "tempo" with "beats" gives it.
bool ReadLength(Fields& f, const json& doc, AudioRecipe& r, double& tempo, double& beats,
                std::map<std::string, Section>& sections) {
    if (!f.Number(doc, "tempo", kTop, tempo, 20, 400) || !f.Number(doc, "beats", kTop, beats, 0.25, 4096))
        return false;
    // What was given decides, not the values.
    const bool hasBeats = At(doc, "beats"), hasDuration = At(doc, "duration"), hasTempo = At(doc, "tempo");
    const char* lengthField = "beats";
    if (const json* form = At(doc, "form")) {
        if (hasBeats || hasDuration) return f.Fail("form", "a form sets the length: leave out \"beats\" and \"duration\"");
        if (!hasTempo) return f.Fail("tempo", "a form needs a \"tempo\" in beats per minute");
        // FormBeats fills the caller's `beats`, which afterwards also bounds the top-level tracks.
        if (!ReadSections(f, doc, sections) || !FormBeats(f, *form, sections, beats)) return false;
        lengthField = "form";
    } else if (hasDuration) {
        if (hasBeats) return f.Fail("duration", "give either \"duration\" or \"tempo\" with \"beats\", not both");
        // A tempo may stand beside a duration and then only times the tracks; `beats` stays 0.
        return f.Number(doc, "duration", kTop, r.duration, 0.01, AudioRecipe::kMaxDuration);
    } else if (!hasTempo || !hasBeats) {
        return f.Fail("duration", "missing (give \"duration\" in seconds, or \"tempo\" and \"beats\")");
    }
    // 32 beats at tempo 120 last 16 s. The limit is checked here because neither number alone
    // shows whether the clip is too long.
    r.duration = beats * 60.0 / tempo;
    return r.duration <= AudioRecipe::kMaxDuration || f.Say(kTop, lengthField)
                                                          .Add("the clip would last longer than ")
                                                          .Add(std::to_string(static_cast<int>(AudioRecipe::kMaxDuration)))
                                                          .Add(" s")
                                                          .No();
}

constexpr const char* kRecipeKeys[] = {"sampleRate", "duration", "tempo",       "beats",  "loop",
                                       "loudness",   "level",    "seed",        "layers", "instruments",
                                       "tracks",     "sections", "form"};
constexpr const char* kLoudnessNames[] = {"effect", "strike", "ambience", "music"};  // as LoudnessClass

// Each step leans on earlier ones: voices need the sample rate, layers the seed and duration,
// tracks the tempo and instruments. The first fault ends the reading and leaves `r` half filled.
bool ReadRecipe(Fields& f, const json& doc, AudioRecipe& r, bool voices) {
    long long rate = r.sampleRate, seed = r.seed;
    if (!f.Keys(doc, kTop, kRecipeKeys) ||
        !f.Whole(doc, "sampleRate", kTop, rate, AudioRecipe::kMinSampleRate, AudioRecipe::kMaxSampleRate))
        return false;
    r.sampleRate = static_cast<int>(rate);
    if (!f.Whole(doc, "seed", kTop, seed, 0, 0xFFFFFFFFll)) return false;
    // A seed of 0 is taken as 1, so the two give the same recipe.
    r.seed = static_cast<uint32_t>(seed) ? static_cast<uint32_t>(seed) : 1u;
    if (!f.Flag(doc, "loop", kTop, r.loop) || !f.Number(doc, "level", kTop, r.level, 0, 1)) return false;
    // A level above the ceiling is lowered without an error, unlike one outside 0 to 1.
    r.level = std::min(r.level, AudioRecipe::kPeakCeiling);
    // Tested first so that an absent field keeps the default class and isn't looked up as an empty
    // name.
    if (At(doc, "loudness")) {
        std::string name;
        if (!f.Text(doc, "loudness", kTop, name)) return false;
        const int c = Choice(name, kLoudnessNames);
        if (c < 0)
            return f.Say(kTop, "loudness").Add("expected effect, strike, ambience or music, found ").Quote(name).No();
        r.loudness = static_cast<LoudnessClass>(c);
    }
    // 0 means not given for both, as the lowest values accepted are 20 and 0.25.
    double tempo = 0, beats = 0;
    std::map<std::string, Section> sections;
    if (!ReadLength(f, doc, r, tempo, beats, sections)) return false;
    // Reading only the head stops here: faults inside layers, instruments and top-level tracks go
    // unreported, while the form and its sections' lengths have been checked.
    if (!voices) return true;
    const json* layers;
    if (!ListAt(f, doc, "layers", layers)) return false;
    const std::string layersPath = "layers";
    for (size_t i = 0; layers && i < layers->size(); ++i)
        if (!ReadLayer(f, (*layers)[i], Indexed(layersPath, i), r)) return false;
    std::map<std::string, size_t> instruments;
    if (const json* list = At(doc, "instruments")) {
        if (!list->is_object()) return f.Found(kTop, "instruments", "expected an object of named voices, found ", *list);
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it.key() == "comment") continue;
            AudioVoiceSpec spec;
            if (!ReadVoice(f, it.value(), "instruments." + it.key(), r.sampleRate, spec, false)) return false;
            // Instruments follow the layers in r.specs, so adding one doesn't disturb the indices
            // that seed the layers' jitter.
            instruments[it.key()] = r.specs.size();
            r.specs.push_back(spec);
        }
    }
    const json* tracks;
    if (!ListAt(f, doc, "tracks", tracks)) return false;
    // An empty list needs no tempo. Without this check the seconds per beat would be a division by
    // 0.
    if (tracks && !tracks->empty() && tempo <= 0) return f.Fail("tempo", "tracks of notes need a \"tempo\" in beats per minute");
    const std::string tracksPath = "tracks";
    for (size_t i = 0; tracks && i < tracks->size(); ++i) {
        const std::string at = Indexed(tracksPath, i);
        Track t;
        // With only a duration there is no count of beats to end by, so 1e9 leaves the clip's end
        // as the limit that counts.
        if (!ReadTrackFields(f, (*tracks)[i], at, instruments, t) ||
            !PlaceTrack(f, t, at, tempo, r, 0, beats > 0 ? beats : 1e9))
            return false;
    }
    // Lays the sections end to end, with `at` as the beat where the current entry starts. The
    // length was added up the same way in FormBeats, and the two must agree.
    if (const json* form = At(doc, "form")) {
        double at = 0;
        std::vector<std::string> names;
        for (size_t i = 0; i < form->size(); ++i) {
            // The result can be ignored and at() below can't throw, because FormBeats has already
            // accepted these entries.
            SplitEntry((*form)[i].get_ref<const std::string&>(), names);
            double longest = 0;
            for (const auto& n : names) {
                Section& s = sections.at(n);
                longest = std::max(longest, s.beats);
                for (size_t t = 0; s.tracks && t < s.tracks->size(); ++t) {
                    const std::string path = Indexed("sections." + n + ".tracks", t);
                    // True only when this track hasn't been read yet. With the form A, B, A, the
                    // first A reads its tracks and the second reuses them, placed at a later beat.
                    if (t == s.read.size()) {
                        Track track;
                        if (!ReadTrackFields(f, (*s.tracks)[t], path, instruments, track)) return false;
                        s.read.push_back(std::move(track));
                    }
                    // A section's notes must end within its own beats even when it sounds with a
                    // longer one: joined to a section of 8, one of 4 still ends at `at` + 4.
                    if (!PlaceTrack(f, s.read[t], path, tempo, r, at, at + s.beats)) return false;
                }
            }
            at += longest;
        }
    }
    // Rendering cost: every voice's samples times its partials.
    double work = 0;
    for (const auto& e : r.events) {
        const AudioVoiceSpec& s = r.specs[e.spec];
        // A voice sounds for its gate and then its release, but is counted for no more than the
        // clip's length, or twice that in a loop. A gate of 1 s and a release of 0.5 at 48000 with
        // 4 partials cost 288000.
        const double seconds = std::min(e.gate + s.release, r.duration * (r.loop ? 2 : 1));
        work += seconds * r.sampleRate * static_cast<double>(s.partials.size());
    }
    // Voices from tracks and sections count too, though the message names "layers".
    return work <= AudioRecipe::kMaxWork || f.Fail("layers", "the recipe is too heavy to synthesize (too many long voices)");
}
}  // namespace

double AudioRecipe::TargetLufs(LoudnessClass c) {
    switch (c) {
        case LoudnessClass::Effect: return kEffectLufs;
        case LoudnessClass::Strike: return kStrikeLufs;
        case LoudnessClass::Ambience: return kAmbienceLufs;
        case LoudnessClass::Music: return kMusicLufs;
    }
    // Reached only by a value outside the enum, which is treated as an effect.
    return kEffectLufs;
}

// These are the words the "loudness" field accepts, so a name given here can be read back; keep
// them in step with kLoudnessNames.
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

// `out` is replaced whole, so voices it held from an earlier Parse are gone afterwards.
std::string AudioRecipe::ParseHead(const json& doc, AudioRecipe& out) { return Read(doc, out, false); }

std::string AudioRecipe::Read(const json& doc, AudioRecipe& out, bool voices) {
    Fields f;
    // Reading goes into a fresh recipe, so `out` stays untouched on a fault and nothing it held
    // before mixes with the new values. An empty text returned means success.
    AudioRecipe r;
    // The move is spelled out because a member of a local isn't moved by a return on its own.
    if (!ReadRecipe(f, doc, r, voices)) return std::move(f.error);
    out = std::move(r);
    return {};
}
