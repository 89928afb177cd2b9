#pragma once
// The sound libraries print their own lines when there is no sound card (ALSA's "cannot find
// card", OpenAL's "Could not open playback device"); the game already says so once. Call before
// the first device is opened.
void QuietSoundLibraries();
