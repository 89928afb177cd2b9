/*
 * Converts between sample vectors and WAV files held whole in memory. Write builds a fixed header
 * and the samples in one string and saves it in a single call. Read walks the chunks in file
 * order, remembers the format when it meets one, and returns at the first data chunk, so the
 * format has to come first. Both report through the returned text, empty for success.
 */
#include "engine/audio/WaveFile.h"

#include <cstring>

#include "engine/core/JsonFile.h"

namespace {
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
uint32_t Get32(const std::vector<char>& b, size_t at) {
    uint32_t v = 0;
    // The cast to uint8_t stops a signed char such as 0xFF from spreading its sign over the higher
    // bytes.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}
uint16_t Get16(const std::vector<char>& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
}  // namespace

std::string WaveFile::Write(const std::string& file, const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    std::string h = "RIFF";
    // The 36 counts what follows this field before the samples: 4 for WAVE, 24 for the format
    // chunk and 8 for the data header. 100 samples give 200 bytes of data and 236 here.
    Put32(h, 36 + bytes);
    h += "WAVEfmt ";
    Put32(h, 16);
    Put16(h, 1);  // PCM
    Put16(h, 1);  // mono
    Put32(h, static_cast<uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame and bits per sample; all three follow from 16-bit
    // mono and must change together.
    Put32(h, static_cast<uint32_t>(sampleRate) * 2);
    Put16(h, 2);
    Put16(h, 16);
    h += "data";
    Put32(h, bytes);
    for (int16_t v : samples) {
        h += static_cast<char>(v & 0xFF);
        h += static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xFF);
    }
    return WriteWholeFile(file, h) == WriteResult::Written ? "" : "cannot write " + file;
}

std::string WaveFile::Read(const std::string& file, WaveData& out) {
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) return "cannot read " + file;
    const std::vector<char> b(bytes->begin(), bytes->end());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return file + ": not a WAV file";
    int format = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = Get32(b, at + 4);
        const size_t body = at + 8;
        // The wave writer leaves the data size at 0 or too large while it is still writing.
        const size_t end = std::min(b.size(), body + static_cast<size_t>(size));
        // The 16 bytes required here cover the fixed fields read below; a shorter format chunk is
        // skipped.
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && end >= body + 16) {
            format = Get16(b, body);
            out.channels = Get16(b, body + 2);
            out.sampleRate = static_cast<int>(Get32(b, body + 4));
            bits = Get16(b, body + 14);
            if (format == 0xFFFE && end >= body + 26) format = Get16(b, body + 24);  // extensible: the sub-format's tag
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (out.channels <= 0) return file + ": data before the format";
            // A size of 0 or all ones means the length was not filled in, so the samples run to
            // the end of the file. The loops below drop an incomplete last sample.
            const size_t stop = size == 0 || size == 0xFFFFFFFFu ? b.size() : end;
            out.samples.clear();
            if (format == 1 && bits == 16)
                for (size_t i = body; i + 1 < stop; i += 2)
                    out.samples.push_back(static_cast<int16_t>(Get16(b, i)) / 32768.0f);
            else if (format == 1 && bits == 8)
                for (size_t i = body; i < stop; ++i) out.samples.push_back((static_cast<uint8_t>(b[i]) - 128) / 128.0f);
            else if (format == 3 && bits == 32)
                for (size_t i = body; i + 3 < stop; i += 4) {
                    const uint32_t u = Get32(b, i);
                    float v;
                    std::memcpy(&v, &u, 4);
                    out.samples.push_back(v);
                }
            else
                return file + ": sample format " + std::to_string(format) + " with " + std::to_string(bits) +
                       " bits is not read";
            return "";
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
        if (size == 0 || size == 0xFFFFFFFFu) break;
    }
    return file + ": no samples";
}
