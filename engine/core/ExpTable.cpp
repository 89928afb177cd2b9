#include "engine/core/ExpTable.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {
namespace exp_table {
// A number in [0, 256) in fixed point: eight 32-bit limbs, least significant first, the top one
// the whole part; every step truncates, at 2^-224, a hundred bits below what the table needs.
using Fixed = std::array<std::uint32_t, 8>;
using Wide = std::array<std::uint32_t, 16>;
constexpr int kFractionBits = 224;

Wide Product(const Fixed& a, const Fixed& b) {
    Wide p{};
    for (size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (size_t j = 0; j < b.size(); ++j) {
            const std::uint64_t t = std::uint64_t{a[i]} * b[j] + p[i + j] + carry;
            p[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        p[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    return p;
}

Fixed Times(const Fixed& a, const Fixed& b) {
    const Wide p = Product(a, b);
    Fixed r;
    std::memcpy(r.data(), p.data() + kFractionBits / 32, sizeof r);
    return r;
}

bool Bit(const Fixed& a, int bit) { return (a[static_cast<size_t>(bit / 32)] >> (bit % 32)) & 1; }

// Bits [low, low + count) of a, count <= 64.
std::uint64_t Bits(const Fixed& a, int low, int count) {
    std::uint64_t r = 0;
    for (int i = count - 1; i >= 0; --i) r = (r << 1) | (Bit(a, low + i) ? 1 : 0);
    return r;
}

std::uint64_t BitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// (2^(k/128) - H) / H as the nearest double, from v = 2^(k/128) and H's 53-bit significand m
// (H = m * 2^-52).
double RelativeError(const Fixed& v, std::uint64_t m) {
    // d = v - H in units of 2^-224, below H's last bit (bit 172) and so in 172 bits and a sign.
    Fixed h{};
    for (int i = 0; i < 53; ++i)
        if ((m >> i) & 1) h[static_cast<size_t>((172 + i) / 32)] |= std::uint32_t{1} << ((172 + i) % 32);
    bool above = false;
    for (size_t i = v.size(); i-- > 0;)
        if (v[i] != h[i]) {
            above = v[i] > h[i];
            break;
        }
    const Fixed& big = above ? v : h;
    const Fixed& small = above ? h : v;
    Fixed d{};
    std::int64_t borrow = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        const std::int64_t t = std::int64_t{big[i]} - small[i] - borrow;
        d[i] = static_cast<std::uint32_t>(t);
        borrow = t < 0 ? 1 : 0;
    }
    // q = d * 2^64 / m, a byte at a time from the top (the remainder stays below 2^61).
    std::array<std::uint8_t, 40> q{};
    std::uint64_t rest = 0;
    for (int byte = 39; byte >= 0; --byte) {
        const int at = byte - 8;  // d's byte, or a zero byte of the 2^64 below it
        const std::uint64_t next = at >= 0 ? (d[static_cast<size_t>(at / 4)] >> (8 * (at % 4))) & 0xff : 0;
        rest = (rest << 8) | next;
        q[static_cast<size_t>(byte)] = static_cast<std::uint8_t>(rest / m);
        rest %= m;
    }
    // q's first 53 bits, rounded to nearest (halves to even), the rest and the remainder as sticky.
    int top = 319;
    while (top >= 0 && !((q[static_cast<size_t>(top / 8)] >> (top % 8)) & 1)) --top;
    if (top < 0) return 0.0;
    const auto qbit = [&](int b) { return b >= 0 && ((q[static_cast<size_t>(b / 8)] >> (b % 8)) & 1); };
    std::uint64_t mant = 0;
    for (int b = top; b > top - 53; --b) mant = (mant << 1) | (qbit(b) ? 1 : 0);
    bool sticky = rest != 0;
    for (int b = top - 54; b >= 0 && !sticky; --b) sticky = qbit(b);
    if (qbit(top - 53) && (sticky || (mant & 1))) ++mant;
    // q's bit 0 is 2^-(172 + 64) of the quotient, counted from H = m * 2^-52.
    const double t = std::ldexp(static_cast<double>(mant), top - 52 - 236);
    return above ? t : -t;
}
}  // namespace exp_table
}  // namespace

void MakeExpTable(std::uint64_t (&table)[256]) {
    using namespace exp_table;
    // 2^(1/128), rounded down at 2^-224 (the 128th root of 2^(1 + 224 * 128), checked by the tests
    // through the whole table).
    constexpr Fixed root = {0x0786AB59, 0x60BE2404, 0x03EC04C3, 0x6DCDFA40,
                            0x4A66AE33, 0xB33356D8, 0x0163DA9F, 0x00000001};
    Fixed v{};
    v[7] = 1;
    for (std::uint64_t k = 0; k < 128; ++k) {
        if (k > 0) v = Times(v, root);
        // H: the whole bit (224) and the 52 after it, rounded by the next (no value is a half).
        std::uint64_t m = Bits(v, 172, 53);
        if (Bit(v, 171)) ++m;
        const double h = std::ldexp(static_cast<double>(m), -52);
        table[2 * k] = BitsOf(RelativeError(v, m));
        table[2 * k + 1] = BitsOf(h) - (k << 45);
    }
}

#ifdef __EMSCRIPTEN__
// The library's exp and exp2 read this (its layout is the library's exp_data); defined here, it is
// linked in place of the library's, whose table ships in the download. The constants are the
// library's; the tables are filled before anything else starts.
extern "C" {
struct ExpData {
    double invln2N;
    double shift;
    double negln2hiN;
    double negln2loN;
    double poly[4];
    double exp2_shift;
    double exp2_poly[5];
    std::uint64_t tab[256];
};
ExpData __exp_data = {
    0x1.71547652b82fep0 * 128,
    0x1.8p52,
    -0x1.62e42fefa0000p-8,
    -0x1.cf79abc9e3b3ap-47,
    {0x1.ffffffffffdbdp-2, 0x1.555555555543cp-3, 0x1.55555cf172b91p-5, 0x1.1111167a4d017p-7},
    0x1.8p52 / 128,
    {0x1.62e42fefa39efp-1, 0x1.ebfbdff82c424p-3, 0x1.c6b08d70cf4b5p-5, 0x1.3b2abd24650ccp-7,
     0x1.5d7e09b4e3a84p-10},
    {},
};

// The float functions' (expf, exp2f, powf) table of 2^(i/32) is every eighth H above:
// tab[i] = the bits of 2^(i/32) - (i << 47) = table[2 * 4i + 1].
struct Exp2fData {
    std::uint64_t tab[32];
    double shift_scaled;
    double poly[3];
    double shift;
    double invln2_scaled;
    double poly_scaled[3];
};
Exp2fData __exp2f_data = {
    {},
    0x1.8p+52 / 32,
    {0x1.c6af84b912394p-5, 0x1.ebfce50fac4f3p-3, 0x1.62e42ff0c52d6p-1},
    0x1.8p+52,
    0x1.71547652b82fep+0 * 32,
    {0x1.c6af84b912394p-5 / 32 / 32 / 32, 0x1.ebfce50fac4f3p-3 / 32 / 32, 0x1.62e42ff0c52d6p-1 / 32},
};
}

__attribute__((constructor(101))) static void FillExpTables() {
    MakeExpTable(__exp_data.tab);
    for (int i = 0; i < 32; ++i) __exp2f_data.tab[i] = __exp_data.tab[8 * i + 1];
}
#endif
