// [SECTION] building blocks   sine table, band-limited edges, biquad filter, noise
// [SECTION] one voice         envelope, oscillators, modulation, filter, a block at a time
#include "engine/audio/VoiceRender.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/audio/XorShift.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;

// [SECTION] building blocks

// A table with linear interpolation is accurate to about -140 dB and far cheaper than std::sin.
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        // The loop runs one entry past the cycle, so interpolating from entry 4095 has entry 4096
        // to read and needs no wrap.
        for (int i = 0; i <= kSize; ++i)
            table_[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
    // Phase 0.9999 gives x = 4095.59 and blends entries 4095 and 4096; phase 1.0 would reach for
    // entry 4097, past the end, so callers wrap first.
    float operator()(double phase) const {  // phase in [0, 1)
        const double x = phase * kSize;
        const int i = static_cast<int>(x);
        const float f = static_cast<float>(x - i);
        return table_[static_cast<size_t>(i)] +
               f * (table_[static_cast<size_t>(i) + 1] - table_[static_cast<size_t>(i)]);
    }

private:
    std::array<float, kSize + 1> table_{};
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// Smooths the jump of a square or saw wave over one sample, which keeps aliasing down.
double PolyBlep(double t, double dt) {
    // Here t is the phase and dt its step per sample. The result climbs from 0 to 1 just before
    // the wrap and from -1 back to 0 just after it, so a saw minus this passes through 0 at its
    // jump instead of leaping from 1 to -1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Biquad {
public:
    // Replaces the coefficients but keeps the sample history, so the cutoff can move between
    // blocks without restarting the filter. q must not be 0, since alpha divides by it.
    void Set(AudioFilter::Type type, double freq, double q, double sampleRate) {
        // At 48000 Hz this holds the cutoff between 10 and 21600. At 0 or half the sample rate,
        // sin(w) and alpha would vanish and take the filter's damping with them.
        freq = std::clamp(freq, 10.0, sampleRate * 0.45);
        const double w = kTwoPi * freq / sampleRate;
        const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (type) {
            case AudioFilter::Type::Lowpass: b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2; break;
            case AudioFilter::Type::Highpass: b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2; break;
            case AudioFilter::Type::Bandpass: b0 = alpha, b1 = 0, b2 = -alpha; break;
            case AudioFilter::Type::None: b0 = 1; break;
        }
        const double a0 = 1 + alpha;
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
        a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

using Noise = XorShift;

// Falls 60 dB in `seconds`: the per-sample factor.
double DecayFactor(double seconds, double sampleRate) {
    // 60 dB is a factor of 1000, and 6.9078 is its natural logarithm. Half a second at 48000 Hz
    // gives about 0.99971 a sample; a time of 0 or less gives 1, a level that does not fall.
    return seconds > 0 ? std::exp(-6.907755278982137 / (seconds * sampleRate)) : 1.0;
}

}  // namespace

// [SECTION] one voice

struct VoiceRender::State {
    // A reference into the recipe, not a copy: the recipe must outlive the voice, with its specs
    // left in place.
    const AudioVoiceSpec& s;
    double sr;
    long long total, attack, gate, release;
    struct PartialState {
        double ratio, gain, phase = 0, level = 1, factor;
    };
    std::vector<PartialState> partials;
    long long sweepLen;
    double f0, f1;
    bool pitchSweep;
    double logPitch;
    bool filtered;
    double c0, c1, logCut;
    Biquad filter;
    Noise noise, flutterRng;
    double flutterTarget = 1, flutterLevel = 1;
    long long flutterStep;
    double flutterSmooth, sustain, gain, nyquist;
    double freq, tremoloGain = 1;
    long long b = 0;  // the next sample

    // Members initialise in the order declared above, which pitchSweep, logPitch and logCut rely
    // on. Attack and release last at least one sample because Next divides by them. With no sweep
    // time set, the sweep spans the whole voice.
    State(const AudioRecipe& recipe, const AudioVoiceEvent& e, long long length)
        : s(recipe.specs[e.spec]),
          sr(recipe.sampleRate),
          total(length),
          attack(std::max<long long>(1, std::llround(std::max(s.attack, 0.001) * sr))),
          gate(std::max<long long>(1, std::llround(e.gate * sr))),
          release(std::max<long long>(1, std::llround(std::max(s.release, 0.002) * sr))),
          sweepLen(s.sweep > 0 ? std::max<long long>(1, std::llround(s.sweep * sr)) : total),
          f0(e.freq),
          f1(e.freqEnd > 0 ? e.freqEnd : e.freq),
          pitchSweep(f1 != f0),
          logPitch(std::log(f1 / f0)),
          filtered(s.filter.type != AudioFilter::Type::None),
          c0(s.filter.freq),
          c1(s.filter.freqEnd > 0 ? s.filter.freqEnd : s.filter.freq),
          logCut(std::log(c1 / c0)),
          noise{e.seed},
          flutterRng{e.seed ^ 0x5bd1e995u},
          flutterStep(s.flutter.rate > 0 ? std::max<long long>(1, std::llround(sr / s.flutter.rate)) : 0),
          flutterSmooth(s.flutter.rate > 0 ? 1.0 - std::exp(-kTwoPi * s.flutter.rate * 2 / sr) : 0),
          sustain(s.sustain),
          gain(s.gain * e.gain),
          nyquist(sr * 0.48),
          freq(f0) {
        // A negative partial decay falls back to the voice's own; 0 is a setting in its own right
        // and means no decay.
        for (const auto& p : s.partials)
            partials.push_back({p.ratio, p.gain, 0, 1, DecayFactor(p.decay >= 0 ? p.decay : s.decay, sr)});
        if (filtered) filter.Set(s.filter.type, c0, s.filter.q, sr);
    }
};

VoiceRender::VoiceRender(const AudioRecipe& recipe, const AudioVoiceEvent& e, long long length)
    : state_(std::make_unique<State>(recipe, e, length)) {}
// Defined here because destroying the unique_ptr needs the complete State.
VoiceRender::~VoiceRender() = default;

// Blocks start where the piece does, so a count of 24 would update the pitch at samples 0, 16 and
// 24 instead of 0, 16 and 32, and the sound would differ from a render in one go.
void VoiceRender::Next(float* voice, long long count) {
    State& st = *state_;
    const AudioVoiceSpec& s = st.s;
    const double sr = st.sr;
    // The end of this piece, not of the voice: at sample 160 of 200, a count of 64 stops at 200
    // and writes 40 samples. A call after that writes nothing.
    const long long total = std::min(st.total, st.b + count);
    const long long attack = st.attack, gate = st.gate, release = st.release;
    const auto& sine = Sine();
    const double sustain = st.sustain;
    const double gain = st.gain;
    const double nyquist = st.nyquist;
    auto& partials = st.partials;
    auto& filter = st.filter;
    auto& noise = st.noise;
    const long long from = st.b;

    // Blocks of 16 samples: pitch, filter and the slow modulations change once a block, and
    // each partial runs through the block on its own, which keeps the inner loops tight.
    constexpr long long kBlock = VoiceRender::kBlock;
    double block[kBlock];
    for (long long b = from; b < total; b += kBlock) {
        const int len = static_cast<int>(std::min(kBlock, total - b));
        {
            const double t = static_cast<double>(b) / sr;
            const double sweepPos = std::min(1.0, static_cast<double>(b) / static_cast<double>(st.sweepLen));
            // Moving evenly in the logarithm gives equal musical steps: 220 to 880 stands at 440
            // halfway. Starting from f0 each block keeps the vibrato factor below from piling up.
            st.freq = st.pitchSweep ? st.f0 * std::exp(st.logPitch * sweepPos) : st.f0;
            if (s.vibrato.rate > 0)
                st.freq *= std::exp2(s.vibrato.depth / 1200.0 * sine(std::fmod(s.vibrato.rate * t, 1.0)));
            if (st.filtered && st.c1 != st.c0)
                filter.Set(s.filter.type, st.c0 * std::exp(st.logCut * sweepPos), s.filter.q, sr);
            // The quarter-cycle offset starts the voice at full gain; with depth 0.4 the gain then
            // swings between 1 and 0.6.
            if (s.tremolo.rate > 0)
                st.tremoloGain = 1.0 - s.tremolo.depth * (0.5 - 0.5 * sine(std::fmod(s.tremolo.rate * t + 0.25, 1.0)));
        }
        const double freq = st.freq, tremoloGain = st.tremoloGain;
        std::fill(block, block + len, 0.0);
        // With an attack of 40 samples, the block at 32 gets 8: its first 8 samples hold their
        // level and the rest decay.
        const int decayFrom =
            static_cast<int>(std::clamp<long long>(attack - b, 0, len));  // levels fall once the attack is over
        // Noise has no pitch, so it borrows the first partial's level and decay and ignores ratio
        // and gain; the spec needs at least one partial.
        if (s.wave == AudioVoiceSpec::Wave::Noise) {
            auto& p = partials.front();
            for (int k = 0; k < len; ++k) {
                block[k] = noise.Next() * (sustain + (1 - sustain) * p.level);
                if (k >= decayFrom) p.level *= p.factor;
            }
        } else {
            for (auto& p : partials) {
                const double f = freq * p.ratio;
                const double dt = f / sr;
                if (f >= nyquist) {  // above it a partial would fold back as noise
                    // The silent partial goes on decaying, so if a falling sweep brings it back
                    // below the limit it returns at the level it would have had.
                    for (int k = decayFrom; k < len; ++k) p.level *= p.factor;
                    continue;
                }
                auto run = [&](auto wave) {
                    for (int k = 0; k < len; ++k) {
                        block[k] += wave(p.phase) * p.gain * (sustain + (1 - sustain) * p.level);
                        if (k >= decayFrom) p.level *= p.factor;
                        p.phase += dt;
                        // One subtraction is enough, as dt is below 0.48 here, and it keeps the
                        // phase in the range the sine table needs.
                        if (p.phase >= 1.0) p.phase -= 1.0;
                    }
                };
                switch (s.wave) {
                    case AudioVoiceSpec::Wave::Sine:
                        run([&](double ph) { return static_cast<double>(sine(ph)); });
                        break;
                    case AudioVoiceSpec::Wave::Triangle:
                        run([](double ph) { return 4.0 * std::fabs(ph - 0.5) - 1.0; });
                        break;
                    case AudioVoiceSpec::Wave::Saw:
                        run([dt](double ph) { return 2.0 * ph - 1.0 - PolyBlep(ph, dt); });
                        break;
                    case AudioVoiceSpec::Wave::Square:
                        run([dt](double ph) {
                            // Phase shifted by half a cycle, so that the fall at 0.5 lands on
                            // PolyBlep's wrap at 0; that edge goes down, hence the minus.
                            const double half = ph < 0.5 ? ph + 0.5 : ph - 0.5;
                            return (ph < 0.5 ? 1.0 : -1.0) + PolyBlep(ph, dt) - PolyBlep(half, dt);
                        });
                        break;
                    case AudioVoiceSpec::Wave::Noise: break;
                }
            }
        }
        for (int k = 0; k < len; ++k) {
            const long long i = b + k;
            double x = block[k];
            if (st.filtered) x = filter(x);
            x *= tremoloGain;
            if (st.flutterStep) {
                // Counting from the voice's start keeps the draws independent of how it is cut
                // into pieces. Depth 0.3 gives targets between 0.7 and 1, which the next step
                // approaches gradually to avoid clicks.
                if (i % st.flutterStep == 0)
                    st.flutterTarget = 1.0 - s.flutter.depth * (0.5 + 0.5 * st.flutterRng.Next());
                st.flutterLevel += (st.flutterTarget - st.flutterLevel) * st.flutterSmooth;
                x *= st.flutterLevel;
            }
            double env = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
            // The release multiplies the attack ramp, so a gate that ends during the attack causes
            // no jump. With gate 1000 and release 200, sample 1100 is at half and 1200 onwards is
            // silent.
            if (i >= gate) env *= std::max(0.0, 1.0 - static_cast<double>(i - gate) / static_cast<double>(release));
            voice[i - from] = static_cast<float>(x * env * gain);
        }
    }
    st.b = total;
}
