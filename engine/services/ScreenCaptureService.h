#pragma once
// Screen capture: a request names a file; the renderer writes the next drawn frame to it.
#include <optional>
#include <string>
#include <vector>

struct ScreenCaptureRequest {
    std::string file;  // full path, under <data folder>/screenshots/
};

class ScreenCaptureService {
public:
    virtual ~ScreenCaptureService() = default;
    // Queues a capture; returns the file it will be written to, or "" (with a warning) when this
    // run cannot capture. The name is made safe first (SafeFileName).
    virtual std::string Request(const std::string& fileName) = 0;
    // The renderer's side: whether something draws frames, and taking the queued requests.
    virtual void SetCaptureAvailable(bool available) = 0;
    virtual bool captureAvailable() const = 0;
    virtual std::vector<ScreenCaptureRequest> TakePending() = 0;
    virtual size_t pendingCount() const = 0;
    // The renderer reports each request done ("" error) or failed.
    virtual void Report(const ScreenCaptureRequest& request, const std::string& error) = 0;
};
