/*
 * Finds the clip, puts it on a source of a newly made object, and drives the engine's frames from
 * here until the sound is over. Frames follow the wall clock when a device plays, and fixed steps
 * without sleeping on the null back end. A failed lookup returns before anything is created.
 */
#include "app/SoundPlayer.h"

#include <chrono>
#include <thread>

#include "app/TextOut.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

int PlaySoundAndExit(const RunOptions& o, Engine& engine, TextOut& err) {
    std::string why;
    auto found = ContentLibrary::Instance().Find(AudioClip::kContentKind, o.playSound, why);
    if (!found) {
        err << "error: " << why << "\n";
        return ExitCode::AssetError;
    }
    auto clip = std::static_pointer_cast<const AudioClip>(found);
    AudioSystem& audio = engine.System<AudioSystem>();
    SceneObject& player = engine.CreateObject("PlaySound");
    AudioSource& source = player.AddComponent<AudioSource>();
    source.clip = clip;
    // Giving --seconds is what turns looping on, whatever its value; without it the clip plays
    // once and its own length becomes the limit.
    source.loop = o.seconds.has_value();
    const double seconds = o.seconds ? *o.seconds : clip->length();
    const std::string line = "playing clip:" + o.playSound + " (" + TextOut::FormatNumber(clip->length(), 3) + " s" +
                             (source.loop ? ", looping for " + std::to_string(seconds) + " s" : "") + ") through " +
                             audio.backendName();
    Log::Info(line);
    audio.backend().Prepare(clip);
    source.Play();

    // The device plays in real time; the null back end keeps virtual time, so it ends at once.
    const bool realTime = std::string(audio.backendName()) != "null";
    const double step = 1.0 / 60.0;
    double elapsed = 0;
    auto last = std::chrono::steady_clock::now();
    // A single play normally ends when the source stops playing; the extra second only bounds the
    // wait, so a 2 s clip is given up at 3 s. A looping source leaves by the break below, at
    // `seconds` exactly or one step past.
    while (source.isPlaying() && elapsed < seconds + 1.0) {
        if (source.loop && elapsed >= seconds) break;
        double dt = step;
        if (realTime) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto now = std::chrono::steady_clock::now();
            // The measured time is used, not the 10 ms asked for, because a sleep may last longer.
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine.Frame(dt, {});
        elapsed += dt;
    }
    source.Stop();
    // The stop fades out over a few milliseconds: let it, rather than cut the sound at exit.
    for (double faded = 0; faded < 0.1; faded += step) {
        if (realTime) std::this_thread::sleep_for(std::chrono::milliseconds(16));
        engine.Frame(step, {});
    }
    return ExitCode::Ok;
}
