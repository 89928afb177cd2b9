#include "engine/audio/PieceMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Synthesizer.h"
#include "engine/audio/VoiceRender.h"
#include "engine/core/PointerSort.h"

namespace {
// Voices longer than this are rendered as they go rather than whole, as SynthesisJob does.
constexpr long long kLongVoice = 1 << 16;
// A long voice's samples are rendered this many at a time (whole blocks, so that its blocks fall
// where they fall when it is rendered in one go).
constexpr long long kStreamBlock = 4096;
static_assert(kStreamBlock % VoiceRender::kBlock == 0);

// Where a voice starting at `start` (0 <= start < n) lands in a clip of n samples, round a loop's
// seam: stretch i (0, 1, 2) holds its samples [from, to), at clip sample k + start - i * n.
struct Stretch {
    long long from, to;
};
Stretch StretchOf(long long start, long long length, long long n, int i) {
    return {std::max(0LL, i * n - start), std::min(length, (i + 1) * n - start)};
}
}  // namespace

struct PieceMixer::Stream {
    VoiceRender render;
    std::vector<float> block;
    long long at = 0;  // the voice's sample block[0] is
    Stream(const AudioRecipe& recipe, const AudioVoiceEvent& e, long long length) : render(recipe, e, length) {}
};

PieceMixer::PieceMixer(const AudioRecipe& recipe, const std::vector<std::vector<size_t>>& groups, size_t clipSamples)
    : recipe_(recipe), groups_(groups), n_(static_cast<long long>(clipSamples)) {
    const long long window = static_cast<long long>(kWindow);
    windows_.resize(static_cast<size_t>((n_ + window - 1) / window));
    uses_.resize(groups.size());
    kept_.resize(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        const AudioVoiceEvent& first = recipe.events[groups[g].front()];
        const long long length = Synthesizer::VoiceLength(recipe, first, clipSamples);
        length_.push_back(length);
        for (size_t m = 0; m < groups[g].size(); ++m) {
            const long long start = std::llround(recipe.events[groups[g][m]].start * recipe.sampleRate) % std::max(1LL, n_);
            for (int i = 0; i < 3; ++i) {
                const Stretch s = StretchOf(start, length, n_, i);
                if (s.from >= s.to) continue;
                const long long lo = s.from + start - i * n_, hi = s.to + start - i * n_;
                for (long long w = lo / window; w <= (hi - 1) / window; ++w) {
                    const size_t k = static_cast<size_t>(w);
                    // Listed once a window: mixing a voice adds all of its stretches there, in order.
                    if (!windows_[k].empty() && windows_[k].back().group == g && windows_[k].back().member == m)
                        continue;
                    windows_[k].push_back({g, m});
                    if (length <= kLongVoice) uses_[g].push_back(k);
                }
            }
        }
        SortValues(uses_[g]);
        uses_[g].erase(std::unique(uses_[g].begin(), uses_[g].end()), uses_[g].end());
    }
}

PieceMixer::~PieceMixer() = default;

void PieceMixer::Restart() {
    for (auto& v : kept_) std::vector<float>().swap(v);
    keptSamples_ = 0;
    streams_.clear();
}

size_t PieceMixer::floatsHeld() const {
    size_t held = keptSamples_;
    for (const auto& [key, s] : streams_) held += s->block.capacity();
    return held;
}

void PieceMixer::Keep(size_t g) {
    if (!kept_[g].empty() || length_[g] <= 0) return;
    kept_[g].assign(static_cast<size_t>(length_[g]), 0.0f);
    Synthesizer::RenderVoice(recipe_, recipe_.events[groups_[g].front()], kept_[g]);
    keptSamples_ += kept_[g].size();
}

size_t PieceMixer::NextUse(size_t g, size_t after) const {
    auto it = std::upper_bound(uses_[g].begin(), uses_[g].end(), after);
    return it == uses_[g].end() ? windows_.size() : *it;
}

// After window w: voices no later window needs go, then, while over the budget, the one needed
// again last.
void PieceMixer::LetGoAfter(size_t w) {
    std::vector<std::pair<size_t, size_t>> later;  // (next use, group)
    for (size_t g = 0; g < kept_.size(); ++g) {
        if (kept_[g].empty()) continue;
        const size_t next = NextUse(g, w);
        if (next >= windows_.size()) {
            keptSamples_ -= kept_[g].size();
            std::vector<float>().swap(kept_[g]);
        } else {
            later.push_back({next, g});
        }
    }
    SortValues(later);
    while (keptSamples_ > kKeptSamples && !later.empty()) {
        const size_t g = later.back().second;
        later.pop_back();
        keptSamples_ -= kept_[g].size();
        std::vector<float>().swap(kept_[g]);
    }
}

void PieceMixer::Mix(size_t w, std::vector<float>& out) {
    const long long window = static_cast<long long>(kWindow);
    const long long a = static_cast<long long>(w) * window, b = std::min(n_, a + window);
    out.assign(static_cast<size_t>(std::max(0LL, b - a)), 0.0f);
    if (w >= windows_.size()) return;
    float* o = out.data();  // o[j - a] is clip sample j
    for (const Item& item : windows_[w]) {
        const size_t event = groups_[item.group][item.member];
        const long long length = length_[item.group];
        const long long start = std::llround(recipe_.events[event].start * recipe_.sampleRate) % std::max(1LL, n_);
        const bool whole = length <= kLongVoice;
        if (whole) Keep(item.group);
        for (int i = 0; i < 3; ++i) {
            const Stretch s = StretchOf(start, length, n_, i);
            if (s.from >= s.to) continue;
            const long long shift = start - i * n_;  // clip sample = voice sample + shift
            const long long lo = std::max(a, s.from + shift), hi = std::min(b, s.to + shift);
            if (lo >= hi) continue;
            if (whole) {
                const float* v = kept_[item.group].data();
                for (long long j = lo; j < hi; ++j) o[j - a] += v[j - shift];
                continue;
            }
            auto& stream = streams_[{event, i}];
            if (!stream) stream = std::make_unique<Stream>(recipe_, recipe_.events[groups_[item.group].front()], length);
            Stream& st = *stream;
            for (long long j = lo; j < hi;) {
                const long long k = j - shift;
                while (k >= st.at + static_cast<long long>(st.block.size())) {
                    st.at += static_cast<long long>(st.block.size());
                    st.block.resize(static_cast<size_t>(std::min(kStreamBlock, length - st.at)));
                    st.render.Next(st.block.data(), static_cast<long long>(st.block.size()));
                }
                const long long upto = std::min(hi, st.at + static_cast<long long>(st.block.size()) + shift);
                const float* v = st.block.data();
                for (; j < upto; ++j) o[j - a] += v[j - shift - st.at];
            }
            if (hi == s.to + shift) streams_.erase({event, i});  // this stretch is done
        }
    }
    LetGoAfter(w);
}
