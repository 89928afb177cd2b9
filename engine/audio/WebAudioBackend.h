#pragma once
// Real sound in the browser, straight through Web Audio (engine/platform/web/WebAudio.js). Each
// clip becomes one Web Audio buffer on first play; each voice is one buffer source with a gain of
// its own. A loop, the music too, loops round its one buffer inside Web Audio, so it never gaps,
// and gains move along Web Audio's own ramps, which are sample-accurate (a step would click).
//
// Making a clip's samples never holds up a frame: the browser gives no threads, so Update() makes
// them a few milliseconds a frame from the second frame on, the clips voices wait for first. A
// voice asked for before its samples exist waits, counted as playing, and starts once they are
// made. The samples are let go once Web Audio holds its own copy.
//
// The audio context takes the better part of 100 ms to make: it is made at the first touch (a
// browser lets it run only after one) or at the first sound that plays, never at start.
//
// What the back end asks of the browser goes through Output, so that tests can watch it.
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/GainRamp.h"

class WebAudioBackend : public AudioBackend {
public:
    // The page's Web Audio. Buffers and nodes are named by numbers, 0 for none.
    class Output {
    public:
        virtual ~Output() = default;
        // Makes the audio context; false when the browser refuses one.
        virtual bool MakeContext() = 0;
        // Whether the player has touched the page yet.
        virtual bool PlayerTouched() const = 0;
        // A buffer of Web Audio's own with `pcm` in it; 0 when it cannot be made.
        virtual unsigned MakeBuffer(const std::vector<int16_t>& pcm, int sampleRate) = 0;
        virtual void ForgetBuffer(unsigned buffer) = 0;
        // Starts `buffer` now at `gain`; 0 when it cannot.
        virtual unsigned Play(unsigned buffer, bool loop, float gain) = 0;
        // Moves the node's gain to `gain` in a straight line over `seconds` (0: at once).
        virtual void Ramp(unsigned node, float gain, double seconds) = 0;
        // Fades the node out over a few milliseconds and lets it go.
        virtual void Stop(unsigned node) = 0;
        // Seconds into its buffer; below 0 once a node that does not loop has played to its end.
        virtual double Position(unsigned node) const = 0;
    };

    // Null and the reason when the browser has no Web Audio.
    static std::unique_ptr<WebAudioBackend> Open(std::string& why);
    explicit WebAudioBackend(std::unique_ptr<Output> output);
    ~WebAudioBackend() override;

    // Clips longer than this (the music) are not made ahead by Prepare, only when a voice asks.
    static constexpr double kMakeAheadSeconds = 20;
    // The synthesis a frame may spend, from the second frame on.
    static constexpr std::chrono::milliseconds kSliceTime{5};

    const char* name() const override { return "webaudio"; }
    void Prepare(const std::shared_ptr<const AudioClip>& clip) override;
    Voice Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) override;
    void Stop(Voice voice) override;
    void SetGain(Voice voice, float gain) override;
    void Ramp(Voice voice, float gain, double seconds) override;
    void Update() override;
    void Refresh() override;
    bool IsPlaying(Voice voice) const override;
    double Position(Voice voice) const override;

private:
    using Clock = std::chrono::steady_clock;
    struct Playing {
        unsigned node = 0;                      // 0 while the clip's samples are being made
        std::shared_ptr<const AudioClip> clip;  // for a voice that waits
        bool loop = false;
        GainRamp ramp;
    };
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // keeps the key alive
        unsigned id = 0;
    };
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    bool Begin(Playing& p);  // starts the node of a voice whose samples exist
    bool Live();             // makes the audio context if it is not made yet; false when it cannot be
    bool Ready(const AudioClip& clip) const;  // its buffer exists, or its samples do
    void Queue(const std::shared_ptr<const AudioClip>& clip);

    const Buffer* BufferOf(const AudioClip& clip) const;

    std::unique_ptr<Output> output_;
    // A few each (one for each clip the game has), so they are plain lists.
    std::vector<Buffer> buffers_;
    std::unordered_map<Voice, Playing> voices_;
    // Held, so that no other clip comes to have the same address.
    std::vector<std::shared_ptr<const AudioClip>> prepared_;
    std::vector<std::shared_ptr<const AudioClip>> toMake_;  // made a slice a frame, in order
    Voice next_ = 1;
    long long updates_ = 0;
    bool live_ = false;
    bool contextFailed_ = false;
};
