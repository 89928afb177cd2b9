#pragma once
// File paths as plain strings, '/' between their parts, as POSIX and the browser's file system
// take them. Each function reads a path the way the C++ library's path class does on POSIX, so
// the texts the game builds and shows are the same; it costs the browser build none of that
// library's code.
#include <string>
#include <string_view>

// `b` after `a` with one '/' between; `b` itself when it is absolute, `b` when `a` is empty.
std::string JoinPath(std::string_view a, std::string_view b);
std::string JoinPath(std::string_view a, std::string_view b, std::string_view c);
// The same for the usual arguments as they are (the browser's code passes a string_view as a
// copy in memory, built at every call).
std::string JoinPath(const std::string& a, const char* b);
std::string JoinPath(const std::string& a, const std::string& b);
std::string JoinPath(const std::string& a, const char* b, const char* c);
// The part after the last '/' ("" for "a/" and "/").
std::string_view FileName(std::string_view path);
// The file name without its extension; a leading dot is part of the name (".profile").
std::string_view FileStem(std::string_view path);
// From the file name's last dot (".json"); "" when there is none.
std::string_view FileExtension(std::string_view path);
// Everything before the file name, without the '/'s that end it ("/" stays "/").
std::string ParentPath(std::string_view path);
// Without "." parts, "x/.." pairs and doubled '/'s; "." when nothing is left.
std::string LexicallyNormal(std::string_view path);
// Whether one of the parts between '/'s is exactly `part` (such as "..").
bool HasPathPart(std::string_view path, std::string_view part);
