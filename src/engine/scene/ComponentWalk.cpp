#include "engine/scene/ComponentWalk.h"

#include <algorithm>
#include <iterator>

namespace engine {

std::vector<ComponentWalk::Entry>::iterator ComponentWalk::Find(std::uint64_t order) {
  return std::lower_bound(m_entries.begin(), m_entries.end(), order,
                          [](const Entry& entry, std::uint64_t key) { return entry.order < key; });
}

void ComponentWalk::Add(Component& component, std::uint64_t order) {
  auto at = Find(order);
  if (at != m_entries.end() && at->order == order) {
    // Removed earlier in this walk and back again: its place is kept.
    if (at->component == nullptr) --m_holes;
    at->component = &component;
    return;
  }
  const auto index = static_cast<std::size_t>(std::distance(m_entries.begin(), at));
  m_entries.insert(at, Entry{order, &component});
  // Behind the walk (or at the entry being called): the walk has passed it.
  if (m_walking && index <= m_cursor) ++m_cursor;
}

void ComponentWalk::Remove(std::uint64_t order) {
  auto at = Find(order);
  if (at == m_entries.end() || at->order != order || at->component == nullptr) return;
  if (m_walking) {
    // Erasing would move the entries under the walk.
    at->component = nullptr;
    ++m_holes;
    return;
  }
  m_entries.erase(at);
}

void ComponentWalk::DropHoles() {
  std::erase_if(m_entries, [](const Entry& entry) { return entry.component == nullptr; });
  m_holes = 0;
}

}  // namespace engine
