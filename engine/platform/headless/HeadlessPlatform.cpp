#include "engine/platform/headless/HeadlessPlatform.h"

std::string HeadlessPlatform::Open(const PlatformOptions&) {
    Screen::SetSize(static_cast<int>(Screen::kReferenceWidth), static_cast<int>(Screen::kReferenceHeight));
    return {};
}
