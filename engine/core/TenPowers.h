#pragma once
// 10^k for k = -300, -292, ..., 324 (79 of them, every eighth), each as the 64-bit significand
// f nearest to it (2^63 <= f < 2^64, 10^k ~ f * 2^(floor(k * log2(10)) - 63)): the powers the
// shortest-digit writer of doubles (engine/core/JsonWriter) scales by. Made once, at the first
// call, from exact big numbers instead of kept as a table of 632 bytes that do not compress.
#include <cstdint>

const std::uint64_t* TenPowerSignificands();
