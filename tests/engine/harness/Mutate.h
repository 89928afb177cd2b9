/*
 * Makes one to four random edits to a copy of the input, drawing from the caller's generator, so
 * tests can try many broken variants.
 */
#pragma once
// Random damage to a valid input: a few characters changed, cut, inserted or repeated.
#include <random>
#include <string>

inline std::string Mutate(const std::string& valid, std::mt19937& rng) {
    static const std::string alphabet = "{}[]\":,0123456789-.eE truefalsnul\\/abc\n\xc3\xff";
    std::string s = valid;
    const int edits = 1 + static_cast<int>(rng() % 4);
    // Stops once the text is empty, as a cut at position 0 leaves it, because the modulo below
    // would divide by zero.
    for (int k = 0; k < edits && !s.empty(); ++k) {
        const size_t at = rng() % s.size();
        switch (rng() % 5) {
            case 0: s[at] = alphabet[rng() % alphabet.size()]; break;
            case 1: s.erase(at, 1 + rng() % 8); break;
            case 2: s.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
            case 3: s.resize(at); break;
            case 4: s.insert(at, s.substr(rng() % s.size(), 1 + rng() % 16)); break;
        }
    }
    return s;
}
