#include "engine/audio/OpenAlAudioBackend.h"

#include <algorithm>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>
#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/QuietSoundLibraries.h"
#include "engine/core/Log.h"

namespace {
// Sets a source's gain at once (true), or leaves a ramp of `seconds` to the caller, who moves
// the gain on frame by frame (false).
bool SourceGain(unsigned source, float gain, double seconds) {
    if (seconds <= 0) alSourcef(source, AL_GAIN, gain);
    return seconds <= 0;
}
}  // namespace

struct OpenAlAudioBackend::Handles {
    ALCdevice* device = nullptr;    // owned: closed in the destructor
    ALCcontext* context = nullptr;  // owned: destroyed in the destructor
    bool MakeContext();             // makes and selects it; false when the device gives none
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
    if (!handles->MakeContext()) {
        why = "the sound device gave no playback context";
        return nullptr;
    }
    return std::make_unique<OpenAlAudioBackend>(std::move(handles));
}

bool OpenAlAudioBackend::Handles::MakeContext() {
    if (context) return true;
    // The game uses no effects: without sends the mixer keeps less state for each of the
    // voices it holds ready (openal-soft 1.19 makes 256 of them whatever it is asked).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        context = nullptr;
        return false;
    }
    alGetError();
    return true;
}

bool OpenAlAudioBackend::Live() {
    if (handles_->context) return true;
    if (contextFailed_) return false;
    if (handles_->MakeContext()) return true;
    contextFailed_ = true;
    Log::Warning("sound: the sound device gave no playback context; the game stays silent");
    return false;
}

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        quitting_ = true;
        queue_.clear();
    }
    queueWake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (auto& [voice, p] : voices_)
        if (p.source) {
            alSourceStop(p.source);
            alDeleteSources(1, &p.source);
        }
    for (const Stopping& s : stopping_) {
        alSourceStop(s.source);
        alDeleteSources(1, &s.source);
    }
    for (unsigned source : spareSources_) alDeleteSources(1, &source);
    for (auto* made : {&buffers_, &madeInParts_})
        for (auto& [key, buffer] : *made)
            if (!buffer.ids.empty()) alDeleteBuffers(static_cast<ALsizei>(buffer.ids.size()), buffer.ids.data());
}

bool OpenAlAudioBackend::Ready(const AudioClip& clip) const {
    if (buffers_.count(&clip) || clip.holdsSamples()) return true;
    std::lock_guard<std::mutex> lock(queueMutex_);
    return madeInParts_.count(&clip) > 0;
}

void OpenAlAudioBackend::Prepare(const std::shared_ptr<const AudioClip>& clip) {
    // A music loop is megabytes while it is made and in its buffer: made when a scene plays it,
    // so a scene holds only its own music, not every track the audio player could play.
    if (!clip || clip->length() > kMakeAheadSeconds) return;
    Queue(clip, false);
}

void OpenAlAudioBackend::Queue(const std::shared_ptr<const AudioClip>& clip, bool first) {
    if (!clip || Ready(*clip)) return;
    const bool known = prepared_.count(clip.get()) > 0;
    if (known && !first) return;
    prepared_[clip.get()] = clip;
    // Music takes a while to make: a worker makes it, so that no frame waits for it. A clip a
    // voice waits for goes before those only prepared.
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (known) {
            auto it = std::find(queue_.begin(), queue_.end(), clip);
            if (it == queue_.end()) return;  // being made now
            queue_.erase(it);
        }
        if (first) queue_.push_front(clip);
        else queue_.push_back(clip);
    }
    StartWorker();
}

void OpenAlAudioBackend::StartWorker() {
    // Not before the first frame is shown: that frame decodes its pictures, and a clip being
    // made beside it would hold its whole length in floats at the same time (and take a core).
    if (updates_ < 2) return;
    if (!worker_.joinable()) {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (queue_.empty()) return;
        worker_ = std::thread([this] { MakeQueued(); });
    }
    queueWake_.notify_one();
}

void OpenAlAudioBackend::MakeQueued() {
#ifdef __linux__
    // Making music is background work: on a busy machine the frames (and the driver's drawing
    // threads) go first. Only this thread is lowered.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
    for (;;) {
        std::shared_ptr<const AudioClip> clip;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            queueWake_.wait(lock, [this] { return quitting_ || !queue_.empty(); });
            if (quitting_) return;
            clip = queue_.front();
            queue_.pop_front();
        }
        // A music loop goes straight into buffers, a part at a time, as its samples are made.
        if (clip->length() > kMakeAheadSeconds) {
            Buffer made{clip, {}};
            bool failed = false;
            const bool inParts = clip->MakeInParts(kPartSamples, [&](const std::vector<int16_t>& pcm) {
                ALuint id = 0;
                alGenBuffers(1, &id);
                if (alGetError() != AL_NO_ERROR) return void(failed = true);
                made.ids.push_back(id);
                alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                             clip->sampleRate());
                if (alGetError() != AL_NO_ERROR) failed = true;
            });
            if (inParts && !failed && !made.ids.empty()) {
                std::lock_guard<std::mutex> lock(queueMutex_);
                madeInParts_[clip.get()] = std::move(made);
                continue;
            }
            // Refused (too little memory for a buffer): made whole, into one buffer, as a short clip.
            if (!made.ids.empty()) alDeleteBuffers(static_cast<ALsizei>(made.ids.size()), made.ids.data());
        }
        clip->Samples();
    }
}

const OpenAlAudioBackend::Buffer* OpenAlAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return &it->second;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (auto it = madeInParts_.find(clip.get()); it != madeInParts_.end()) {
            Buffer& b = buffers_[clip.get()] = std::move(it->second);
            madeInParts_.erase(it);
            return &b;
        }
    }
    const auto& pcm = clip->Samples();
    if (pcm.empty()) return nullptr;
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return nullptr;
    }
    Buffer& b = buffers_[clip.get()] = Buffer{clip, {id}};
    clip->ReleaseSamples();  // OpenAL keeps its own copy
    return &b;
}

unsigned OpenAlAudioBackend::TakeSource() {
    ALuint source = 0;
    if (!spareSources_.empty()) {
        source = spareSources_.back();
        spareSources_.pop_back();
        return source;
    }
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        if (!warnedNoSource_) Log::Warning("sound: too many sounds at once; some are left out");
        warnedNoSource_ = true;
        return 0;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    return source;
}

bool OpenAlAudioBackend::Begin(Playing& p) {
    if (!Live()) return false;
    const Buffer* buffer = BufferFor(p.clip);
    if (!buffer) return false;
    const unsigned source = TakeSource();
    if (!source) return false;
    if (buffer->ids.size() == 1) alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->ids.front()));
    else alSourceQueueBuffers(source, static_cast<ALsizei>(buffer->ids.size()), buffer->ids.data());
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    SourceGain(source, p.ramp.gain, 0);
    alSourcePlay(source);
    p.source = source;
    p.clip.reset();
    if (p.ramp.Moving()) p.deviceRamp = SourceGain(source, p.ramp.to, p.ramp.Left());  // a ramp begun while it waited goes on
    return true;
}

AudioBackend::Voice OpenAlAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) {
    if (!clip || clip->sampleCount() == 0) return 0;
    Playing p;
    p.clip = clip;
    p.loop = loop;
    p.ramp = GainRamp(gain);
    if (Ready(*clip)) {
        if (!Begin(p)) return 0;
    } else {
        Queue(clip, true);  // it waits, and starts once its samples are made
    }
    const Voice v = next_++;
    if (next_ == 0) next_ = 1;
    voices_[v] = std::move(p);
    return v;
}

void OpenAlAudioBackend::Stop(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (const unsigned source = it->second.source) {
        if (!SourceGain(source, 0.0f, 0.005)) alSourcef(source, AL_GAIN, 0.0f);
        stopping_.push_back({source, Clock::now() + std::chrono::milliseconds(60)});
    }
    voices_.erase(it);
}

void OpenAlAudioBackend::SetGain(Voice voice, float gain) { Ramp(voice, gain, 0); }

void OpenAlAudioBackend::Ramp(Voice voice, float gain, double seconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Playing& p = it->second;
    p.ramp.Toward(gain, seconds);
    p.deviceRamp = p.source && SourceGain(p.source, gain, seconds);
}

void OpenAlAudioBackend::Update() {
    ++updates_;
    if (updates_ == 2) StartWorker();
    Refresh();
}

void OpenAlAudioBackend::Refresh() {
    const auto now = Clock::now();
    for (auto& [v, p] : voices_) {
        if (p.ramp.Step(now) && p.source && !p.deviceRamp) alSourcef(p.source, AL_GAIN, p.ramp.gain);
        if (!p.source && p.clip && Ready(*p.clip)) Begin(p);
    }
    std::erase_if(stopping_, [&](const Stopping& s) {
        if (now < s.until) return false;
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        spareSources_.push_back(s.source);
        return true;
    });
}

bool OpenAlAudioBackend::IsPlaying(Voice voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    if (!it->second.source) return true;  // waiting for its samples
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

double OpenAlAudioBackend::Position(Voice voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.source || !IsPlaying(voice)) return 0;
    ALfloat seconds = 0;
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &seconds);
    return seconds;
}
