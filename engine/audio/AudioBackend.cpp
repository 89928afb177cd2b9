#include "engine/audio/AudioBackend.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Log.h"

namespace {
AudioBackend::Kind g_preferred = AudioBackend::Kind::Null;
bool g_deviceFailed = false;  // a run tries the device once and warns once
}  // namespace

void AudioBackend::SetPreferred(Kind kind) { g_preferred = kind; }
AudioBackend::Kind AudioBackend::preferred() { return g_preferred; }

std::unique_ptr<AudioBackend> AudioBackend::Open(Kind kind) {
    if (kind == Kind::Device && !g_deviceFailed) {
        std::string why;
        if (auto device = OpenAlAudioBackend::Open(why)) return device;
        g_deviceFailed = true;
        Log::Warning("sound is off: " + why + " (playing silently)");
    }
    return std::make_unique<NullAudioBackend>();
}
