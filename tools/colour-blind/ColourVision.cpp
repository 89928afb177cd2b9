/*
 * Predicts how colours look without one kind of cone and measures how light picture zones then
 * appear. Picture simulation runs each distinct colour through the single-colour path: decode to
 * linear light, multiply by the vision's matrix, clamp and encode again. RegionLightness works on
 * whatever picture it is given, so a caller simulates first and measures the result. No state is
 * kept between calls.
 */
#include "ColourVision.h"

#include <algorithm>
#include <cmath>

namespace {
using Matrix = std::array<std::array<double, 3>, 3>;

// Machado et al. 2009, severity 1.0, for linear RGB.
constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
// Each row of both matrices sums to 1 within rounding, so greys stay grey. The negative terms can
// push saturated colours outside 0 to 1, which Encode clamps.
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};

double Decode(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint8_t Encode(double linear) {
    const double c = std::clamp(linear, 0.0, 1.0);
    const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::lround(s * 255));
}

double LightnessOfLinear(double r, double g, double b) {
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    constexpr double d = 6.0 / 29.0;
    // The straight segment near black meets the cube root at d cubed and makes y = 0 give exactly
    // 116 * 4/29 - 16 = 0.
    const double f = y > d * d * d ? std::cbrt(y) : y / (3 * d * d) + 4.0 / 29.0;
    return 116 * f - 16;
}
}  // namespace

const char* VisionName(Vision v) {
    switch (v) {
        case Vision::Normal: return "normal";
        case Vision::Deuteranopia: return "deuteranopia";
        case Vision::Protanopia: return "protanopia";
    }
    return "?";
}

Rgb8 Simulate(Vision v, Rgb8 c) {
    if (v == Vision::Normal) return c;
    const Matrix& m = v == Vision::Deuteranopia ? kDeuteranopia : kProtanopia;
    const double in[3] = {Decode(c.r), Decode(c.g), Decode(c.b)};
    double out[3];
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
    return {Encode(out[0]), Encode(out[1]), Encode(out[2])};
}

double Lightness(Rgb8 c) { return LightnessOfLinear(Decode(c.r), Decode(c.g), Decode(c.b)); }

Picture Simulate(Vision v, const Picture& in) {
    Picture out = in;
    if (v == Vision::Normal) return out;
    // Screenshots hold few distinct colours: each is worked out once.
    std::vector<int32_t> cache(1 << 24, -1);
    for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        const uint32_t key = uint32_t(in.rgba[i]) << 16 | uint32_t(in.rgba[i + 1]) << 8 | in.rgba[i + 2];
        // Packed colours run from 0 to 0xFFFFFF, so -1 can only mean not worked out yet. Alpha is
        // never written and keeps the value copied from the input.
        if (cache[key] < 0) {
            const Rgb8 s = Simulate(v, Rgb8{in.rgba[i], in.rgba[i + 1], in.rgba[i + 2]});
            cache[key] = int32_t(s.r) << 16 | int32_t(s.g) << 8 | s.b;
        }
        out.rgba[i] = uint8_t(cache[key] >> 16);
        out.rgba[i + 1] = uint8_t(cache[key] >> 8);
        out.rgba[i + 2] = uint8_t(cache[key]);
    }
    return out;
}

std::vector<double> RegionLightness(const Picture& p, const std::vector<Region>& regions, int inset) {
    std::vector<std::vector<double>> samples(regions.size());
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            int owner = -1;
            for (size_t r = 0; r < regions.size(); ++r) {
                const Region& g = regions[r];
                // No break here: a later region overwrites an earlier one, which is how nested
                // zones win their pixels.
                if (x >= g.x0 && x < g.x1 && y >= g.y0 && y < g.y1) owner = static_cast<int>(r);
            }
            if (owner < 0) continue;
            const Region& g = regions[static_cast<size_t>(owner)];
            if (x < g.x0 + inset || x >= g.x1 - inset || y < g.y0 + inset || y >= g.y1 - inset) continue;
            // Near a nested region's edge too.
            bool nearOther = false;
            // Only later regions matter, since they lie on top of the owner. With inset 2, a
            // nested region spanning x 10 to 20 also keeps columns 8, 9, 20 and 21 out of its
            // parent's samples.
            for (size_t r = static_cast<size_t>(owner) + 1; r < regions.size() && !nearOther; ++r) {
                const Region& o = regions[r];
                nearOther = x >= o.x0 - inset && x < o.x1 + inset && y >= o.y0 - inset && y < o.y1 + inset;
            }
            if (nearOther) continue;
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4;
            samples[static_cast<size_t>(owner)].push_back(Lightness(Rgb8{p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]}));
        }
    std::vector<double> out;
    for (auto& s : samples) {
        if (s.empty()) {
            out.push_back(-1);
            continue;
        }
        std::sort(s.begin(), s.end());
        // Rounds down: 25 samples lose 2 at each end and 21 are averaged, while fewer than 10 lose
        // none. At least one sample therefore remains for the division.
        const size_t cut = s.size() / 10;
        double sum = 0;
        for (size_t i = cut; i < s.size() - cut; ++i) sum += s[i];
        out.push_back(sum / static_cast<double>(s.size() - 2 * cut));
    }
    return out;
}
