#include "core/GameEvents.h"

#include <utility>

namespace brikora {

void GameEvents::Subscribe(const void* owner, Handler handler) {
  m_subscribers.push_back({owner, std::move(handler)});
}

void GameEvents::Unsubscribe(const void* owner) {
  std::erase_if(m_subscribers, [owner](const Subscriber& s) { return s.owner == owner; });
}

void GameEvents::LateUpdate(engine::Scene& /*scene*/) {
  if (m_pending == 0) return;
  const GameEventSet events(m_pending);
  // Raised while handlers run (a redraw that changes a model): delivered next frame.
  m_pending = 0;
  // By index: a handler may subscribe another view.
  for (std::size_t i = 0; i < m_subscribers.size(); ++i) m_subscribers[i].handler(events);
}

}  // namespace brikora
