#include "engine/audio/AudioBackend.h"

#include "engine/audio/NullAudioBackend.h"
#ifdef __EMSCRIPTEN__
#include "engine/audio/WebAudioBackend.h"
#else
#include "engine/audio/OpenAlAudioBackend.h"
#endif
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
// The choice belongs to the engine that plays; without one, to the process.
struct Choice {
    AudioBackend::Kind kind = AudioBackend::Kind::Null;
};
Choice& Chosen() {
    if (Engine* e = Engine::TryCurrent()) return e->Own<Choice>();
    static Choice detached;
    return detached;
}
bool g_deviceFailed = false;  // the machine's device: tried once a process, warned about once
}  // namespace

void AudioBackend::SetPreferred(Kind kind) { Chosen().kind = kind; }
AudioBackend::Kind AudioBackend::preferred() { return Chosen().kind; }

std::unique_ptr<AudioBackend> AudioBackend::Open(Kind kind) {
    if (kind == Kind::Device && !g_deviceFailed) {
        std::string why;
#ifdef __EMSCRIPTEN__
        if (auto device = WebAudioBackend::Open(why)) return device;
#else
        if (auto device = OpenAlAudioBackend::Open(why)) return device;
#endif
        g_deviceFailed = true;
        Log::Warning("sound is off: " + why + " (playing silently)");
    }
    return std::make_unique<NullAudioBackend>();
}
