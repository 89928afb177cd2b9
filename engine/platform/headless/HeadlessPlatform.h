#pragma once
// No window, no sound card: a fixed screen (1920 x 1080 unless the options give one) and a clock
// that only moves when told.
#include "engine/core/Platform.h"

class HeadlessPlatform : public Platform {
public:
    std::string Open(const PlatformOptions& options) override;
    bool Poll(std::vector<InputEvent>&) override { return true; }
    double Now() override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    bool draws() const override { return false; }
    std::string ExecutableFolder() override;
    std::string MakeTemporaryFolder() override;

private:
    double now_ = 0;
};
