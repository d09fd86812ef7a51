/*
 * Wraps one IPv4 UDP socket with sends and a receive that waits until a deadline. Open comes
 * before any other socket call; Bind or Connect then sets the local or remote side. Addresses
 * travel as UdpEndpoint and become sockaddr_in only at the system calls. Failures return false or
 * nullopt and leave their text in m_error, which a later success does not clear; Resolve writes to
 * its own `error` argument instead.
 */
#include "engine/net/UdpSocket.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {
namespace {

// The four address bytes are already in network order and are copied as they are; only the port
// needs swapping.
sockaddr_in ToSockaddr(const UdpEndpoint& endpoint) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(endpoint.port);
  std::memcpy(&addr.sin_addr.s_addr, endpoint.address.data(), 4);
  return addr;
}

UdpEndpoint FromSockaddr(const sockaddr_in& addr) {
  UdpEndpoint endpoint;
  std::memcpy(endpoint.address.data(), &addr.sin_addr.s_addr, 4);
  endpoint.port = ntohs(addr.sin_port);
  return endpoint;
}

}  // namespace

std::string UdpEndpoint::ToString() const {
  return fmt::format("{}.{}.{}.{}:{}", address[0], address[1], address[2], address[3], port);
}

UdpSocket::~UdpSocket() { Close(); }

// Leaving -1 behind ensures that only one object closes the descriptor.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(std::move(other.m_error)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = std::exchange(other.m_fd, -1);
    m_error = std::move(other.m_error);
  }
  return *this;
}

// Reads errno, so it belongs directly after the failed call. It returns false so that callers can
// fail in one statement.
bool UdpSocket::Fail(std::string what) {
  m_error = fmt::format("{}: {}", what, std::strerror(errno));
  return false;
}

// Takes the first IPv4 address found and blocks during the lookup. No service name is passed, so
// the port is filled in from the argument afterwards.
std::optional<UdpEndpoint> UdpSocket::Resolve(const std::string& host, std::uint16_t port,
                                              std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    // EAI_SYSTEM is the one code whose reason is in errno; the others have texts of their own.
    error = fmt::format("cannot resolve {}: {}", host,
                        rc == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(rc));
    if (found != nullptr) ::freeaddrinfo(found);
    return std::nullopt;
  }
  sockaddr_in addr{};
  // The AF_INET hint means the result is a sockaddr_in, so this size fits.
  std::memcpy(&addr, found->ai_addr, sizeof addr);
  ::freeaddrinfo(found);
  UdpEndpoint endpoint = FromSockaddr(addr);
  endpoint.port = port;
  return endpoint;
}

// Opening again drops the earlier socket along with its binding and peer.
bool UdpSocket::Open() {
  Close();
  m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (m_fd < 0) return Fail("cannot open a UDP socket");
  return true;
}

// Port 0 lets the system choose one, which LocalEndpoint can then report.
bool UdpSocket::Bind(const UdpEndpoint& local) {
  const sockaddr_in addr = ToSockaddr(local);
  if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    return Fail("cannot bind to " + local.ToString());
  }
  return true;
}

// Sends nothing: it fixes the peer that Send uses and makes the kernel drop datagrams from other
// senders.
bool UdpSocket::Connect(const UdpEndpoint& peer) {
  const sockaddr_in addr = ToSockaddr(peer);
  if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    return Fail("cannot connect to " + peer.ToString());
  }
  return true;
}

// Needs an earlier Connect. Empty data is valid and goes out as an empty datagram.
bool UdpSocket::Send(std::span<const std::byte> data) {
  const ssize_t sent = ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL);
  if (sent < 0) return Fail("send failed");
  if (static_cast<std::size_t>(sent) != data.size()) {
    m_error = "send failed: datagram cut short";
    return false;
  }
  return true;
}

bool UdpSocket::SendTo(std::span<const std::byte> data, const UdpEndpoint& to) {
  const sockaddr_in addr = ToSockaddr(to);
  const ssize_t sent = ::sendto(m_fd, data.data(), data.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  if (sent < 0) return Fail("send to " + to.ToString() + " failed");
  return true;
}

// The deadline is a point in time, so retries inside the loop do not lengthen the wait.
std::optional<UdpSocket::Received> UdpSocket::ReceiveFrom(std::span<std::byte> buffer,
                                                          std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Rounded up, because 0.4 ms cut to 0 would give up early. A deadline already past becomes 0
    // below, which still picks up a datagram that is waiting.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd entry{m_fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      Fail("waiting for an answer failed");
      return std::nullopt;
    }
    if (ready == 0) {
      m_error = "no answer in time";
      return std::nullopt;
    }
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t got =
        ::recvfrom(m_fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (got < 0) {
      // Goes back to waiting with whatever time is left.
      if (errno == EINTR || errno == EAGAIN) continue;
      Fail("receive failed");
      return std::nullopt;
    }
    // A datagram longer than the buffer loses its tail, and the size counts only the bytes stored.
    // Zero means an empty datagram, not a closed connection.
    return Received{static_cast<std::size_t>(got), FromSockaddr(from)};
  }
}

std::optional<UdpEndpoint> UdpSocket::LocalEndpoint() {
  sockaddr_in addr{};
  socklen_t size = sizeof addr;
  if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
    Fail("cannot read the local address");
    return std::nullopt;
  }
  return FromSockaddr(addr);
}

// Resetting to -1 makes a repeated call harmless, which Open, move assignment and the destructor
// rely on.
void UdpSocket::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

}  // namespace engine
