#pragma once
// How loud a clip sounds, the way broadcast meters judge it (K-weighted, gated mean square over
// 400 ms blocks), so that sounds of different shapes can be set to the same perceived level.
// The synthesizer uses it to bring every clip to its class's target; tools print it.
//
// Samples can be added a piece at a time (the synthesizer measures across several frames).
#include <cstddef>
#include <vector>

class Loudness {
public:
    explicit Loudness(int sampleRate);
    void Add(const float* samples, size_t count);
    // Integrated loudness in LUFS of what was added; silence (nothing above -70) gives -70.
    // A clip shorter than a block (a click) is measured as one block of its own length: padded
    // with silence it would read as quiet as a whisper however sharp it is.
    double Integrated() const;

    static double Of(const std::vector<float>& samples, int sampleRate);
    static double PeakDecibels(const std::vector<float>& samples);  // dBFS; -120 for silence

    static constexpr double kSilent = -70;

private:
    struct Section {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double operator()(double x) {
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            return y;
        }
    };
    Section shelf_, highPass_;
    size_t step_;        // samples in 100 ms: a block is four steps
    size_t inStep_ = 0;  // samples added to the step being filled
    double stepSum_ = 0;
    std::vector<double> steps_;  // mean squares of the finished 100 ms steps
};
