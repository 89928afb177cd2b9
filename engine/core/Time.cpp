#include "engine/core/Time.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"

namespace {
// Without an engine (a test of one class) the clock is a process-wide one.
EngineClock& C() {
    if (Engine* e = Engine::TryCurrent()) return e->clock();
    static EngineClock detached;
    return detached;
}
}  // namespace

float Time::deltaTime() { return C().delta; }
float Time::unscaledDeltaTime() { return C().unscaledDelta; }
double Time::time() { return C().time; }
double Time::unscaledTime() { return C().unscaledTime; }
float Time::timeScale() { return C().scale; }
void Time::SetTimeScale(float scale) { C().scale = std::max(0.0f, scale); }
long long Time::frameCount() { return C().frames; }
int Time::targetFrameRate() { return C().targetFps; }
void Time::SetTargetFrameRate(int fps) { C().targetFps = std::max(0, fps); }

void Application::Quit() { C().quit = true; }
bool Application::quitRequested() { return C().quit; }
void Application::ClearQuit() { C().quit = false; }
bool Application::canQuit() { return C().canQuit; }
void Application::SetCanQuit(bool can) { C().canQuit = can; }
bool Application::developerMode() { return C().developer; }
void Application::SetDeveloperMode(bool on) { C().developer = on; }

namespace {
struct BackgroundListeners {
    int next = 1;
    std::map<int, std::function<void()>> all;
};
BackgroundListeners& Listeners() {
    static BackgroundListeners l;
    return l;
}
}  // namespace

int Application::AddBackgroundListener(std::function<void()> listener) {
    const int id = Listeners().next++;
    Listeners().all.emplace(id, std::move(listener));
    return id;
}

void Application::RemoveBackgroundListener(int id) { Listeners().all.erase(id); }

void Application::WentToBackground() {
    // The ids of now, and each listener called as a copy: a listener may remove itself or
    // another, or add one (which waits for the next time).
    std::vector<int> ids;
    for (const auto& entry : Listeners().all) ids.push_back(entry.first);
    for (const int id : ids)
        if (const auto it = Listeners().all.find(id); it != Listeners().all.end() && it->second) {
            const std::function<void()> fn = it->second;
            fn();
        }
}

namespace {
DataFolder::WriteListener& Listener() {
    static DataFolder::WriteListener listener;
    return listener;
}
}  // namespace

const std::string& DataFolder::path() { return C().dataFolder; }
void DataFolder::SetPath(std::string p) { C().dataFolder = std::move(p); }
void DataFolder::SetScratch(bool scratch) { C().dataFolderScratch = scratch; }
bool DataFolder::scratch() { return C().dataFolderScratch; }
void DataFolder::SetWriteListener(WriteListener listener) { Listener() = std::move(listener); }
void DataFolder::Written(const std::string& file) {
    if (Listener()) Listener()(file);
}

namespace {
struct Refusals {
    int next = 1;
    std::map<int, DataFolder::RefusalListener> all;
    std::string refusing;
};
// Never destroyed: a persistent component may remove its listener while statics are being
// destroyed at exit (an engine kept in a static ends in an exit handler).
Refusals& R() {
    static Refusals* r = new Refusals;
    return *r;
}
}  // namespace

int DataFolder::AddRefusalListener(RefusalListener listener) {
    const int id = R().next++;
    R().all.emplace(id, std::move(listener));
    return id;
}

void DataFolder::RemoveRefusalListener(int id) { R().all.erase(id); }

void DataFolder::Refused(const std::string& why) {
    // A copy: a listener may remove itself.
    const auto listeners = R().all;
    for (const auto& [id, fn] : listeners)
        if (fn && R().all.count(id)) fn(why);
}

void DataFolder::SetRefusal(std::string why) { R().refusing = std::move(why); }
const std::string& DataFolder::refusal() { return R().refusing; }

bool DataFolder::Holds(const std::string& file) {
    if (path().empty()) return false;
    const auto folder = WeaklyCanonical(path());
    if (!folder) return false;
    const auto full = WeaklyCanonical(file);
    if (!full) return false;
    // Part by part: "/data" holds "/data/x" but not "/database"; a folder written with a '/'
    // at its end (one not made yet) holds only itself.
    if (*folder == "/") return full->starts_with('/');
    return *full == *folder || full->starts_with(*folder + "/");
}
