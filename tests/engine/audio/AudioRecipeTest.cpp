/*
 * Checks how JSON recipes become sound, from note text and parsed events to rendered samples and
 * the clips that hold them. Most tests build the same sound by two routes and demand identical
 * results: voices read at load or on first use, a form repeated or written out, synthesis whole or
 * in slices. Exact comparison is deliberate, since a tolerance would hide a route that drifts by
 * one bit. Randomness comes from fixed seeds, so each run tries the same inputs. Tests that write
 * files share one folder per process, so each must finish with it before another asks for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <chrono>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecipe.h"
#include "engine/audio/Loudness.h"
#include "engine/audio/NoteSequence.h"
#include "engine/audio/SynthesisJob.h"
#include "engine/audio/Synthesizer.h"
#include "engine/core/Log.h"

namespace {
namespace fs = std::filesystem;

// The path depends only on the process id, so a second call in the same process wipes what the
// first caller wrote. Callers remove the folder themselves when they are done; a failed ASSERT
// skips that, and the next call then clears the leftovers.
fs::path TempFolder() {
    fs::path dir = fs::temp_directory_path() / ("smithy-recipes-" + std::to_string(::getpid()));
    fs::remove_all(dir);  // a folder left by an earlier run under the same process id
    fs::create_directories(dir);
    return dir;
}

TEST(AudioRecipe, DamagedRecipesGiveAClearErrorNamingTheFileAndField) {
    // One broken recipe and a piece of the message it must produce. The piece is searched for
    // anywhere in the message, so a case may quote just the part that matters.
    struct Case {
        const char* text;
        const char* error;  // expected in the message, after the file name
    };
    // Each recipe has one fault at a known path. The first two are not complete JSON, so there is
    // no field to name and only the file is expected. Some faults need arithmetic: 4000 beats at
    // tempo 30 last 4000 * 60 / 30 = 8000 s, past 120. Five repeats 0.3 s apart start the fifth at
    // 4 * 0.3 = 1.2 s, after a 1 s clip has ended. "C4:3 D4:2" fills 5 beats where 4 are given.
    // The last case is valid field by field and is refused for its total: 120 s times 16 partials
    // times 64 repeats.
    const Case cases[] = {
        {"", "Damaged.json"},
        {"{\"duration\": 1,", "Damaged.json"},
        {"[1, 2]", "field '(top)': expected an object, found a list"},
        {"{}", "field 'duration': missing"},
        {"{\"duration\": \"long\"}", "field 'duration': expected a number from 0.01 to 120, found a text"},
        {"{\"duration\": 1e9}", "field 'duration': expected a number from 0.01 to 120"},
        {"{\"duration\": 1, \"beats\": 4, \"tempo\": 90}", "field 'duration': give either"},
        {"{\"tempo\": 30, \"beats\": 4000}", "field 'beats': the clip would last longer than 120 s"},
        {"{\"duration\": 1, \"sampleRate\": 2}", "field 'sampleRate': expected a whole number from 8000 to 48000"},
        {"{\"duration\": 1, \"volume\": 1}", "field 'volume': unknown field"},
        {"{\"duration\": 1, \"layers\": {}}", "field 'layers': expected a list, found an object"},
        {"{\"duration\": 1, \"layers\": [3]}", "field 'layers[0]': expected an object, found a whole number"},
        {"{\"duration\": 1, \"layers\": [{\"wave\": \"cello\"}]}", "field 'layers[0].wave': expected one of sine"},
        {"{\"duration\": 1, \"layers\": [{\"freq\": 30000}]}",
         "field 'layers[0].freq': expected a number from 1 to 22050"},
        {"{\"duration\": 1, \"layers\": [{}, {\"decay\": -1}]}",
         "field 'layers[1].decay': expected a number from 0 to 120"},
        {"{\"duration\": 1, \"layers\": [{\"filter\": {\"type\": \"notch\"}}]}",
         "field 'layers[0].filter.type': expected lowpass"},
        {"{\"duration\": 1, \"layers\": [{\"filter\": {\"type\": \"lowpass\", \"freq\": 9e99}}]}",
         "field 'layers[0].filter.freq'"},
        {"{\"duration\": 1, \"layers\": [{\"filter\": {\"freq\": 500}}]}", "field 'layers[0].filter.type': missing"},
        {"{\"duration\": 1, \"layers\": [{\"partials\": []}]}",
         "field 'layers[0].partials': expected a list of 1 to 16"},
        {"{\"duration\": 1, \"layers\": [{\"partials\": [{\"ratio\": 0}]}]}", "field 'layers[0].partials[0].ratio'"},
        {"{\"duration\": 1, \"layers\": [{\"tremolo\": {\"rate\": 5, \"depth\": 2}}]}",
         "field 'layers[0].tremolo.depth'"},
        {"{\"duration\": 1, \"layers\": [{\"start\": 2}]}",
         "field 'layers[0].start': starts at or after the clip's end"},
        {"{\"duration\": 1, \"layers\": [{\"repeat\": {\"count\": 1000}}]}", "field 'layers[0].repeat.count'"},
        {"{\"duration\": 1, \"layers\": [{\"repeat\": {\"count\": 5, \"interval\": 0.3}}]}",
         "field 'layers[0].repeat': repeat 5 starts after"},
        {"{\"duration\": 1, \"tracks\": [{\"instrument\": \"a\", \"notes\": \"C4\"}]}",
         "field 'tempo': tracks of notes need"},
        {"{\"tempo\": 60, \"beats\": 4, \"tracks\": [{\"instrument\": \"a\", \"notes\": \"C4\"}]}",
         "field 'tracks[0].instrument': no instrument named \"a\""},
        {"{\"tempo\": 60, \"beats\": 4, \"instruments\": {\"a\": {}}, \"tracks\": [{\"instrument\": \"a\"}]}",
         "field 'tracks[0].notes': missing"},
        {"{\"tempo\": 60, \"beats\": 4, \"instruments\": {\"a\": {}}, \"tracks\": [{\"instrument\": \"a\", \"notes\": "
         "\"C4 H2\"}]}",
         "field 'tracks[0].notes': note 2 'H2': 'H2' is not a pitch"},
        {"{\"tempo\": 60, \"beats\": 4, \"instruments\": {\"a\": {}}, \"tracks\": [{\"instrument\": \"a\", \"notes\": "
         "\"C4:3 D4:2\"}]}",
         "field 'tracks[0].notes': notes run"},
        {"{\"tempo\": 60, \"beats\": 4, \"instruments\": {\"a\": {\"wave\": 1}}}",
         "field 'instruments.a.wave': expected a text"},
        {"{\"duration\": 1, \"loudness\": \"loud\"}",
         "field 'loudness': expected effect, strike, ambience or music, found \"loud\""},
        {"{\"tempo\": 60, \"form\": [\"A\"]}", "field 'form': names sections, but there is no \"sections\""},
        {"{\"tempo\": 60, \"sections\": {\"A\": {\"beats\": 4}}, \"form\": [\"A\", \"A+B\"]}",
         "field 'form[1]': no section named \"B\""},
        {"{\"tempo\": 60, \"sections\": {\"A\": {\"beats\": 4}}, \"form\": [\"A+\"]}",
         "field 'form[0]': an empty section name"},
        {"{\"tempo\": 60, \"beats\": 4, \"sections\": {\"A\": {\"beats\": 4}}, \"form\": [\"A\"]}",
         "field 'form': a form sets the length"},
        {"{\"sections\": {\"A\": {\"beats\": 4}}, \"form\": [\"A\"]}", "field 'tempo': a form needs a \"tempo\""},
        {"{\"tempo\": 60, \"sections\": {\"A\": {}}, \"form\": [\"A\"]}", "field 'sections.A.beats': missing"},
        {"{\"tempo\": 60, \"instruments\": {\"a\": {}}, \"sections\": {\"A\": {\"beats\": 2, \"tracks\": "
         "[{\"instrument\": \"a\", \"notes\": \"C4:3\"}]}, \"B\": {\"beats\": 8}}, \"form\": [\"A\", \"B\"]}",
         "field 'sections.A.tracks[0].notes': notes run to beat 3 of the section, past its end at beat 2"},
        {"{\"tempo\": 60, \"sections\": {\"A\": {\"beats\": 4, \"tracks\": {}}}, \"form\": [\"A\"]}",
         "field 'sections.A.tracks': expected a list"},
        {"{\"duration\": 120, \"layers\": [{\"partials\": [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "
         "{}], \"repeat\": {\"count\": 64}}]}",
         "too heavy to synthesize"},
    };
    const fs::path dir = TempFolder();
    const fs::path file = dir / "Damaged.json";
    // Counts the cases whose fault is found only when the voices are read, so the checks further
    // down the loop cannot be skipped unnoticed.
    int voicesLater = 0;
    for (const Case& c : cases) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the load opens the file. Truncating matters because all cases reuse one file
        // name, and the tail of a longer recipe would otherwise remain.
        std::ofstream(file, std::ios::trunc) << c.text;
        std::string error;
        auto clip = AudioClip::LoadRecipeFile(file, "Damaged", error);
        EXPECT_FALSE(clip) << c.text;
        // The full path is expected, not just the display name "Damaged" passed to the loader, so
        // that whoever reads the message can open the file.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << "recipe: " << c.text << "\nerror: " << error;

        // Voices read on first use: the same message, at load for the clip's head, else logged
        // as an error at the first synthesis, which then gives silence of the clip's length.
        std::string later;
        // Emptied for each case, so that the check for an empty log and the count of one below see
        // this case's entries alone.
        Log::Clear();
        auto lazy = AudioClip::LoadRecipeFile(file, "Damaged", later, AudioClip::Voices::OnFirstUse);
        // A null clip means the fault lies in the part read at once, such as the duration or the
        // tempo. Then both ways of loading must agree word for word, and there is no clip left to
        // test.
        if (!lazy) {
            EXPECT_EQ(later, error) << c.text;
            continue;
        }
        ++voicesLater;
        EXPECT_EQ(later, "");
        EXPECT_TRUE(Log::Entries().empty()) << "nothing is read of the voices before they are needed: " << c.text;
        // The first call for samples is what makes the clip read its voices, and so meet the
        // fault. The size must still match the count announced at load, since callers may already
        // rely on that length.
        const auto& pcm = lazy->Samples();
        EXPECT_EQ(pcm.size(), lazy->sampleCount());
        EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](int16_t v) { return v == 0; })) << c.text;
        // The logged text is the message of the eager load with a suffix, so the late route loses
        // neither the file nor the field.
        EXPECT_TRUE(Log::Contains(error + "; the sound is left silent", LogLevel::Error)) << c.text;
        // Letting the samples go and asking again gives the clip a second chance to report the
        // same fault. The count must stay at 1, or a broken sound played often would flood the
        // log.
        lazy->ReleaseSamples();
        lazy->Samples();
        EXPECT_EQ(Log::Count(error + "; the sound is left silent"), 1) << "reported once: " << c.text;
    }
    EXPECT_GT(voicesLater, 15);  // the layers', instruments' and tracks' cases
    Log::Clear();
    fs::remove_all(dir);
}

// Runs over the recipes the program ships with, so a new asset is covered as soon as it is added.
// The facts known without voices are compared for each clip, the samples only for the short ones.
TEST(AudioRecipe, VoicesReadOnFirstUseSoundTheSameAsVoicesReadAtLoad) {
    const fs::path audio = fs::path(SMITHY_SOURCE_DIR) / "assets" / "audio";
    int clips = 0;
    for (const auto& entry : fs::recursive_directory_iterator(audio)) {
        if (entry.path().extension() != ".json") continue;
        // The name is the path below the audio folder without its extension, so a recipe in a
        // subfolder keeps that folder in its name.
        const std::string name = fs::relative(entry.path(), audio).replace_extension().string();
        std::string error, later;
        auto atLoad = AudioClip::LoadRecipeFile(entry.path(), name, error);
        auto onUse = AudioClip::LoadRecipeFile(entry.path(), name, later, AudioClip::Voices::OnFirstUse);
        // ASSERT rather than EXPECT, because the lines below dereference both clips and a null one
        // would crash the whole run.
        ASSERT_TRUE(atLoad) << error;
        ASSERT_TRUE(onUse) << later;
        ++clips;
        EXPECT_EQ(onUse->sampleRate(), atLoad->sampleRate()) << name;
        EXPECT_EQ(onUse->sampleCount(), atLoad->sampleCount()) << name;
        EXPECT_EQ(onUse->loopable(), atLoad->loopable()) << name;
        EXPECT_EQ(onUse->loudnessClass(), atLoad->loudnessClass()) << name;
        // Clips over 10 s have had their rate, count, loop flag and loudness class compared by
        // now; only the rendering is skipped, to keep the test quick.
        if (atLoad->length() > 10) continue;  // the music: its notes' reading is held by the next test
        EXPECT_EQ(onUse->Samples(), atLoad->Samples()) << name;
    }
    // Without a lower bound, an empty or moved folder would let the loop run zero times and the
    // test pass.
    EXPECT_GT(clips, 5);
}

TEST(AudioRecipe, AFormsVoicesReadOnFirstUseGiveTheSameSamples) {
    // At tempo 240 a beat lasts 0.25 s. The form takes 4 beats for A, 4 for B and 4 for A+B, which
    // sound together, so 12 beats or 3.0 s. The notes of each section fill its 4 beats exactly: in
    // B, 1 + 0.5 + 1 + 1.5. One track has pitches and the other plays noise with "x", so both
    // kinds of note pass through the late reading.
    nlohmann::json doc = {
        {"tempo", 240},
        {"loudness", "music"},
        {"loop", true},
        {"instruments",
         {{"lead", {{"wave", "triangle"}, {"release", 0.05}}}, {"hit", {{"wave", "noise"}, {"decay", 0.1}}}}},
        {"sections",
         {{"A", {{"beats", 4}, {"tracks", {{{"instrument", "lead"}, {"notes", "C4 E4:0.5 G4:0.5 C5:2"}}}}}},
          {"B", {{"beats", 4}, {"tracks", {{{"instrument", "hit"}, {"notes", "x x:0.5@0.5 - x:1.5"}}}}}}}},
        {"form", {"A", "B", "A+B"}}};
    const fs::path dir = TempFolder();
    const fs::path file = dir / "Tune.json";
    std::ofstream(file) << doc.dump();
    std::string error;
    auto atLoad = AudioClip::LoadRecipeFile(file, "Tune", error);
    auto onUse = AudioClip::LoadRecipeFile(file, "Tune", error, AudioClip::Voices::OnFirstUse);
    ASSERT_TRUE(atLoad && onUse) << error;
    EXPECT_EQ(onUse->length(), 3.0);
    EXPECT_EQ(onUse->loudnessClass(), LoudnessClass::Music);
    std::vector<int16_t> parts;
    // Nothing has asked this clip for samples yet, so making it in parts is what triggers the
    // reading of its voices here. The parts are joined in the order they arrive and must equal the
    // whole, with no gap or overlap at a boundary.
    EXPECT_TRUE(onUse->MakeInParts(
        4096, [&](const std::vector<int16_t>& p) { parts.insert(parts.end(), p.begin(), p.end()); }));
    EXPECT_EQ(parts, atLoad->Samples());
    fs::remove_all(dir);
}

// Feeds the loader a large set of JSON texts, whether well formed or not. What matters is that
// each comes back as a clip or an error naming the file, and that neither way of loading crashes
// or hangs.
TEST(AudioRecipe, EveryJsonSuiteFileGivesARecipeOrAnErrorNamingIt) {
    // The repository's copy of the public suite; a machine with the shared copy can use that.
    fs::path suite = fs::path(SMITHY_SOURCE_DIR) / "tests" / "fixtures" / "json-suite";
    std::error_code ec;
    // The overload with an error code is used so that an unreadable path fails this check with its
    // message and does not throw. The directory iterator below would throw on a missing folder,
    // hence the ASSERT.
    ASSERT_TRUE(fs::is_directory(suite, ec)) << "no JSON suite at " << suite;
    int files = 0, errors = 0;
    for (const auto& entry : fs::directory_iterator(suite)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::string error;
        auto clip = AudioClip::LoadRecipeFile(entry.path(), entry.path().stem().string(), error);
        if (clip) {
            EXPECT_EQ(clip->Samples().size(), clip->sampleCount());  // renders, and quickly
        } else {
            ++errors;
            EXPECT_NE(error.find(entry.path().string()), std::string::npos) << error;
        }
        std::string later;
        auto lazy =
            AudioClip::LoadRecipeFile(entry.path(), entry.path().stem().string(), later, AudioClip::Voices::OnFirstUse);
        // Negating both sides turns the two pointers into booleans, so this asks whether both
        // loads succeeded or both failed. Since the missing duration is noticed at load in either
        // mode, the messages must match as well.
        EXPECT_EQ(!lazy, !clip) << entry.path();
        EXPECT_EQ(later, error) << entry.path();
    }
    // Guards against a fixture folder that is only partly there, which the equality below would
    // accept.
    EXPECT_GT(files, 300);
    EXPECT_EQ(errors, files);  // none of them is a recipe: each has no duration
}

TEST(NoteSequence, ReadsPitchesLengthsChordsRestsAndVelocities) {
    std::vector<Note> notes;
    // The text uses each form once: ":" sets the beats, "@" the velocity, "+" joins pitches into a
    // chord, "-" and "r" are rests, "x" plays the instrument's own pitch. The bar line "|" adds no
    // note, so seven tokens give six notes.
    ASSERT_EQ(NoteSequence::Parse("A4 C#5:0.5 | - Bb3+D4:2@0.5 x:0.25 r:3", notes), "");
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_NEAR(notes[0].freqs.at(0), 440.0, 1e-9);
    EXPECT_EQ(notes[0].beats, 1.0);
    EXPECT_NEAR(notes[1].freqs.at(0), 554.365, 1e-3);
    EXPECT_EQ(notes[1].beats, 0.5);
    // A rest is a note with no frequencies. It stays in the list because its beats still move the
    // notes after it.
    EXPECT_TRUE(notes[2].freqs.empty());
    ASSERT_EQ(notes[3].freqs.size(), 2u);
    EXPECT_NEAR(notes[3].freqs[0], 233.082, 1e-3);
    EXPECT_NEAR(notes[3].freqs[1], 293.665, 1e-3);
    EXPECT_EQ(notes[3].velocity, 0.5);
    EXPECT_EQ(notes[4].freqs.at(0), 0.0);  // the instrument's own pitch
    EXPECT_TRUE(notes[5].freqs.empty());
    EXPECT_EQ(notes[5].beats, 3.0);

    // Each text breaks one rule: a missing octave, length or second chord pitch, a length of zero
    // or below, an octave above 9, a velocity above 4, a lower-case letter. "1e400" overflows to
    // infinity and "nan" fails every comparison, so a range check written carelessly would let
    // them in.
    const char* bad[] = {"C", "C4:", "C4:0", "C4:-1", "C4+", "C10", "Cb", "C4@9", "C4:1e400", "c4", "C4:nan"};
    for (const char* text : bad) EXPECT_NE(NoteSequence::Parse(text, notes), "") << text;
}

TEST(NoteSequence, LengthsAndVelocitiesAreReadAsTheCLibraryReadsThem) {
    // Plain decimals take a short way; every form must land on strtod's double, bit for bit.
    std::vector<std::string> texts = {"1", "2", "0.5", "0.25", "0.1", "0.3", "1.5", "3.75", "0.125", "0.333"};
    for (const char* t : {"0.6666667", "00012", "256", "0.05", "1.05", "2.0", "0.0001", "1e0", "2.5e-1", "0.5000"})
        texts.push_back(t);
    for (const char* t : {".5", "4.", "3.999", "0.70710678118654"}) texts.push_back(t);
    texts.push_back("123456789012345");        // the most digits the short way takes
    texts.push_back("0.1000000000000000055");  // more: strtod's
    // A 64-bit congruential generator with a fixed start: the multiplication wraps, which is well
    // defined for unsigned types, and each run produces the same 3000 texts. The low bits of such
    // a generator are weak, so the values below are taken from the higher ones.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 3000; ++i) {  // generated: 1 to 15 digits with the point anywhere
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const int digits = 1 + static_cast<int>((state >> 33) % 15);
        std::string t;
        for (int d = 0; d < digits; ++d) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            t += static_cast<char>('0' + (state >> 33) % 10);
        }
        // The position runs from 0 to digits - 1, and 0 means no point. So a point has digits on
        // both sides: "4071" with position 1 becomes "4.071". Forms like ".5" and "4." come from
        // the list above instead.
        const size_t point = static_cast<size_t>((state >> 40) % static_cast<uint64_t>(digits));
        if (point > 0) t = t.substr(0, point) + "." + t.substr(point);
        texts.push_back(t);
    }
    std::vector<Note> notes;
    for (const auto& t : texts) {
        const double expected = std::strtod(t.c_str(), nullptr);
        // Lengths are accepted above 0 up to 256, velocities from 0 to 4, so each text is tried
        // only where its value is legal. "0.05" is tried as both, "256" only as a length, and a
        // generated zero only as a velocity.
        if (expected > 0 && expected <= 256) {
            ASSERT_EQ(NoteSequence::Parse("A4:" + t, notes), "") << t;
            ASSERT_EQ(notes.size(), 1u);
            // Comparing the bytes leaves no tolerance: a short way that rounds the last bit
            // differently fails. It relies on the field being a double, like the expected value.
            EXPECT_EQ(std::memcmp(&notes[0].beats, &expected, sizeof expected), 0) << t << " " << notes[0].beats;
        }
        if (expected >= 0 && expected <= 4) {
            ASSERT_EQ(NoteSequence::Parse("A4@" + t, notes), "") << t;
            EXPECT_EQ(std::memcmp(&notes[0].velocity, &expected, sizeof expected), 0) << t;
        }
    }
    // Malformed numbers must be refused whole. Reading as far as possible, as strtod does, would
    // take "12a" as 12 and "1.2.3" as 1.2.
    for (const char* bad : {"1.2.3", "1..2", "", "12a", "1e", "-1"})
        EXPECT_NE(NoteSequence::Parse(std::string("A4:") + bad, notes), "") << bad;
}

TEST(NoteSequence, EveryPitchNameGivesTheEqualTemperedFrequency) {
    const char* letters = "CDEFGAB";
    // Semitones above C for the letters in the same order as the string above: the steps are
    // uneven, with one semitone from E to F and two elsewhere.
    const int semitones[] = {0, 2, 4, 5, 7, 9, 11};
    int checked = 0;
    for (int octave = -1; octave <= 9; ++octave)
        for (int l = 0; l < 7; ++l)
            for (int accidental = -1; accidental <= 1; ++accidental) {
                std::string name(1, letters[l]);
                if (accidental < 0) name += 'b';
                if (accidental > 0) name += '#';
                name += std::to_string(octave);
                // Octaves start at C and octave -1 starts at 0, so A4 gives 12 * 5 + 9 = 69, which
                // the next line maps to 440 Hz. The accidental can carry a name out of its octave:
                // "Cb4" is 59, the same as "B3".
                const int midi = 12 * (octave + 1) + semitones[l] + accidental;
                const double expected = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
                double hz = 0;
                ASSERT_TRUE(NoteSequence::PitchToHz(name, hz)) << name;
                // The pitch must match this formula to the last bit, so a table or another order
                // of operations in the parser passes only if it rounds the same way.
                EXPECT_EQ(std::memcmp(&hz, &expected, sizeof hz), 0) << name;
                ++checked;
            }
    EXPECT_EQ(checked, 11 * 7 * 3);
    double hz = 0;
    // Octaves just outside -1 to 9, a letter beyond G, a missing octave, an unknown accidental and
    // a trailing space. The last shows that the whole text must be used up.
    for (const char* bad : {"C-2", "C10", "H4", "C#", "Cx4", "C4 "})
        EXPECT_FALSE(NoteSequence::PitchToHz(bad, hz)) << bad;
}

TEST(AudioRecipe, ASectionTheFormRepeatsSoundsAsIfWrittenOutEachTime) {
    auto voice = nlohmann::json{{"wave", "sine"}, {"release", 0.1}};
    auto track = [](const char* notes, double gain) {
        return nlohmann::json{{"instrument", "lead"}, {"notes", notes}, {"gain", gain}};
    };
    // Section A is named three times, once together with B, so its tracks are needed at three
    // different starts. Section B has a chord and a rest, which give two events and none.
    nlohmann::json repeated = {
        {"tempo", 120},
        {"instruments", {{"lead", voice}}},
        {"sections",
         {{"A", {{"beats", 4}, {"tracks", {track("C4 E4:0.5 G4:0.5 C5:2", 1), track("C3:4", 0.5)}}}},
          {"B", {{"beats", 4}, {"tracks", {track("F4+A4:2 - G4", 0.8)}}}}}},
        {"form", {"A", "B", "A", "A+B"}}};
    // Gives each sounding a section name of its own with the same content, so nothing can be
    // shared between soundings in this copy.
    nlohmann::json written = repeated;
    written["sections"] = {{"A1", repeated["sections"]["A"]},
                           {"B1", repeated["sections"]["B"]},
                           {"A2", repeated["sections"]["A"]},
                           {"A3", repeated["sections"]["A"]},
                           {"B2", repeated["sections"]["B"]}};
    written["form"] = {"A1", "B1", "A2", "A3+B2"};
    AudioRecipe a, b;
    ASSERT_EQ(AudioRecipe::Parse(repeated, a), "");
    ASSERT_EQ(AudioRecipe::Parse(written, b), "");
    // The loop below indexes both lists by the same position, so their sizes must agree first.
    ASSERT_EQ(a.events.size(), b.events.size());
    EXPECT_EQ(a.events.size(), 3u * 5 + 2 * 3);  // A sounds three times, B twice; a chord is two voices
    // Events are compared in order and exactly. Equal seeds matter as much as equal times: a
    // repeat that reused the seeds of the first sounding would make its random parts differ from
    // the written-out form.
    for (size_t i = 0; i < a.events.size(); ++i) {
        EXPECT_EQ(a.events[i].start, b.events[i].start) << i;
        EXPECT_EQ(a.events[i].gate, b.events[i].gate) << i;
        EXPECT_EQ(a.events[i].freq, b.events[i].freq) << i;
        EXPECT_EQ(a.events[i].gain, b.events[i].gain) << i;
        EXPECT_EQ(a.events[i].seed, b.events[i].seed) << i;
    }
    // A section whose notes run past its end is refused at its first sounding, as before.
    repeated["sections"]["B"]["tracks"] = {track("F4:5", 1)};
    // Five beats in a section of four. The message must give the path of the section as the recipe
    // has it, not of a place in the form.
    EXPECT_NE(AudioRecipe::Parse(repeated, a).find("sections.B.tracks[0].notes"), std::string::npos);
}

TEST(Synthesizer, LoopsWrapTheirTailsRoundSoTheSeamIsSmooth) {
    // One long note over the seam: in a loop its tail sounds at the start, in a one-shot it is cut.
    nlohmann::json doc = {
        {"duration", 1.0},
        {"layers", {{{"freq", 100}, {"start", 0.5}, {"length", 0.5}, {"release", 0.3}, {"attack", 0.01}}}}};
    AudioRecipe once, looped;
    ASSERT_EQ(AudioRecipe::Parse(doc, once), "");
    doc["loop"] = true;
    ASSERT_EQ(AudioRecipe::Parse(doc, looped), "");
    // The note lasts from 0.5 s to the clip's end at 1.0 s and its release runs 0.3 s further. In
    // the loop that tail lands on the first 0.3 s; in the one-shot there is nowhere for it to go.
    const auto a = Synthesizer::Render(once), b = Synthesizer::Render(looped);
    ASSERT_EQ(a.size(), 44100u);
    ASSERT_EQ(b.size(), 44100u);
    float headA = 0, headB = 0;
    // Looks at the first 2000 samples, about 45 ms, well inside the wrapped tail. The one-shot
    // must be exactly zero there because its only note starts half a second later.
    for (size_t i = 0; i < 2000; ++i)
        headA = std::max(headA, std::fabs(a[i])), headB = std::max(headB, std::fabs(b[i]));
    EXPECT_EQ(headA, 0.0f);
    EXPECT_GT(headB, 0.3f);
    // Playback steps from the last sample to the first, so this difference is the jump a listener
    // would hear. A full-scale 100 Hz sine moves at most about 0.014 from one sample to the next,
    // so 0.05 leaves room for a smooth wave but not for a click.
    EXPECT_LT(std::fabs(b.back() - b.front()), 0.05f);
    EXPECT_LT(std::fabs(a.back()), 1e-3f);  // a one-shot ends at silence
}

TEST(Synthesizer, AFormPlaysItsSectionsInTurnAndTogether) {
    const nlohmann::json doc = nlohmann::json::parse(R"({
        "tempo": 120, "loop": true, "loudness": "music",
        "instruments": {"tone": {"attack": 0.01, "release": 0.05}},
        "sections": {"low": {"beats": 4, "tracks": [{"instrument": "tone", "notes": "C3:2 G3:2"}]},
                     "high": {"beats": 2, "tracks": [{"instrument": "tone", "notes": "C5:1 E5:1"}]}},
        "form": ["low", "low+high", "high"]})");
    AudioRecipe r;
    ASSERT_EQ(AudioRecipe::Parse(doc, r), "");
    EXPECT_NEAR(r.duration, 10 * 0.5, 1e-9);       // 4 + 4 + 2 beats at half a second
    std::vector<std::pair<double, double>> notes;  // start, Hz
    for (const auto& e : r.events) notes.push_back({e.start, e.freq});
    // Events need not be listed by time, so they are sorted by start and then by pitch. That
    // settles the order of the two notes at 2 s: C3 comes before C5.
    std::sort(notes.begin(), notes.end());
    const double c3 = 130.8127826502993, g3 = 195.99771799087463, c5 = 523.2511306011972, e5 = 659.2551138257398;
    // The parts of the form begin at 0, 2 and 4 s. In the middle part the short section sounds
    // only for the first of the two seconds, so G3 at 3 s stands alone.
    const std::vector<std::pair<double, double>> expected = {{0, c3},   {1, g3}, {2, c3}, {2, c5},
                                                             {2.5, e5}, {3, g3}, {4, c5}, {4.5, e5}};
    ASSERT_EQ(notes.size(), expected.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_NEAR(notes[i].first, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(notes[i].second, expected[i].second, 1e-6) << i;
    }
}

// The peak holder worked out with its gain held for every sample: the plain form of the
// running one, which must give the same samples bit for bit.
void LimitPeaksWhole(std::vector<float>& x, float ceiling, int sampleRate, bool loop) {
    const size_t n = x.size();
    // Needed before the loops: with no samples, n - 1 would wrap round and the remainder by n
    // would divide by zero.
    if (n == 0) return;
    std::vector<float> gain(n);
    // The gain that brings each sample just down to the ceiling: a sample of 1.6 under a ceiling
    // of 0.8 gets 0.5, and one within the ceiling keeps 1.
    for (size_t i = 0; i < n; ++i) gain[i] = std::fabs(x[i]) > ceiling ? ceiling / std::fabs(x[i]) : 1.0f;
    // The gain falls in a straight line before a peak and recovers exponentially after it. At
    // 44100 Hz the step is 1 / 66.15, about 0.015 per sample, and the recovery closes about
    // 0.00045 of the remaining gap per sample. The inner maximum keeps the step from exceeding 1
    // at very low rates.
    const float attackStep = 1.0f / std::max(1.0f, 0.0015f * static_cast<float>(sampleRate));
    const float release = 1.0f - std::exp(-1.0f / (0.05f * static_cast<float>(sampleRate)));
    // A loop is walked twice, so that a peak near the start can lower the gain at the end, and one
    // near the end can lower the start. A single round would leave a jump in gain at the seam.
    const size_t rounds = loop ? 2 : 1;
    // Runs backwards, so each sample is held to at most one step above its successor: ahead of a
    // peak with gain 0.5 the limits are 0.515, 0.530 and so on. The test happens before the
    // decrement, so the first index used is rounds * n - 2, and a one-shot never wraps from its
    // end to its start.
    for (size_t k = rounds * n - 1; k-- > 0;) gain[k % n] = std::min(gain[k % n], gain[(k + 1) % n] + attackStep);
    // Runs forwards after the ramps are in place and only ever lowers a gain, so no peak gets back
    // above the ceiling. From 0.5 the next gain may be at most 0.5 + 0.5 * 0.00045.
    for (size_t k = 1; k < rounds * n; ++k) {
        const float prev = gain[(k - 1) % n];
        gain[k % n] = std::min(gain[k % n], prev + (1.0f - prev) * release);
    }
    for (size_t i = 0; i < n; ++i) x[i] *= gain[i];
}

TEST(Synthesizer, PeaksAreHeldTheSameWithoutAGainForEverySample) {
    struct Case {
        size_t length;
        std::vector<size_t> peaks;  // where the samples pass the ceiling
    };
    // Chosen for the edges: clips of one to three samples, no peak at all, peaks on the first and
    // last sample where a loop must reach across the seam, and close groups whose ramps overlap.
    const Case cases[] = {
        {1, {0}},
        {2, {1}},
        {3, {0, 2}},
        {50, {}},
        {200, {0}},
        {200, {199}},
        {5000, {10, 11, 12, 2500, 4990}},
        {44100, {100, 30000, 44099}},
        {44100, {0, 44099}},
    };
    for (const Case& c : cases) {
        for (bool loop : {false, true}) {
            std::vector<float> x(c.length);
            uint32_t seed = 12345;
            for (float& v : x) {
                // Noise with a fixed seed. Shifting by 8 leaves 24 bits, which a float holds
                // exactly, and dividing by 2^24 gives 0 up to 1. The result stays within 0.45
                // either way, below the 0.8 ceiling, so only the peaks placed next need holding.
                seed = seed * 1664525u + 1013904223u;
                v = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.9f;
            }
            // Peaks lie between 1.2 and 1.26 and differ, so neighbours need different gains:
            // sample 10 gets 1.23 and sample 11 gets -1.24. The changing sign checks that size
            // alone counts.
            for (size_t p : c.peaks) x[p] = (p % 2 ? -1.0f : 1.0f) * (1.2f + 0.01f * static_cast<float>(p % 7));
            // Copied before either limiter runs, as both change their samples in place.
            std::vector<float> whole = x;
            LimitPeaksWhole(whole, 0.8f, 44100, loop);
            Synthesizer::LimitPeaks(x, 0.8f, 44100, loop);
            for (size_t i = 0; i < x.size(); ++i) {
                ASSERT_EQ(x[i], whole[i]) << "length " << c.length << (loop ? " loop" : " once") << ", sample " << i;
            }
            if (!c.peaks.empty()) {
                EXPECT_LE(*std::max_element(x.begin(), x.end()), 0.8f);
            }
        }
    }
}

TEST(Synthesizer, MadeInSlicesItIsTheSameClip) {
    const fs::path file = fs::path(SMITHY_SOURCE_DIR) / "assets" / "audio" / "Victory.json";
    std::string error;
    auto whole = AudioClip::LoadRecipeFile(file, "Victory", error),
         sliced = AudioClip::LoadRecipeFile(file, "Victory", error);
    ASSERT_TRUE(whole && sliced) << error;
    int slices = 0;
    while (!sliced->SynthesizeUntil(std::chrono::steady_clock::now())) ++slices;  // the least each time: one step
    // A call with no time left must still make progress, or the loop above would never end.
    // Several unfinished calls show that the work really was divided.
    EXPECT_GT(slices, 5);
    EXPECT_TRUE(sliced->synthesized());
    EXPECT_EQ(sliced->Samples(), whole->Samples());
}

TEST(Synthesizer, SamplesLetGoAreMadeAgainTheSame) {
    AudioRecipe r;
    // The noise layer is the demanding one: it comes back the same only if the random values
    // restart from the recipe's seed each time the samples are made.
    ASSERT_EQ(
        AudioRecipe::Parse(
            nlohmann::json{{"duration", 0.3}, {"seed", 4}, {"layers", {{{"wave", "noise"}}, {{"freq", 330}}}}}, r),
        "");
    const auto clip = AudioClip::FromRecipe(r, "Let go");
    // A copy, not a reference, because the clip's own samples are about to be released.
    const std::vector<int16_t> first = clip->Samples();
    ASSERT_EQ(first.size(), clip->sampleCount());
    clip->ReleaseSamples();
    EXPECT_TRUE(clip->synthesized());  // made once: a back end that holds them needs no more
    EXPECT_EQ(clip->Samples(), first);
    clip->ReleaseSamples();
    // With the furthest possible deadline, one call has to finish the whole clip and report it,
    // this time after a release.
    EXPECT_TRUE(clip->SynthesizeUntil(std::chrono::steady_clock::time_point::max()));
    EXPECT_EQ(clip->Samples(), first);

    // Samples given in code have no recipe to make them again from: they stay.
    const auto given = AudioClip::FromSamples({0.5f, -0.25f, 0.0f}, 44100, "Given");
    given->ReleaseSamples();
    EXPECT_EQ(given->Samples(), (std::vector<int16_t>{16384, -8192, 0}));
}

TEST(Synthesizer, LongVoicesMadeInPiecesSumAsWholeVoicesDo) {
    // Two long notes, alike but for their start, round the seam of a loop: each made a piece at
    // a time and added in, against each voice made whole and added in, one after the other.
    for (const bool loop : {true, false}) {
        AudioRecipe r;
        // The repeat gives two notes, at 0.1 s and 0.6 s, each 3.7 s long. The second would end at
        // 4.3 s in a 4 s clip, so it wraps in the loop and is cut in the one-shot. The filter's
        // output depends on the samples before it, so a piece that began afresh would differ from
        // the whole voice.
        const nlohmann::json doc = {{"duration", 4},
                                    {"loop", loop},
                                    {"layers",
                                     {{{"wave", "saw"},
                                       {"freq", 110},
                                       {"vibrato", {{"rate", 5}, {"depth", 20}}},
                                       {"filter", {{"type", "lowpass"}, {"freq", 900}, {"freqEnd", 300}}},
                                       {"sustain", 1},
                                       {"start", 0.1},
                                       {"length", 3.7},
                                       {"repeat", {{"count", 2}, {"interval", 0.5}}}}}}};
        ASSERT_EQ(AudioRecipe::Parse(doc, r), "");
        ASSERT_EQ(r.events.size(), 2u);
        // Starts silent because each voice is added to what is already there.
        std::vector<float> whole(r.sampleCount(), 0.0f);
        for (const auto& e : r.events) {
            // Keeps the test honest if the recipe is changed: shorter notes might be made in one
            // go, and the comparison would then prove nothing about pieces. The bound is 65536
            // samples, about 1.5 s at 44100 Hz.
            ASSERT_GT(Synthesizer::VoiceLength(r, e, whole.size()), 1 << 16);
            Synthesizer::RenderEvent(r, e, whole);
        }
        // The same finishing steps as the clip takes, in the same order. Loudness is measured
        // after the fade, so fading later would change the level of every sample.
        Synthesizer::FadeOutEnd(r, whole);
        Synthesizer::Level(r, whole, Loudness::Of(whole, r.sampleRate));
        const auto clip = AudioClip::FromRecipe(r, "Drone");
        const auto& made = clip->Samples();
        ASSERT_EQ(made.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            // The clip holds 16-bit samples, so the floats are converted with the job's own
            // function; rounding them differently here would show up as false mismatches.
            ASSERT_EQ(made[i], SynthesisJob::ToPcm(whole[i])) << (loop ? "loop" : "once") << ", sample " << i;
        }
    }
}

TEST(Synthesizer, TheSameRecipeGivesTheSameSamples) {
    // Gathers the parts that draw on chance: noise, flutter and the jitter of the repeat times.
    // The single layer and the three repeats give the four events expected below.
    const nlohmann::json doc = {{"duration", 0.5},
                                {"seed", 9},
                                {"layers",
                                 {{{"wave", "noise"},
                                   {"filter", {{"type", "bandpass"}, {"freq", 2000}}},
                                   {"flutter", {{"rate", 30}, {"depth", 0.8}}}},
                                  {{"wave", "saw"},
                                   {"freq", 220},
                                   {"freqEnd", 110},
                                   {"repeat", {{"count", 3}, {"interval", 0.1}, {"jitter", 0.05}}}}}}};
    AudioRecipe r;
    ASSERT_EQ(AudioRecipe::Parse(doc, r), "");
    EXPECT_EQ(r.events.size(), 4u);
    // Two separate renders of one recipe object, compared as floats: this fails if a render leaves
    // state behind or alters what the next one draws.
    EXPECT_EQ(Synthesizer::Render(r), Synthesizer::Render(r));
}

}  // namespace
