/*
 * Decides whether an address may leave the game and, on a desktop, starts the process that opens
 * it. Open sends the address through ResolveAddress, which gives a reason for refusal or the
 * address to use, and only a resolved one reaches the virtual Launch. Either failure calls the
 * failure handler; a success is kept until TakeOpened. DesktopUrlOpener lists the child process of
 * each launch so that Reap can collect it later without holding up a frame.
 */
#include "platform/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/log/Log.h"

namespace platform {
namespace {

constexpr std::string_view kStorePrefix = "market://details?id=";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // tolower is undefined for a negative char other than EOF, hence the casts.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// Visible ASCII only: a space, a control character (a newline could smuggle a second line into
// whatever reads the address) or a byte above 0x7E has to be percent-encoded to be sent.
bool IsVisibleAscii(std::string_view text) {
  // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
  // unsigned, they fail the second.
  return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

bool IsWebAddress(std::string_view address) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (StartsWithNoCase(address, scheme)) {
      return address.size() > scheme.size() && address[scheme.size()] != '/';
    }
  }
  return false;
}

bool IsApplicationId(std::string_view id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_';
  });
}

// An address inside one log line: printable, and not endless.
std::string ForLog(std::string_view address) {
  constexpr std::size_t kLimit = 80;
  std::string out;
  for (const char c : address.substr(0, kLimit)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (address.size() > kLimit) out += "...";
  return out;
}

ResolvedAddress Refuse(std::string why) { return ResolvedAddress{{}, std::move(why)}; }

}  // namespace

ResolvedAddress ResolveAddress(std::string_view address, std::string_view storeWebUrl) {
  if (address.empty()) return Refuse("empty address");
  if (address.front() == '-') return Refuse("starts with '-'");
  if (!IsVisibleAscii(address)) return Refuse("space, control or non-ASCII character");
  if (StartsWithNoCase(address, kStorePrefix)) {
    const std::string_view id = address.substr(kStorePrefix.size());
    if (!IsApplicationId(id)) return Refuse("store link without an application id");
    std::string page(storeWebUrl);
    // The search resumes behind the inserted id. With id "a.b", "?id={0}" becomes "?id=a.b" and
    // scanning goes on 3 characters further; a page without {0} stays as it is.
    for (std::size_t at = page.find("{0}"); at != std::string::npos; at = page.find("{0}", at + id.size())) {
      page.replace(at, 3, id);
    }
    // The empty store page bounds the recursion: if the page is itself a store link, the inner
    // call builds an empty page and refuses it.
    ResolvedAddress resolved = ResolveAddress(page, {});
    if (!resolved.Accepted()) return Refuse("the store's web page is not a web address (storeWebUrl)");
    return resolved;
  }
  if (!IsWebAddress(address)) return Refuse("only http, https and store links are opened");
  return ResolvedAddress{std::string(address), {}};
}

UrlOpener::UrlOpener(engine::Log& log, std::string storeWebUrl)
    : m_log(log), m_storeWebUrl(std::move(storeWebUrl)) {}

bool UrlOpener::Open(std::string_view address) {
  const ResolvedAddress resolved = ResolveAddress(address, m_storeWebUrl);
  if (!resolved.Accepted()) {
    m_log.Warnf("Refused to open \"{}\": {}", ForLog(address), resolved.refusal);
    if (m_onFailure) m_onFailure(address);
    return false;
  }
  if (!Launch(resolved.address)) {
    // Launch has logged the cause by now. The handler gets the address as the caller gave it, not
    // the resolved one.
    if (m_onFailure) m_onFailure(address);
    return false;
  }
  m_log.Infof("Open {}", resolved.address);
  m_opened.push_back(resolved.address);
  return true;
}

std::vector<std::string> UrlOpener::TakeOpened() { return std::exchange(m_opened, {}); }

// Does not wait, so an opener that is still running cannot delay shutdown.
DesktopUrlOpener::~DesktopUrlOpener() { Reap(false); }

std::size_t DesktopUrlOpener::Reap(bool wait) {
  std::erase_if(m_children, [wait](pid_t child) {
    int status = 0;
    // With WNOHANG a running child gives 0 and stays listed; an ended one gives its id and an
    // error gives -1, and both leave the list.
    const pid_t result = ::waitpid(child, &status, wait ? 0 : WNOHANG);
    return result != 0;  // ended, or not ours to wait for any more
  });
  return m_children.size();
}

bool DesktopUrlOpener::Launch(const std::string& address) {
  Reap(false);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    GetLog().Warnf("Cannot open {}: out of memory", address);
    return false;
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  // argv takes pointers to writable characters, so the address is copied out of the const
  // reference.
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // The error number is the return value, not errno. Zero means the process was started; how it
  // exits is not looked at.
  const int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    GetLog().Warnf("Cannot open {}: cannot run xdg-open: {}", address, std::strerror(error));
    return false;
  }
  m_children.push_back(child);
  return true;
}

}  // namespace platform
