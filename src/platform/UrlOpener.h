#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Log;
}

namespace platform {

// What an address asked to be opened becomes: the address to hand to the system, or why not.
struct ResolvedAddress {
  std::string address;  // empty when refused
  std::string refusal;  // why, when refused
  bool Accepted() const { return !address.empty(); }
};

// Only web pages and store links leave the game: an http or https address with a host, or a
// store link "market://details?id=ID", which a desktop turns into `storeWebUrl` with {0}
// replaced by ID. Anything else (other schemes, spaces, control characters, non-ASCII, a leading
// '-') is refused. The web page made from a store link is checked like any other address.
ResolvedAddress ResolveAddress(std::string_view address, std::string_view storeWebUrl);

// Opens web pages and store links outside the game (the browser, the store). A scene service:
// scene.FindService<platform::UrlOpener>().
class UrlOpener {
 public:
  UrlOpener(engine::Log& log, std::string storeWebUrl);
  virtual ~UrlOpener() = default;
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

  // Resolves `address` (see ResolveAddress) and hands it on. False, with one log line, when it
  // is refused or could not be handed on; it never blocks the frame.
  bool Open(std::string_view address);

  // The addresses handed on since the last call, as resolved.
  std::vector<std::string> TakeOpened();

  // Called with the address after the log line of an Open that failed, refused or not handed on:
  // the player pressed something, and sees that nothing will open.
  void SetOnFailure(std::function<void(std::string_view address)> onFailure) {
    m_onFailure = std::move(onFailure);
  }

 protected:
  // Hands one resolved, checked address to the system; false when that failed (and logged).
  virtual bool Launch(const std::string& address) = 0;
  engine::Log& GetLog() { return m_log; }

 private:
  engine::Log& m_log;
  std::string m_storeWebUrl;
  std::vector<std::string> m_opened;
  std::function<void(std::string_view)> m_onFailure;
};

// The desktop's opener: runs `xdg-open ADDRESS`, found on PATH, with the address as its one
// argument (no shell), standard input and output on /dev/null. Finished openers are collected
// at the next Open and when this is destroyed.
class DesktopUrlOpener final : public UrlOpener {
 public:
  DesktopUrlOpener(engine::Log& log, std::string storeWebUrl) : UrlOpener(log, std::move(storeWebUrl)) {}
  ~DesktopUrlOpener() override;
  DesktopUrlOpener(const DesktopUrlOpener&) = delete;
  DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

  // Collects the opener processes that have ended; with `wait`, waits for all of them first.
  // Returns how many are still running.
  std::size_t Reap(bool wait);

 protected:
  bool Launch(const std::string& address) override;

 private:
  std::vector<pid_t> m_children;
};

// Opens nothing and only records (TakeOpened): headless runs and tests.
class RecordingUrlOpener final : public UrlOpener {
 public:
  using UrlOpener::UrlOpener;

 protected:
  bool Launch(const std::string& /*address*/) override { return true; }
};

}  // namespace platform
