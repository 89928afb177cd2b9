// [SECTION] building blocks   sine table, band-limited edges, biquad filter, noise
// [SECTION] one voice         envelope, oscillators, modulation, filter, placed in the output
// [SECTION] the clip          every voice, then the level: loudness target and peak ceiling
#include "engine/audio/Synthesizer.h"
#include "engine/audio/Loudness.h"
#include "engine/audio/SynthesisJob.h"
#include "engine/audio/XorShift.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;

// [SECTION] building blocks

// A table with linear interpolation is accurate to about -140 dB and far cheaper than std::sin.
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            table_[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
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
    void Set(AudioFilter::Type type, double freq, double q, double sampleRate) {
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
    return seconds > 0 ? std::exp(-6.907755278982137 / (seconds * sampleRate)) : 1.0;
}

}  // namespace

// [SECTION] one voice

long long Synthesizer::VoiceLength(const AudioRecipe& recipe, const AudioVoiceEvent& e, size_t clipSamples) {
    const AudioVoiceSpec& s = recipe.specs[e.spec];
    const double sr = recipe.sampleRate;
    const long long n = static_cast<long long>(clipSamples);
    if (n == 0) return 0;
    const long long start = std::llround(e.start * sr);
    const long long attack = std::max<long long>(1, std::llround(std::max(s.attack, 0.001) * sr));
    const long long gate = std::max<long long>(1, std::llround(e.gate * sr));
    const long long release = std::max<long long>(1, std::llround(std::max(s.release, 0.002) * sr));
    long long total = gate + release;
    // A voice that dies away on its own ends once it is 90 dB down.
    double longestDecay = 0;
    bool allDecay = s.sustain <= 0;
    for (const auto& p : s.partials) {
        const double d = p.decay >= 0 ? p.decay : s.decay;
        if (d <= 0) allDecay = false;
        longestDecay = std::max(longestDecay, d);
    }
    if (allDecay && longestDecay > 0) total = std::min(total, attack + std::llround(longestDecay * 1.5 * sr));
    if (recipe.loop) total = std::min(total, 2 * n);
    else total = std::min(total, n - start);
    return std::max<long long>(0, total);
}

void Synthesizer::AddVoice(const AudioRecipe& recipe, const AudioVoiceEvent& e, const std::vector<float>& voice,
                           std::vector<float>& out) {
    const long long n = static_cast<long long>(out.size());
    if (n == 0) return;
    const long long start = std::llround(e.start * recipe.sampleRate);
    long long at = start;
    // start < n and a voice lasts at most 2n, so a loop wraps at most twice.
    for (float v : voice) {
        while (at >= n) at -= n;
        out[static_cast<size_t>(at++)] += v;
    }
}

void Synthesizer::RenderEvent(const AudioRecipe& recipe, const AudioVoiceEvent& e, std::vector<float>& out) {
    std::vector<float> voice(static_cast<size_t>(VoiceLength(recipe, e, out.size())));
    RenderVoice(recipe, e, voice);
    AddVoice(recipe, e, voice, out);
}

struct VoiceRender::State {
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
        for (const auto& p : s.partials)
            partials.push_back({p.ratio, p.gain, 0, 1, DecayFactor(p.decay >= 0 ? p.decay : s.decay, sr)});
        if (filtered) filter.Set(s.filter.type, c0, s.filter.q, sr);
    }
};

VoiceRender::VoiceRender(const AudioRecipe& recipe, const AudioVoiceEvent& e, long long length)
    : state_(std::make_unique<State>(recipe, e, length)) {}
VoiceRender::~VoiceRender() = default;

void VoiceRender::Next(float* voice, long long count) {
    State& st = *state_;
    const AudioVoiceSpec& s = st.s;
    const double sr = st.sr;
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
            st.freq = st.pitchSweep ? st.f0 * std::exp(st.logPitch * sweepPos) : st.f0;
            if (s.vibrato.rate > 0)
                st.freq *= std::exp2(s.vibrato.depth / 1200.0 * sine(std::fmod(s.vibrato.rate * t, 1.0)));
            if (st.filtered && st.c1 != st.c0)
                filter.Set(s.filter.type, st.c0 * std::exp(st.logCut * sweepPos), s.filter.q, sr);
            if (s.tremolo.rate > 0)
                st.tremoloGain = 1.0 - s.tremolo.depth * (0.5 - 0.5 * sine(std::fmod(s.tremolo.rate * t + 0.25, 1.0)));
        }
        const double freq = st.freq, tremoloGain = st.tremoloGain;
        std::fill(block, block + len, 0.0);
        const int decayFrom =
            static_cast<int>(std::clamp<long long>(attack - b, 0, len));  // levels fall once the attack is over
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
                    for (int k = decayFrom; k < len; ++k) p.level *= p.factor;
                    continue;
                }
                auto run = [&](auto wave) {
                    for (int k = 0; k < len; ++k) {
                        block[k] += wave(p.phase) * p.gain * (sustain + (1 - sustain) * p.level);
                        if (k >= decayFrom) p.level *= p.factor;
                        p.phase += dt;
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
                if (i % st.flutterStep == 0)
                    st.flutterTarget = 1.0 - s.flutter.depth * (0.5 + 0.5 * st.flutterRng.Next());
                st.flutterLevel += (st.flutterTarget - st.flutterLevel) * st.flutterSmooth;
                x *= st.flutterLevel;
            }
            double env = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
            if (i >= gate) env *= std::max(0.0, 1.0 - static_cast<double>(i - gate) / static_cast<double>(release));
            voice[i - from] = static_cast<float>(x * env * gain);
        }
    }
    st.b = total;
}

void Synthesizer::RenderVoice(const AudioRecipe& recipe, const AudioVoiceEvent& e, std::vector<float>& voice) {
    const long long total = static_cast<long long>(voice.size());
    if (total <= 0) return;
    VoiceRender(recipe, e, total).Next(voice.data(), total);
}

// [SECTION] the clip

namespace {
float PeakOf(const std::vector<float>& x) {
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    return peak;
}
}  // namespace

// Holds peaks under `ceiling` with a gain that dips smoothly around them: it falls over at
// most 1.5 ms before a peak and recovers over about 50 ms after it. A loop's gain is worked out
// round the seam, so the seam stays clean.
//
// The gain is never held for the whole clip (a long loop would need as many floats again as its
// samples): the backward pass leaves a gain below 1 only shortly before peaks, kept as a list,
// and the forward pass is a running value, walked twice round a loop.
void Synthesizer::LimitPeaks(std::vector<float>& x, float ceiling, int sampleRate, bool loop) {
    const size_t n = x.size();
    if (n == 0) return;
    auto raw = [&](size_t i) {
        const float a = std::fabs(x[i]);
        return a > ceiling ? ceiling / a : 1.0f;
    };
    const float attackStep = 1.0f / std::max(1.0f, 0.0015f * static_cast<float>(sampleRate));
    const float release = 1.0f - std::exp(-1.0f / (0.05f * static_cast<float>(sampleRate)));
    using Dips = std::vector<std::pair<size_t, float>>;  // (sample, gain below 1), one way round

    // Backwards: no drop steeper than the attack. Each sample takes the gain after it into
    // account; a loop goes round twice, its second round starting from the first's gains.
    auto backward = [&](const Dips* before) {
        Dips out;
        size_t at = 0;  // in `before`, which runs downwards too
        auto current = [&](size_t i) {
            if (!before) return raw(i);
            while (at < before->size() && (*before)[at].first > i) ++at;
            return at < before->size() && (*before)[at].first == i ? (*before)[at].second : raw(i);
        };
        float carry =
            before ? (!before->empty() && before->back().first == 0 ? before->back().second : raw(0)) : raw(n - 1);
        const size_t top = before ? n : n - 1;  // the first round leaves the last sample as it is
        for (size_t i = top; i-- > 0;) {
            const float g = std::min(current(i), carry + attackStep);
            if (g < 1.0f) out.push_back({i, g});
            carry = g;
        }
        return out;
    };
    Dips dips = backward(nullptr);
    if (loop) {
        dips = backward(&dips);
    } else if (const float last = raw(n - 1); last < 1.0f) {
        dips.insert(dips.begin(), {n - 1, last});
    }
    std::reverse(dips.begin(), dips.end());
    size_t at = 0;
    auto dipped = [&](size_t i) {  // asked for in rising order, from 0 again after a reset of `at`
        while (at < dips.size() && dips[at].first < i) ++at;
        return at < dips.size() && dips[at].first == i ? dips[at].second : 1.0f;
    };
    auto recover = [&](float g) { return g + (1.0f - g) * release; };

    // Forwards: recover gently. The first round's gain reaches the end; a loop's second round
    // goes on from there, and each sample keeps the lower of both rounds.
    float first = dipped(0);
    if (!loop) {
        x[0] *= first;
        for (size_t i = 1; i < n; ++i) {
            first = std::min(dipped(i), recover(first));
            x[i] *= first;
        }
        return;
    }
    for (size_t i = 1; i < n; ++i) first = std::min(dipped(i), recover(first));
    float second = first;  // round the seam
    at = 0;
    float again = dipped(0);  // the first round once more, beside the second
    second = std::min(again, recover(second));
    x[0] *= second;
    for (size_t i = 1; i < n; ++i) {
        again = std::min(dipped(i), recover(again));
        second = std::min(again, recover(second));
        x[i] *= second;
    }
}

void Synthesizer::FadeOutEnd(const AudioRecipe& recipe, std::vector<float>& out) {
    FadeOutEnd(recipe, out.data(), 0, out.size(), out.size());
}

void Synthesizer::FadeOutEnd(const AudioRecipe& recipe, float* window, size_t from, size_t count, size_t n) {
    // A one-shot ends at silence even if a voice was still sounding.
    if (recipe.loop || n == 0) return;
    const size_t fade = std::min(n, static_cast<size_t>(recipe.sampleRate / 200));
    for (size_t j = std::max(from, n - fade); j < from + count; ++j)
        window[j - from] *= static_cast<float>(n - 1 - j) / static_cast<float>(fade);
}

void Synthesizer::Level(const AudioRecipe& recipe, std::vector<float>& out, double loudness) {
    if (out.empty() || loudness <= Loudness::kSilent) return;
    const double target = AudioRecipe::TargetLufs(recipe.loudness);
    const float ceiling = static_cast<float>(recipe.level);
    // Loudness first; a sound whose peaks would then pass the ceiling (a sharp strike) has
    // them held down and is brought back to the target, a few times over, since holding
    // peaks down takes a little loudness with it.
    for (int round = 0; round < 4; ++round) {
        const float scale = static_cast<float>(std::pow(10.0, (target - loudness) / 20.0));
        for (float& v : out) v *= scale;
        if (PeakOf(out) <= ceiling) return;
        LimitPeaks(out, ceiling * 0.995f, recipe.sampleRate, recipe.loop);
        loudness = Loudness::Of(out, recipe.sampleRate);
        if (loudness <= Loudness::kSilent) return;
    }
    const float peak = PeakOf(out);
    if (peak > ceiling)
        for (float& v : out) v *= ceiling / peak;
}

std::vector<float> Synthesizer::Render(const AudioRecipe& recipe) {
    SynthesisJob job(recipe);
    job.RunUntil(std::chrono::steady_clock::time_point::max());
    std::vector<int16_t> pcm = job.TakeSamples();
    std::vector<float> out(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) out[i] = static_cast<float>(pcm[i]) / 32767.0f;
    return out;
}
