/*
 * Keeps the developer log as one record shared by the whole program and built on first use. The
 * Info, Warning and Error overloads all go through Write, which trims a full record, appends the
 * line and then hands the stored entry to the sink if one is set. The queries scan that same
 * record and compare whole texts, so part of a line does not match.
 */
#include "engine/core/Log.h"

#include <algorithm>

namespace {
struct LogState {
    std::vector<LogEntry> entries;
    Log::Sink sink;
    size_t limit = 200000;
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Info(const std::string& text) { Write(LogLevel::Info, text); }
void Log::Info(const char* text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Warning(const std::string& text) { Write(LogLevel::Warning, text); }
void Log::Warning(const char* text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Error(const std::string& text) { Write(LogLevel::Error, text); }
void Log::Error(const char* text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // A full record loses its oldest half before the new line goes in: at 200000 entries the next
    // write drops 100000, so the costly shift of the rest comes rarely.
    if (s.entries.size() >= s.limit) s.entries.erase(s.entries.begin(), s.entries.begin() + s.limit / 2);
    s.entries.push_back({level, std::string(text)});
    if (s.sink) s.sink(s.entries.back());
}

const std::vector<LogEntry>& Log::Entries() { return State().entries; }
void Log::Clear() { State().entries.clear(); }

bool Log::Contains(std::string_view text, LogLevel level) {
    const auto& e = State().entries;
    return std::any_of(e.begin(), e.end(), [&](const LogEntry& x) { return x.level == level && x.text == text; });
}
bool Log::Contains(std::string_view text) {
    const auto& e = State().entries;
    return std::any_of(e.begin(), e.end(), [&](const LogEntry& x) { return x.text == text; });
}
int Log::Count(std::string_view text) {
    const auto& e = State().entries;
    return static_cast<int>(std::count_if(e.begin(), e.end(), [&](const LogEntry& x) { return x.text == text; }));
}

void Log::SetSink(Sink sink) { State().sink = std::move(sink); }
// The floor of 2 keeps limit / 2 at 1 or more; with 1 the trim would remove nothing and the record
// would keep growing.
void Log::SetRecordLimit(size_t limit) { State().limit = std::max<size_t>(limit, 2); }

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}
