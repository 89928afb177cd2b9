#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "engine/core/AngleReduction.h"

// The browser's sin, cos and tan reduce a huge angle with ReduceLargeAngle; this machine's C
// library reduces it its own way, so each reduced angle, put back through the quarter turns it
// took off, must give this library's sine and cosine.
namespace {
struct Reduced {
    int quarters;
    double angle;  // the remainder, y[0] + y[1]
    double low;    // y[1]
};

// As the browser's library cuts a positive double into 24-bit pieces before it calls the reduction.
Reduced ReduceDouble(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int e0 = static_cast<int>(bits >> 52) - (0x3ff + 23);
    bits &= ~std::uint64_t{0} >> 12;
    bits |= std::uint64_t{0x3ff + 23} << 52;
    double z;
    std::memcpy(&z, &bits, sizeof z);
    double tx[3], ty[2];
    int i;
    for (i = 0; i < 2; i++) {
        tx[i] = static_cast<double>(static_cast<std::int32_t>(z));
        z = (z - tx[i]) * 0x1p24;
    }
    tx[i] = z;
    while (tx[i] == 0.0) i--;
    const int n = ReduceLargeAngle(tx, ty, e0, i + 1, 1);
    return {n, ty[0] + ty[1], ty[1]};
}

// As the library's float functions call it: one piece, one result.
Reduced ReduceFloat(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int e0 = static_cast<int>(bits >> 23) - (0x7f + 23);
    bits -= static_cast<std::uint32_t>(e0) << 23;
    float piece;
    std::memcpy(&piece, &bits, sizeof piece);
    const double tx[1] = {piece};
    double ty[1];
    const int n = ReduceLargeAngle(tx, ty, e0, 1, 0);
    return {n, ty[0], 0.0};
}

// sin(x) from the reduced angle: the remainder's sine or cosine, by the quarter turns taken off.
double SineFrom(const Reduced& r) {
    const double s = std::sin(r.angle - r.low) + std::cos(r.angle - r.low) * r.low;
    const double c = std::cos(r.angle - r.low) - std::sin(r.angle - r.low) * r.low;
    switch (r.quarters & 3) {
    case 0: return s;
    case 1: return c;
    case 2: return -s;
    default: return -c;
    }
}

void Agrees(double x) {
    const Reduced r = ReduceDouble(x);
    SCOPED_TRACE(testing::Message() << "x = " << std::hexfloat << x);
    EXPECT_LE(std::fabs(r.angle), 0.7854) << "not within a quarter turn's half";
    const double expected = std::sin(x);
    EXPECT_NEAR(SineFrom(r), expected, 4e-16 + std::fabs(expected) * 4e-16);
}
}  // namespace

TEST(AngleReductionTest, DoublesOfEveryHugeExponentGiveTheLibrarysSine) {
    std::mt19937_64 random(11);
    // From about 1.6 million radians, where the library starts to call the reduction, to the
    // largest double.
    for (int exponent = 20; exponent <= 1023; ++exponent)
        for (int k = 0; k < 40; ++k) {
            const double mantissa = 1.0 + static_cast<double>(random() >> 11) * 0x1p-53;
            Agrees(std::ldexp(mantissa, exponent));
        }
    Agrees(0x1.fffffffffffffp1023);
}

TEST(AngleReductionTest, AnglesNextToAMultipleOfAHalfTurnKeepTheirTinyRemainder) {
    // The doubles nearest a multiple of pi/2 cancel the product's first bits and make the reduction
    // read further into 2/pi: their remainders are around 1e-19 and must keep every digit.
    for (double x : {0x1.6ac5b262ca1ffp+849, 0x1.8a8b0b1c2c6dbp+596, 0x1.2d1e47d01d2f6p+61,
                     0x1.c00004e0d0a9fp+30, 6381956970095103.0 * 0x1p797}) {
        const Reduced r = ReduceDouble(x);
        SCOPED_TRACE(testing::Message() << "x = " << std::hexfloat << x);
        const double expected = std::sin(x);
        EXPECT_NEAR(SineFrom(r), expected, std::fabs(expected) * 1e-14 + 1e-300);
    }
}

TEST(AngleReductionTest, FloatsOfEveryHugeExponentGiveTheLibrarysSine) {
    std::mt19937 random(5);
    for (int exponent = 20; exponent <= 127; ++exponent)
        for (int k = 0; k < 200; ++k) {
            const float x = std::ldexp(1.0f + static_cast<float>(random() >> 9) * 0x1p-23f, exponent);
            const Reduced r = ReduceFloat(x);
            SCOPED_TRACE(testing::Message() << "x = " << std::hexfloat << x);
            const double expected = std::sin(static_cast<double>(x));
            EXPECT_NEAR(SineFrom(r), expected, 1e-13);  // float precision needs 1e-7
        }
}
