#pragma once
// One run of the game from the command line: set-up, the frame loop, the dumps at the end.
#include <string>

#include "app/CommandLine.h"

class Platform;
class TextOut;

// The exit status. Log lines go to `out` as "info: TEXT"; asset errors to `err` as "error: TEXT".
// The platform runs the loop; a browser's goes on after this returns (then the status is Ok).
int RunGame(const RunOptions& options, Platform& platform, TextOut& out, TextOut& err);

// The asset root a plain `smithy` uses: the one beside the program (an installed or copied
// build, or a page's packed assets), else the build's own.
std::string DefaultAssetRoot(Platform& platform);
std::string DefaultAssetRoot();  // as a headless run on this machine finds it
// A fresh folder under the system's temporary folder.
std::string MakeTemporaryFolder();
