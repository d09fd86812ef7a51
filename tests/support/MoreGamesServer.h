#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "support/ImageBytes.h"
#include "support/LocalHttpServer.h"

namespace testing_support {

// The games server's answer with `count` games "Game 0" ... whose icons are served under
// /icons/N.png; with `withSelf`, game 2 is this game itself.
inline std::string GamesAnswer(const LocalHttpServer& server, int count, bool withSelf = false) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    list.push_back({{"ID", withSelf && i == 2 ? "com.vortany.brikora" : "com.vortany.game" + n},
                    {"Name", "Game " + n},
                    {"Platform", "android"},
                    {"ImageUrl", server.Url("/icons/" + n + ".png")},
                    {"MarketUrl", "market://details?id=com.vortany.game" + n}});
  }
  return nlohmann::json{{"ID", "vortany"}, {"List", list}}.dump();
}

// Serves the list answer and an icon of its own colour for each of the first `count` games.
inline void ServeGames(LocalHttpServer& server, int count, bool withSelf = false) {
  server.Route(std::string(brikora::DataManager::kApiPath), {.body = GamesAnswer(server, count, withSelf)});
  for (int i = 0; i < count; ++i) {
    const auto colour = static_cast<std::uint32_t>(0x203040FFU + static_cast<std::uint32_t>(i) * 0x1F2B1100U);
    server.Route("/icons/" + std::to_string(i) + ".png",
                 {.body = SolidImageFile(64, 64, colour), .contentType = "image/png"});
  }
}

}  // namespace testing_support
