#pragma once
// The local screen capture: a queue the renderer empties after drawing. Without a renderer
// (headless runs) a request is refused with a warning.
#include <string>
#include <vector>

#include "engine/services/ScreenCaptureService.h"

class ScreenCaptureQueue : public ScreenCaptureService {
public:
    std::string Request(const std::string& fileName) override;
    void SetCaptureAvailable(bool available) override { available_ = available; }
    bool captureAvailable() const override { return available_; }
    std::vector<ScreenCaptureRequest> TakePending() override;
    size_t pendingCount() const override { return pending_.size(); }
    void Report(const ScreenCaptureRequest& request, const std::string& error) override;

    // A name safe on every file system: no folders, no "..", no reserved characters or device
    // names, not empty, at most 100 characters, ending ".png".
    static std::string SafeFileName(const std::string& name);

private:
    std::vector<ScreenCaptureRequest> pending_;
    bool available_ = false;
};
