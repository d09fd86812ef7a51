#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/XmlEmptyElement.h"
#include "platform/DateTime.h"

// The XML text form of the game's records, the one the stored records were always written in.
//
// A record class names itself and lists its fields once; the writer and the reader both walk that
// list:
//
//   struct TargetBallLevel {
//     static constexpr std::string_view kXmlName = "TargetBallLevel";
//     std::vector<float> xPositions;
//     std::optional<std::string> TargetHealthString;
//     std::int32_t Score = 0;
//     template <class V>
//     static void Fields(V& v, TargetBallLevel& r) {
//       v("xPositions", r.xPositions);
//       v("TargetHealthString", r.TargetHealthString);
//       v("Score", r.Score);
//     }
//   };
//
// Field types: std::int32_t, float, bool, std::string, platform::DateTime, an empty-element
// value (XmlEmptyElement.h; BigInteger is one), another
// record, std::vector of any of these (also of vectors), and std::optional of any of them for a
// field that may be null. A null field is left out; a null array item is written with xsi:nil.
// Array items are named "int", "float", "boolean", "string", "dateTime", "BigInteger", the item
// record's name, or "ArrayOf" + the capitalised item name for an array of arrays ("ArrayOfInt").
//
// Text written (built and saved by pugixml): the declaration <?xml version="1.0"
// encoding="utf-16"?> (the encoding the stored records have always declared; the text itself is
// UTF-8), the root named after the record with the xsi and xsd namespace declarations, two
// spaces of indentation per level, one element per line, an empty value as <Name />, and no line
// end after the root. Values: ints in decimal; bools "true"/"false"; floats in the shortest text
// that reads back to the same float, laid out as the invariant culture does ("0.0001", "1E-05",
// "1E+07", "INF", "-INF", "NaN"); dates as FormatXmlDate; BigInteger as an empty element, which
// reads back as zero (records keep amounts in string mirrors). In text, '&', '<' and '>' are
// escaped and so are control characters, and a carriage return is kept as it is written, so
// that every string reads back unchanged.
//
// Reading: the root must carry the expected name. Elements are matched by name (the first of a
// name wins), unknown elements are ignored, absent ones keep the values the constructor gave,
// white space between elements is ignored. Deserialize is strict: a value that does not parse
// fails the whole read. Salvage reads what it can, field by field, and reports the rest.
namespace brikora {

// Text that is not a valid record of the class asked for.
class XmlRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace xml {

// The element `name` appended to `parent`.
pugi::xml_node AppendElement(pugi::xml_node parent, std::string_view name);
// Escaped content of `node`; empty text adds nothing, so the element stays <Name />.
void SetText(pugi::xml_node node, std::string_view text);
void SetNil(pugi::xml_node node);
// A document holding the declaration and the root `rootName` with its namespace declarations.
pugi::xml_node StartDocument(pugi::xml_document& doc, std::string_view rootName);
std::string SaveDocument(const pugi::xml_document& doc);

std::string FormatInt(std::int32_t value);
std::string FormatFloat(float value);

// Element helpers of the reader; each read throws XmlRecordError naming the element.
pugi::xml_node FindChild(pugi::xml_node parent, std::string_view name);
bool IsNil(pugi::xml_node node);
std::string_view TextOf(pugi::xml_node node);
std::int32_t ReadInt(pugi::xml_node node);
float ReadFloat(pugi::xml_node node);
bool ReadBool(pugi::xml_node node);
platform::DateTime ReadDate(pugi::xml_node node);
std::string FormatDate(const platform::DateTime& value);
// Parses `text` into `doc` and returns its root, which must be named `rootName`.
pugi::xml_node ParseDocument(pugi::xml_document& doc, std::string_view text, std::string_view rootName);
// As ParseDocument, but a text that is not well-formed (cut short, damaged in the middle) gives
// the tree read before the fault without its last element, which may hold a value cut short;
// `broken` then says what was wrong and where. Throws XmlRecordError only when no root element
// named `rootName` starts the text.
pugi::xml_node ParseDocumentLenient(pugi::xml_document& doc, std::string_view text, std::string_view rootName,
                                    std::string& broken);

// What Salvage could not read.
struct ReadReport {
  // Field (an array item as "name[i]") and what was wrong with it; the field keeps the value the
  // constructor gave. An unreadable array item of a record type is left out; any other reads as
  // a default item (NaN for a float, so that a range check cannot take it for a real value).
  std::vector<std::pair<std::string, std::string>> faults;
  // Fields of the root record that the text does not hold. Empty-element fields (BigInteger) are never
  // listed: their elements carry nothing.
  std::vector<std::string> missing;
  // Set when the text itself is broken: what was wrong and where.
  std::string brokenText;

  bool Clean() const { return faults.empty() && missing.empty() && brokenText.empty(); }
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
concept Record = requires {
  { T::kXmlName } -> std::convertible_to<std::string_view>;
};

template <class>
inline constexpr bool kUnsupported = false;

template <class T>
std::string ItemName() {
  if constexpr (std::is_same_v<T, std::int32_t>) {
    return "int";
  } else if constexpr (std::is_same_v<T, float>) {
    return "float";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "boolean";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "string";
  } else if constexpr (std::is_same_v<T, platform::DateTime>) {
    return "dateTime";
  } else if constexpr (EmptyElementValue<T>) {
    return std::string(EmptyElement<T>::kItemName);
  } else if constexpr (IsOptional<T>::value) {
    return ItemName<typename T::value_type>();
  } else if constexpr (IsVector<T>::value) {
    std::string inner = ItemName<typename T::value_type>();
    if (inner[0] >= 'a' && inner[0] <= 'z') inner[0] = static_cast<char>(inner[0] - 'a' + 'A');
    return "ArrayOf" + inner;
  } else if constexpr (Record<T>) {
    return std::string(T::kXmlName);
  } else {
    static_assert(kUnsupported<T>, "no XML form for this field type");
  }
}

// A record's root carries the record's name; a list's root is "ArrayOf" + the item name.
template <class T>
std::string RootName() {
  if constexpr (Record<T>) {
    return std::string(T::kXmlName);
  } else {
    static_assert(IsVector<T>::value, "the root of a record text is a record or a list");
    return ItemName<T>();
  }
}

template <class V>
void WriteElement(pugi::xml_node parent, std::string_view name, const V& value);

class FieldWriter {
 public:
  explicit FieldWriter(pugi::xml_node node) : m_node(node) {}
  template <class V>
  void operator()(std::string_view name, const V& value) {
    if constexpr (IsOptional<V>::value) {
      if (value) WriteElement(m_node, name, *value);
    } else {
      WriteElement(m_node, name, value);
    }
  }

 private:
  pugi::xml_node m_node;
};

template <class V>
void WriteContent(pugi::xml_node node, const V& value) {
  if constexpr (std::is_same_v<V, std::int32_t>) {
    SetText(node, FormatInt(value));
  } else if constexpr (std::is_same_v<V, float>) {
    SetText(node, FormatFloat(value));
  } else if constexpr (std::is_same_v<V, bool>) {
    SetText(node, value ? "true" : "false");
  } else if constexpr (std::is_same_v<V, std::string>) {
    SetText(node, value);
  } else if constexpr (std::is_same_v<V, platform::DateTime>) {
    SetText(node, FormatDate(value));
  } else if constexpr (EmptyElementValue<V>) {
    // No serialized members: the element stays empty.
  } else if constexpr (IsVector<V>::value) {
    using Item = typename V::value_type;
    const std::string itemName = ItemName<Item>();
    for (const auto& item : value) {
      if constexpr (IsOptional<Item>::value) {
        if (!item) {
          SetNil(AppendElement(node, itemName));
        } else {
          WriteElement(node, itemName, *item);
        }
      } else {
        WriteElement(node, itemName, static_cast<const Item&>(item));
      }
    }
  } else if constexpr (Record<V>) {
    FieldWriter writer(node);
    // Fields takes the record by non-const reference so that one list serves the reader too;
    // the writer only reads through it.
    V::Fields(writer, const_cast<V&>(value));
  } else {
    static_assert(kUnsupported<V>, "no XML form for this field type");
  }
}

template <class V>
void WriteElement(pugi::xml_node parent, std::string_view name, const V& value) {
  WriteContent(AppendElement(parent, name), value);
}

template <class V>
struct IsVectorOfEmpty : std::false_type {};
template <class T, class A>
struct IsVectorOfEmpty<std::vector<T, A>> : std::bool_constant<EmptyElementValue<T>> {};

// Fields whose elements hold nothing: their absence loses nothing.
template <class V>
inline constexpr bool kCarriesNothing = EmptyElementValue<V> || IsVectorOfEmpty<V>::value;

// The item an unreadable array item is read as.
template <class Item>
Item UnreadableItem() {
  if constexpr (std::is_same_v<Item, float>) {
    return std::numeric_limits<float>::quiet_NaN();
  } else {
    return Item{};
  }
}

// Reads `node` into `value`. Without a report every fault throws XmlRecordError; with one (the
// root of a salvage), a field that cannot be read is reported under its name and skipped, and so
// is an array item.
template <class V>
void ReadElement(pugi::xml_node node, V& value, ReadReport* report = nullptr, std::string_view field = {});

class FieldReader {
 public:
  FieldReader(pugi::xml_node node, ReadReport* report) : m_node(node), m_report(report) {}
  template <class V>
  void operator()(std::string_view name, V& value) {
    const pugi::xml_node child = FindChild(m_node, name);
    if (m_report == nullptr) {
      if (child) ReadElement(child, value);
      return;
    }
    if (!child) {
      if constexpr (!kCarriesNothing<V>) m_report->missing.emplace_back(name);
      return;
    }
    if constexpr (IsVector<V>::value) {
      ReadElement(child, value, m_report, name);
    } else {
      try {
        ReadElement(child, value);
      } catch (const XmlRecordError& e) {
        m_report->faults.emplace_back(std::string(name), e.what());
      }
    }
  }

 private:
  pugi::xml_node m_node;
  ReadReport* m_report;
};

template <class V>
void ReadElement(pugi::xml_node node, V& value, ReadReport* report, std::string_view field) {
  if constexpr (IsOptional<V>::value) {
    if (IsNil(node)) {
      value.reset();
    } else {
      typename V::value_type inner{};
      ReadElement(node, inner);
      value = std::move(inner);
    }
  } else if constexpr (std::is_same_v<V, std::int32_t>) {
    value = ReadInt(node);
  } else if constexpr (std::is_same_v<V, float>) {
    value = ReadFloat(node);
  } else if constexpr (std::is_same_v<V, bool>) {
    value = ReadBool(node);
  } else if constexpr (std::is_same_v<V, std::string>) {
    value = IsNil(node) ? std::string() : std::string(TextOf(node));
  } else if constexpr (std::is_same_v<V, platform::DateTime>) {
    value = ReadDate(node);
  } else if constexpr (EmptyElementValue<V>) {
    value = V();
  } else if constexpr (IsVector<V>::value) {
    using Item = typename V::value_type;
    const std::string itemName = ItemName<Item>();
    V items;
    std::size_t index = 0;  // of the item in the text, for the report
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element || itemName != child.name()) continue;
      Item item{};
      if (report == nullptr) {
        ReadElement(child, item);
      } else {
        try {
          ReadElement(child, item);
        } catch (const XmlRecordError& e) {
          report->faults.emplace_back(std::string(field) + "[" + std::to_string(index++) + "]", e.what());
          // A record item is dropped: a blank one would only stand for something never stored.
          if constexpr (Record<Item>) continue;
          items.push_back(UnreadableItem<Item>());
          continue;
        }
      }
      ++index;
      items.push_back(std::move(item));
    }
    value = std::move(items);
  } else if constexpr (Record<V>) {
    V fresh{};
    FieldReader reader(node, report);
    V::Fields(reader, fresh);
    value = std::move(fresh);
  } else {
    static_assert(kUnsupported<V>, "no XML form for this field type");
  }
}

template <class T>
std::string Serialize(const T& value) {
  pugi::xml_document doc;
  WriteContent(StartDocument(doc, RootName<T>()), value);
  return SaveDocument(doc);
}

template <class T>
T Deserialize(std::string_view text) {
  const std::string rootName = RootName<T>();
  pugi::xml_document doc;
  const pugi::xml_node root = ParseDocument(doc, text, rootName);
  T value{};
  try {
    ReadElement(root, value);
  } catch (const XmlRecordError& e) {
    throw XmlRecordError(rootName + ": " + e.what());
  }
  return value;
}

// Reads as much of `text` as can be read as a T (see ReadReport for what is skipped). Throws
// XmlRecordError only when the text does not start a T at all: no XML, or another root.
template <class T>
T Salvage(std::string_view text, ReadReport& report) {
  const std::string rootName = RootName<T>();
  pugi::xml_document doc;
  const pugi::xml_node root = ParseDocumentLenient(doc, text, rootName, report.brokenText);
  T value{};
  ReadElement(root, value, &report);
  return value;
}

}  // namespace xml
}  // namespace brikora
