#pragma once
// Analytics: custom events with named whole-number parameters, kept in order. Events always
// reach the service; they leave it only while data collection is on.
#include <string>
#include <utility>
#include <vector>

struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, int>> parameters;  // in the order given
    // "name(a=1, b=2)"
    std::string Text() const;
};

class AnalyticsService {
public:
    enum class State { NotStarted, Initializing, Ready, Failed };
    virtual ~AnalyticsService() = default;
    // Asynchronous: Ready or Failed in a later frame.
    virtual void Initialize(const std::string& environment) = 0;
    virtual State state() const = 0;
    // "NotStarted", "Initializing", "Ready" or "Failed", for log lines.
    static const char* StateName(State s) {
        switch (s) {
            case State::NotStarted: return "NotStarted";
            case State::Initializing: return "Initializing";
            case State::Ready: return "Ready";
            case State::Failed: break;
        }
        return "Failed";
    }
    virtual const std::string& error() const = 0;  // why it failed
    virtual void StartDataCollection() = 0;
    virtual void StopDataCollection() = 0;
    virtual bool collecting() const = 0;
    virtual void CustomEvent(const std::string& name, std::vector<std::pair<std::string, int>> parameters = {}) = 0;
    virtual void Flush() = 0;
    // Stops collection and removes what was collected on this device.
    virtual void RequestDataDeletion() = 0;
    // Every event this run, in order (collected or not).
    virtual const std::vector<AnalyticsEvent>& events() const = 0;
    // Moves asynchronous work on; Services::Tick calls it at the start of each frame.
    virtual void Tick(long long /*frame*/) {}
};
