#include "engine/audio/QuietSoundLibraries.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace {
// ALSA's messages are for its own developers; a missing card is reported by the game.
void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void QuietSoundLibraries() {
    // A player who asks for OpenAL's log keeps it.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    snd_lib_error_set_handler(IgnoreAlsa);
}
