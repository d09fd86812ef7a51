#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "core/Settings.h"
#include "engine/net/UdpSocket.h"
#include "platform/DateTime.h"

namespace testing_support {

// A time server on 127.0.0.1 (a free port) that answers every request the way the test says,
// with the time the test sets. It serves until it is destroyed.
class FakeTimeServer {
 public:
  enum class Answer {
    Good,            // a proper server reply
    Late,            // a proper reply, sent after LateBy()
    Short,           // the first 40 bytes of a proper reply
    Garbage,         // 48 random bytes
    WrongOriginate,  // a proper reply that echoes another transmit time
    Silent,          // nothing
    Held,            // a proper reply, sent only once Release() is called
  };

  explicit FakeTimeServer(platform::DateTime utc = Utc(2026, 5, 4, 7, 0, 0, 0)) : m_time(utc) {
    m_socket.Open();
    m_socket.Bind(engine::UdpEndpoint{{127, 0, 0, 1}, 0});
    m_endpoint = m_socket.LocalEndpoint().value_or(engine::UdpEndpoint{});
    m_thread = std::thread([this] { Serve(); });
  }
  ~FakeTimeServer() {
    m_stop = true;
    Release();
    m_thread.join();
  }
  FakeTimeServer(const FakeTimeServer&) = delete;
  FakeTimeServer& operator=(const FakeTimeServer&) = delete;

  static platform::DateTime Utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return *platform::DateTime::FromParts(y, mo, d, h, mi, s, ms * 10'000LL, platform::DateTimeKind::Utc);
  }

  void SetAnswer(Answer answer) {
    const std::lock_guard lock(m_mutex);
    m_answer = answer;
  }
  void SetTime(platform::DateTime utc) {
    const std::lock_guard lock(m_mutex);
    m_time = utc;
  }
  void SetLateBy(std::chrono::milliseconds delay) {
    const std::lock_guard lock(m_mutex);
    m_lateBy = delay;
  }
  // Lets the held replies go.
  void Release() {
    {
      const std::lock_guard lock(m_mutex);
      m_released = true;
    }
    m_releasedChanged.notify_all();
  }

  std::uint16_t Port() const { return m_endpoint.port; }
  // Settings pointing the game at this server.
  brikora::Settings SettingsForIt() const {
    brikora::Settings settings;
    settings.timeServerHost = "127.0.0.1";
    settings.timeServerPort = m_endpoint.port;
    return settings;
  }
  std::size_t Requests() const {
    const std::lock_guard lock(m_mutex);
    return m_requests.size();
  }
  // A copy of the n-th request received, as it came.
  std::vector<std::byte> Request(std::size_t n) const {
    const std::lock_guard lock(m_mutex);
    return n < m_requests.size() ? m_requests[n] : std::vector<std::byte>{};
  }

  // The NTP timestamp of a UTC instant, written independently of the game's code: seconds since
  // 1900 modulo 2^32 and the fraction of a second.
  static std::uint64_t NtpOf(const platform::DateTime& utc) {
    const auto epoch = *platform::DateTime::FromParts(1900, 1, 1, 0, 0, 0, 0, platform::DateTimeKind::Utc);
    const std::int64_t ticks = utc.Ticks() - epoch.Ticks();
    const auto seconds = static_cast<std::uint64_t>(ticks / platform::DateTime::kTicksPerSecond);
    const auto rest = static_cast<std::uint64_t>(ticks % platform::DateTime::kTicksPerSecond);
    return (seconds << 32) | ((rest << 32) / platform::DateTime::kTicksPerSecond);
  }

 private:
  static void Put64(std::array<std::byte, 48>& packet, std::size_t offset, std::uint64_t value) {
    for (std::size_t i = 0; i < 8; ++i) packet[offset + i] = static_cast<std::byte>(value >> (56 - 8 * i));
  }

  void Serve() {
    std::mt19937 random(1234);
    while (!m_stop) {
      std::array<std::byte, 512> request{};
      const auto got =
          m_socket.ReceiveFrom(request, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
      if (!got) continue;
      Answer answer{};
      platform::DateTime time;
      std::chrono::milliseconds lateBy{};
      {
        const std::lock_guard lock(m_mutex);
        m_requests.emplace_back(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(got->size));
        answer = m_answer;
        time = m_time;
        lateBy = m_lateBy;
      }
      std::array<std::byte, 48> reply{};
      reply[0] = std::byte{0x24};  // leap 0, version 4, mode 4 (server)
      reply[1] = std::byte{2};     // stratum
      const std::uint64_t stamp = NtpOf(time);
      Put64(reply, 16, stamp);  // reference
      std::uint64_t originate = 0;
      for (std::size_t i = 0; i < 8 && 40 + i < got->size; ++i) {
        originate = (originate << 8) | static_cast<std::uint64_t>(request[40 + i]);
      }
      Put64(reply, 24, answer == Answer::WrongOriginate ? originate + 1 : originate);
      Put64(reply, 32, stamp);  // receive
      Put64(reply, 40, stamp);  // transmit
      std::size_t size = reply.size();
      switch (answer) {
        case Answer::Silent:
          continue;
        case Answer::Short:
          size = 40;
          break;
        case Answer::Garbage:
          for (auto& b : reply) b = static_cast<std::byte>(random());
          break;
        case Answer::Late:
          std::this_thread::sleep_for(lateBy);
          break;
        case Answer::Held: {
          std::unique_lock lock(m_mutex);
          m_releasedChanged.wait(lock, [this] { return m_released; });
          break;
        }
        case Answer::Good:
        case Answer::WrongOriginate:
          break;
      }
      if (m_stop) return;
      m_socket.SendTo(std::span<const std::byte>(reply).first(size), got->from);
    }
  }

  engine::UdpSocket m_socket;
  engine::UdpEndpoint m_endpoint;
  mutable std::mutex m_mutex;
  std::condition_variable m_releasedChanged;
  Answer m_answer = Answer::Good;
  platform::DateTime m_time;
  std::chrono::milliseconds m_lateBy{500};
  bool m_released = false;
  std::vector<std::vector<std::byte>> m_requests;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace testing_support
