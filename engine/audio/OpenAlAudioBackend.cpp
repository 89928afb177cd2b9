#include "engine/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/QuietSoundLibraries.h"
#include "engine/core/Log.h"

struct OpenAlAudioBackend::Handles {
    ALCdevice* device = nullptr;    // owned: closed in the destructor
    ALCcontext* context = nullptr;  // owned: destroyed in the destructor
    ~Handles() {
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(std::string& why) {
    auto handles = std::make_unique<Handles>();
    QuietSoundLibraries();
    handles->device = alcOpenDevice(nullptr);
    if (!handles->device) {
        why = "no sound device could be opened";
        return nullptr;
    }
    handles->context = alcCreateContext(handles->device, nullptr);
    if (!handles->context || !alcMakeContextCurrent(handles->context)) {
        why = "the sound device gave no playback context";
        return nullptr;
    }
    alGetError();
    return std::make_unique<OpenAlAudioBackend>(std::move(handles));
}

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    for (auto& f : preparing_) f.wait();
    for (auto& [voice, source] : voices_) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (unsigned source : spareSources_) alDeleteSources(1, &source);
    for (auto& [key, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
}

void OpenAlAudioBackend::Prepare(const std::shared_ptr<const AudioClip>& clip) {
#ifndef __EMSCRIPTEN__
    if (!clip || clip->synthesized() || buffers_.count(clip.get())) return;
    // Music takes a few milliseconds to make: do it now, off the main thread, so the first
    // request to play it does not stall a frame.
    preparing_.push_back(std::async(std::launch::async, [clip] { clip->Samples(); }));
#else
    (void)clip;  // no threads in the browser: made on first play
#endif
}

unsigned OpenAlAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.id;
    const auto& pcm = clip->Samples();
    if (pcm.empty()) return 0;
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
}

AudioBackend::Voice OpenAlAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) {
    if (!clip) return 0;
    const unsigned buffer = BufferFor(clip);
    if (!buffer) return 0;
    ALuint source = 0;
    if (!spareSources_.empty()) {
        source = spareSources_.back();
        spareSources_.pop_back();
    } else {
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            if (!warnedNoSource_) Log::Warning("sound: too many sounds at once; some are left out");
            warnedNoSource_ = true;
            return 0;
        }
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    alSourcePlay(source);
    const Voice v = next_++;
    if (next_ == 0) next_ = 1;
    voices_[v] = source;
    return v;
}

void OpenAlAudioBackend::Stop(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second);
    alSourcei(it->second, AL_BUFFER, 0);
    spareSources_.push_back(it->second);
    voices_.erase(it);
}

void OpenAlAudioBackend::SetGain(Voice voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourcef(it->second, AL_GAIN, gain);
}

bool OpenAlAudioBackend::IsPlaying(Voice voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

double OpenAlAudioBackend::Position(Voice voice) const {
    if (!IsPlaying(voice)) return 0;
    ALfloat seconds = 0;
    alGetSourcef(voices_.at(voice), AL_SEC_OFFSET, &seconds);
    return seconds;
}
