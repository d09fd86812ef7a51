/*
 * Writes records as XML text and reads them back, on top of pugixml. For writing, StartDocument
 * gives a root, elements are appended and filled under it, and SaveDocument turns the tree into
 * text; the formatters and the readers agree on how a number is spelled. For reading, a document
 * is parsed strictly or leniently, then children are found by name and their values read, with
 * XmlRecordError thrown for a value that does not fit. Nodes and text views point into the
 * pugi::xml_document, which has to outlive them.
 */
#include "core/XmlRecord.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/DateText.h"
#include "engine/log/LogText.h"

namespace brikora::xml {
namespace {

constexpr const char* kIndent = "  ";

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Collects the saved text; pugixml hands it over in pieces.
class StringWriter final : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& out) : m_out(out) {}
  void write(const void* data, std::size_t size) override {
    m_out.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& m_out;
};

[[noreturn]] void ThrowBadValue(pugi::xml_node node, std::string_view what) {
  throw XmlRecordError(
      fmt::format("element <{}> holds {}, not {}", node.name(), engine::Quote(TextOf(node)), what));
}

}  // namespace

pugi::xml_node AppendElement(pugi::xml_node parent, std::string_view name) {
  // pugixml wants a terminated string, which a string_view need not be; it copies the name, so the
  // temporary may go.
  return parent.append_child(std::string(name).c_str());
}

void SetText(pugi::xml_node node, std::string_view text) {
  // An empty text adds no child, so the element is written without content. Text already in the
  // node would stay, so this is for elements just appended.
  if (!text.empty()) node.text().set(text.data(), text.size());
}

void SetNil(pugi::xml_node node) { node.append_attribute("xsi:nil") = "true"; }

pugi::xml_node StartDocument(pugi::xml_document& doc, std::string_view rootName) {
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  // Only a label: SaveDocument writes UTF-8 and both parsers name UTF-8 themselves, so it does not
  // decide how the bytes are read.
  declaration.append_attribute("encoding") = "utf-16";
  pugi::xml_node root = AppendElement(doc, rootName);
  root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
  root.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
  return root;
}

std::string SaveDocument(const pugi::xml_document& doc) {
  std::string text;
  StringWriter writer(text);
  doc.save(writer, kIndent, pugi::format_indent, pugi::encoding_utf8);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string FormatInt(std::int32_t value) { return std::to_string(value); }

std::string FormatFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // The shortest digits that read back to the same float, then the invariant culture's layout:
  // plain notation unless the point would sit more than max(digits, 7) places right of the first
  // digit or more than three zeros left of it.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = scientific.find('e');
  // Read from the text, not from a comparison with zero, so that negative zero comes out as "-0".
  const bool negative = scientific.front() == '-';
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  int exponent = 0;
  std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                  scientific.data() + scientific.size(), exponent);
  const int count = static_cast<int>(digits.size());
  // How many digits stand before the point: 123.5 is 1.235e+02, so 3. Zero or less means the
  // number starts with "0."
  const int scale = value == 0.0f ? 1 : exponent + 1;

  std::string text = negative ? "-" : "";
  // 10000000 has one digit and scale 8, so it becomes "1E+07", while 16777216 has eight digits and
  // stays plain. 0.0001 has scale -3 and stays plain; 0.00001 has -4 and becomes "1E-05".
  if (scale > std::max(count, 7) || scale < -3) {
    text += digits[0];
    if (count > 1) {
      text += '.';
      text.append(digits, 1);
    }
    text += fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
  } else if (scale <= 0) {
    // 0.05 has the digit 5 and scale -1: one zero after the point, then the digit.
    text += "0.";
    text.append(static_cast<std::size_t>(-scale), '0');
    text += digits;
  } else if (scale >= count) {
    // 1200 has the digits 12 and scale 4, so two zeros fill it up.
    text += digits;
    text.append(static_cast<std::size_t>(scale - count), '0');
  } else {
    // 12.5 has the digits 125 and scale 2, so the point goes after the second.
    text.append(digits, 0, static_cast<std::size_t>(scale));
    text += '.';
    text.append(digits, static_cast<std::size_t>(scale));
  }
  return text;
}

std::string FormatDate(const platform::DateTime& value) { return FormatXmlDate(value); }

pugi::xml_node FindChild(pugi::xml_node parent, std::string_view name) {
  // Direct children only, and the first match wins. No match gives pugixml's empty node, which
  // tests false.
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && name == child.name()) return child;
  }
  return {};
}

// A missing attribute reads as an empty string, so such an element is not nil; "1" does not count
// either.
bool IsNil(pugi::xml_node node) { return std::strcmp(node.attribute("xsi:nil").value(), "true") == 0; }

std::string_view TextOf(pugi::xml_node node) { return node.text().get(); }

std::int32_t ReadInt(pugi::xml_node node) {
  std::string_view text = Trim(TextOf(node));
  // One optional sign, then digits only; from_chars itself takes '-' but not '+'.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // The part that has to begin with a digit. After a plus the minus is left in, so "+-5" is
  // refused, while from_chars below gets the minus and can read down to -2147483648.
  const std::string_view digits = !plus && !text.empty() && text.front() == '-' ? text.substr(1) : text;
  std::int32_t value = 0;
  const auto* end = text.data() + text.size();
  const bool digitFirst = !digits.empty() && digits.front() >= '0' && digits.front() <= '9';
  const auto result = std::from_chars(text.data(), end, value);
  // Refuses an empty text, trailing characters as in "12a", and a number outside 32 bits, which is
  // not clamped.
  if (!digitFirst || result.ec != std::errc() || result.ptr != end) ThrowBadValue(node, "an int");
  return value;
}

float ReadFloat(pugi::xml_node node) {
  std::string_view text = Trim(TextOf(node));
  // The spellings FormatFloat writes, in this letter case only; "+INF" fails further down because
  // no digit follows the plus.
  if (text == "INF") return std::numeric_limits<float>::infinity();
  if (text == "-INF") return -std::numeric_limits<float>::infinity();
  if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // from_chars would also take "inf" and "nan", which are not XML float values.
  const std::string_view digits = !plus && !text.empty() && text.front() == '-' ? text.substr(1) : text;
  if (digits.empty() || !(digits.front() == '.' || (digits.front() >= '0' && digits.front() <= '9'))) {
    ThrowBadValue(node, "a float");
  }
  float value = 0;
  const auto* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // "1e50" is out of a float's range and is refused, not turned into infinity.
  if (result.ec != std::errc() || result.ptr != end) ThrowBadValue(node, "a float");
  return value;
}

bool ReadBool(pugi::xml_node node) {
  const std::string_view text = Trim(TextOf(node));
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  ThrowBadValue(node, "a bool");
}

platform::DateTime ReadDate(pugi::xml_node node) {
  const auto value = ParseXmlDate(TextOf(node));
  if (!value) ThrowBadValue(node, "a date");
  return *value;
}

namespace {

// Whitespace-only text is kept where it is an element's only content: it is a string value.
// Line ends are left as written, so that a carriage return in a string comes back.
constexpr unsigned kParseOptions = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;

pugi::xml_node LastElementChild(pugi::xml_node node) {
  for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling()) {
    if (child.type() == pugi::node_element) return child;
  }
  return {};
}

}  // namespace

// Reads what a damaged text still gives. It throws XmlRecordError only when there is no root
// element or the root has another name; otherwise a parse error goes into broken, which is left
// untouched for a sound text. Elements after the first root are ignored, where ParseDocument
// refuses them.
pugi::xml_node ParseDocumentLenient(pugi::xml_document& doc, std::string_view text, std::string_view rootName,
                                    std::string& broken) {
  const pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  pugi::xml_node root;
  for (pugi::xml_node child = doc.first_child(); child && !root; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) root = child;
  }
  if (!root) {
    throw XmlRecordError(parsed ? fmt::format("{}: no root element", rootName)
                                : fmt::format("{}: not a valid XML text ({} at byte {})", rootName,
                                              parsed.description(), parsed.offset));
  }
  if (rootName != root.name()) {
    throw XmlRecordError(fmt::format("{}: the text holds a <{}> record instead", rootName, root.name()));
  }
  if (!parsed) {
    broken = fmt::format("the text breaks off at byte {} of {} ({})", parsed.offset, text.size(),
                         parsed.description());
    // The parser stopped in the innermost last element or just after it: its value may be cut.
    pugi::xml_node last = root;
    while (const pugi::xml_node child = LastElementChild(last)) last = child;
    // When the text stops inside B after "12", B goes, since more digits may have followed, and
    // the element before it stays. The root itself is never removed, so a record cut before its
    // first field still gives a node.
    if (last != root) last.parent().remove_child(last);
  }
  return root;
}

pugi::xml_node ParseDocument(pugi::xml_document& doc, std::string_view text, std::string_view rootName) {
  // load_buffer works on its own copy of the text, so the caller's may go once this returns.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  if (!parsed) {
    throw XmlRecordError(fmt::format("{}: not a valid XML text ({} at byte {})", rootName,
                                     parsed.description(), parsed.offset));
  }
  pugi::xml_node root;
  for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    // pugixml itself accepts several top-level elements, so this has to be tested here.
    if (root) throw XmlRecordError(fmt::format("{}: more than one root element", rootName));
    root = child;
  }
  if (!root) throw XmlRecordError(fmt::format("{}: no root element", rootName));
  if (rootName != root.name()) {
    throw XmlRecordError(fmt::format("{}: the text holds a <{}> record instead", rootName, root.name()));
  }
  return root;
}

}  // namespace brikora::xml
