#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine::ui {

// A stretch of text in one colour; no colour means the text component's own colour.
struct TextRun {
  std::string text;
  std::optional<glm::vec4> colour;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// "#RRGGBB" (opaque) or "#RRGGBBAA", hex digits in either case, to channels in 0..1. False,
// leaving `out` alone, for anything else.
bool ParseHexColor(std::string_view text, glm::vec4& out);

// Splits rich text into runs of one colour. "<color=#RRGGBB>" and "<color=#RRGGBBAA>" open a
// colour, "</color>" closes the innermost one; tags nest. A tag that does not parse, a closing
// tag with nothing open and an opening tag never closed are kept as plain text. Adjacent runs
// of the same colour are merged; empty runs are dropped.
std::vector<TextRun> ParseRichText(std::string_view text);

}  // namespace engine::ui
