/*
 * Takes one text line, cuts it into a verb and its arguments, and acts on the engine, the data
 * folder or the preferences. The line is cut twice: commands that take a name and a value use
 * `name` and `text`, while those whose argument may hold spaces use the uncut `rest`. A matching
 * branch returns when done, so the warning at the end is reached only by an unknown verb. Calls
 * that can fail give back a reason as text, empty when all went well.
 */
#include "app/DevCommands.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "app/ScriptPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/FilePath.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ContentLibrary.h"
#include "engine/services/Services.h"

namespace {
// "verb rest": the first word and what follows the space after it.
std::pair<std::string, std::string> Split(const std::string& s) {
    // Only the first space cuts. "data-write a.txt two words" gives "data-write" and "a.txt two
    // words", and a second call on that rest gives "a.txt" and "two words". Without a space the
    // second part is empty.
    const size_t space = s.find(' ');
    if (space == std::string::npos) return {s, {}};
    return {s.substr(0, space), s.substr(space + 1)};
}

// Accepts 1 to 64 letters, digits, dots, dashes and underscores. A path separator is refused, so
// the joined path stays directly in the data folder; "." and ".." need their own test because the
// loop lets dots through.
bool PlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 64) return false;
    // The cast matters: std::isalnum is undefined for a negative char, which a byte of non-ASCII
    // text can be.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
    return true;
}
}  // namespace

void DevCommands::Run(const std::string& line) {
    // Outside developer mode the command is dropped without a log line.
    if (!Application::developerMode()) return;
    const auto [verb, rest] = Split(line);
    const auto [name, text] = Split(rest);
    if (verb == "data-write" || verb == "data-read") {
        if (!PlainName(name)) {
            Log::Warning("dev: " + verb + " needs a plain file name, not \"" + name + "\"");
            return;
        }
        const std::string file = JoinPath(DataFolder::path(), name);
        if (verb == "data-write") {
            const std::string why = WriteFileAtomically(file, text);
            Log::Info(why.empty() ? "dev: data " + name + " written" : "dev: " + why);
            return;
        }
        std::string contents;
        // An empty answer means the file was read, so a failed read of whatever cause is logged as
        // missing.
        if (ReadTextFile(file, contents).empty()) Log::Info("dev: data " + name + " = " + contents);
        else Log::Info("dev: data " + name + " missing");
        return;
    }
    if (verb == "where" || verb == "showing") {
        // May be null; both commands then answer as if nothing were on screen.
        Engine* engine = Engine::TryCurrent();
        if (verb == "where") {
            const auto at = engine ? LocateObject(*engine, rest) : std::nullopt;
            Log::Info(at ? "dev: " + rest + " at " + std::to_string(std::lround(at->x)) + " " +
                               std::to_string(std::lround(at->y))
                         : "dev: " + rest + " is not on screen");
        } else {
            Log::Info(std::string(engine && LocateText(*engine, rest) ? "dev: showing " : "dev: not showing ") + rest);
        }
        return;
    }
    if (verb == "time-scale") {
        // %g drops trailing zeros: a scale of 1 prints as "1", one half as "0.5".
        char text[64];
        std::snprintf(text, sizeof text, "dev: time scale %g", static_cast<double>(Time::timeScale()));
        Log::Info(text);
        return;
    }
    if (verb == "sound") {
        Engine* engine = Engine::TryCurrent();
        // This reason stands when there is no engine, as Find is then not called. A clip found
        // therefore also proves that `engine` is not null below.
        std::string why = "no engine is running";
        auto found = engine ? ContentLibrary::Instance().Find(AudioClip::kContentKind, rest, why) : nullptr;
        if (!found) {
            Log::Warning("dev: " + why);
            return;
        }
        AudioSource& source = engine->CreateObject("Dev Sound " + rest).AddComponent<AudioSource>();
        // The cast is unchecked; it rests on the lookup above having asked for AudioClip's own
        // kind.
        source.clip = std::static_pointer_cast<const AudioClip>(found);
        source.Play();
        Log::Info("dev: playing " + rest + " through " + engine->System<AudioSystem>().backendName());
        return;
    }
    if (verb == "vibrate") {
        // Text that does not start with a number becomes 0. This branch logs nothing itself.
        Services::Haptics().Vibrate(std::atoi(rest.c_str()));
        return;
    }
    if (verb == "preference-set") {
        Services::Preferences().SetString(name, text);
        // The value is set before the save, and a failed save is only logged: the new value is not
        // taken back here.
        const std::string why = Services::Preferences().Save();
        Log::Info(why.empty() ? "dev: preference " + name + " saved" : "dev: " + why);
        return;
    }
    if (verb == "preference-get") {
        if (Services::Preferences().HasKey(name))
            Log::Info("dev: preference " + name + " = " + Services::Preferences().GetString(name));
        else Log::Info("dev: preference " + name + " missing");
        return;
    }
    Log::Warning("dev: unknown command \"" + line + "\"");
}
