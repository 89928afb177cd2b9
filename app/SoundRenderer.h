#pragma once
// `smithy --render-sound NAME --out FILE.wav`: writes a clip's samples, made the way the game
// makes them, to a file anyone can listen to and measure. A loop is written twice over, so the
// seam can be heard.
#include "app/CommandLine.h"

class TextOut;

// Returns the exit status; prints the clip's loudness and peak.
int RenderSoundAndExit(const RunOptions& options, TextOut& out, TextOut& err);
