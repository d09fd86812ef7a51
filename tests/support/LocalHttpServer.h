#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

// A small HTTP/1.1 server on 127.0.0.1 (a free port) for tests, one thread per connection, that
// answers each path with a canned reply or one of the faults a real server can show: silence,
// a body dripped a byte at a time, a body with no announced length. Unknown paths get 404.
// Stopping (the destructor) ends every connection at once, stalled ones included.
class LocalHttpServer {
 public:
  enum class Mode {
    Whole,    // headers and body at once, with Content-Length
    Chunked,  // the body in chunks of 4 KiB, no length announced
    Stall,    // read the request, then send nothing until the client goes
    Drip,     // headers at once, then the body one byte per `dripInterval`
  };
  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    Mode mode = Mode::Whole;
    std::chrono::milliseconds dripInterval{1000};
    // Silence before the reply starts.
    std::chrono::milliseconds delay{0};
  };

  LocalHttpServer() {
    if (pipe(m_stop) != 0) return;
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) return;
    const int yes = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, 64) != 0)
      return;
    socklen_t length = sizeof addr;
    if (getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length) != 0) return;
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
  }

  ~LocalHttpServer() {
    if (m_stop[1] >= 0) {
      const char c = 'x';
      [[maybe_unused]] const auto written = write(m_stop[1], &c, 1);
    }
    if (m_acceptor.joinable()) m_acceptor.join();
    std::vector<std::thread> connections;
    {
      const std::lock_guard lock(m_mutex);
      connections.swap(m_connections);
    }
    for (auto& connection : connections) connection.join();
    if (m_listen >= 0) close(m_listen);
    for (const int fd : m_stop) {
      if (fd >= 0) close(fd);
    }
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool Ok() const { return m_port != 0; }
  std::uint16_t Port() const { return m_port; }
  // "http://127.0.0.1:PORT" followed by the path.
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
  }

  void Route(const std::string& path, Reply reply) {
    const std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(reply);
  }
  // Requests seen for the path (the query left off).
  int Requests(const std::string& path) const {
    const std::lock_guard lock(m_mutex);
    const auto it = m_counts.find(path);
    return it == m_counts.end() ? 0 : it->second;
  }

 private:
  // Waits up to `timeout` for the stop signal or input on `fd` (-1: none). Returns false once
  // the server is stopping.
  bool Wait(int fd, std::chrono::milliseconds timeout, bool* readable = nullptr) const {
    pollfd fds[2] = {{m_stop[0], POLLIN, 0}, {fd, POLLIN, 0}};
    const int ready = poll(fds, fd >= 0 ? 2 : 1, static_cast<int>(timeout.count()));
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) return false;
    if (readable != nullptr) *readable = fd >= 0 && ready > 0 && fds[1].revents != 0;
    return true;
  }

  void AcceptLoop() {
    while (true) {
      bool readable = false;
      if (!Wait(m_listen, std::chrono::milliseconds(-1), &readable)) return;
      if (!readable) continue;
      const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const std::lock_guard lock(m_mutex);
      m_connections.emplace_back([this, client] {
        Serve(client);
        close(client);
      });
    }
  }

  static bool SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  void Serve(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      bool readable = false;
      if (!Wait(fd, std::chrono::milliseconds(5000), &readable) || !readable) return;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t start = request.find(' ');
    const std::size_t end = start == std::string::npos ? start : request.find_first_of(" ?", start + 1);
    if (end == std::string::npos) return;
    const std::string path = request.substr(start + 1, end - start - 1);

    Reply reply;
    {
      const std::lock_guard lock(m_mutex);
      ++m_counts[path];
      const auto it = m_routes.find(path);
      if (it != m_routes.end()) {
        reply = it->second;
      } else {
        reply.status = 404;
        reply.body = "no such page";
        reply.contentType = "text/plain";
      }
    }

    if (reply.delay.count() > 0 && !Wait(-1, reply.delay)) return;
    if (reply.mode == Mode::Stall) {
      while (true) {
        bool readable = false;
        if (!Wait(fd, std::chrono::milliseconds(-1), &readable)) return;
        if (readable && recv(fd, buffer, sizeof buffer, 0) <= 0) return;  // the client went
      }
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Canned\r\nConnection: close\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    if (reply.mode == Mode::Chunked) {
      head += "Transfer-Encoding: chunked\r\n\r\n";
      if (!SendAll(fd, head)) return;
      for (std::size_t at = 0; at < reply.body.size(); at += 4096) {
        const std::string piece = reply.body.substr(at, 4096);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        if (!SendAll(fd, size + piece + "\r\n")) return;
      }
      SendAll(fd, "0\r\n\r\n");
      return;
    }
    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
    if (reply.mode == Mode::Whole) {
      SendAll(fd, head + reply.body);
      return;
    }
    if (!SendAll(fd, head)) return;
    for (const char c : reply.body) {
      if (!Wait(-1, reply.dripInterval)) return;
      if (!SendAll(fd, std::string(1, c))) return;
    }
  }

  int m_stop[2] = {-1, -1};
  int m_listen = -1;
  std::uint16_t m_port = 0;
  std::thread m_acceptor;
  mutable std::mutex m_mutex;
  std::vector<std::thread> m_connections;
  std::map<std::string, Reply> m_routes;
  std::map<std::string, int> m_counts;
};

}  // namespace testing_support
