#pragma once

#include <chrono>
#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "core/NetworkTime.h"
#include "core/Settings.h"
#include "core/XmlRecord.h"
#include "platform/DateTime.h"

namespace brikora {

// Static helpers shared by the game's parts.
class Helpers {
 public:
  Helpers() = delete;

  static constexpr std::chrono::milliseconds kNetworkTimeTimeout{3000};

  // The record text of `toSerialize` (a record class or a std::vector of one), in the form
  // described in core/XmlRecord.h.
  template <class T>
  static std::string XmlSerializeObject(const T& toSerialize) {
    return xml::Serialize(toSerialize);
  }
  // Reads a record text back; throws XmlRecordError for anything that is not a valid record of
  // class T (bad XML, another root, a value that does not parse).
  template <class T>
  static T XmlDeSerializeObject(std::string_view serializedString) {
    return xml::Deserialize<T>(serializedString);
  }

  // Starts one network-time query to the settings' time server (see NetworkTimeQuery): the
  // name lookup and the exchange share `budget`. Returns at once; poll the query every frame.
  static std::unique_ptr<NetworkTimeQuery> GetNetworkTime(
      const Settings& settings, const platform::DateTime& deviceUtc,
      std::chrono::milliseconds budget = kNetworkTimeTimeout);
  // The four low bytes of x in reverse order.
  static std::uint32_t SwapEndianness(std::uint64_t x);
  // Channels on a 0..255 scale, each divided by 255.
  static glm::vec4 rgbColor(float r, float g, float b, float a = 255.0f);
};

}  // namespace brikora
