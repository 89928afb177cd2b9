/*
 * Translates an SDL key code to an engine Key, first by offset for runs of neighbouring codes,
 * then by a switch for single keys. Keypad keys share the value of their main-keyboard twins, so
 * the engine cannot tell them apart.
 */
#include "engine/platform/sdl/SdlKeys.h"

Key KeyFromSdl(SDL_Keycode k) {
    // Relies on Key listing its letters in a row: SDLK_c is 2 past SDLK_a, so it gives A + 2. The
    // runs below need the same of digits and function keys.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<Key>(static_cast<int>(Key::Alpha1) + (k - SDLK_KP_1));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        // SDL places keypad 0 after keypad 9, so it cannot join the run above.
        case SDLK_KP_0: return Key::Alpha0;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_LEFT: return Key::LeftArrow;
        case SDLK_RIGHT: return Key::RightArrow;
        case SDLK_UP: return Key::UpArrow;
        case SDLK_DOWN: return Key::DownArrow;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftControl;
        case SDLK_RCTRL: return Key::RightControl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return Key::Minus;
        case SDLK_PERIOD:
        case SDLK_KP_PERIOD: return Key::Period;
        case SDLK_COMMA: return Key::Comma;
        default: return Key::None;
    }
}
