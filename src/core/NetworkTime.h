#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "platform/DateTime.h"

namespace engine {
class Log;
}

namespace brikora {

// SNTP over UDP: the request, the checks on a reply and a query that never holds up a frame.
namespace sntp {

inline constexpr std::size_t kPacketSize = 48;

// A 64-bit NTP timestamp (seconds since 1900-01-01 UTC in the high half, the fraction of a
// second in the low half) for a UTC instant, in the era that holds it. Never 0: a zero
// transmit time would let a reply with a zero originate time pass for ours.
std::uint64_t TimestampOf(const platform::DateTime& utc);

// The UTC time of a timestamp, to whole milliseconds (truncated). Seconds with the top bit
// clear (before 1968-01-20) are read in the era after 2036-02-07 06:28:16.
platform::DateTime TimeOf(std::uint32_t seconds, std::uint32_t fraction);

// A client request (leap 0, version 3, mode client) carrying `transmit` in its transmit field.
std::array<std::byte, kPacketSize> MakeRequest(std::uint64_t transmit);

// The reply's transmit time when it is believable as the answer to a request that carried
// `sentTransmit`: 48 bytes or more, mode server, stratum 1 to 15, leap indicator not alarm,
// originate time equal to `sentTransmit`, transmit time not zero. Otherwise nothing, with the
// reason in `whyNot`.
std::optional<platform::DateTime> ReadReply(std::span<const std::byte> reply, std::uint64_t sentTransmit,
                                            std::string& whyNot);

}  // namespace sntp

// One network-time query to a time server, run on a worker thread so that no frame waits on
// it. The name lookup and the exchange share one budget; when it runs out the query has failed.
// Poll it once a frame until it has ended.
//
// The worker touches nothing but its own state: destroying a query that is still running never
// blocks, the worker ends by itself within the budget (a stuck name lookup may keep it longer)
// and its answer is dropped.
class NetworkTimeQuery {
 public:
  static constexpr std::chrono::milliseconds kDefaultBudget{3000};

  // Starts at once. `deviceUtc` is sent as the request's transmit time (what this device
  // believes the time is); the reply must echo it.
  NetworkTimeQuery(std::string host, std::uint16_t port, const platform::DateTime& deviceUtc,
                   std::chrono::milliseconds budget = kDefaultBudget);
  ~NetworkTimeQuery();
  NetworkTimeQuery(const NetworkTimeQuery&) = delete;
  NetworkTimeQuery& operator=(const NetworkTimeQuery&) = delete;

  // Never blocks. True once the query has ended; on the call that sees it fail, one line with
  // the reason goes to `log`.
  bool Poll(engine::Log& log);
  // Ended (answered, or failed), as of the last Poll.
  bool Ended() const { return m_ended; }
  // Once ended: the server's UTC time, or the minimum date when the query failed.
  platform::DateTime Result() const { return m_result; }

  // Blocks until the worker has finished or the budget (and a moment's grace) has run out.
  // For tools and tests that must see the outcome; never called from a frame.
  void WaitForWorker() const;

 private:
  struct Shared;

  std::shared_ptr<Shared> m_shared;
  std::thread m_worker;
  std::string m_host;
  std::chrono::steady_clock::time_point m_giveUpAt;
  bool m_ended = false;
  platform::DateTime m_result;
};

}  // namespace brikora
