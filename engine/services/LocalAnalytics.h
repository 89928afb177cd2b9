#pragma once
// Analytics kept on the device: while collection is on (and the service is ready), each event
// becomes one JSON line in analytics/events.jsonl under the data folder:
//   {"time":"2026-12-23T02:00:00Z","environment":"production","name":"sale","parameters":{"price":40}}
// Lines are buffered and appended on Flush(), when collection stops, and every 32 events.
// Nothing goes over the network (the collector address setting is kept for later).
#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"
#include "engine/services/ServiceSettings.h"

class LocalAnalytics : public AnalyticsService {
public:
    LocalAnalytics();  // settings from the asset root's services.json
    explicit LocalAnalytics(ServiceSettings::Analytics settings) : settings_(std::move(settings)) {}
    ~LocalAnalytics() override;

    void Initialize(const std::string& environment) override;
    State state() const override { return state_; }
    const std::string& error() const override { return error_; }
    void StartDataCollection() override;
    void StopDataCollection() override;
    bool collecting() const override { return collecting_; }
    void CustomEvent(const std::string& name, std::vector<std::pair<std::string, int>> parameters = {}) override;
    void Flush() override;
    void RequestDataDeletion() override;
    const std::vector<AnalyticsEvent>& events() const override { return events_; }

    void Tick(long long frame) override;
    static std::string EventsFile();  // in the current data folder

private:
    ServiceSettings::Analytics settings_;
    std::string environment_;
    State state_ = State::NotStarted;
    std::string error_;
    bool collecting_ = false;
    long long requestFrame_ = 0;
    std::vector<AnalyticsEvent> events_;
    std::vector<std::string> pending_;  // lines not yet written
};
