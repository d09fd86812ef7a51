#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {

// What is wrong with a data file: the file, the field ("sounds.buy.notes[2].hz") and what.
struct DataError {
  std::string file;
  std::string field;
  std::string message;

  // "FILE: FIELD: message", or "FILE: message" for the file as a whole.
  std::string Text() const;
};

// Thrown by DataNode's readers; DataFile::Read catches it, so it never leaves a loader that goes
// through it.
struct DataFileError {
  DataError error;
};

// One value of a JSON data file with its place in the file, for readers that name the field
// they could not use. Every reader throws DataFileError on a missing or mistyped field.
class DataNode {
 public:
  DataNode(const nlohmann::json& value, std::string file, std::string field)
      : m_value(&value), m_file(std::move(file)), m_field(std::move(field)) {}

  const nlohmann::json& Json() const { return *m_value; }
  const std::string& Field() const { return m_field; }
  bool Has(std::string_view key) const;

  // Members and items; a missing member is an error.
  DataNode operator[](std::string_view key) const;
  DataNode operator[](std::size_t index) const;
  // Every member of an object, in the file's order, or every item of an array.
  std::vector<std::pair<std::string, DataNode>> Members() const;
  std::vector<DataNode> Items() const;
  std::size_t Size() const;

  [[noreturn]] void Fail(std::string_view message) const;

  std::string String() const;
  float Number() const;
  float Number(float min, float max) const;
  int Integer(int min, int max) const;
  bool Bool() const;
  // "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] on 0..1; alpha 1 when left out.
  glm::vec4 Colour() const;
  // One of `choices`, as its index.
  std::size_t Choice(const std::vector<std::string_view>& choices) const;

  // The member when present, else `fallback`.
  float NumberOr(std::string_view key, float fallback) const;

 private:
  const nlohmann::json* m_value;
  std::string m_file;
  std::string m_field;
};

// Reads a whole JSON data file and hands its root to `read`, which may throw DataFileError; a
// file that is missing, unreadable or not JSON is an error too, with the line where parsing
// stopped. `displayName` names the file in errors.
template <class F>
std::optional<DataError> ReadDataFile(const std::string& path, const std::string& displayName, F&& read);

// The parsed text of a data file, or the error that stopped it.
std::optional<DataError> ParseDataFile(const std::string& path, const std::string& displayName,
                                       nlohmann::json& out);

template <class F>
std::optional<DataError> ReadDataFile(const std::string& path, const std::string& displayName, F&& read) {
  nlohmann::json root;
  if (auto error = ParseDataFile(path, displayName, root)) return error;
  try {
    read(DataNode(root, displayName, {}));
  } catch (const DataFileError& failure) {
    return failure.error;
  }
  return std::nullopt;
}

}  // namespace engine
