/*
 * Loads a JSON file into a tree and reads typed values out of it, so that a bad value is reported
 * with its file and the path to its field. ParseDataFile comes first and returns its errors; the
 * DataNode readers then walk the tree and throw DataFileError instead. Each step down by key or
 * index makes a new node with a longer path but a pointer into the same tree, so the tree must
 * outlive its nodes and stay unchanged while they are used.
 */
#include "engine/data/DataFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace engine {
namespace {

// Words for the "not ..." half of the messages below. The last return needs no test because a
// parsed value that is none of the others is an object.
const char* TypeName(const nlohmann::json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "true/false";
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a text";
  if (value.is_array()) return "a list";
  return "an object";
}

// Succeeds only if the whole text is hex digits: from_chars stops at the first bad character, so
// "12G4" leaves end short and is refused. Empty text is refused too.
std::optional<std::uint32_t> Hex(std::string_view digits) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string DataError::Text() const {
  if (field.empty()) return fmt::format("{}: {}", file, message);
  return fmt::format("{}: {}: {}", file, field, message);
}

// A member whose value is null still counts as present; a node that is not an object gives false,
// not an error.
bool DataNode::Has(std::string_view key) const { return m_value->is_object() && m_value->contains(key); }

// Never returns, so the readers can use the value right after their check without an else branch.
void DataNode::Fail(std::string_view message) const {
  throw DataFileError{DataError{m_file, m_field, std::string(message)}};
}

DataNode DataNode::operator[](std::string_view key) const {
  if (!m_value->is_object()) Fail(fmt::format("wants an object, not {}", TypeName(*m_value)));
  const auto found = m_value->find(key);
  // At the root the path is empty and the key stands alone: "sounds", then "sounds.buy".
  const std::string field = m_field.empty() ? std::string(key) : fmt::format("{}.{}", m_field, key);
  // Thrown directly because Fail would name this node, while the error belongs to the absent
  // child.
  if (found == m_value->end()) throw DataFileError{DataError{m_file, field, "is missing"}};
  return DataNode(*found, m_file, field);
}

DataNode DataNode::operator[](std::size_t index) const {
  if (!m_value->is_array()) Fail(fmt::format("wants a list, not {}", TypeName(*m_value)));
  const std::string field = fmt::format("{}[{}]", m_field, index);
  // Must come before the lookup: indexing a const json array past its end is undefined.
  if (index >= m_value->size()) throw DataFileError{DataError{m_file, field, "is missing"}};
  return DataNode((*m_value)[index], m_file, field);
}

std::vector<std::pair<std::string, DataNode>> DataNode::Members() const {
  if (!m_value->is_object()) Fail(fmt::format("wants an object, not {}", TypeName(*m_value)));
  std::vector<std::pair<std::string, DataNode>> members;
  for (const auto& item : m_value->items()) {
    const std::string field = m_field.empty() ? item.key() : fmt::format("{}.{}", m_field, item.key());
    members.emplace_back(item.key(), DataNode(item.value(), m_file, field));
  }
  return members;
}

std::vector<DataNode> DataNode::Items() const {
  if (!m_value->is_array()) Fail(fmt::format("wants a list, not {}", TypeName(*m_value)));
  std::vector<DataNode> items;
  // Going through the index operator gives every item its own path, such as "notes[2]".
  for (std::size_t i = 0; i < m_value->size(); ++i) items.push_back((*this)[i]);
  return items;
}

std::size_t DataNode::Size() const {
  if (!m_value->is_array() && !m_value->is_object()) {
    Fail(fmt::format("wants a list, not {}", TypeName(*m_value)));
  }
  return m_value->size();
}

std::string DataNode::String() const {
  if (!m_value->is_string()) Fail(fmt::format("wants a text, not {}", TypeName(*m_value)));
  return m_value->get<std::string>();
}

float DataNode::Number() const {
  if (!m_value->is_number()) Fail(fmt::format("wants a number, not {}", TypeName(*m_value)));
  const auto value = m_value->get<double>();
  // Checked as a double, before narrowing: a value like 1e300 does not fit a float.
  if (!std::isfinite(value) || std::abs(value) > 1e30) Fail("wants a finite number");
  return static_cast<float>(value);
}

float DataNode::Number(float min, float max) const {
  const float value = Number();
  if (value < min || value > max) Fail(fmt::format("wants a number from {} to {}", min, max));
  return value;
}

int DataNode::Integer(int min, int max) const {
  // Goes by how the number is written: 3.0 is stored as floating point and refused, even though it
  // is whole.
  if (!m_value->is_number_integer()) Fail(fmt::format("wants a whole number, not {}", TypeName(*m_value)));
  const auto value = m_value->get<long long>();
  // Compared before the cast to int, so 3000000000 is refused by the range and not cut down to
  // fit.
  if (value < min || value > max) Fail(fmt::format("wants a whole number from {} to {}", min, max));
  return static_cast<int>(value);
}

bool DataNode::Bool() const {
  if (!m_value->is_boolean()) Fail(fmt::format("wants true or false, not {}", TypeName(*m_value)));
  return m_value->get<bool>();
}

glm::vec4 DataNode::Colour() const {
  if (m_value->is_string()) {
    const auto text = m_value->get<std::string>();
    // The length counts the '#': 7 is six digits, 9 is eight, which just fill 32 bits.
    const std::optional<std::uint32_t> value = (text.size() == 7 || text.size() == 9) && text[0] == '#'
                                                   ? Hex(std::string_view(text).substr(1))
                                                   : std::nullopt;
    if (!value) Fail("wants a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
    const bool alpha = text.size() == 9;
    // Both forms become RRGGBBAA, so one set of shifts serves both: "#FF8000" turns into
    // 0xFF8000FF, giving 1, 0.502, 0 and alpha 1.
    const std::uint32_t rgba = alpha ? *value : (*value << 8U) | 0xFFU;
    const auto channel = [rgba](unsigned shift) {
      return static_cast<float>((rgba >> shift) & 0xFFU) / 255.0F;
    };
    return {channel(24), channel(16), channel(8), channel(0)};
  }
  if (!m_value->is_array() || (m_value->size() != 3 && m_value->size() != 4)) {
    Fail("wants a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
  }
  // Starting from ones leaves alpha at 1 when the list has three items.
  glm::vec4 colour(1.0F);
  for (std::size_t i = 0; i < m_value->size(); ++i) {
    colour[static_cast<glm::length_t>(i)] = (*this)[i].Number(0.0F, 1.0F);
  }
  return colour;
}

// The match is exact, case included, and the index follows the caller's order, so reordering the
// choices changes what a result means.
std::size_t DataNode::Choice(const std::vector<std::string_view>& choices) const {
  const std::string text = String();
  const auto found = std::find(choices.begin(), choices.end(), text);
  if (found == choices.end()) {
    std::string names;
    for (const std::string_view choice : choices) {
      names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", choice);
    }
    Fail(fmt::format("wants one of {}", names));
  }
  return static_cast<std::size_t>(found - choices.begin());
}

// The fallback covers only an absent member; one that is present but null or mistyped still
// throws.
float DataNode::NumberOr(std::string_view key, float fallback) const {
  return Has(key) ? (*this)[key].Number() : fallback;
}

std::optional<DataError> ParseDataFile(const std::string& path, const std::string& displayName,
                                       nlohmann::json& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return DataError{displayName, {}, "is missing or cannot be read"};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  try {
    // If the parse throws, the assignment does not happen and `out` keeps its earlier value.
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    const std::size_t at = std::min<std::size_t>(error.byte == 0 ? 0 : error.byte - 1, text.size());
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    std::string_view what = error.what();
    // Drops the library's prefix up to the first ": ", as it holds an exception id and a position
    // already given by the field.
    if (const std::size_t colon = what.find(": "); colon != std::string_view::npos) {
      what.remove_prefix(colon + 2);
    }
    return DataError{displayName, fmt::format("line {}", line), std::string(what)};
  } catch (const nlohmann::json::exception&) {
    // A number too large for any type (out_of_range 406) is refused by the parser too.
    return DataError{displayName, {}, "holds a number out of range"};
  }
  return std::nullopt;
}

}  // namespace engine
