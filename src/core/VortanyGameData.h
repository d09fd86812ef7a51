#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brikora {

// One of the maker's other games, as the games server lists it and the store caches it. A
// string the server left out (or sent as null) is null here and has no element in the cache.
struct VortanyGameData {
  static constexpr std::string_view kXmlName = "VortanyGameData";

  std::int32_t Index = 0;         // the entry's place on the more-games screen, set when it is laid out
  std::optional<std::string> ID;  // the game's application identifier
  std::optional<std::string> Name;
  std::optional<std::string> Platform;  // carried, not used
  std::optional<std::string> ImageUrl;
  std::optional<std::string> MarketUrl;  // the game's store page

  template <class V>
  static void Fields(V& v, VortanyGameData& r) {
    v("Index", r.Index);
    v("ID", r.ID);
    v("Name", r.Name);
    v("Platform", r.Platform);
    v("ImageUrl", r.ImageUrl);
    v("MarketUrl", r.MarketUrl);
  }
};

}  // namespace brikora
