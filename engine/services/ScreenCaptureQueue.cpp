/*
 * Turns requested names into file paths and queues them until the renderer collects them. Request
 * refuses when there is no data folder or nothing draws; otherwise it returns the path at once,
 * before any image is written. TakePending hands the batch over, and Report logs how each capture
 * ended.
 */
#include "engine/services/ScreenCaptureQueue.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/FilePath.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

std::string ScreenCaptureQueue::SafeFileName(const std::string& name) {
    std::string s;
    for (unsigned char c : name) {
        // strchr also matches the terminating zero of its list, so a zero character passes here
        // and is caught by the next test.
        const bool ok = std::isalnum(c) || std::strchr(" -_.,()+=!#&'@[]{}~^%$;", c);
        char out = (ok && c != 0) ? static_cast<char>(c) : '_';
        // "a..b" becomes "a._b".
        if (out == '.' && !s.empty() && s.back() == '.') out = '_';  // never ".."
        s += out;
    }
    auto lower = s;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Taken off in any letter case and added again at the end, so "Shop.PNG" gives "Shop.png".
    if (lower.size() >= 4 && lower.ends_with(".png")) s.resize(s.size() - 4);
    const auto trim = [](char c) { return c == ' ' || c == '.'; };
    while (!s.empty() && trim(s.front())) s.erase(s.begin());
    while (!s.empty() && trim(s.back())) s.pop_back();
    // The cut can expose a space or dot at the end, hence the second trim below.
    if (s.size() > 96) s.resize(96);
    while (!s.empty() && trim(s.back())) s.pop_back();
    if (s.empty()) s = "screenshot";
    // Windows reserves device names even with an extension, so only the part before the first dot
    // counts: "con.old" becomes "_con.old.png".
    std::string stem = s.substr(0, s.find('.'));
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
    static const char* kDevices[] = {"CON", "PRN", "AUX", "NUL"};
    bool device = std::any_of(std::begin(kDevices), std::end(kDevices), [&](const char* d) { return stem == d; });
    if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' && stem[3] <= '9')
        device = true;
    if (device) s = "_" + s;
    return s + ".png";
}

std::string ScreenCaptureQueue::Request(const std::string& fileName) {
    const std::string safe = SafeFileName(fileName);
    if (DataFolder::path().empty()) {
        Log::Warning("Screen capture: '" + safe + "' not taken: there is no data folder");
        return {};
    }
    if (!available_) {
        Log::Warning("Screen capture: '" + safe + "' not taken: nothing is drawn in this run");
        return {};
    }
    const std::string file = JoinPath(DataFolder::path(), "screenshots", safe);
    pending_.push_back({file});
    return file;
}

std::vector<ScreenCaptureRequest> ScreenCaptureQueue::TakePending() {
    std::vector<ScreenCaptureRequest> out;
    // The swap empties the queue, so each request is handed out once.
    out.swap(pending_);
    for (const auto& r : out) MakeFolders(ParentPath(r.file));
    return out;
}

void ScreenCaptureQueue::Report(const ScreenCaptureRequest& request, const std::string& error) {
    if (error.empty()) Log::Info("Screen capture: saved " + request.file);
    else Log::Warning("Screen capture: " + request.file + " not saved: " + error);
}
