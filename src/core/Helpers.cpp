/*
 * Small stateless conversions, plus a factory that hands the caller a running time query built
 * from the settings' host and port.
 */
#include "core/Helpers.h"

namespace brikora {

std::unique_ptr<NetworkTimeQuery> Helpers::GetNetworkTime(const Settings& settings,
                                                          const platform::DateTime& deviceUtc,
                                                          std::chrono::milliseconds budget) {
  return std::make_unique<NetworkTimeQuery>(settings.timeServerHost, settings.timeServerPort, deviceUtc,
                                            budget);
}

// The masks drop the upper 32 bits of x; 0x11223344 becomes 0x44332211.
std::uint32_t Helpers::SwapEndianness(std::uint64_t x) {
  return static_cast<std::uint32_t>(((x & 0x000000ff) << 24) | ((x & 0x0000ff00) << 8) |
                                    ((x & 0x00ff0000) >> 8) | ((x & 0xff000000) >> 24));
}

// Nothing is clamped: 255 gives 1.0, and 510 would give 2.0.
glm::vec4 Helpers::rgbColor(float r, float g, float b, float a) {
  return glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

}  // namespace brikora
