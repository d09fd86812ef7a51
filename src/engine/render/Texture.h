#pragma once

#include <cstdint>

namespace engine {

// A texture owned by the scene's Renderer. A plain value: a handle whose texture was destroyed
// draws as nothing, never as another texture.
struct TextureHandle {
  std::uint32_t id = 0;

  bool Valid() const { return id != 0; }
  friend bool operator==(TextureHandle, TextureHandle) = default;
};

enum class TextureFilter { Nearest, Linear };

}  // namespace engine
