#pragma once
// SDL's key codes as the engine's keys.
#include <SDL.h>

#include "engine/core/Input.h"

Key KeyFromSdl(SDL_Keycode code);
