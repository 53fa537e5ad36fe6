// Clipboard over SDL.
#include "Platform/Clipboard.h"

#include "Plinth/Log.h"

#include <SDL2/SDL.h>

namespace Platform
{
bool SetClipboardText(const char* utf8)
{
    if (SDL_SetClipboardText(utf8 ? utf8 : "") != 0) {
        Plinth::Log("Clipboard: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

std::string GetClipboardText()
{
    // SDL answers an empty string it allocated, not null, when it has nothing or fails.
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}
}
