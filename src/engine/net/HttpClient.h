#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneSystem.h"
#include "engine/time/Routine.h"

namespace engine {

// What one request may take. Every limit holds for the whole request, redirects included.
struct HttpLimits {
  std::chrono::milliseconds connectTimeout{5000};
  // From the start of the request to the last byte of the body.
  std::chrono::milliseconds totalTimeout{20000};
  // The body is refused as soon as it (or its announced length) would pass this.
  std::size_t maxBodyBytes = std::size_t{1} << 20;
  // 0: a redirect is a failure like any other status that is not 2xx.
  int maxRedirects = 3;
};

// The outcome of a request. A failure (no connection, time-out, a status that is not 2xx, a
// body over the limit, an address that is not http or https) has a non-empty `error` and an
// empty body.
struct HttpResponse {
  long status = 0;  // the last status received; 0 when none came
  std::string body;
  std::string error;

  bool Ok() const { return error.empty(); }
};

namespace detail {
struct HttpTransfer;
}

// One request in flight, from HttpClient::Get. Move-only; dropping it (or Cancel) abandons the
// transfer, so a routine that ends while it waits leaves nothing running. In a routine:
//   engine::HttpResponse response = co_await client.Get(url, limits);
// The routine resumes on the first frame after the response is complete; a request that failed
// before it started (a bad address) does not suspend at all.
class HttpRequest {
 public:
  HttpRequest() = default;
  explicit HttpRequest(std::shared_ptr<detail::HttpTransfer> transfer);
  ~HttpRequest();
  HttpRequest(HttpRequest&& other) noexcept = default;
  HttpRequest& operator=(HttpRequest&& other) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // True once the response is complete (or the request was cancelled or never made).
  bool Done() const;
  // The response so far; complete only once Done().
  const HttpResponse& Response() const;
  // Abandons the transfer; Response() then says "cancelled".
  void Cancel();

  bool await_ready() const noexcept { return Done(); }
  void await_suspend(Routine::Handle handle);
  HttpResponse await_resume();

 private:
  std::shared_ptr<detail::HttpTransfer> m_transfer;
};

// An HTTP client on libcurl's multi interface, driven by the frame loop: Poll (BeginFrame) moves
// every transfer on without waiting on the network, so no frame ever blocks on a slow or silent
// server. Main thread only; no thread of its own. Proxies come from the usual environment
// variables. Destroying the client abandons whatever is still in flight.
class HttpClient : public SceneSystem {
 public:
  explicit HttpClient(std::string userAgent = {});
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a GET. Only http:// and https:// addresses are fetched, redirects included.
  HttpRequest Get(std::string_view url, const HttpLimits& limits = {});

  // Does whatever the network allows right now and finishes the transfers that are over.
  void Poll();
  void BeginFrame(Scene& scene) override;

  std::size_t ActiveCount() const { return m_active.size(); }

 private:
  friend class HttpRequest;
  void Abandon(detail::HttpTransfer& transfer);
  void Finish(detail::HttpTransfer& transfer, int curlCode);

  struct MultiCleanup {
    void operator()(void* multi) const;
  };
  std::unique_ptr<void, MultiCleanup> m_multi;  // the CURLM handle, kept out of this header
  std::string m_userAgent;
  std::vector<std::shared_ptr<detail::HttpTransfer>> m_active;
};

}  // namespace engine
