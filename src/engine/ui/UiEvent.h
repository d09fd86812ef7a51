#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// A list of listeners, called in the order they were added. A listener may add or remove
// listeners while it runs: the call goes to the listeners present when Invoke began.
template <class... Args>
class UiEvent {
 public:
  using ListenerId = std::uint32_t;

  ListenerId AddListener(std::function<void(Args...)> listener) {
    m_listeners.push_back(Entry{++m_lastId, std::move(listener)});
    return m_lastId;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { m_listeners.clear(); }
  std::size_t ListenerCount() const { return m_listeners.size(); }

  // Exceptions from a listener reach the caller; the listeners after it are not called.
  void Invoke(Args... args) const {
    const std::vector<Entry> current = m_listeners;
    for (const Entry& entry : current) {
      if (entry.call) entry.call(args...);
    }
  }
  // Like Invoke, but a std::exception from a listener goes to `onError` and the next listener
  // still runs.
  template <class OnError>
  void InvokeEach(OnError&& onError, Args... args) const {
    const std::vector<Entry> current = m_listeners;
    for (const Entry& entry : current) {
      if (!entry.call) continue;
      try {
        entry.call(args...);
      } catch (const std::exception& error) {
        onError(error);
      }
    }
  }

 private:
  struct Entry {
    ListenerId id = 0;
    std::function<void(Args...)> call;
  };
  std::vector<Entry> m_listeners;
  ListenerId m_lastId = 0;
};

}  // namespace engine::ui
