#pragma once
// What the fuzz targets share: a scratch copy of the asset folder that inputs can be written
// into, and the checks every reader owes its caller.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// This process's scratch folder under $TMPDIR, made on first use and removed at exit (libFuzzer
// workers are separate processes, so each has its own).
const std::filesystem::path& Scratch();

// A copy of the build's asset folder inside the scratch folder: real folders holding links to
// the shipped files, so an input written there never touches the shipped ones.
const std::filesystem::path& MirroredAssets();

// Replaces `file` with the input bytes.
void WriteInput(const std::filesystem::path& file, const uint8_t* data, size_t size);

// Stops the run with a message when a reader refused an input without naming what it read.
void ExpectNamed(const std::string& error, std::string_view name, const uint8_t* data, size_t size);

// Stops the run with a message (libFuzzer records the input as a crash).
[[noreturn]] void Fail(const std::string& why, const uint8_t* data, size_t size);

// The log keeps nothing and prints nothing while fuzzing.
void QuietLog();

}  // namespace fuzz
