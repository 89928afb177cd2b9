#pragma once
// Where sound goes: a real device (OpenAL on the desktop, Web Audio in a browser) or nowhere (the null back end, for
// headless runs and machines without a sound card), which still keeps time so that "is playing"
// holds for a clip's length.
//
// The program chooses at start-up, for its engine: headless runs and tests ask for Null, a window
// run for Device (Boot). Null is the default, so an engine made in a test never touches a device.
#include <cstdint>
#include <memory>
#include <string>

class AudioClip;

class AudioBackend {
public:
    enum class Kind { Null, Device };
    static void SetPreferred(Kind kind);
    static Kind preferred();
    // A back end of `kind`. A device that does not open gives the null back end and one warning
    // (once per run), never a failure.
    static std::unique_ptr<AudioBackend> Open(Kind kind);

    using Voice = uint32_t;  // 0 is no voice
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // A hint that `clip` will be played: a device back end may synthesize it ahead.
    virtual void Prepare(const std::shared_ptr<const AudioClip>&) {}
    // Starts `clip` from its beginning at `gain` (linear); 0 when it cannot.
    virtual Voice Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain) = 0;
    // Ends the voice at once (callers fade it out first: see AudioSystem::Stop).
    virtual void Stop(Voice voice) = 0;
    virtual void SetGain(Voice voice, float gain) = 0;
    // Moves the voice's gain to `gain` in a straight line over `seconds`.
    virtual void Ramp(Voice voice, float gain, double seconds) {
        (void)seconds;
        SetGain(voice, gain);
    }
    // Once a frame: moves ramps on, starts voices whose samples have just been made.
    virtual void Update() {}
    // The same between frames (a mixer came or went while a scene loads): not counted as a frame.
    virtual void Refresh() { Update(); }
    virtual bool IsPlaying(Voice voice) const = 0;
    // Seconds into the clip; 0 for a voice that is not playing.
    virtual double Position(Voice voice) const = 0;
};
