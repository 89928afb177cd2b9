#pragma once
// Real sound through OpenAL (openal-soft on desktop, emscripten's Web Audio version in a
// browser). Each clip becomes one buffer on first play; each voice is one OpenAL source.
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

class OpenAlAudioBackend : public AudioBackend {
public:
    // Null and the reason when no device opens.
    static std::unique_ptr<OpenAlAudioBackend> Open(std::string& why);
    ~OpenAlAudioBackend() override;

    const char* name() const override { return "openal"; }
    void Prepare(const std::shared_ptr<const AudioClip>& clip) override;
    Voice Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) override;
    void Stop(Voice voice) override;
    void SetGain(Voice voice, float gain) override;
    bool IsPlaying(Voice voice) const override;
    double Position(Voice voice) const override;

    struct Handles;  // the device and context, kept out of this header
    explicit OpenAlAudioBackend(std::unique_ptr<Handles> handles);

private:
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);

    std::unique_ptr<Handles> handles_;
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // keeps the key alive
        unsigned id = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::unordered_map<Voice, unsigned> voices_;  // voice -> OpenAL source
    std::vector<unsigned> spareSources_;
    std::vector<std::future<void>> preparing_;
    Voice next_ = 1;
    bool warnedNoSource_ = false;
};
