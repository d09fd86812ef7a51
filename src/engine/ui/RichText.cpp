/*
 * Splits text with colour tags into runs of one colour, in two passes over a token list. Tokenize
 * cuts the text into plain stretches, opening tags and closing tags; ParseRichText first pairs the
 * tags with a stack, then walks the tokens again and keeps a second stack of active colours.
 * Pairing has to finish first, because whether an opening tag is markup or plain text depends on
 * what follows it.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstddef>

namespace engine::ui {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `prefix` must be in lower case, since only the characters of `text` are lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // The cast matters: std::tolower is undefined for a negative char, which bytes of non-ASCII
    // text can be.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// `raw` is a view into the caller's text, so tokens must not outlive it. `matched` is set for tags
// that have a partner.
struct Token {
  enum class Kind { Text, Open, Close };
  Kind kind = Kind::Text;
  std::string_view raw;
  glm::vec4 colour{1.0F};
  bool matched = false;
};

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// The length of a colour tag at the start of `text`, or 0.
std::size_t OpenTagLength(std::string_view text, glm::vec4& colour) {
  if (!StartsWithNoCase(text, kOpen)) return 0;
  const std::size_t end = text.find('>', kOpen.size());
  if (end == std::string_view::npos) return 0;
  if (!ParseHexColor(text.substr(kOpen.size(), end - kOpen.size()), colour)) return 0;
  return end + 1;
}

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t textStart = 0;
  const auto flushText = [&](std::size_t end) {
    if (end > textStart) tokens.push_back(Token{Token::Kind::Text, text.substr(textStart, end - textStart)});
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    glm::vec4 colour(1.0F);
    if (const std::size_t length = OpenTagLength(rest, colour); length > 0) {
      flushText(i);
      tokens.push_back(Token{Token::Kind::Open, rest.substr(0, length), colour});
      i += length;
      textStart = i;
    } else if (StartsWithNoCase(rest, kClose)) {
      flushText(i);
      tokens.push_back(Token{Token::Kind::Close, rest.substr(0, kClose.size())});
      i += kClose.size();
      textStart = i;
    } else {
      // A '<' that starts no valid tag stays in the pending text, as `textStart` does not move.
      ++i;
    }
  }
  flushText(text.size());
  return tokens;
}

void Append(std::vector<TextRun>& runs, std::string_view text, const std::optional<glm::vec4>& colour) {
  if (text.empty()) return;
  // Merging here also joins an unmatched tag to the text around it.
  if (!runs.empty() && runs.back().colour == colour) {
    runs.back().text.append(text);
    return;
  }
  runs.push_back(TextRun{std::string(text), colour});
}

}  // namespace

bool ParseHexColor(std::string_view text, glm::vec4& out) {
  if (text.empty() || text.front() != '#') return false;
  text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  glm::vec4 colour(1.0F);
  for (std::size_t channel = 0; channel < text.size() / 2; ++channel) {
    const int high = HexDigit(text[2 * channel]);
    const int low = HexDigit(text[2 * channel + 1]);
    if (high < 0 || low < 0) return false;
    // "#FF8000" gives 255/255 = 1, 128/255 = about 0.5 and 0; with six digits the fourth channel
    // keeps its initial 1.
    colour[static_cast<glm::length_t>(channel)] = static_cast<float>(high * 16 + low) / 255.0F;
  }
  out = colour;
  return true;
}

std::vector<TextRun> ParseRichText(std::string_view text) {
  std::vector<Token> tokens = Tokenize(text);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == Token::Kind::Open) {
      open.push_back(i);
    } else if (tokens[i].kind == Token::Kind::Close && !open.empty()) {
      // A closing tag takes the nearest open one. In "<color=#FF0000>a<color=#00FF00>b</color>"
      // the second tag is matched, so the first stays as text before "a" and only "b" is coloured.
      tokens[open.back()].matched = true;
      tokens[i].matched = true;
      open.pop_back();
    }
  }
  std::vector<TextRun> runs;
  std::vector<glm::vec4> colours;
  for (const Token& token : tokens) {
    const std::optional<glm::vec4> current =
        colours.empty() ? std::nullopt : std::optional<glm::vec4>(colours.back());
    if (token.kind == Token::Kind::Text || !token.matched) {
      Append(runs, token.raw, current);
    } else if (token.kind == Token::Kind::Open) {
      colours.push_back(token.colour);
    } else {
      // The stack cannot be empty here: a matched closing tag follows its own matched opening tag.
      colours.pop_back();
    }
  }
  return runs;
}

}  // namespace engine::ui
