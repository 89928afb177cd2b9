#include "engine/audio/WebAudioBackend.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
// engine/platform/web/WebAudio.js
extern "C" {
int smithy_web_audio_exists();
int smithy_web_audio_touched();
int smithy_web_audio_open();
unsigned smithy_web_audio_buffer(const int16_t* pcm, size_t count, int sampleRate);
void smithy_web_audio_forget(unsigned buffer);
unsigned smithy_web_audio_play(unsigned buffer, int loop, float gain);
void smithy_web_audio_ramp(unsigned node, float gain, double seconds);
void smithy_web_audio_stop(unsigned node);
double smithy_web_audio_position(unsigned node);
}

namespace {
class PageAudio : public WebAudioBackend::Output {
public:
    bool MakeContext() override { return smithy_web_audio_open() != 0; }
    bool PlayerTouched() const override { return smithy_web_audio_touched() != 0; }
    unsigned MakeBuffer(const std::vector<int16_t>& pcm, int sampleRate) override {
        return smithy_web_audio_buffer(pcm.data(), pcm.size(), sampleRate);
    }
    void ForgetBuffer(unsigned buffer) override { smithy_web_audio_forget(buffer); }
    unsigned Play(unsigned buffer, bool loop, float gain) override {
        return smithy_web_audio_play(buffer, loop ? 1 : 0, gain);
    }
    void Ramp(unsigned node, float gain, double seconds) override { smithy_web_audio_ramp(node, gain, seconds); }
    void Stop(unsigned node) override { smithy_web_audio_stop(node); }
    double Position(unsigned node) const override { return smithy_web_audio_position(node); }
};
}  // namespace

std::unique_ptr<WebAudioBackend> WebAudioBackend::Open(std::string& why) {
    if (!smithy_web_audio_exists()) {
        why = "no sound device could be opened";
        return nullptr;
    }
    return std::make_unique<WebAudioBackend>(std::make_unique<PageAudio>());
}
#else
std::unique_ptr<WebAudioBackend> WebAudioBackend::Open(std::string& why) {
    why = "Web Audio is only in a browser";
    return nullptr;
}
#endif

WebAudioBackend::WebAudioBackend(std::unique_ptr<Output> output) : output_(std::move(output)) {}

WebAudioBackend::~WebAudioBackend() {
    for (auto& [voice, p] : voices_)
        if (p.node) output_->Stop(p.node);
    for (const Buffer& buffer : buffers_) output_->ForgetBuffer(buffer.id);
}

bool WebAudioBackend::Live() {
    if (live_) return true;
    if (contextFailed_) return false;
    if (output_->MakeContext()) return live_ = true;
    contextFailed_ = true;
    Log::Warning("sound: the sound device gave no playback context; the game stays silent");
    return false;
}

const WebAudioBackend::Buffer* WebAudioBackend::BufferOf(const AudioClip& clip) const {
    for (const Buffer& b : buffers_)
        if (b.clip.get() == &clip) return &b;
    return nullptr;
}

bool WebAudioBackend::Ready(const AudioClip& clip) const { return BufferOf(clip) || clip.holdsSamples(); }

void WebAudioBackend::Prepare(const std::shared_ptr<const AudioClip>& clip) {
    // A music loop is megabytes while it is made and in its buffer: made when a scene plays it,
    // so a scene holds only its own music, not every track the audio player could play.
    if (!clip || clip->length() > kMakeAheadSeconds) return;
    Queue(clip);
}

void WebAudioBackend::Queue(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || Ready(*clip) || std::find(prepared_.begin(), prepared_.end(), clip) != prepared_.end()) return;
    prepared_.push_back(clip);
    toMake_.push_back(clip);  // Refresh makes the clips voices wait for first anyway
}

unsigned WebAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (const Buffer* b = BufferOf(*clip)) return b->id;
    const auto& pcm = clip->Samples();
    if (pcm.empty()) return 0;
    const unsigned id = output_->MakeBuffer(pcm, clip->sampleRate());
    if (!id) return 0;
    buffers_.push_back(Buffer{clip, id});
    clip->ReleaseSamples();  // Web Audio keeps its own copy
    return id;
}

bool WebAudioBackend::Begin(Playing& p) {
    if (!Live()) return false;
    const unsigned buffer = BufferFor(p.clip);
    if (!buffer) return false;
    const unsigned node = output_->Play(buffer, p.loop, p.ramp.gain);
    if (!node) return false;
    p.node = node;
    p.clip.reset();
    if (p.ramp.Moving()) output_->Ramp(node, p.ramp.to, p.ramp.Left());  // a ramp begun while it waited goes on
    return true;
}

AudioBackend::Voice WebAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) {
    if (!clip || clip->sampleCount() == 0) return 0;
    Playing p;
    p.clip = clip;
    p.loop = loop;
    p.ramp = GainRamp(gain);
    if (Ready(*clip)) {
        if (!Begin(p)) return 0;
    } else {
        Queue(clip);  // it waits, and starts once its samples are made
    }
    const Voice v = next_++;
    if (next_ == 0) next_ = 1;
    voices_[v] = std::move(p);
    return v;
}

void WebAudioBackend::Stop(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (it->second.node) output_->Stop(it->second.node);
    voices_.erase(it);
}

void WebAudioBackend::SetGain(Voice voice, float gain) { Ramp(voice, gain, 0); }

void WebAudioBackend::Ramp(Voice voice, float gain, double seconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Playing& p = it->second;
    p.ramp.Toward(gain, seconds);
    if (p.node) output_->Ramp(p.node, gain, seconds);
}

void WebAudioBackend::Update() {
    ++updates_;
    Refresh();
}

void WebAudioBackend::Refresh() {
    const auto now = Clock::now();
    // A few milliseconds of synthesis a frame, for the voices that wait first; none before the
    // first frame is out (nor while the scene loads), which is the one a player waits for.
    const auto deadline = updates_ < 2 ? now : now + kSliceTime;
    if (!live_ && output_->PlayerTouched()) Live();
    std::vector<std::shared_ptr<const AudioClip>> order;
    for (auto& [v, p] : voices_)
        if (!p.node && p.clip && !Ready(*p.clip)) order.push_back(p.clip);
    for (auto& c : toMake_)
        if (!Ready(*c)) order.push_back(c);
    for (auto& c : order) {
        if (Clock::now() >= deadline) break;  // (at least one step, once begun)
        c->SynthesizeUntil(deadline);
    }
    std::erase_if(toMake_, [this](const std::shared_ptr<const AudioClip>& c) { return Ready(*c); });
    for (auto it = voices_.begin(); it != voices_.end();) {
        Playing& p = it->second;
        p.ramp.Step(now);
        // A voice whose samples are made but which cannot start (no audio context) has ended.
        if (!p.node && p.clip && Ready(*p.clip) && !Begin(p)) it = voices_.erase(it);
        else ++it;
    }
}

bool WebAudioBackend::IsPlaying(Voice voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    return !it->second.node || output_->Position(it->second.node) >= 0;  // a voice that waits plays
}

double WebAudioBackend::Position(Voice voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.node) return 0;
    return std::max(0.0, output_->Position(it->second.node));
}
