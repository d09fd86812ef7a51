/*
 * Runs HTTP GETs on a libcurl multi handle that moves only when Poll is called. Get checks the
 * address and shares one HttpTransfer between m_active and the returned HttpRequest. Poll lets
 * libcurl fill the body through WriteBody, then passes finished transfers to Finish, which settles
 * the outcome. Finishing, cancelling and destroying the client all release the easy handle and
 * clear `client`, so a request may outlive its client. A GET that cannot start yields a transfer
 * that is already done.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <utility>

namespace engine {
namespace detail {

// libcurl keeps raw pointers to this object and its error buffer, so it must neither move nor die
// while `easy` is in use. That is why it lives behind a shared_ptr.
struct HttpTransfer {
  struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
  };

  std::unique_ptr<CURL, EasyCleanup> easy;
  HttpClient* client = nullptr;  // set while the transfer is in the client's multi handle
  HttpLimits limits;
  HttpResponse response;
  bool done = false;
  // Set by WriteBody, because libcurl reports that refusal only as a general write error; Finish
  // uses it to name the real reason.
  bool overLimit = false;
  std::array<char, CURL_ERROR_SIZE> errorText{};
};

}  // namespace detail

namespace {

using detail::HttpTransfer;

// Only `text` is folded, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The scheme is checked here as well as by libcurl's protocol list, so that a bad address fails
// at once with a clear message instead of a frame later.
std::string CheckUrl(std::string_view url) {
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
    return "only http and https addresses are fetched";
  }
  const bool control = std::any_of(url.begin(), url.end(), [](char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // refused as control characters.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
  if (control) return "the address holds a space or a control character";
  return {};
}

// The body never grows past maxBodyBytes, so the subtraction cannot wrap. With a limit of 10 and 8
// bytes stored, a block of 3 exceeds the 2 left and is refused whole.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<HttpTransfer*>(user);
  const std::size_t bytes = size * count;
  // Counted here as well: a chunked answer announces no length for libcurl's own check.
  if (bytes > transfer.limits.maxBodyBytes - transfer.response.body.size()) {
    transfer.overLimit = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  transfer.response.body.append(data, bytes);
  return bytes;
}

// Has no easy handle and no client, so Cancel does nothing to it and awaiting it does not suspend.
std::shared_ptr<HttpTransfer> Failed(const HttpLimits& limits, std::string error) {
  auto transfer = std::make_shared<HttpTransfer>();
  transfer->limits = limits;
  transfer->done = true;
  transfer->response.error = std::move(error);
  return transfer;
}

// libcurl copies the address and user agent strings, so those may be temporaries. The transfer and
// its error buffer are kept by pointer and must outlast the handle's use.
void Configure(CURL* easy, HttpTransfer& transfer, const std::string& url, const std::string& userAgent) {
  const HttpLimits& limits = transfer.limits;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, limits.maxRedirects > 0 ? 1L : 0L);
  // A negative value is raised to 0 because libcurl takes -1 as no limit on redirects.
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(limits.maxRedirects, 0)));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  // Signals would reach the game's own handlers; the time-outs need none.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Abandoning a transfer during its name lookup would otherwise wait for the lookup thread.
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText.data());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  if (!userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
}

}  // namespace

HttpRequest::HttpRequest(std::shared_ptr<detail::HttpTransfer> transfer) : m_transfer(std::move(transfer)) {}

HttpRequest::~HttpRequest() { Cancel(); }

// The old transfer is cancelled first; otherwise the client's own share would keep it running with
// nobody to read it.
HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
  if (this != &other) {
    Cancel();
    m_transfer = std::move(other.m_transfer);
  }
  return *this;
}

bool HttpRequest::Done() const { return !m_transfer || m_transfer->done; }

const HttpResponse& HttpRequest::Response() const {
  assert(m_transfer && "an empty request has no response");
  return m_transfer->response;
}

// `client` is null once a transfer is over, so cancelling late leaves a finished response as it
// was.
void HttpRequest::Cancel() {
  if (m_transfer && m_transfer->client != nullptr) m_transfer->client->Abandon(*m_transfer);
}

void HttpRequest::await_suspend(Routine::Handle handle) {
  // The condition holds its own share of the transfer, so testing it does not depend on this
  // object.
  WaitUntil wait{[transfer = m_transfer] { return !transfer || transfer->done; }};
  wait.await_suspend(handle);
}

// Moves the response out, so a request is good for one await and Response() should not be read
// after it.
HttpResponse HttpRequest::await_resume() {
  if (!m_transfer) return HttpResponse{.status = 0, .body = {}, .error = "no request was made"};
  return std::move(m_transfer->response);
}

void HttpClient::MultiCleanup::operator()(void* multi) const { curl_multi_cleanup(multi); }

HttpClient::HttpClient(std::string userAgent)
    : m_multi(curl_multi_init()), m_userAgent(std::move(userAgent)) {}

// Easy handles must leave the multi handle before it is freed, which happens when the members are
// destroyed after this body. Abandon is not used here because it erases from m_active, which would
// break the loop.
HttpClient::~HttpClient() {
  for (const auto& transfer : m_active) {
    curl_multi_remove_handle(m_multi.get(), transfer->easy.get());
    transfer->easy.reset();
    transfer->client = nullptr;
    transfer->done = true;
    transfer->response.body.clear();
    transfer->response.error = "the client was closed";
  }
}

HttpRequest HttpClient::Get(std::string_view url, const HttpLimits& limits) {
  if (std::string problem = CheckUrl(url); !problem.empty()) {
    return HttpRequest(Failed(limits, std::move(problem)));
  }
  if (!m_multi) return HttpRequest(Failed(limits, "the HTTP client could not start"));
  std::unique_ptr<CURL, HttpTransfer::EasyCleanup> easy(curl_easy_init());
  if (!easy) return HttpRequest(Failed(limits, "the HTTP client could not start a transfer"));

  auto transfer = std::make_shared<HttpTransfer>();
  transfer->limits = limits;
  Configure(easy.get(), *transfer, std::string(url), m_userAgent);
  if (curl_multi_add_handle(m_multi.get(), easy.get()) != CURLM_OK) {
    return HttpRequest(Failed(limits, "the HTTP client could not start a transfer"));
  }
  // Ownership passes on only after the multi handle has accepted the transfer; on failure the
  // local pointer frees the handle.
  transfer->easy = std::move(easy);
  transfer->client = this;
  // This share keeps the transfer alive for libcurl's pointers even if the request is dropped.
  m_active.push_back(transfer);
  return HttpRequest(std::move(transfer));
}

void HttpClient::BeginFrame(Scene& /*scene*/) { Poll(); }

void HttpClient::Poll() {
  if (m_active.empty()) return;
  int running = 0;
  curl_multi_perform(m_multi.get(), &running);
  // A message does not survive the removal of its handle: gather them first.
  std::vector<std::pair<HttpTransfer*, CURLcode>> finished;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(m_multi.get(), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    char* owner = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
    // The private pointer is the HttpTransfer that Configure stored.
    if (owner != nullptr) finished.emplace_back(reinterpret_cast<HttpTransfer*>(owner), message->data.result);
  }
  // The raw pointers stay valid because m_active holds each transfer until its own Finish removes
  // it.
  for (auto [transfer, code] : finished) Finish(*transfer, code);
}

void HttpClient::Finish(HttpTransfer& transfer, int curlCode) {
  long status = 0;
  // Read first, since Abandon destroys the easy handle.
  curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
  HttpResponse& response = transfer.response;
  response.status = status;
  const auto code = static_cast<CURLcode>(curlCode);
  // Tested before the general case, which would report an oversized body as a plain write error.
  if (transfer.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
    response.error = fmt::format("the answer is larger than {} bytes", transfer.limits.maxBodyBytes);
  } else if (code != CURLE_OK) {
    response.error =
        transfer.errorText[0] != '\0' ? std::string(transfer.errorText.data()) : curl_easy_strerror(code);
  } else if (status < 200 || status > 299) {
    response.error = fmt::format("HTTP status {}", status);
  }
  // A 404 page is thrown away here, while `status` still says 404.
  if (!response.error.empty()) response.body.clear();
  // Set before Abandon, which would otherwise mark the transfer as cancelled.
  transfer.done = true;
  Abandon(transfer);  // last: it may drop the client's share of the transfer
}

// Shared end of finished and cancelled transfers. The transfer must still be in the multi handle,
// which callers know from a non-null `client` or from libcurl's message.
void HttpClient::Abandon(HttpTransfer& transfer) {
  curl_multi_remove_handle(m_multi.get(), transfer.easy.get());
  transfer.easy.reset();
  transfer.client = nullptr;
  if (!transfer.done) {
    transfer.done = true;
    if (transfer.response.error.empty()) {
      transfer.response.body.clear();
      transfer.response.error = "cancelled";
    }
  }
  // Last: this may drop the client's share of the transfer.
  std::erase_if(m_active, [&transfer](const auto& active) { return active.get() == &transfer; });
}

}  // namespace engine
