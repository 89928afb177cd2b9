#include "engine/audio/Loudness.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;

double ToLufs(double meanSquare) { return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : -1e9; }
}  // namespace

// K-weighting is a high shelf (the head's effect) and then a high pass. Both are designed here
// for the clip's own rate from the analogue prototypes behind the standard's 48 kHz figures.
Loudness::Loudness(int sampleRate) : step_(static_cast<size_t>(std::max(sampleRate, 10)) / 10) {
    const double rate = std::max(sampleRate, 10);
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(kPi * f0 / rate), vh = std::pow(10.0, gainDb / 20.0),
                     vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1 + k / q + k * k;
        shelf_.b0 = (vh + vb * k / q + k * k) / a0;
        shelf_.b1 = 2 * (k * k - vh) / a0;
        shelf_.b2 = (vh - vb * k / q + k * k) / a0;
        shelf_.a1 = 2 * (k * k - 1) / a0;
        shelf_.a2 = (1 - k / q + k * k) / a0;
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(kPi * f0 / rate);
        const double a0 = 1 + k / q + k * k;
        highPass_.b0 = 1, highPass_.b1 = -2, highPass_.b2 = 1;
        highPass_.a1 = 2 * (k * k - 1) / a0;
        highPass_.a2 = (1 - k / q + k * k) / a0;
    }
}

void Loudness::Add(const float* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const double y = highPass_(shelf_(samples[i]));
        stepSum_ += y * y;
        if (++inStep_ == step_) {
            steps_.push_back(stepSum_ / static_cast<double>(step_));
            stepSum_ = 0;
            inStep_ = 0;
        }
    }
}

double Loudness::Integrated() const {
    std::vector<double> steps = steps_;
    if (steps.size() < 4) {
        // Shorter than a block: the one block is the clip itself.
        double sum = stepSum_;
        for (double z : steps) sum += z * static_cast<double>(step_);
        const double count = static_cast<double>(steps.size() * step_ + inStep_);
        const double z = count > 0 ? sum / count : 0;
        return ToLufs(z) > kSilent ? ToLufs(z) : kSilent;
    }
    if (inStep_) steps.push_back(stepSum_ / static_cast<double>(step_));  // the tail, padded with silence
    std::vector<double> blocks;
    for (size_t b = 0; b + 4 <= steps.size(); ++b)
        blocks.push_back((steps[b] + steps[b + 1] + steps[b + 2] + steps[b + 3]) / 4);
    // Gating: blocks under -70 count for nothing, then neither do blocks more than 10 LU under
    // the loudness of what is left.
    double sum = 0;
    size_t n = 0;
    for (double z : blocks)
        if (ToLufs(z) > kSilent) sum += z, ++n;
    if (n == 0) return kSilent;
    const double relative = ToLufs(sum / static_cast<double>(n)) - 10;
    double gated = 0;
    size_t m = 0;
    for (double z : blocks)
        if (ToLufs(z) > kSilent && ToLufs(z) > relative) gated += z, ++m;
    return m ? std::max(kSilent, ToLufs(gated / static_cast<double>(m))) : kSilent;
}

double Loudness::Of(const std::vector<float>& samples, int sampleRate) {
    Loudness meter(sampleRate);
    meter.Add(samples.data(), samples.size());
    return meter.Integrated();
}

double Loudness::PeakDecibels(const std::vector<float>& samples) {
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    return peak > 1e-6f ? 20 * std::log10(static_cast<double>(peak)) : -120.0;
}
