#include "engine/core/TenPowers.h"

#include <array>

namespace {
namespace ten_powers {
// A whole number of 1152 bits, least significant limb first: 10^324 needs 1077, and 2^1152 /
// 10^300 keeps 155 bits, 91 below the significand (the divisions' truncations stay in the last 6).
using Big = std::array<std::uint32_t, 36>;

bool Bit(const Big& n, int b) { return b >= 0 && ((n[static_cast<size_t>(b / 32)] >> (b % 32)) & 1); }

// The top 64 bits, rounded to nearest by the next bit.
std::uint64_t Significand(const Big& n) {
    int top = 36 * 32 - 1;
    while (!Bit(n, top)) --top;
    std::uint64_t f = 0;
    for (int b = top; b > top - 64; --b) f = (f << 1) | (Bit(n, b) ? 1 : 0);
    return f + (Bit(n, top - 64) ? 1 : 0);
}
}  // namespace ten_powers
}  // namespace

const std::uint64_t* TenPowerSignificands() {
    using namespace ten_powers;
    static const std::array<std::uint64_t, 79> table = [] {
        constexpr std::uint64_t kStep = 100000000;  // 10^8
        std::array<std::uint64_t, 79> t{};
        // 10^4, 10^12, ..., 10^324 (entries 38 to 78), exactly.
        Big n{};
        n[0] = 10000;
        for (size_t i = 38; i < t.size(); ++i) {
            if (i > 38) {
                std::uint64_t carry = 0;
                for (auto& limb : n) {
                    const std::uint64_t v = limb * kStep + carry;
                    limb = static_cast<std::uint32_t>(v);
                    carry = v >> 32;
                }
            }
            t[i] = Significand(n);
        }
        // 10^-4, 10^-12, ..., 10^-300 (entries 37 down to 0), as 2^1152 / 10^-k.
        n = {};
        n[35] = 1u << 31;  // 2^1151, twice over: 2^1152 / 10^4 = 2^1151 / 5000
        for (int i = 37; i >= 0; --i) {
            const std::uint64_t divisor = i == 37 ? 5000 : kStep;
            std::uint64_t rest = 0;
            for (size_t j = n.size(); j-- > 0;) {
                const std::uint64_t v = (rest << 32) | n[j];
                n[j] = static_cast<std::uint32_t>(v / divisor);
                rest = v % divisor;
            }
            t[static_cast<size_t>(i)] = Significand(n);
        }
        return t;
    }();
    return table.data();
}
