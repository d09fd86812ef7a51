#include "core/XmlRecord.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/DateText.h"

namespace brikora::xml {
namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kIndent = "  ";
constexpr std::size_t kQuotedValueLimit = 40;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const char* entity = nullptr;
    switch (c) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      default:
        if (c >= 0x20 || c == '\t' || c == '\n') continue;
    }
    out.append(text.substr(plain, i - plain));
    if (entity != nullptr) {
      out.append(entity);
    } else {
      // A raw carriage return would come back as a line feed; a reference survives parsing.
      out.append(fmt::format("&#x{:X};", c));
    }
    plain = i + 1;
  }
  out.append(text.substr(plain));
}

// The offending text in an error message, cut short: a broken value may be megabytes long.
std::string Quoted(std::string_view text) {
  if (text.size() <= kQuotedValueLimit) return fmt::format("\"{}\"", text);
  return fmt::format("\"{}...\" ({} bytes)", text.substr(0, kQuotedValueLimit), text.size());
}

[[noreturn]] void ThrowBadValue(pugi::xml_node node, std::string_view what) {
  throw XmlRecordError(fmt::format("element <{}> holds {}, not {}", node.name(), Quoted(TextOf(node)), what));
}

}  // namespace

TextWriter::TextWriter() { m_out = R"(<?xml version="1.0" encoding="utf-16"?>)"; }

void TextWriter::NewLine() {
  m_out.append(kNewLine);
  for (std::size_t i = 0; i < m_open.size(); ++i) m_out.append(kIndent);
}

void TextWriter::CloseStartTag() {
  if (!m_startTagOpen) return;
  m_out.push_back('>');
  m_startTagOpen = false;
}

void TextWriter::StartElement(std::string_view name) {
  CloseStartTag();
  if (!m_open.empty()) m_open.back().hasChildren = true;
  NewLine();
  m_out.push_back('<');
  m_out.append(name);
  m_open.push_back(Open{std::string(name)});
  m_startTagOpen = true;
}

void TextWriter::NamespaceAttributes() {
  m_out.append(R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
               R"( xmlns:xsd="http://www.w3.org/2001/XMLSchema")");
}

void TextWriter::NilAttribute() { m_out.append(R"( xsi:nil="true")"); }

void TextWriter::Text(std::string_view text) {
  if (text.empty()) return;
  CloseStartTag();
  AppendEscaped(m_out, text);
}

void TextWriter::EndElement() {
  Open element = std::move(m_open.back());
  m_open.pop_back();
  if (m_startTagOpen) {
    m_out.append(" />");
    m_startTagOpen = false;
    return;
  }
  if (element.hasChildren) NewLine();
  m_out.append("</");
  m_out.append(element.name);
  m_out.push_back('>');
}

std::string FormatInt(std::int32_t value) { return std::to_string(value); }

std::string FormatFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // The invariant culture writes its exponent with a capital E ("1E-05").
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

std::string FormatDate(const platform::DateTime& value) { return FormatXmlDate(value); }

pugi::xml_node FindChild(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && name == child.name()) return child;
  }
  return {};
}

bool IsNil(pugi::xml_node node) { return std::strcmp(node.attribute("xsi:nil").value(), "true") == 0; }

std::string_view TextOf(pugi::xml_node node) { return node.text().get(); }

std::int32_t ReadInt(pugi::xml_node node) {
  std::string_view text = Trim(TextOf(node));
  // One optional sign, then digits only; from_chars itself takes '-' but not '+'.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  const std::string_view digits = !plus && !text.empty() && text.front() == '-' ? text.substr(1) : text;
  std::int32_t value = 0;
  const auto* end = text.data() + text.size();
  const bool digitFirst = !digits.empty() && digits.front() >= '0' && digits.front() <= '9';
  const auto result = std::from_chars(text.data(), end, value);
  if (!digitFirst || result.ec != std::errc() || result.ptr != end) ThrowBadValue(node, "an int");
  return value;
}

float ReadFloat(pugi::xml_node node) {
  std::string_view text = Trim(TextOf(node));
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

pugi::xml_node ParseDocument(pugi::xml_document& doc, std::string_view text, std::string_view rootName) {
  // Whitespace-only text is kept where it is an element's only content: it is a string value.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!parsed) {
    throw XmlRecordError(fmt::format("{}: not a valid XML text ({} at byte {})", rootName,
                                     parsed.description(), parsed.offset));
  }
  pugi::xml_node root;
  for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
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
