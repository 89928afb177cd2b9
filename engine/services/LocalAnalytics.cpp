/*
 * Events go into a list in memory and, while collection is on, also become JSON lines in pending_.
 * Flush is the one place that writes those lines, and it acts only in the Ready state, so lines
 * from before that wait until Tick finishes the start-up. A failed start-up drops them, and no
 * further lines are made until Initialize is called again.
 */
#include "engine/services/LocalAnalytics.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/FilePath.h"
#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"
#include "engine/core/JsonObjectText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"

namespace {
// The first number is how many buffered lines trigger a write, the second how many events stay in
// memory.
constexpr size_t kFlushEvery = 32;
constexpr size_t kKeepEvents = 10000;

std::string NowUtc() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    // Written out rather than through strftime, whose browser version is a large piece of script.
    char buf[48];
    // tm counts years from 1900 and months from 0, so 126 and 11 print as 2026-12.
    std::snprintf(buf, sizeof buf, "%d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}
}  // namespace

std::string AnalyticsEvent::Text() const {
    std::string s = name + "(";
    for (size_t i = 0; i < parameters.size(); ++i)
        s += (i ? ", " : "") + parameters[i].first + "=" + std::to_string(parameters[i].second);
    return s + ")";
}

LocalAnalytics::LocalAnalytics() : settings_(ServiceSettings::Load().analytics) {}

// Writes the lines still buffered; unless the state is Ready they are lost with the object.
LocalAnalytics::~LocalAnalytics() { Flush(); }

std::string LocalAnalytics::EventsFile() {
    const std::string& folder = DataFolder::path();
    return folder.empty() ? std::string() : JoinPath(folder, "analytics", "events.jsonl");
}

void LocalAnalytics::Initialize(const std::string& environment) {
    // After a failure the call passes this check, so start-up can be tried again.
    if (state_ == State::Initializing || state_ == State::Ready) return;
    environment_ = environment.empty() ? settings_.environment : environment;
    state_ = State::Initializing;
    error_.clear();
    requestFrame_ = Time::frameCount();
    Services::EnsureTicking();
}

void LocalAnalytics::Tick(long long frame) {
    if (state_ != State::Initializing || frame <= requestFrame_) return;
    if (settings_.failInitialization || environment_.empty()) {
        state_ = State::Failed;
        error_ = settings_.failInitialization ? "Analytics: start-up failed (the failInitialization setting is on)"
                                              : "Analytics: start-up failed (no environment name)";
        pending_.clear();
        Log::Warning(error_);
        return;
    }
    state_ = State::Ready;
    Log::Info("Analytics: ready in environment '" + environment_ + "'");
    if (!settings_.collectorUrl.empty())
        Log::Info("Analytics: a collector address is set; events stay on this device (sending is not built)");
    // Lines collected while start-up was running are written now.
    Flush();
}

void LocalAnalytics::StartDataCollection() { collecting_ = true; }

void LocalAnalytics::StopDataCollection() {
    // Flush does not look at collecting_. Before Ready the buffered lines stay and are still
    // written once start-up succeeds.
    Flush();
    collecting_ = false;
}

void LocalAnalytics::CustomEvent(const std::string& name, std::vector<std::pair<std::string, int>> parameters) {
    // At 10000 events the oldest 5000 go in one step, leaving 5001 after the new one. Dropping
    // half at once avoids shifting the whole vector on each later event.
    if (events_.size() >= kKeepEvents) events_.erase(events_.begin(), events_.begin() + kKeepEvents / 2);
    events_.push_back({name, std::move(parameters)});
    if (!collecting_ || state_ == State::Failed) return;
    // Each line keeps its members, and the parameters, in the order they were given.
    const auto replace = nlohmann::json::error_handler_t::replace;
    // For example a=1, b=2, a=3 becomes a=3, b=2. The list in memory keeps all three.
    std::vector<std::pair<std::string, int>> unique;  // a name given twice keeps its first place, its last value
    for (const auto& p : events_.back().parameters) {
        auto same = std::find_if(unique.begin(), unique.end(), [&](const auto& u) { return u.first == p.first; });
        if (same == unique.end()) unique.push_back(p);
        else same->second = p.second;
    }
    JsonObjectText params(replace);
    for (const auto& [k, v] : unique) params.Add(k, v);
    JsonObjectText line(replace);
    line.Add("time", NowUtc()).Add("environment", environment_).Add("name", name).AddText("parameters", params.str());
    pending_.push_back(line.str());
    // Until the service is Ready this call changes nothing and the buffer keeps growing past the
    // limit.
    if (pending_.size() >= kFlushEvery) Flush();
}

void LocalAnalytics::Flush() {
    if (state_ != State::Ready || pending_.empty()) return;
    const auto file = EventsFile();
    // Without a data folder there is nowhere to write, so the lines are dropped.
    if (file.empty()) {
        pending_.clear();
        return;
    }
    MakeFolders(ParentPath(file));
    std::string lines;
    for (const auto& l : pending_) lines += l + '\n';
    if (AppendToFile(file, lines) != WriteResult::Written) Log::Warning(file + ": analytics events could not be written");
    else DataFolder::Written(file);  // the browser copies the folder to its storage
    // Cleared after a failed write too: those lines are not tried again.
    pending_.clear();
}

void LocalAnalytics::RequestDataDeletion() {
    // Collection goes off and the buffer is emptied before the file is removed; otherwise a later
    // Flush would write the old lines into a new file.
    collecting_ = false;
    pending_.clear();
    const auto file = EventsFile();
    if (!file.empty() && RemovePath(file)) DataFolder::Written(file);
    Log::Info("Analytics: data collection stopped and collected data deleted");
}
