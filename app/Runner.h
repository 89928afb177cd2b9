#pragma once
// One run of the game from the command line: set-up, the frame loop, the dumps at the end.
#include <iosfwd>

#include "app/CommandLine.h"

class Platform;

// The exit status. Log lines go to `out` as "info: TEXT"; asset errors to `err` as "error: TEXT".
int RunGame(const RunOptions& options, Platform& platform, std::ostream& out, std::ostream& err);

// The asset root a plain `smithy` uses: the build's (or installed) assets folder.
std::string DefaultAssetRoot();
// A fresh folder under the system's temporary folder.
std::string MakeTemporaryFolder();
