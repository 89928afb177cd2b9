#pragma once
// The developer log: info, warning and error lines. The platform decides where they go
// (standard output on desktop and headless); tests read what was written.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    // Each also takes a text or a literal as it is: the browser's code passes a string_view as a
    // copy in memory, which a few hundred calls of a made-up line would each build.
    static void Info(std::string_view text);
    static void Info(const std::string& text);
    static void Info(const char* text);
    static void Warning(std::string_view text);
    static void Warning(const std::string& text);
    static void Warning(const char* text);
    static void Error(std::string_view text);
    static void Error(const std::string& text);
    static void Error(const char* text);
    static void Write(LogLevel level, std::string_view text);

    // Everything logged since the last Clear(), oldest first.
    static const std::vector<LogEntry>& Entries();
    static void Clear();
    static bool Contains(std::string_view text, LogLevel level);
    static bool Contains(std::string_view text);
    static int Count(std::string_view text);

    // Where lines go besides the in-memory record; empty means nowhere.
    using Sink = std::function<void(const LogEntry&)>;
    static void SetSink(Sink sink);
    // Keeps memory bounded in long runs: the record drops its oldest half beyond this.
    static void SetRecordLimit(size_t limit);

    static std::string_view LevelName(LogLevel level);
};
