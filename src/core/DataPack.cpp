/*
 * Turns the text of a games list into a DataPack, or into nothing plus a reason. FromJson parses
 * the text, checks its outer shape, then passes each list entry to ReadGame, which reads the keys
 * through ReadIndex and ReadString. In these helpers false means `error` has been written, and
 * true means the field was filled or left as it was. The first fault ends the reading, so a partly
 * filled pack is never returned.
 */
#include "core/DataPack.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace brikora {
namespace {

using Json = nlohmann::json;

// False, with the reason, when the key holds something other than a string or null.
bool ReadString(const Json& object, const char* key, std::optional<std::string>& field, std::string& error) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = fmt::format("\"{}\" is a {}, not a string", key, it->type_name());
    return false;
  }
  field = it->get<std::string>();
  return true;
}

bool ReadIndex(const Json& object, std::int32_t& field, std::string& error) {
  const auto it = object.find("Index");
  if (it == object.end() || it->is_null()) return true;
  // The parser stores a non-negative integer as unsigned and a negative one as signed, so each has
  // its own range test. 2147483647 passes here; 2147483648 ends at the error below, as does 3.0,
  // which is a float.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()) {
    field = static_cast<std::int32_t>(it->get<std::uint64_t>());
    return true;
  }
  // is_number_integer() is true for unsigned values too, so the second test keeps those already
  // refused above out of the signed read.
  if (it->is_number_integer() && !it->is_number_unsigned()) {
    const auto value = it->get<std::int64_t>();
    if (value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()) {
      field = static_cast<std::int32_t>(value);
      return true;
    }
  }
  error = fmt::format("\"Index\" is a {}, not a 32-bit integer", it->type_name());
  return false;
}

bool ReadGame(const Json& game, VortanyGameData& data, std::string& error) {
  if (!game.is_object()) {
    error = fmt::format("a game is a {}, not an object", game.type_name());
    return false;
  }
  return ReadIndex(game, data.Index, error) && ReadString(game, "ID", data.ID, error) &&
         ReadString(game, "Name", data.Name, error) && ReadString(game, "Platform", data.Platform, error) &&
         ReadString(game, "ImageUrl", data.ImageUrl, error) &&
         ReadString(game, "MarketUrl", data.MarketUrl, error);
}

}  // namespace

std::optional<DataPack> DataPack::FromJson(std::string_view text, std::string& error) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // e.what() quotes the text around the fault: only the position goes to the log.
    error = fmt::format("the answer is not JSON (fault at byte {})", e.byte);
    return std::nullopt;
  } catch (const Json::exception&) {
    // A number too large for any type (out_of_range 406) is refused by the parser too.
    error = "the answer holds a number out of range";
    return std::nullopt;
  }
  if (!root.is_object()) {
    error = fmt::format("the answer is a {}, not an object", root.type_name());
    return std::nullopt;
  }
  DataPack pack;
  if (!ReadString(root, "ID", pack.ID, error)) return std::nullopt;
  const auto list = root.find("List");
  // Unlike the other keys, "List" must be present: a null one is refused as not an array.
  if (list == root.end() || !list->is_array()) {
    error = list == root.end() ? "the answer has no \"List\""
                               : fmt::format("\"List\" is a {}, not an array", list->type_name());
    return std::nullopt;
  }
  pack.List.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    VortanyGameData data;
    if (!ReadGame((*list)[i], data, error)) {
      // The helper's reason gets the zero-based position in front: a numeric ID in the third game
      // gives `game 2: "ID" is a number, not a string`.
      error = fmt::format("game {}: {}", i, error);
      return std::nullopt;
    }
    pack.List.push_back(std::move(data));
  }
  return pack;
}

}  // namespace brikora
