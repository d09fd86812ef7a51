#include "core/Helpers.h"

#include <array>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/net/UdpSocket.h"

namespace {

using brikora::Helpers;
using brikora::Settings;
using engine::UdpEndpoint;
using engine::UdpSocket;
using platform::DateTime;
using platform::DateTimeKind;

constexpr std::chrono::milliseconds kShortTimeout{300};

// A time server on 127.0.0.1 that takes one request and lets the test decide the answer.
class FakeTimeServer {
 public:
  using Answer = std::function<void(UdpSocket& server, const UdpEndpoint& client)>;

  explicit FakeTimeServer(Answer answer) {
    EXPECT_TRUE(m_socket.Open());
    EXPECT_TRUE(m_socket.Bind(UdpEndpoint{{127, 0, 0, 1}, 0}));
    m_endpoint = m_socket.LocalEndpoint().value_or(UdpEndpoint{});
    m_thread = std::thread([this, answer = std::move(answer)] {
      std::array<std::byte, 512> request{};
      const auto got =
          m_socket.ReceiveFrom(request, std::chrono::steady_clock::now() + std::chrono::seconds(5));
      if (!got) return;
      m_requestSize = got->size;
      m_firstByte = request[0];
      answer(m_socket, got->from);
    });
  }
  ~FakeTimeServer() { m_thread.join(); }

  Settings SettingsForIt() const {
    Settings settings;
    settings.timeServerHost = "127.0.0.1";
    settings.timeServerPort = m_endpoint.port;
    return settings;
  }
  // Valid once the query has returned.
  std::size_t RequestSize() const { return m_requestSize; }
  std::byte FirstByte() const { return m_firstByte; }

 private:
  UdpSocket m_socket;
  UdpEndpoint m_endpoint;
  std::thread m_thread;
  std::size_t m_requestSize = 0;
  std::byte m_firstByte{};
};

// A 48-byte answer whose transmit timestamp is `seconds` and `fraction`, big-endian.
std::array<std::byte, 48> AnswerWith(std::uint32_t seconds, std::uint32_t fraction) {
  std::array<std::byte, 48> packet{};
  packet[0] = std::byte{0x1C};
  for (int i = 0; i < 4; ++i) {
    packet[40 + i] = static_cast<std::byte>(seconds >> (24 - 8 * i));
    packet[44 + i] = static_cast<std::byte>(fraction >> (24 - 8 * i));
  }
  return packet;
}

DateTime Utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  return *DateTime::FromParts(y, mo, d, h, mi, s, ms * 10'000LL, DateTimeKind::Utc);
}

engine::Log::Options Captured() { return {.toStderr = false, .filePath = {}, .capture = true}; }

TEST(NetworkTimeTest, TransmitTimestampGivesTheTime) {
  const struct {
    std::uint32_t seconds;
    std::uint32_t fraction;
    DateTime expected;
  } cases[] = {
      {0, 0, Utc(1900, 1, 1, 0, 0, 0)},
      {1, 0, Utc(1900, 1, 1, 0, 0, 1)},
      {0, 0x80000000u, Utc(1900, 1, 1, 0, 0, 0, 500)},
      {0, 0xFFFFFFFFu, Utc(1900, 1, 1, 0, 0, 0, 999)},
      {3'913'056'000u, 0, Utc(2024, 1, 1, 0, 0, 0)},
      {0xFFFFFFFFu, 0xFFFFFFFFu, Utc(2036, 2, 7, 6, 28, 15, 999)},
  };
  for (const auto& c : cases) {
    engine::Log log(Captured());
    FakeTimeServer server([&](UdpSocket& socket, const UdpEndpoint& client) {
      socket.SendTo(AnswerWith(c.seconds, c.fraction), client);
    });
    const DateTime got = Helpers::GetNetworkTime(server.SettingsForIt(), log, kShortTimeout);
    EXPECT_EQ(got, c.expected) << got.ToDebugString();
    EXPECT_EQ(got.Kind(), DateTimeKind::Utc);
    EXPECT_TRUE(log.Captured().empty());
    EXPECT_EQ(server.RequestSize(), 48u);
    EXPECT_EQ(server.FirstByte(), std::byte{0x1B});
  }
}

TEST(NetworkTimeTest, ShortAnswerLeavesTheRequestBytes) {
  engine::Log log(Captured());
  FakeTimeServer server([](UdpSocket& socket, const UdpEndpoint& client) {
    std::array<std::byte, 10> shortAnswer;
    shortAnswer.fill(std::byte{0xEE});
    socket.SendTo(shortAnswer, client);
  });
  EXPECT_EQ(Helpers::GetNetworkTime(server.SettingsForIt(), log, kShortTimeout), Utc(1900, 1, 1, 0, 0, 0));
  EXPECT_TRUE(log.Captured().empty());
}

TEST(NetworkTimeTest, AnswerFromAnotherAddressIsIgnored) {
  engine::Log log(Captured());
  FakeTimeServer server([](UdpSocket& socket, const UdpEndpoint& client) {
    UdpSocket impostor;
    ASSERT_TRUE(impostor.Open());
    ASSERT_TRUE(impostor.Bind(UdpEndpoint{{127, 0, 0, 1}, 0}));
    impostor.SendTo(AnswerWith(12345, 0), client);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    socket.SendTo(AnswerWith(60, 0), client);
  });
  EXPECT_EQ(Helpers::GetNetworkTime(server.SettingsForIt(), log, std::chrono::seconds(2)),
            Utc(1900, 1, 1, 0, 1, 0));
}

TEST(NetworkTimeTest, OnlyAnImpostorAnswersMeansNoTime) {
  engine::Log log(Captured());
  FakeTimeServer server([](UdpSocket&, const UdpEndpoint& client) {
    UdpSocket impostor;
    ASSERT_TRUE(impostor.Open());
    impostor.SendTo(AnswerWith(12345, 0), client);
  });
  EXPECT_EQ(Helpers::GetNetworkTime(server.SettingsForIt(), log, kShortTimeout), DateTime::MinValue());
  EXPECT_EQ(log.Captured().size(), 1u);
}

TEST(NetworkTimeTest, NoAnswerGivesTheMinimumDateAndOneLine) {
  engine::Log log(Captured());
  FakeTimeServer server([](UdpSocket&, const UdpEndpoint&) {});
  EXPECT_EQ(Helpers::GetNetworkTime(server.SettingsForIt(), log, kShortTimeout), DateTime::MinValue());
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_NE(log.Captured()[0].find("no answer"), std::string::npos) << log.Captured()[0];
}

TEST(NetworkTimeTest, ClosedPortGivesTheMinimumDateAndOneLine) {
  UdpSocket probe;
  ASSERT_TRUE(probe.Open());
  ASSERT_TRUE(probe.Bind(UdpEndpoint{{127, 0, 0, 1}, 0}));
  Settings settings;
  settings.timeServerHost = "127.0.0.1";
  settings.timeServerPort = probe.LocalEndpoint()->port;
  probe.Close();

  engine::Log log(Captured());
  EXPECT_EQ(Helpers::GetNetworkTime(settings, log, kShortTimeout), DateTime::MinValue());
  EXPECT_EQ(log.Captured().size(), 1u);
}

TEST(NetworkTimeTest, UnknownHostGivesTheMinimumDateAndOneLine) {
  Settings settings;
  settings.timeServerHost = "no-such-time-server.invalid";
  engine::Log log(Captured());
  EXPECT_EQ(Helpers::GetNetworkTime(settings, log, kShortTimeout), DateTime::MinValue());
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_NE(log.Captured()[0].find("no-such-time-server.invalid"), std::string::npos);
}

TEST(HelpersTest, SwapEndiannessReversesTheFourLowBytes) {
  EXPECT_EQ(Helpers::SwapEndianness(0x12345678u), 0x78563412u);
  EXPECT_EQ(Helpers::SwapEndianness(0xAABBCCDD11223344ull), 0x44332211u);
  EXPECT_EQ(Helpers::SwapEndianness(0), 0u);
  EXPECT_EQ(Helpers::SwapEndianness(0xFFu), 0xFF000000u);
}

TEST(HelpersTest, RgbColorDividesBy255) {
  EXPECT_EQ(Helpers::rgbColor(0, 255, 0), glm::vec4(0, 1, 0, 1));
  const glm::vec4 faded = Helpers::rgbColor(0, 255, 0, 50);
  EXPECT_FLOAT_EQ(faded.w, 50.0f / 255.0f);
  EXPECT_FLOAT_EQ(Helpers::rgbColor(51, 102, 204).x, 0.2f);
}

}  // namespace
