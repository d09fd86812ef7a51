/*
 * Puts text on the desktop's clipboard through SDL, logging SDL's error and returning false when
 * the clipboard refuses it.
 */
#include "engine/app/sdl/SdlClipboard.h"

#include <string>

#include <SDL.h>

#include "engine/log/Log.h"

namespace engine {

bool SdlClipboard::SetText(std::string_view text) {
  // SDL wants a terminated string.
  const std::string copy(text);
  if (SDL_SetClipboardText(copy.c_str()) != 0) {
    m_log.Warnf("The clipboard took no text: {}", SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
