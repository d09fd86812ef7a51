/*
 * Keeps preferences in a sorted map from key to a variant of integer, float or string, with no
 * file behind it. The typed setters all go through Set and the typed getters through Get, so one
 * key holds one value and a write of another kind replaces it.
 */
#include "engine/prefs/MemoryPrefStore.h"

namespace engine {

template <class T>
std::optional<T> MemoryPrefStore::Get(std::string_view key) const {
  // The map's transparent comparator lets a string_view be looked up without building a
  // std::string.
  const auto it = m_values.find(key);
  if (it == m_values.end()) return std::nullopt;
  // A value of another kind gives nullptr here, so GetInt on a key set by SetFloat comes back
  // empty, not converted.
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return std::nullopt;
}

void MemoryPrefStore::Set(std::string_view key, Value value) {
  const auto it = m_values.find(key);
  if (it == m_values.end()) {
    m_values.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

void MemoryPrefStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void MemoryPrefStore::SetInts(std::span<const IntWrite> writes) {
  for (const IntWrite& write : writes) Set(write.key, write.value);
}
void MemoryPrefStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void MemoryPrefStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

std::optional<std::int32_t> MemoryPrefStore::GetInt(std::string_view key) const {
  return Get<std::int32_t>(key);
}
std::optional<float> MemoryPrefStore::GetFloat(std::string_view key) const { return Get<float>(key); }
std::optional<std::string> MemoryPrefStore::GetString(std::string_view key) const {
  return Get<std::string>(key);
}

bool MemoryPrefStore::HasKey(std::string_view key) const { return m_values.contains(key); }

void MemoryPrefStore::DeleteKey(std::string_view key) {
  const auto it = m_values.find(key);
  if (it != m_values.end()) m_values.erase(it);
}

void MemoryPrefStore::DeleteAll() { m_values.clear(); }

}  // namespace engine
