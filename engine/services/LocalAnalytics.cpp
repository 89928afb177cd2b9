#include "engine/services/LocalAnalytics.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"

namespace {
constexpr size_t kFlushEvery = 32;
constexpr size_t kKeepEvents = 10000;

std::string NowUtc() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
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

LocalAnalytics::~LocalAnalytics() { Flush(); }

std::filesystem::path LocalAnalytics::EventsFile() {
    const std::string& folder = DataFolder::path();
    return folder.empty() ? std::filesystem::path() : std::filesystem::path(folder) / "analytics" / "events.jsonl";
}

void LocalAnalytics::Initialize(const std::string& environment) {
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
    Flush();
}

void LocalAnalytics::StartDataCollection() { collecting_ = true; }

void LocalAnalytics::StopDataCollection() {
    Flush();
    collecting_ = false;
}

void LocalAnalytics::CustomEvent(const std::string& name, std::vector<std::pair<std::string, int>> parameters) {
    if (events_.size() >= kKeepEvents) events_.erase(events_.begin(), events_.begin() + kKeepEvents / 2);
    events_.push_back({name, std::move(parameters)});
    if (!collecting_ || state_ == State::Failed) return;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [k, v] : events_.back().parameters) params[k] = v;
    nlohmann::ordered_json line;
    line["time"] = NowUtc();
    line["environment"] = environment_;
    line["name"] = name;
    line["parameters"] = std::move(params);
    pending_.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (pending_.size() >= kFlushEvery) Flush();
}

void LocalAnalytics::Flush() {
    if (state_ != State::Ready || pending_.empty()) return;
    const auto file = EventsFile();
    if (file.empty()) {
        pending_.clear();
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string lines;
    for (const auto& l : pending_) lines += l + '\n';
    if (AppendToFile(file, lines) != WriteResult::Written) Log::Warning(file.string() + ": analytics events could not be written");
    else DataFolder::Written(file.string());  // the browser copies the folder to its storage
    pending_.clear();
}

void LocalAnalytics::RequestDataDeletion() {
    collecting_ = false;
    pending_.clear();
    const auto file = EventsFile();
    std::error_code ec;
    if (!file.empty() && std::filesystem::remove(file, ec)) DataFolder::Written(file.string());
    Log::Info("Analytics: data collection stopped and collected data deleted");
}
