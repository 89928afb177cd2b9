#pragma once
// Reading JSON files without exceptions: every failure becomes a message naming the file.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Files.h"

// "" when the file was read and parsed into `out`.
std::string ReadJsonFile(const std::string& file, nlohmann::json& out);
// Parses `text`; `name` is used in the message.
std::string ParseJson(const std::string& text, const std::string& name, nlohmann::json& out);
// Whole-file text reading; "" when fine.
std::string ReadTextFile(const std::string& file, std::string& out);
// A file's bytes as far as they can be read; nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& file);
// Replaces a file's contents in place (no temporary file); AppendToFile adds to its end.
WriteResult WriteWholeFile(const std::string& file, const std::string& contents);
WriteResult AppendToFile(const std::string& file, const std::string& contents);
// Writes through a temporary file, flushed and synced, then renamed over the old one, so a crash
// leaves the old file or the new one. "" when fine.
std::string WriteFileAtomically(const std::string& file, const std::string& contents);
