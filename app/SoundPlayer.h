#pragma once
// `smithy --play-sound NAME`: plays one clip so a person can hear it, then returns.
#include "app/CommandLine.h"

class TextOut;

class Engine;

// Plays clip:NAME through the engine's back end (the device in a normal run, silently with
// --headless) until it ends, or for --seconds, looping. Returns the exit status.
int PlaySoundAndExit(const RunOptions& options, Engine& engine, TextOut& err);
