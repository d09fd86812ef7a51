#include "core/NetworkTime.h"

#include <fmt/format.h>

#include <condition_variable>
#include <mutex>
#include <utility>

#include "engine/log/Log.h"
#include "engine/net/UdpSocket.h"

namespace brikora {
namespace sntp {
namespace {

constexpr std::size_t kOriginateOffset = 24;
constexpr std::size_t kTransmitOffset = 40;
constexpr std::uint64_t kEraSeconds = std::uint64_t{1} << 32;
constexpr std::int64_t kTicksPerMillisecond = platform::DateTime::kTicksPerSecond / 1000;
constexpr int kModeServer = 4;
constexpr int kLeapAlarm = 3;

platform::DateTime NtpEpoch() {
  return *platform::DateTime::FromParts(1900, 1, 1, 0, 0, 0, 0, platform::DateTimeKind::Utc);
}

std::uint32_t ReadBigEndian32(std::span<const std::byte> data, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint32_t>(data[offset + i]);
  return value;
}

std::uint64_t ReadBigEndian64(std::span<const std::byte> data, std::size_t offset) {
  return (std::uint64_t{ReadBigEndian32(data, offset)} << 32) | ReadBigEndian32(data, offset + 4);
}

}  // namespace

std::uint64_t TimestampOf(const platform::DateTime& utc) {
  const std::int64_t ticks = utc.Ticks() - NtpEpoch().Ticks();
  // Floor division, so that an instant before 1900 still gets its place in era -1.
  std::int64_t seconds = ticks / platform::DateTime::kTicksPerSecond;
  std::int64_t rest = ticks % platform::DateTime::kTicksPerSecond;
  if (rest < 0) {
    rest += platform::DateTime::kTicksPerSecond;
    --seconds;
  }
  // rest is below 10^7, so the shifted value fits in 64 bits.
  const std::uint64_t fraction = (static_cast<std::uint64_t>(rest) << 32) /
                                 static_cast<std::uint64_t>(platform::DateTime::kTicksPerSecond);
  const std::uint64_t stamp = (static_cast<std::uint64_t>(seconds) << 32) | fraction;
  return stamp != 0 ? stamp : 1;
}

platform::DateTime TimeOf(std::uint32_t seconds, std::uint32_t fraction) {
  std::uint64_t wholeSeconds = seconds;
  if ((seconds & 0x80000000U) == 0) wholeSeconds += kEraSeconds;
  const std::uint64_t milliseconds = wholeSeconds * 1000 + ((std::uint64_t{fraction} * 1000) >> 32);
  return NtpEpoch().Add(platform::TimeSpan(static_cast<std::int64_t>(milliseconds) * kTicksPerMillisecond));
}

std::array<std::byte, kPacketSize> MakeRequest(std::uint64_t transmit) {
  std::array<std::byte, kPacketSize> request{};
  request[0] = std::byte{0x1B};  // leap indicator 0, version 3, mode 3 (client)
  for (std::size_t i = 0; i < 8; ++i) {
    request[kTransmitOffset + i] = static_cast<std::byte>(transmit >> (56 - 8 * i));
  }
  return request;
}

std::optional<platform::DateTime> ReadReply(std::span<const std::byte> reply, std::uint64_t sentTransmit,
                                            std::string& whyNot) {
  if (reply.size() < kPacketSize) {
    whyNot = fmt::format("a reply of {} bytes is too short", reply.size());
    return std::nullopt;
  }
  const auto first = static_cast<unsigned>(reply[0]);
  const unsigned leap = first >> 6;
  const unsigned mode = first & 7U;
  const auto stratum = static_cast<unsigned>(reply[1]);
  if (mode != kModeServer) {
    whyNot = fmt::format("a reply in mode {} is not from a server", mode);
    return std::nullopt;
  }
  if (stratum < 1 || stratum > 15) {
    whyNot = fmt::format("a reply of stratum {} carries no time", stratum);
    return std::nullopt;
  }
  if (leap == kLeapAlarm) {
    whyNot = "the server's clock is not synchronised";
    return std::nullopt;
  }
  if (ReadBigEndian64(reply, kOriginateOffset) != sentTransmit) {
    whyNot = "the reply does not answer our request";
    return std::nullopt;
  }
  if (ReadBigEndian64(reply, kTransmitOffset) == 0) {
    whyNot = "the reply has no transmit time";
    return std::nullopt;
  }
  return TimeOf(ReadBigEndian32(reply, kTransmitOffset), ReadBigEndian32(reply, kTransmitOffset + 4));
}

}  // namespace sntp

namespace {

// The worker may still be finishing when the budget runs out; this long it is waited for before
// the query is given up without it.
constexpr std::chrono::milliseconds kWorkerGrace{250};

}  // namespace

struct NetworkTimeQuery::Shared {
  std::mutex mutex;
  std::condition_variable finishedChanged;
  bool finished = false;
  std::optional<platform::DateTime> time;
  std::string failure;

  void Finish(std::optional<platform::DateTime> answer, std::string reason) {
    {
      const std::lock_guard lock(mutex);
      time = answer;
      failure = std::move(reason);
      finished = true;
    }
    finishedChanged.notify_all();
  }
};

namespace {

// Runs on the worker: lookup, request, replies until one is believable or the deadline passes.
void Exchange(const std::string& host, std::uint16_t port, std::uint64_t transmit,
              std::chrono::steady_clock::time_point deadline, std::optional<platform::DateTime>& time,
              std::string& failure) {
  std::string error;
  const auto server = engine::UdpSocket::Resolve(host, port, error);
  if (!server) {
    failure = error;
    return;
  }
  if (std::chrono::steady_clock::now() >= deadline) {
    failure = fmt::format("looking up {} took the whole time allowed", host);
    return;
  }
  engine::UdpSocket socket;
  const auto request = sntp::MakeRequest(transmit);
  if (!socket.Open() || !socket.Connect(*server) || !socket.Send(request)) {
    failure = socket.Error();
    return;
  }
  // Room for extension fields: a longer reply is still read whole.
  std::array<std::byte, 512> reply{};
  std::string rejected;
  for (;;) {
    const auto received = socket.ReceiveFrom(reply, deadline);
    if (!received) {
      failure = rejected.empty() ? fmt::format("{} from {}", socket.Error(), server->ToString())
                                 : fmt::format("no usable answer from {}: {}", server->ToString(), rejected);
      return;
    }
    // The socket is connected, so the system drops datagrams from anyone else; this is for
    // peace of mind.
    if (received->from != *server) continue;
    // A reply that fails the checks is dropped and the wait goes on: a stray or forged datagram
    // must not end the query before the real answer.
    time = sntp::ReadReply(std::span<const std::byte>(reply).first(received->size), transmit, rejected);
    if (time) return;
  }
}

}  // namespace

NetworkTimeQuery::NetworkTimeQuery(std::string host, std::uint16_t port, const platform::DateTime& deviceUtc,
                                   std::chrono::milliseconds budget)
    : m_shared(std::make_shared<Shared>()), m_host(std::move(host)) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  m_giveUpAt = deadline + kWorkerGrace;
  const std::uint64_t transmit = sntp::TimestampOf(deviceUtc.WithKind(platform::DateTimeKind::Utc));
  m_worker = std::thread([shared = m_shared, host = m_host, port, transmit, deadline] {
    std::optional<platform::DateTime> time;
    std::string failure;
    Exchange(host, port, transmit, deadline, time, failure);
    shared->Finish(time, std::move(failure));
  });
}

NetworkTimeQuery::~NetworkTimeQuery() {
  if (!m_worker.joinable()) return;
  bool finished = false;
  {
    const std::lock_guard lock(m_shared->mutex);
    finished = m_shared->finished;
  }
  // A worker still waiting holds its own share of the state and ends on its own.
  if (finished) {
    m_worker.join();
  } else {
    m_worker.detach();
  }
}

bool NetworkTimeQuery::Poll(engine::Log& log) {
  if (m_ended) return true;
  std::optional<platform::DateTime> time;
  std::string failure;
  {
    const std::lock_guard lock(m_shared->mutex);
    if (m_shared->finished) {
      time = m_shared->time;
      failure = m_shared->failure;
    } else if (std::chrono::steady_clock::now() < m_giveUpAt) {
      return false;
    } else {
      failure = fmt::format("looking up {} did not end in the time allowed", m_host);
    }
  }
  m_ended = true;
  if (time) {
    m_result = *time;
  } else {
    m_result = platform::DateTime::MinValue();
    log.Warnf("Network time failed: {}", failure);
  }
  return true;
}

void NetworkTimeQuery::WaitForWorker() const {
  std::unique_lock lock(m_shared->mutex);
  m_shared->finishedChanged.wait_until(lock, m_giveUpAt, [this] { return m_shared->finished; });
}

}  // namespace brikora
