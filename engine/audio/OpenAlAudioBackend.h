#pragma once
// Real sound on the desktop through OpenAL (openal-soft). Each clip becomes one buffer on first
// play; each voice is one OpenAL source. A music loop becomes a queue of buffers, a few seconds
// each, filled as its samples are made (a source loops round its whole queue), so its samples
// are never held whole besides OpenAL's copy. (The browser has a back end of its own:
// WebAudioBackend.)
//
// Making a clip's samples never holds up a frame: a worker makes them, from the second frame's
// Update() on, so not beside the first frame. A voice asked for before its samples exist waits,
// counted as playing, and starts once they are made.
// One clip is made at a time (each needs its whole length in floats while it is made), and
// its samples are let go once OpenAL has copied them into a buffer.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/GainRamp.h"

class OpenAlAudioBackend : public AudioBackend {
public:
    // Null and the reason when no device opens.
    static std::unique_ptr<OpenAlAudioBackend> Open(std::string& why);

    ~OpenAlAudioBackend() override;

    // Clips longer than this (the music) are not made ahead by Prepare, only when a voice
    // asks for them.
    static constexpr double kMakeAheadSeconds = 20;
    // The samples of each buffer of a music loop's queue (about three seconds).
    static constexpr size_t kPartSamples = 1 << 17;

    const char* name() const override { return "openal"; }
    void Prepare(const std::shared_ptr<const AudioClip>& clip) override;
    Voice Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) override;
    void Stop(Voice voice) override;
    void SetGain(Voice voice, float gain) override;
    void Ramp(Voice voice, float gain, double seconds) override;
    void Update() override;
    void Refresh() override;
    bool IsPlaying(Voice voice) const override;
    double Position(Voice voice) const override;

    struct Handles;  // the device and context, kept out of this header
    explicit OpenAlAudioBackend(std::unique_ptr<Handles> handles);

private:
    using Clock = std::chrono::steady_clock;
    struct Playing {
        unsigned source = 0;                    // 0 while the clip's samples are being made
        std::shared_ptr<const AudioClip> clip;  // for a voice that waits
        bool loop = false;
        GainRamp ramp;
        bool deviceRamp = false;  // the device moves the gain itself
    };
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // keeps the key alive
        std::vector<unsigned> ids;              // one, or a loop's queue
    };
    const Buffer* BufferFor(const std::shared_ptr<const AudioClip>& clip);
    bool Begin(Playing& p);  // starts the OpenAL source of a voice whose samples exist
    unsigned TakeSource();
    bool Live();  // makes the device's context if it is not made yet; false when it cannot be
    bool Ready(const AudioClip& clip) const;  // its buffer exists, or its samples do
    void Queue(const std::shared_ptr<const AudioClip>& clip, bool first);
    void StartWorker();  // once the first frame is out, when there is something to make
    void MakeQueued();   // the worker's loop

    std::unique_ptr<Handles> handles_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    // Music loops the worker has made into buffers, until BufferFor takes them (under queueMutex_).
    std::unordered_map<const AudioClip*, Buffer> madeInParts_;
    std::unordered_map<Voice, Playing> voices_;
    // Stopped sources sound on, silent, for a moment: the device takes up the last gain change
    // only at its next update, and a source stopped before then would be cut off mid-wave.
    struct Stopping {
        unsigned source = 0;
        Clock::time_point until;
    };
    std::vector<Stopping> stopping_;
    std::vector<unsigned> spareSources_;
    mutable std::mutex queueMutex_;  // over queue_, madeInParts_ and quitting_
    std::condition_variable queueWake_;
    std::deque<std::shared_ptr<const AudioClip>> queue_;  // made in order, one at a time
    bool quitting_ = false;
    std::thread worker_;
    // Held, so that no other clip comes to have the same address.
    std::unordered_map<const AudioClip*, std::shared_ptr<const AudioClip>> prepared_;
    Voice next_ = 1;
    long long updates_ = 0;
    bool warnedNoSource_ = false;
    bool contextFailed_ = false;
};
