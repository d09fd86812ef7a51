#pragma once

#include <stdexcept>

#include "content/GameContent.h"

namespace testing_support {

// The game's own content from the source tree's assets, read once per test program.
inline const brikora::GameContent& TestContent() {
  static const brikora::GameContent content = [] {
    brikora::GameContent loaded;
    if (auto error = brikora::LoadGameContent(BRIKORA_SOURCE_DIR "/assets", loaded)) {
      throw std::runtime_error(error->Text());
    }
    return loaded;
  }();
  return content;
}

}  // namespace testing_support
