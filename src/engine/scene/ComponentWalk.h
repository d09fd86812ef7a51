#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// The components one frame phase calls (Update, FixedUpdate), kept in the order they were
// attached. Only those that will be called are held, so a walk costs what it calls, not what the
// scene holds.
//
// Changes during a walk behave as if every attached component were visited and tested in turn: one
// added behind the walk's position waits for the next walk, one added ahead of it is called in this
// walk, and one removed is not called again.
class ComponentWalk {
 public:
  // `order` ranks the component among the others (its attach number); it is unique.
  void Add(Component& component, std::uint64_t order);
  void Remove(std::uint64_t order);
  std::size_t Size() const { return m_entries.size() - m_holes; }

  template <class F>
  void Run(F&& call);

 private:
  struct Entry {
    std::uint64_t order = 0;
    Component* component = nullptr;  // null: removed during a walk, dropped after it
  };
  std::vector<Entry>::iterator Find(std::uint64_t order);
  void DropHoles();

  std::vector<Entry> m_entries;  // by order
  std::size_t m_cursor = 0;      // the entry being called while walking
  std::size_t m_holes = 0;
  bool m_walking = false;
};

template <class F>
void ComponentWalk::Run(F&& call) {
  assert(!m_walking && "a walk does not nest");
  m_walking = true;
  // By index: the calls may add entries and move the vector.
  for (m_cursor = 0; m_cursor < m_entries.size(); ++m_cursor) {
    if (Component* component = m_entries[m_cursor].component) call(*component);
  }
  m_walking = false;
  if (m_holes > 0) DropHoles();
}

}  // namespace engine
