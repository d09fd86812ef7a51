#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/VortanyGameData.h"

namespace brikora {

// The games server's answer: {"ID": "...", "List": [{"ID", "Name", "Platform", "ImageUrl",
// "MarketUrl", "Index"}, ...]}.
struct DataPack {
  std::optional<std::string> ID;  // not used
  std::vector<VortanyGameData> List;

  // Reads an answer. Keys are matched case-sensitively; unknown keys are ignored; a key left
  // out, or null, leaves its field null (or 0). Nothing, with the reason in `error`, for text
  // that is not JSON, an answer that is not an object or has no "List" array, and any value of
  // the wrong type (a string field that is not a string, an "Index" that is not a 32-bit
  // integer, a game that is not an object). The reason never quotes the answer.
  static std::optional<DataPack> FromJson(std::string_view text, std::string& error);
};

}  // namespace brikora
