#include "core/Helpers.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/net/UdpSocket.h"

namespace brikora {
namespace {

constexpr std::size_t kNtpPacketSize = 48;
constexpr std::size_t kTransmitSecondsOffset = 40;
constexpr std::size_t kTransmitFractionOffset = 44;

// The four bytes at `offset` as a little-endian value, which is how the original read them
// before swapping; composed by hand so the result is the same on any host.
std::uint64_t ReadStored(const std::array<std::byte, kNtpPacketSize>& data, std::size_t offset) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint64_t>(data[offset + i]) << (8 * i);
  }
  return value;
}

}  // namespace

platform::DateTime Helpers::GetNetworkTime(const Settings& settings, engine::Log& log,
                                           std::chrono::milliseconds timeout) {
  auto fail = [&log](std::string_view reason) {
    log.Warnf("Network time failed: {}", reason);
    return platform::DateTime::MinValue();
  };

  std::array<std::byte, kNtpPacketSize> ntpData{};
  ntpData[0] = std::byte{0x1B};  // leap indicator 0, version 3, mode 3 (client)

  std::string error;
  const auto server = engine::UdpSocket::Resolve(settings.timeServerHost, settings.timeServerPort, error);
  if (!server) return fail(error);

  engine::UdpSocket socket;
  if (!socket.Open() || !socket.Connect(*server) || !socket.Send(ntpData)) {
    return fail(socket.Error());
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // A datagram from another address must not touch the request buffer: a short answer from
    // the server leaves the rest of the request in place.
    std::array<std::byte, kNtpPacketSize> answer{};
    const auto received = socket.ReceiveFrom(answer, deadline);
    if (!received) return fail(fmt::format("{} from {}", socket.Error(), server->ToString()));
    if (received->from != *server) continue;
    std::memcpy(ntpData.data(), answer.data(), received->size);
    break;
  }

  const std::uint64_t intPart = SwapEndianness(ReadStored(ntpData, kTransmitSecondsOffset));
  const std::uint64_t fractPart = SwapEndianness(ReadStored(ntpData, kTransmitFractionOffset));
  const std::uint64_t milliseconds = intPart * 1000 + ((fractPart * 1000) >> 32);

  const auto ntpEpoch = platform::DateTime::FromParts(1900, 1, 1, 0, 0, 0, 0, platform::DateTimeKind::Utc);
  const auto ticks = static_cast<std::int64_t>(milliseconds) * (platform::DateTime::kTicksPerSecond / 1000);
  return ntpEpoch->Add(platform::TimeSpan(ticks));
}

std::uint32_t Helpers::SwapEndianness(std::uint64_t x) {
  return static_cast<std::uint32_t>(((x & 0x000000ff) << 24) | ((x & 0x0000ff00) << 8) |
                                    ((x & 0x00ff0000) >> 8) | ((x & 0xff000000) >> 24));
}

glm::vec4 Helpers::rgbColor(float r, float g, float b, float a) {
  return glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

}  // namespace brikora
