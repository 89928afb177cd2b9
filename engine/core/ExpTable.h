#pragma once
// The table of 2^(k/128) that the browser's C library reads in exp and exp2, made when the program
// starts instead of shipped: 256 numbers of 8 bytes that do not compress. For each k in [0, 128),
// with H the double nearest 2^(k/128) and T the double nearest (2^(k/128) - H) / H:
//   table[2k] = the bits of T, table[2k + 1] = the bits of H - (k << 45),
// exactly the library's own values (engine/core/ExpTable.cpp puts them in its place in the browser
// build, and every eighth H in place of the float functions' table of 2^(i/32); the desktop tests
// hold both against the library's tables).
#include <cstdint>

void MakeExpTable(std::uint64_t (&table)[256]);
