/*
 * Sets the screen size without opening anything, so Open has no failure to report and returns an
 * empty string; the folder calls go to PosixFolders.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include "engine/platform/headless/PosixFolders.h"

std::string HeadlessPlatform::Open(const PlatformOptions& o) {
    if (o.screenGiven) Screen::SetSize(o.width, o.height);
    else Screen::SetSize(static_cast<int>(Screen::kDefaultWidth), static_cast<int>(Screen::kReferenceHeight));
    return {};
}

std::string HeadlessPlatform::ExecutableFolder() { return PosixFolders::ExecutableFolder(); }
std::string HeadlessPlatform::MakeTemporaryFolder() { return PosixFolders::MakeTemporaryFolder(); }
