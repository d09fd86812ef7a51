#pragma once

#include "engine/render/ImageDecoder.h"

namespace engine {

// Decodes with SDL_image. Needs no window or video device, so the headless game uses it too.
class SdlImageDecoder : public ImageDecoder {
 protected:
  ImageDecodeResult DecodeChecked(std::span<const std::byte> bytes, const ImageHeader& header) const override;
};

}  // namespace engine
