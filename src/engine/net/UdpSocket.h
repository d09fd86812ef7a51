#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

// An IPv4 address and port.
struct UdpEndpoint {
  std::array<std::uint8_t, 4> address{};
  std::uint16_t port = 0;

  friend bool operator==(const UdpEndpoint&, const UdpEndpoint&) = default;
  // "a.b.c.d:port"
  std::string ToString() const;
};

// A blocking IPv4 UDP socket, closed when the object goes. Every operation that can fail returns
// false or nothing and leaves the reason in Error().
class UdpSocket {
 public:
  struct Received {
    std::size_t size = 0;
    UdpEndpoint from;
  };

  UdpSocket() = default;
  ~UdpSocket();
  UdpSocket(UdpSocket&& other) noexcept;
  UdpSocket& operator=(UdpSocket&& other) noexcept;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // The first IPv4 address the name resolves to (a dotted address resolves to itself).
  static std::optional<UdpEndpoint> Resolve(const std::string& host, std::uint16_t port, std::string& error);

  bool Open();
  // Binds to a local port (0 picks a free one); for servers and tests.
  bool Bind(const UdpEndpoint& local);
  // Fixes the peer: Send goes there and the system drops datagrams from anyone else.
  bool Connect(const UdpEndpoint& peer);
  bool Send(std::span<const std::byte> data);
  bool SendTo(std::span<const std::byte> data, const UdpEndpoint& to);
  // Waits until `deadline` for one datagram; a datagram longer than `buffer` is cut to fit.
  // Nothing on a time-out or a failure (Error() tells which).
  std::optional<Received> ReceiveFrom(std::span<std::byte> buffer,
                                      std::chrono::steady_clock::time_point deadline);
  std::optional<UdpEndpoint> LocalEndpoint();
  void Close();

  bool IsOpen() const { return m_fd >= 0; }
  const std::string& Error() const { return m_error; }

 private:
  bool Fail(std::string what);

  int m_fd = -1;
  std::string m_error;
};

}  // namespace engine
