/*
 * Checks the network time query from both ends: the timestamp and reply functions in brikora::sntp
 * are called directly, and whole queries run against a FakeTimeServer. Such a query starts in
 * Helpers::GetNetworkTime, which takes the settings, the device time and a time budget; a worker
 * then does the exchange while the caller polls. Except for the dropped query, those tests end in
 * Finish, which hands back the result. Failure shows as DateTime::MinValue() together with one log
 * line, so the failure tests look at both.
 */
#include "core/NetworkTime.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Helpers.h"
#include "engine/log/Log.h"
#include "engine/net/UdpSocket.h"
#include "support/FakeTimeServer.h"

namespace {

using brikora::Helpers;
using brikora::NetworkTimeQuery;
using platform::DateTime;
using platform::DateTimeKind;
using testing_support::FakeTimeServer;
using Answer = FakeTimeServer::Answer;

// Passed as the time a query may take. A test whose server stays silent runs for about this long,
// so raising it slows the suite, while lowering it leaves less room for a real answer to arrive.
constexpr std::chrono::milliseconds kShortBudget{300};

DateTime Utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  return FakeTimeServer::Utc(y, mo, d, h, mi, s, ms);
}

engine::Log::Options Captured() { return {.toStderr = false, .filePath = {}, .capture = true}; }

// Polls as a frame loop would until the query ends; the worker's own deadline bounds the wait.
DateTime Finish(NetworkTimeQuery& query, engine::Log& log) {
  // Waiting first means a single Poll must report the end. The log is handed over in Poll and not
  // when the query starts, so a failure line cannot appear before this call.
  query.WaitForWorker();
  EXPECT_TRUE(query.Poll(log));
  return query.Result();
}

TEST(NetworkTimeTest, TimestampsReadInTheirEra) {
  // Seconds count from 1900 in 32 bits, so the count wraps in 2036 and the top bit picks the era.
  // From 0x80000000 up the value is taken as it stands; below that, 2^32 seconds are added, which
  // puts 0 one second after 0xFFFFFFFF. The fraction is in units of 1/2^32 second: 0x80000000 is
  // 500 ms, and 0xFFFFFFFF must give 999 ms rather than round up into the next second.
  const struct {
    std::uint32_t seconds;
    std::uint32_t fraction;
    DateTime expected;
  } cases[] = {
      {3'913'056'000U, 0, Utc(2024, 1, 1, 0, 0, 0)},
      {3'913'056'001U, 0x80000000U, Utc(2024, 1, 1, 0, 0, 1, 500)},
      {3'913'056'000U, 0xFFFFFFFFU, Utc(2024, 1, 1, 0, 0, 0, 999)},
      {0x80000000U, 0, Utc(1968, 1, 20, 3, 14, 8)},
      {0xFFFFFFFFU, 0, Utc(2036, 2, 7, 6, 28, 15)},
      // Before 1968 means after 2036.
      {0, 0, Utc(2036, 2, 7, 6, 28, 16)},
      {1, 0, Utc(2036, 2, 7, 6, 28, 17)},
      {136'186'304U, 0, Utc(2040, 6, 1, 12, 0, 0)},
      {0x7FFFFFFFU, 0, Utc(2104, 2, 26, 9, 42, 23)},
  };
  for (const auto& c : cases) {
    const DateTime got = brikora::sntp::TimeOf(c.seconds, c.fraction);
    EXPECT_EQ(got, c.expected) << c.seconds << " -> " << got.ToDebugString();
    EXPECT_EQ(got.Kind(), DateTimeKind::Utc);
  }
}

TEST(NetworkTimeTest, OurTransmitTimeIsTheDeviceTimeInNtpForm) {
  // A quarter of a second is an exact binary fraction, while 999 ms is not and may come back as
  // 998. The 2040 date also takes the conversion through the second era.
  for (const DateTime t : {Utc(2024, 1, 1, 0, 0, 0, 250), Utc(2040, 6, 1, 12, 0, 0, 999)}) {
    const std::uint64_t stamp = brikora::sntp::TimestampOf(t);
    EXPECT_EQ(stamp, FakeTimeServer::NtpOf(t));
    // Read back to whole milliseconds, truncated: at most one below.
    const DateTime back =
        brikora::sntp::TimeOf(static_cast<std::uint32_t>(stamp >> 32), static_cast<std::uint32_t>(stamp));
    EXPECT_LE(back, t);
    EXPECT_LE((t - back).TotalSeconds(), 0.001) << back.ToDebugString();
  }
  // The start of 1900 is second 0 of the count, so plain conversion would give an all-zero stamp,
  // which in NTP means that no time is set.
  EXPECT_NE(brikora::sntp::TimestampOf(Utc(1900, 1, 1, 0, 0, 0)), 0U) << "a zero transmit time is never sent";
}

// A server reply as the checks expect it: mode 4, stratum 2, our originate, a 2024 time.
std::vector<std::byte> GoodReply(std::uint64_t originate) {
  std::vector<std::byte> reply(48);
  // 0x24 is 00 100 100 in bits: no leap warning, version 4, mode 4 (server).
  reply[0] = std::byte{0x24};
  reply[1] = std::byte{2};
  const std::uint64_t transmit = std::uint64_t{3'913'056'000U} << 32;
  // Both stamps go out in network order, highest byte first: i = 0 shifts by 56 and i = 7 by 0.
  // The originate stamp fills bytes 24 to 31 and the transmit stamp bytes 40 to 47.
  for (std::size_t i = 0; i < 8; ++i) {
    reply[24 + i] = static_cast<std::byte>(originate >> (56 - 8 * i));
    reply[40 + i] = static_cast<std::byte>(transmit >> (56 - 8 * i));
  }
  return reply;
}

TEST(NetworkTimeTest, AReplyIsBelievedOnlyWhenEveryCheckPasses) {
  constexpr std::uint64_t kOurs = 0xE95F'1234'ABCD'0001ULL;
  struct Case {
    const char* what;
    void (*spoil)(std::vector<std::byte>&);
    const char* reason;  // empty: believed
  };
  // Each case spoils one thing in a good reply, so a refusal can be laid to that change alone. The
  // top two bits of byte 0 are the leap field and the low three the mode: 0x64 has leap 1 and is
  // still believed, 0xE4 has leap 3 and is refused. The foreign originate differs from kOurs in
  // its last byte only, 02 for 01, so all eight bytes have to be compared.
  const Case cases[] = {
      {"good", [](std::vector<std::byte>&) {}, ""},
      {"with an extension field", [](std::vector<std::byte>& r) { r.resize(68); }, ""},
      {"leap second announced", [](std::vector<std::byte>& r) { r[0] = std::byte{0x64}; }, ""},
      {"47 bytes", [](std::vector<std::byte>& r) { r.resize(47); }, "too short"},
      {"empty", [](std::vector<std::byte>& r) { r.clear(); }, "too short"},
      {"client mode", [](std::vector<std::byte>& r) { r[0] = std::byte{0x23}; }, "mode 3"},
      {"broadcast mode", [](std::vector<std::byte>& r) { r[0] = std::byte{0x25}; }, "mode 5"},
      {"stratum 0 (kiss of death)", [](std::vector<std::byte>& r) { r[1] = std::byte{0}; }, "stratum 0"},
      {"stratum 16", [](std::vector<std::byte>& r) { r[1] = std::byte{16}; }, "stratum 16"},
      {"alarm", [](std::vector<std::byte>& r) { r[0] = std::byte{0xE4}; }, "not synchronised"},
      {"another originate", [](std::vector<std::byte>& r) { r[31] = std::byte{0x02}; }, "does not answer"},
      {"no transmit time",
       [](std::vector<std::byte>& r) { std::fill(r.begin() + 40, r.begin() + 48, std::byte{0}); },
       "no transmit time"},
  };
  for (const Case& c : cases) {
    std::vector<std::byte> reply = GoodReply(kOurs);
    c.spoil(reply);
    std::string whyNot;
    const auto time = brikora::sntp::ReadReply(reply, kOurs, whyNot);
    if (std::string(c.reason).empty()) {
      ASSERT_TRUE(time.has_value()) << c.what << ": " << whyNot;
      EXPECT_EQ(*time, Utc(2024, 1, 1, 0, 0, 0)) << c.what;
    } else {
      EXPECT_FALSE(time.has_value()) << c.what;
      EXPECT_NE(whyNot.find(c.reason), std::string::npos) << c.what << ": " << whyNot;
    }
  }
}

TEST(NetworkTimeTest, TheRequestCarriesOurTransmitTime) {
  FakeTimeServer server;
  engine::Log log(Captured());
  const DateTime device = Utc(2026, 5, 4, 6, 59, 58, 125);
  auto query = Helpers::GetNetworkTime(server.SettingsForIt(), device, kShortBudget);
  // The device clock is two seconds behind, so this result can only have come from the server.
  EXPECT_EQ(Finish(*query, log), Utc(2026, 5, 4, 7, 0, 0));
  ASSERT_EQ(server.Requests(), 1U);
  const std::vector<std::byte> request = server.Request(0);
  ASSERT_EQ(request.size(), 48U);
  // 0x1B is 00 011 011 in bits: version 3, mode 3 (client).
  EXPECT_EQ(request[0], std::byte{0x1B});
  std::uint64_t transmit = 0;
  for (std::size_t i = 40; i < 48; ++i) transmit = (transmit << 8) | static_cast<std::uint64_t>(request[i]);
  EXPECT_EQ(transmit, FakeTimeServer::NtpOf(device));
  EXPECT_TRUE(log.Captured().empty());
}

TEST(NetworkTimeTest, EachFaultOfTheServerMeansNoTimeAndOneLine) {
  const struct {
    Answer answer;
    const char* logged;
  } cases[] = {
      {Answer::Late, "no answer in time"},   {Answer::Short, "too short"},
      {Answer::Garbage, "no usable answer"}, {Answer::WrongOriginate, "does not answer our request"},
      {Answer::Silent, "no answer in time"},
  };
  for (const auto& c : cases) {
    FakeTimeServer server;
    server.SetAnswer(c.answer);
    // With the 300 ms budget the late answer leaves after 500 ms, when the query has already given
    // up.
    server.SetLateBy(kShortBudget + std::chrono::milliseconds(200));
    engine::Log log(Captured());
    auto query = Helpers::GetNetworkTime(server.SettingsForIt(), Utc(2026, 5, 4, 7, 0, 0), kShortBudget);
    EXPECT_EQ(Finish(*query, log), DateTime::MinValue()) << static_cast<int>(c.answer);
    ASSERT_EQ(log.Captured().size(), 1U) << static_cast<int>(c.answer);
    EXPECT_NE(log.Captured()[0].find(c.logged), std::string::npos) << log.Captured()[0];
    // A finished query may be polled again: it still reports its end but must not write the
    // failure a second time.
    EXPECT_TRUE(query->Poll(log));
    EXPECT_EQ(log.Captured().size(), 1U) << "the failure is told once";
  }
}

TEST(NetworkTimeTest, ATimeAfter2036IsReadInTheNextEra) {
  FakeTimeServer server(Utc(2040, 6, 1, 12, 0, 0, 500));
  engine::Log log(Captured());
  // The device time lies in the same era as the server's, half a second behind it.
  auto query = Helpers::GetNetworkTime(server.SettingsForIt(), Utc(2040, 6, 1, 12, 0, 0), kShortBudget);
  EXPECT_EQ(Finish(*query, log), Utc(2040, 6, 1, 12, 0, 0, 500));
}

TEST(NetworkTimeTest, PollingNeverWaitsForTheServer) {
  FakeTimeServer server;
  server.SetAnswer(Answer::Held);
  engine::Log log(Captured());
  // The budget is long so that the query is still running after the hundred polls; with the short
  // one it could end by timeout before the server is released.
  auto query = Helpers::GetNetworkTime(server.SettingsForIt(), Utc(2026, 5, 4, 7, 0, 0),
                                       std::chrono::milliseconds(5000));
  // A blocking query would only return here after the server answers, which it does not until
  // released below.
  for (int frame = 0; frame < 100; ++frame) ASSERT_FALSE(query->Poll(log));
  EXPECT_FALSE(query->Ended());
  server.Release();
  EXPECT_EQ(Finish(*query, log), Utc(2026, 5, 4, 7, 0, 0));
  EXPECT_TRUE(log.Captured().empty());
}

TEST(NetworkTimeTest, AQueryDroppedWhileRunningDoesNotWait) {
  FakeTimeServer server;
  // With no answer coming, the worker would run for its full budget. A destructor that joined it
  // would take about 300 ms and fail the check below.
  server.SetAnswer(Answer::Silent);
  auto query = Helpers::GetNetworkTime(server.SettingsForIt(), Utc(2026, 5, 4, 7, 0, 0), kShortBudget);
  const auto before = std::chrono::steady_clock::now();
  query.reset();
  // The worker goes on alone until its deadline; the destructor returned without it.
  EXPECT_LT(std::chrono::steady_clock::now() - before, kShortBudget);
}

TEST(NetworkTimeTest, ClosedPortOrUnknownHostMeansNoTimeAndOneLine) {
  engine::UdpSocket probe;
  ASSERT_TRUE(probe.Open());
  // Port 0 lets the system choose a free port. Its number has to be read before the socket is
  // closed; afterwards nothing is expected to listen there.
  ASSERT_TRUE(probe.Bind(engine::UdpEndpoint{{127, 0, 0, 1}, 0}));
  brikora::Settings closed;
  closed.timeServerHost = "127.0.0.1";
  closed.timeServerPort = probe.LocalEndpoint()->port;
  probe.Close();
  brikora::Settings unknown;
  // The .invalid domain is reserved and never resolves, so this query fails at the name lookup.
  unknown.timeServerHost = "no-such-time-server.invalid";

  for (const brikora::Settings& settings : {closed, unknown}) {
    engine::Log log(Captured());
    auto query = Helpers::GetNetworkTime(settings, Utc(2026, 5, 4, 7, 0, 0), kShortBudget);
    EXPECT_EQ(Finish(*query, log), DateTime::MinValue()) << settings.timeServerHost;
    EXPECT_EQ(log.Captured().size(), 1U) << settings.timeServerHost;
  }
}

}  // namespace
