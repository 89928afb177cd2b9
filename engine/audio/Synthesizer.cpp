// [SECTION] one voice         its length, and its samples placed in the output
// [SECTION] the clip          every voice, then the level: loudness target and peak ceiling
#include "engine/audio/Synthesizer.h"
#include "engine/audio/Loudness.h"
#include "engine/audio/SynthesisJob.h"
#include "engine/audio/VoiceRender.h"

#include <algorithm>
#include <cmath>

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
