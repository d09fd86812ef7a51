/*
 * Stores values in a growing vector of slots and hands out ids that pack a slot number with that
 * slot's generation. Add takes a freed slot before growing and advances its generation; Find and
 * Remove accept an id only while its slot is used and the generations agree.
 */
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Backend-side storage behind TextureHandle: slots are reused, and a generation in the handle
// keeps a stale handle from reaching the slot's next texture.
template <class T>
class TextureTable {
 public:
  TextureHandle Add(T value) {
    std::uint32_t index = 0;
    if (!m_free.empty()) {
      index = m_free.back();
      m_free.pop_back();
    } else {
      index = static_cast<std::uint32_t>(m_slots.size());
      m_slots.push_back(Slot{});
    }
    Slot& slot = m_slots[index];
    slot.value = std::move(value);
    slot.used = true;
    slot.generation = (slot.generation + 1) & kGenerationMask;
    // Generations run from 1 to 4095 and wrap past 0.
    if (slot.generation == 0) slot.generation = 1;
    // The first slot's first handle is (1 << 20) | 1 = 1048577; after one reuse it is 2097153.
    // Storing index + 1 leaves 0 to mean no slot.
    return TextureHandle{(slot.generation << kIndexBits) | (index + 1)};
  }

  // The pointer lasts only until the next Add, which may reallocate the slots.
  T* Find(TextureHandle handle) {
    Slot* slot = SlotOf(handle);
    return slot == nullptr ? nullptr : &slot->value;
  }
  const T* Find(TextureHandle handle) const { return const_cast<TextureTable*>(this)->Find(handle); }

  // The removed value, for the owner to release; false if the handle is not live.
  bool Remove(TextureHandle handle, T& out) {
    Slot* slot = SlotOf(handle);
    if (slot == nullptr) return false;
    out = std::move(slot->value);
    // Resetting the value leaves nothing of the removed one in the idle slot.
    slot->value = T{};
    slot->used = false;
    m_free.push_back(static_cast<std::uint32_t>(slot - m_slots.data()));
    return true;
  }

  template <class F>
  void ForEach(F&& f) {
    for (Slot& slot : m_slots) {
      if (slot.used) f(slot.value);
    }
  }

  std::size_t Count() const { return m_slots.size() - m_free.size(); }

 private:
  static constexpr std::uint32_t kIndexBits = 20;
  static constexpr std::uint32_t kIndexMask = (1U << kIndexBits) - 1;
  static constexpr std::uint32_t kGenerationMask = (1U << (32 - kIndexBits)) - 1;

  struct Slot {
    T value{};
    std::uint32_t generation = 0;
    bool used = false;
  };

  Slot* SlotOf(TextureHandle handle) {
    const std::uint32_t index = (handle.id & kIndexMask);
    if (index == 0 || index > m_slots.size()) return nullptr;
    Slot& slot = m_slots[index - 1];
    if (!slot.used || slot.generation != (handle.id >> kIndexBits)) return nullptr;
    return &slot;
  }

  std::vector<Slot> m_slots;
  std::vector<std::uint32_t> m_free;
};

}  // namespace engine
